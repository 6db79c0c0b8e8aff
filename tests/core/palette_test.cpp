// The VGA BIOS default palette that the host shows frames through.
#include <gtest/gtest.h>

#include <cmath>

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

TEST(Palette, WidensAWholeEntry)
{
    Rgb8 white = Widen(DefaultPalette[15]);
    EXPECT_EQ(white.Red, 255);
    EXPECT_EQ(white.Green, 255);
    EXPECT_EQ(white.Blue, 255);
    Rgb8 green = Widen(DefaultPalette[71]); // (39, 63, 31)
    EXPECT_EQ(green.Red, 158);
    EXPECT_EQ(green.Green, 255);
    EXPECT_EQ(green.Blue, 125);
}

// The one 8-bit table every front and recording shows: each entry round(255 v / 63) of its DAC
// values, worked out here in floating point.
TEST(Palette, TheRgbTableIsEveryEntryWidened)
{
    for (int i = 0; i < 256; i++) {
        const Dac6 &dac = DefaultPalette[i];
        EXPECT_EQ(DefaultRgb[i].Red, std::lround(255.0 * dac.Red / 63)) << "index " << i;
        EXPECT_EQ(DefaultRgb[i].Green, std::lround(255.0 * dac.Green / 63)) << "index " << i;
        EXPECT_EQ(DefaultRgb[i].Blue, std::lround(255.0 * dac.Blue / 63)) << "index " << i;
    }
    EXPECT_EQ(DefaultRgb[71].Red, 158); // (39, 63, 31), by hand
    EXPECT_EQ(DefaultRgb[71].Blue, 125);
}

} // namespace
