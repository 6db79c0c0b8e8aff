/*
 * Rounds in integers: adding n before dividing by 2n sends halves up.
 */
#include "pixel_start.h"

uint32_t PixelStart(uint32_t i, uint32_t size, uint32_t n)
{
    // With size 720 and n 200, row 2 gives (2880 + 200) / 400 = 7, for 7.2.
    return uint32_t((2 * uint64_t(i) * size + n) / (2 * uint64_t(n)));
}
