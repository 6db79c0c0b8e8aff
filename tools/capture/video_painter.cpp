/*
 * Paints 8-bit VGA pictures, enlarged by whole factors, into YUV planes with one chroma sample per
 * 2x2 luma block. Paint skips chroma rows whose VGA rows match the copy kept in painted_, and
 * fills the others by colour look-up or by copying the row above. Skipped rows are not written, so
 * the planes passed in must still hold the previous call's output.
 */
#include "video_painter.h"

#include <cstring>

#include "changed_rect.h"

namespace capture {

// Width must be a whole multiple of ScreenWidth, or column_ would index past a VGA row. At three
// times the width, columns 0 to 2 map to pixel 0 and column 3 to pixel 1.
VideoPainter::VideoPainter(uint32_t width, uint32_t height)
    : width_(width), height_(height), column_(width)
{
    for (uint32_t x = 0; x < width; x++)
        column_[x] = uint16_t(x / (width / ScreenWidth));
}

bool VideoPainter::RowChanged(const uint8_t *picture, uint32_t vgaRow) const
{
    if (painted_.empty())
        return true;
    size_t at = size_t(vgaRow) * ScreenWidth;
    return std::memcmp(picture + at, painted_.data() + at, ScreenWidth) != 0;
}

// Chroma row `row` and the two luma rows it covers. Neighbouring blocks mostly show the same
// colours (a VGA pixel is wider than a block), so a block repeats the last one's look-up.
void VideoPainter::PaintChromaRow(const uint8_t *picture, uint32_t row, const YuvPlanes &planes)
{
    uint32_t scale = height_ / ScreenHeight;
    const uint8_t *top = picture + (2 * row / scale) * ScreenWidth;
    const uint8_t *bottom = picture + ((2 * row + 1) / scale) * ScreenWidth;
    uint8_t *lumaTop = planes.Plane[0] + size_t(2 * row) * planes.Stride[0];
    uint8_t *lumaBottom = lumaTop + planes.Stride[0];
    uint8_t *cb = planes.Plane[1] + size_t(row) * planes.Stride[1];
    uint8_t *cr = planes.Plane[2] + size_t(row) * planes.Stride[2];
    uint32_t last = ~0u;
    const YuvBlock *block = nullptr;
    for (uint32_t i = 0; i < width_ / 2; i++) {
        uint32_t left = column_[2 * i], right = column_[2 * i + 1];
        uint32_t key = top[left] | top[right] << 8 | bottom[left] << 16 | uint32_t(bottom[right]) << 24;
        // Four pixels of 255 pack to the starting value of last, so the null test is what forces
        // the first look-up.
        if (key != last || block == nullptr)
            block = &colours_.For(top[left], top[right], bottom[left], bottom[right]), last = key;
        lumaTop[2 * i] = block->Y[0];
        lumaTop[2 * i + 1] = block->Y[1];
        lumaBottom[2 * i] = block->Y[2];
        lumaBottom[2 * i + 1] = block->Y[3];
        cb[i] = block->Cb;
        cr[i] = block->Cr;
    }
}

// A chroma row that covers the same two VGA rows as the one above it is a copy of it.
static void CopyChromaRow(uint32_t row, uint32_t width, const YuvPlanes &planes)
{
    uint8_t *luma = planes.Plane[0] + size_t(2 * row) * planes.Stride[0];
    std::memcpy(luma, luma - 2 * planes.Stride[0], width);
    std::memcpy(luma + planes.Stride[0], luma - planes.Stride[0], width);
    for (int p = 1; p < 3; p++) {
        uint8_t *chroma = planes.Plane[p] + size_t(row) * planes.Stride[p];
        std::memcpy(chroma, chroma - planes.Stride[p], width / 2);
    }
}

void VideoPainter::Paint(const uint8_t *picture, const YuvPlanes &planes)
{
    uint32_t scale = height_ / ScreenHeight;
    for (uint32_t row = 0; row < height_ / 2; row++) {
        uint32_t top = 2 * row / scale, bottom = (2 * row + 1) / scale;
        if (!RowChanged(picture, top) && !RowChanged(picture, bottom))
            continue;
        // At scale 5, chroma row 1 repeats VGA row 0, but row 2 covers luma rows 4 and 5, so VGA
        // rows 0 and 1, and is painted. A row that matches had the same change test as the one
        // above, which is therefore already repainted.
        bool sameAsAbove = row > 0 && (2 * row - 2) / scale == top && (2 * row - 1) / scale == bottom;
        if (sameAsAbove)
            CopyChromaRow(row, width_, planes);
        else
            PaintChromaRow(picture, row, planes);
    }
    // Kept until after the loop, since RowChanged compares against the previous picture.
    painted_.assign(picture, picture + ScreenWidth * ScreenHeight);
}

} // namespace capture
