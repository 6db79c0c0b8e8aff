/*
 * Decodes a PNG through libpng's row-by-row calls into a plain struct, keeping the samples as the
 * file has them. ReadPng opens and closes the stream around Decode, which takes header fields,
 * palette and rows in that order. A libpng error goes to OnPngError, which stores the message in
 * Error and jumps back into Decode, so fields filled before the failure stay set.
 */
#include "png_reader.h"

#include <png.h>

#include <cstdio>

static void OnPngError(png_structp png, png_const_charp message)
{
    static_cast<PngFile *>(png_get_error_ptr(png))->Error = message;
    png_longjmp(png, 1);
}

static void ReadPalette(png_structp png, png_infop info, PngFile &file)
{
    png_colorp colours = nullptr;
    int count = 0;
    // Zero means the image has no palette chunk; Palette then stays empty.
    if (png_get_PLTE(png, info, &colours, &count) == 0)
        return;
    for (int i = 0; i < count; i++)
        file.Palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
}

// The libpng part: it may longjmp, so it creates no C++ object of its own.
static void Decode(std::FILE *stream, PngFile &file)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &file, OnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_init_io(png, stream);
    png_read_info(png, info);
    file.Width = png_get_image_width(png, info);
    file.Height = png_get_image_height(png, info);
    file.ColourType = png_get_color_type(png, info);
    file.BitDepth = png_get_bit_depth(png, info);
    ReadPalette(png, info, file);
    // The stored size of a row, with small samples still packed: 320 pixels of 4 bits take 160
    // bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    file.Samples.resize(rowBytes * file.Height);
    for (uint32_t y = 0; y < file.Height; y++)
        png_read_row(png, file.Samples.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

PngFile ReadPng(const std::string &path)
{
    PngFile file;
    std::FILE *stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        file.Error = "cannot open " + path;
        return file;
    }
    Decode(stream, file);
    std::fclose(stream);
    return file;
}
