/*
 * Encodes one picture as a paletted PNG through libpng and puts it in place only once it is
 * complete. WriteFramePng owns the row buffer and the file, while EncodePicture widens and writes
 * a row at a time. The stdio callbacks turn failures into libpng errors, which jump back to
 * EncodePicture and leave their text in the static PngMessage for WriteFramePng to read. That
 * shared buffer allows one encoding at a time.
 */
#include "png_frame.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "atomic_file.h"
#include "machine.h"
#include "palette.h"

namespace capture {

// libpng reports errors by longjmp; its message is kept here for the caller.
static char PngMessage[200];

static void OnPngError(png_structp png, png_const_charp message)
{
    std::snprintf(PngMessage, sizeof PngMessage, "%s", message);
    png_longjmp(png, 1);
}

// libpng's writer, saying why a write failed where libpng's own says only that it did.
static void WriteData(png_structp png, png_bytep data, size_t length)
{
    // Cleared so that an older error is not reported as the reason for a short write.
    errno = 0;
    if (std::fwrite(data, 1, length, static_cast<std::FILE *>(png_get_io_ptr(png))) != length)
        png_error(png, errno != 0 ? std::strerror(errno) : "a write ended short");
}

static void FlushData(png_structp png)
{
    if (std::fflush(static_cast<std::FILE *>(png_get_io_ptr(png))) != 0)
        png_error(png, std::strerror(errno));
}

static void SetDefaultPalette(png_structp png, png_infop info)
{
    // A local array will do, as libpng copies the entries.
    png_color colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {DefaultRgb[i].Red, DefaultRgb[i].Green, DefaultRgb[i].Blue};
    png_set_PLTE(png, info, colours, 256);
}

// The libpng part: no C++ object with a destructor may live here, because of the longjmp.
static bool EncodePicture(std::FILE *file, const uint8_t *picture, const PictureScale &scale,
                          uint8_t *row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // A null info stands for either creation failing; destroying a null png does nothing.
    if (info == nullptr) {
        std::snprintf(PngMessage, sizeof PngMessage, "out of memory");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Later libpng errors return here with a nonzero value. Both pointers are set before this and
    // not changed after, so they are still valid for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteData, FlushData);
    PictureSize size = scale.Size();
    png_set_IHDR(png, info, size.Width, size.Height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    SetDefaultPalette(png, info);
    png_set_pHYs(png, info, scale.UnitsAcross(), scale.UnitsDown(), PNG_RESOLUTION_UNKNOWN);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE); // the usual choice for palettes
    png_write_info(png, info);
    for (uint32_t y = 0; y < size.Height; y++) {
        // With no picture before, the transparent index, the rule and last do not affect the
        // bytes. WholeScreen makes each row size.Width bytes long, which row must hold.
        WidenRow(scale, nullptr, picture, WholeScreen, y, 0, Unchanged::Transparent, 0, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteFramePng(const std::string &path, const uint8_t *picture, PictureSize size,
                   std::string &error)
{
    PictureScale scale(size);
    std::vector<uint8_t> row(size.Width); // outside EncodePicture: its longjmp skips destructors
    AtomicFile atomic;
    if (!atomic.Create(path, error))
        return false;
    std::FILE *file = atomic.Stream("wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bool encoded = EncodePicture(file, picture, scale, row.data());
    // Closed even when encoding failed. Buffered bytes may fail to reach the file only now, so
    // Commit has to wait for this result.
    bool closed = std::fclose(file) == 0;
    if (encoded && closed)
        return atomic.Commit(error);
    error = path + ": " + (encoded ? std::strerror(errno) : PngMessage);
    return false;
}

} // namespace capture
