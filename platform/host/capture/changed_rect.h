// Where one mode 13h picture differs from another.
#ifndef TOOLS_CAPTURE_CHANGED_RECT_H
#define TOOLS_CAPTURE_CHANGED_RECT_H

#include <stdint.h>

#include "pc/pc_facts.h"

namespace capture {

struct Rect {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0; // Width 0: nothing
};

constexpr Rect WholeScreen{0, 0, ScreenWidth, ScreenHeight};

// The smallest rectangle holding every pixel in which the two pictures (320 x 200 colour
// indices) differ; empty when they are the same.
Rect ChangedRect(const uint8_t *before, const uint8_t *after);

} // namespace capture

#endif
