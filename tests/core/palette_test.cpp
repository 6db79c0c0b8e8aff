// The VGA BIOS default palette that the host shows frames through.
#include <gtest/gtest.h>

#include <cmath>

#include "host_frames.h"
#include "palette.h"

namespace {

struct EntryCase {
    int Index;
    uint8_t Red, Green, Blue; // 6-bit DAC values
};

const EntryCase EntryCases[] = {
    {0, 0, 0, 0}, {15, 63, 63, 63},
    {16, 0, 0, 0}, {17, 5, 5, 5}, {18, 8, 8, 8}, {19, 11, 11, 11}, {20, 14, 14, 14},
    {21, 17, 17, 17}, {22, 20, 20, 20}, {23, 24, 24, 24}, {24, 28, 28, 28},
    {25, 32, 32, 32}, {26, 36, 36, 36}, {27, 40, 40, 40}, {28, 45, 45, 45},
    {29, 50, 50, 50}, {30, 56, 56, 56}, {31, 63, 63, 63},
    {32, 0, 0, 63}, {33, 16, 0, 63},
    {71, 39, 63, 31}, {72, 31, 63, 31}, {73, 31, 63, 39}, {74, 31, 63, 47}, {75, 31, 63, 55},
};

TEST(Palette, HoldsTheDefaultEntriesTheShowDrawsWith)
{
    for (const EntryCase &c : EntryCases) {
        const Dac6 &e = DefaultPalette[c.Index];
        EXPECT_EQ(e.Red, c.Red) << "index " << c.Index;
        EXPECT_EQ(e.Green, c.Green) << "index " << c.Index;
        EXPECT_EQ(e.Blue, c.Blue) << "index " << c.Index;
    }
}

TEST(Palette, Entries248To255AreBlack)
{
    for (int index = 248; index < 256; index++) {
        const Dac6 &e = DefaultPalette[index];
        EXPECT_EQ(e.Red + e.Green + e.Blue, 0) << "index " << index;
    }
}

TEST(Palette, EveryValueIsSixBits)
{
    for (int index = 0; index < 256; index++) {
        const Dac6 &e = DefaultPalette[index];
        EXPECT_LE(e.Red, 63) << "index " << index;
        EXPECT_LE(e.Green, 63) << "index " << index;
        EXPECT_LE(e.Blue, 63) << "index " << index;
    }
}

struct WidenCase {
    uint8_t Six, Eight; // round(255 * v / 63), worked out by hand
};

const WidenCase WidenCases[] = {
    {0, 0}, {5, 20}, {8, 32}, {11, 45}, {16, 65}, {21, 85}, {31, 125},
    {32, 130}, {39, 158}, {42, 170}, {55, 223}, {56, 227}, {63, 255},
};

TEST(Palette, WidensSixBitsToEightByRounding)
{
    for (const WidenCase &c : WidenCases)
        EXPECT_EQ(Widen6(c.Six), c.Eight) << "value " << int(c.Six);
    for (int v = 0; v < 64; v++)
        EXPECT_LE(std::fabs(Widen6(uint8_t(v)) - 255.0 * v / 63), 0.5) << "value " << v;
}

struct RgbCase {
    int Index;
    int Red, Green, Blue; // worked out by hand from the entry's DAC values
};

const RgbCase RgbCases[] = {
    {0, 0, 0, 0},         // black, the background
    {15, 255, 255, 255},  // bright white: 63, 63, 63
    {33, 65, 0, 255},     // 16 -> 64.76, 0, 63
    {71, 158, 255, 125},  // 39 -> 157.86, 63, 31 -> 125.48
    {248, 0, 0, 0},       // the black end of the table
};

// The one 8-bit table every front and recording shows: each entry round(255 v / 63) of its DAC
// values, as the tests work it out apart from the host, and the entries above by hand.
TEST(Palette, TheRgbTableIsEveryEntryWidened)
{
    for (int i = 0; i < 256; i++) {
        const Rgb8 &rgb = DefaultRgb[i];
        EXPECT_EQ((Rgb8Colour{rgb.Red, rgb.Green, rgb.Blue}), WidenedEntry(i)) << "index " << i;
    }
    for (const RgbCase &c : RgbCases) {
        const Rgb8 &rgb = DefaultRgb[c.Index];
        EXPECT_EQ((Rgb8Colour{rgb.Red, rgb.Green, rgb.Blue}), (Rgb8Colour{c.Red, c.Green, c.Blue}))
            << "index " << c.Index;
    }
}

} // namespace
