/*
 * Bounds the pixels that differ between two pictures: equal rows are skipped, and each other row
 * widens the box by its outermost changed columns.
 */
#include "changed_rect.h"

#include <algorithm>
#include <cstring>

namespace capture {

// The first and one past the last column in which the rows differ (first == last: none).
static void ChangedColumns(const uint8_t *before, const uint8_t *after, uint32_t &first,
                           uint32_t &last)
{
    first = 0;
    while (first < ScreenWidth && before[first] == after[first])
        first++;
    last = ScreenWidth;
    while (last > first && before[last - 1] == after[last - 1])
        last--;
}

Rect ChangedRect(const uint8_t *before, const uint8_t *after)
{
    uint32_t left = ScreenWidth, right = 0, top = ScreenHeight, bottom = 0;
    for (uint32_t y = 0; y < ScreenHeight; y++) {
        const uint8_t *a = before + y * ScreenWidth, *b = after + y * ScreenWidth;
        if (std::memcmp(a, b, ScreenWidth) == 0)
            continue;
        uint32_t first, last;
        // Changes at columns 5 and 9 only give first 5 and last 10, so a width of 5.
        ChangedColumns(a, b, first, last);
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y + 1;
    }
    // A differing row leaves bottom at least 1, so 0 means equal pictures.
    if (bottom == 0)
        return {};
    return {left, top, right - left, bottom - top};
}

} // namespace capture
