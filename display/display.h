// The mode 13h surface: video mode switching, pixel access by coordinates, clearing, retrace.
//
// VideoRam is the 64 KiB window at A000h. The pixel at (x, y) is the byte at offset
// (x + 320 * y) mod 65,536, worked out in 16-bit arithmetic: nothing is clipped, so x = 320
// is column 0 of the next row and (320, 199) is offset 64,000, the first byte never shown.
#ifndef DISPLAY_DISPLAY_H
#define DISPLAY_DISPLAY_H

#include <stdint.h>

#include "../pc/pc.h"

// Colour indices of the default mode 13h palette that the show draws with.
enum : uint8_t {
    ColourBackground = 0,
    ColourStar = 15,
};

// Switch the display to a BIOS video mode; mode 13h leaves the whole window at 0.
void SetVideoMode(uint8_t mode);

// The byte offset of (x, y) in VideoRam: (x + 320 * y) mod 65,536.
static inline uint16_t PixelOffset(int16_t x, int16_t y)
{
    return uint16_t(uint16_t(x) + uint16_t(uint16_t(y) * ScreenWidth));
}

// The pixel at a byte offset of PixelOffset, for whoever works one out once for a load and a
// store: one load from the window, and one store into it.
static inline uint8_t LoadPixelAt(uint16_t offset)
{
    return PcLoadVideo(offset);
}

static inline void StorePixelAt(uint16_t offset, uint8_t colour)
{
    PcStoreVideo(offset, colour);
}

// Store colour at (x, y): one store into the window, no test of any kind.
static inline void PutPixel(int16_t x, int16_t y, uint8_t colour)
{
    StorePixelAt(PixelOffset(x, y), colour);
}

// The colour at (x, y): one load from the window.
static inline uint8_t GetPixel(int16_t x, int16_t y)
{
    return LoadPixelAt(PixelOffset(x, y));
}

// Set the 64,000 visible bytes to 0 as 32,000 word stores, from offset 0 up; the rest is kept.
void ClearScreen();

// Return at the start of the next vertical retrace, never within one already under way.
void WaitRetrace();

#endif
