/*
 * Builds, for each axis, a table of where VGA pixels start in the output and its inverse, then
 * widens rows of colour indices with them. WidenRow finds its VGA row through the inverse table
 * and hands a row equal to the one before to WidenSameRow. The last byte written passes in and
 * out, so a run can continue across calls.
 */
#include "picture_scale.h"

#include <cstring>
#include <numeric>

#include "pixel_start.h"

namespace capture {

// The starts of the n VGA pixels along a side (and its end), and the VGA pixel of each output one.
static void Place(uint32_t size, uint32_t n, std::vector<uint32_t> &starts,
                  std::vector<uint16_t> &pixelOf)
{
    starts.resize(n + 1);
    for (uint32_t i = 0; i <= n; i++)
        starts[i] = PixelStart(i, size, n);
    pixelOf.resize(size);
    for (uint32_t i = 0; i < n; i++)
        for (uint32_t p = starts[i]; p < starts[i + 1]; p++)
            pixelOf[p] = uint16_t(i);
}

PictureScale::PictureScale(PictureSize size) : Sides(size)
{
    Place(size.Width, ScreenWidth, ColumnStarts, VgaColumns);
    Place(size.Height, ScreenHeight, RowStarts, VgaRows);
}

Rect PictureScale::Widened(const Rect &area) const
{
    if (area.Width == 0)
        return {};
    // Both ends come from the start tables, so uneven pixels add up exactly: at 480 high, VGA rows
    // 1 and 2 start at 2 and end at 7, giving height 5.
    uint32_t left = ColumnStarts[area.X], top = RowStarts[area.Y];
    return {left, top, ColumnStarts[area.X + area.Width] - left,
            RowStarts[area.Y + area.Height] - top};
}

uint32_t PictureScale::UnitsAcross() const
{
    uint64_t across = 3 * uint64_t(Sides.Width), down = 4 * uint64_t(Sides.Height);
    return uint32_t(across / std::gcd(across, down));
}

uint32_t PictureScale::UnitsDown() const
{
    uint64_t across = 3 * uint64_t(Sides.Width), down = 4 * uint64_t(Sides.Height);
    return uint32_t(down / std::gcd(across, down));
}

// WidenRow where the row is the same before and after: the colours that go on from last (by
// rule), then transparent to the end.
static uint8_t WidenSameRow(const PictureScale &scale, const uint8_t *row, const Rect &area,
                            uint8_t transparent, Unchanged rule, uint8_t last, uint8_t *out)
{
    uint32_t x = area.X, end = area.X + area.Width;
    // Under Transparent the loop never runs, so the whole row becomes transparent.
    while (rule == Unchanged::TransparentOrRun && x < end && row[x] == last)
        x++;
    uint32_t left = scale.ColumnStart(area.X), middle = scale.ColumnStart(x);
    std::memset(out, last, middle - left);
    std::memset(out + (middle - left), transparent, scale.ColumnStart(end) - middle);
    return x < end ? transparent : last;
}

uint8_t WidenRow(const PictureScale &scale, const uint8_t *before, const uint8_t *after,
                 const Rect &area, uint32_t y, uint8_t transparent, Unchanged rule, uint8_t last,
                 uint8_t *out)
{
    size_t line = size_t(scale.VgaRow(y)) * ScreenWidth;
    after += line;
    if (before != nullptr) {
        before += line;
        if (std::memcmp(before + area.X, after + area.X, area.Width) == 0)
            return WidenSameRow(scale, after, area, transparent, rule, last, out);
    }
    for (uint32_t x = area.X; x < area.X + area.Width; x++) {
        uint8_t colour = after[x];
        // With last 0, before 1 4 6 and after 4 4 6 under TransparentOrRun, this gives 4, 4,
        // transparent: the second pixel is unchanged but extends the run.
        bool run = rule == Unchanged::TransparentOrRun && last == colour;
        if (before != nullptr && before[x] == colour && !run)
            colour = transparent;
        for (uint32_t k = scale.ColumnStart(x); k < scale.ColumnStart(x + 1); k++)
            *out++ = colour;
        // The byte written, not the picture's colour: after a transparent pixel no run matches,
        // since after holds no transparent one.
        last = colour;
    }
    return last;
}

} // namespace capture
