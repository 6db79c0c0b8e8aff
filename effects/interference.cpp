/*
 * Repaints the whole strip twelve times, working out each colour afresh from row, column and
 * divisor.
 */
#include "interference.h"

#include "../display/display.h"

enum { MaxDivisor = 6, LastRow = ScreenHeight - 1, LastColumn = StripColumns - 1 };

uint8_t InterferenceColour(int16_t r, int16_t c, int16_t d)
{
    // r * c is at most 199 * 96 = 19,104, and both are non-negative.
    uint16_t quotient = uint16_t(uint16_t(r * c) / uint16_t(d));
    // Keeps the colour in 18..33: r = 100, c = 50, d = 3 gives 1666, whose low four bits are 2, so
    // 20.
    return uint8_t((quotient & 15) + 18);
}

static void PaintTopDown(int16_t d)
{
    for (int16_t r = 0; r <= LastRow; r++)
        for (int16_t c = 0; c <= LastColumn; c++)
            PutPixel(int16_t(StripLeft + c), r, InterferenceColour(r, c, d));
}

static void PaintBottomUp(int16_t d)
{
    // The signed counters let both loops end at -1.
    for (int16_t r = LastRow; r >= 0; r--)
        for (int16_t c = LastColumn; c >= 0; c--)
            PutPixel(int16_t(StripLeft + c), r, InterferenceColour(r, c, d));
}

void RunInterference()
{
    for (int16_t d = 1; d <= MaxDivisor; d++)
        PaintTopDown(d);
    for (int16_t d = MaxDivisor; d >= 1; d--)
        PaintBottomUp(d);
}
