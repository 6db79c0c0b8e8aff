// Where each VGA pixel lands when the picture is widened to whole output pixels: the one rule
// that the window and the recordings both follow.
#ifndef PLATFORM_HOST_PIXEL_START_H
#define PLATFORM_HOST_PIXEL_START_H

#include <stdint.h>

// Nearest neighbour: along a side of size output pixels showing n VGA pixels, VGA pixel i
// (0..n; n gives size) starts at the output pixel nearest to i * size / n, halves rounded up.
// At 720 rows, 3.6 a VGA row, the rows come 4, 3, 4, 3, 4 tall (18 in every 5).
uint32_t PixelStart(uint32_t i, uint32_t size, uint32_t n);

#endif
