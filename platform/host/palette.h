// The palette that mode 13h loads on a VGA, as the host shows it.
#ifndef PLATFORM_HOST_PALETTE_H
#define PLATFORM_HOST_PALETTE_H

#include <stdint.h>

#include <array>

struct Dac6 {
    uint8_t Red, Green, Blue; // 0..63: the VGA DAC keeps 6 bits per primary
};

struct Rgb8 {
    uint8_t Red, Green, Blue;
};

extern const Dac6 DefaultPalette[256];

// A 6-bit DAC value widened to 8 bits as round(255 * v / 63).
constexpr uint8_t Widen6(uint8_t v)
{
    return uint8_t((255 * v + 31) / 63);
}

// DefaultPalette widened to 8 bits, entry by entry: the colours every front and recording shows
// the colour indices in. As bytes, 768 of red, green and blue.
extern const std::array<Rgb8, 256> DefaultRgb;
static_assert(sizeof(Rgb8) == 3, "DefaultRgb is 768 bytes of red, green, blue");

#endif
