/*
 * Reads a paletted PNG through libpng as raw indices, with ReadIndexedPng owning the file, Decode
 * the libpng structures, and errors of either kind ending up in the picture's Error.
 */
#include "indexed_png.h"

#include <png.h>

#include <cstdio>

static void OnError(png_structp png, png_const_charp message)
{
    // The error pointer is the picture that Decode registered. libpng requires this handler not to
    // return, hence the jump.
    static_cast<IndexedPicture *>(png_get_error_ptr(png))->Error = message;
    png_longjmp(png, 1);
}

// The libpng part: it may longjmp, so it holds no C++ object that needs destroying.
static void Decode(std::FILE *file, IndexedPicture &picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &picture, OnError, nullptr);
    png_infop info = png_create_info_struct(png);
    // Zero on the first pass, nonzero when OnError jumps back here. png and info are not changed
    // after this point, so both are still valid to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    picture.Width = int(png_get_image_width(png, info));
    picture.Height = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8)
        picture.Error = "not an 8-bit paletted PNG";
    else {
        picture.Indices.resize(size_t(picture.Width) * size_t(picture.Height));
        // One byte per pixel, so in a picture 320 wide row 2 starts at index 640.
        for (int y = 0; y < picture.Height; y++)
            png_read_row(png, picture.Indices.data() + size_t(y) * size_t(picture.Width), nullptr);
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

IndexedPicture ReadIndexedPng(const std::string &path)
{
    IndexedPicture picture;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        picture.Error = "cannot open " + path;
        return picture;
    }
    Decode(file, picture);
    std::fclose(file);
    return picture;
}
