// Mode 13h's picture widened to a size of whole output pixels, as the window widens it.
#ifndef TOOLS_CAPTURE_PICTURE_SCALE_H
#define TOOLS_CAPTURE_PICTURE_SCALE_H

#include <stdint.h>

#include <vector>

#include "changed_rect.h"

namespace capture {

// The size of a picture written: at least 320 x 200, so that every VGA pixel keeps at least
// one output pixel of its own.
struct PictureSize {
    uint32_t Width = ScreenWidth, Height = ScreenHeight;
    bool operator==(const PictureSize &) const = default;
};

// Nearest neighbour: VGA column x covers the output columns from ColumnStart(x) up to
// ColumnStart(x + 1), where ColumnStart(x) is PixelStart(x, width, 320) (rows alike), the rule
// intro's window places them by. At 640 x 480 each column is 2 wide and the rows come 2, 3, 2,
// 3, 2 high (12 in every 5).
class PictureScale {
  public:
    explicit PictureScale(PictureSize size);

    PictureSize Size() const { return Sides; }
    // The VGA column and row that output column x and row y show.
    uint32_t VgaColumn(uint32_t x) const { return VgaColumns[x]; }
    uint32_t VgaRow(uint32_t y) const { return VgaRows[y]; }
    // The first output column of VGA column x (0..320: 320 gives the width).
    uint32_t ColumnStart(uint32_t x) const { return ColumnStarts[x]; }
    // The output pixels that show the VGA pixels of area.
    Rect Widened(const Rect &area) const;
    // The pHYs that shows this size at 4:3: pixels a unit across and down, 3 W : 4 H in
    // lowest terms (6:5 at 320 x 200, 1:1 at 640 x 480).
    uint32_t UnitsAcross() const;
    uint32_t UnitsDown() const;

  private:
    PictureSize Sides;
    std::vector<uint32_t> ColumnStarts, RowStarts; // 321 and 201 entries
    std::vector<uint16_t> VgaColumns, VgaRows;     // one for each output column and row
};

// How a frame drawn over the picture before stores a pixel that did not change.
enum class Unchanged {
    Transparent,     // always: best for LZW (GIF)
    TransparentOrRun // as its colour where that goes on from the byte before: best for deflate
};

// Output row y of picture after, over the VGA columns of area, widened by scale, into out.
// Without before, every pixel as it is. With before, for a frame drawn over before, each pixel
// that did not change as transparent or as rule says; no pixel of after may be transparent.
// last is the byte before the row; returns the row's last byte.
uint8_t WidenRow(const PictureScale &scale, const uint8_t *before, const uint8_t *after,
                 const Rect &area, uint32_t y, uint8_t transparent, Unchanged rule, uint8_t last,
                 uint8_t *out);

} // namespace capture

#endif
