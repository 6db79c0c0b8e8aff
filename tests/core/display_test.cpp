// The mode 13h surface: the address rule, the mode switch, the clear and the retrace wait.
#include <gtest/gtest.h>

#include "display/display.h"
#include "fresh_pc.h"

namespace {

using host::FrameStart;
using host::Pc;

struct AddressCase {
    int16_t X, Y;
    int Offset; // (x + 320 y) mod 65,536, worked out by hand
};

// Columns past the right edge run on into the next row, rows past the window wrap to its start.
const AddressCase AddressCases[] = {
    {0, 0, 0},
    {319, 0, 319},
    {320, 10, 3520},     // column 0 of row 11
    {319, 199, 63999},   // the last visible pixel
    {320, 199, 64000},   // the first byte never shown
    {0, 204, 65280},
    {0, 205, 64},        // 65,600 wraps to column 64 of row 0
    {-1, 0, 65535},      // the last byte of the window
    {0, -1, 65216},
    {-320, 1, 0},
    {32767, 0, 32767},
    {-32768, 0, 32768},
    {100, 32767, 65316},  // 320 * 32767 is -320 modulo 65,536
};

TEST(Display, PutPixelStoresAtTheWrappedOffsetAndNowhereElse)
{
    for (const AddressCase &c : AddressCases) {
        SCOPED_TRACE(testing::Message() << "(" << c.X << ", " << c.Y << ")");
        FreshPc();
        FillWindow(0xEE);
        PutPixel(c.X, c.Y, 0x5A);
        EXPECT_EQ(Pc.VideoRam[c.Offset], 0x5A);
        EXPECT_EQ(CountNot(0xEE), 1);
    }
}

TEST(Display, GetPixelLoadsFromTheWrappedOffset)
{
    for (const AddressCase &c : AddressCases) {
        SCOPED_TRACE(testing::Message() << "(" << c.X << ", " << c.Y << ")");
        FreshPc();
        Pc.VideoRam[c.Offset] = 0xA7;
        EXPECT_EQ(GetPixel(c.X, c.Y), 0xA7);
    }
}

TEST(Display, PixelsPastTheRightEdgeReadBackOnTheNextRow)
{
    FreshPc();
    PutPixel(320, 10, 42);
    EXPECT_EQ(GetPixel(0, 11), 42);
}

TEST(Display, PutPixelStoresAllEightBitsOfTheColour)
{
    FreshPc();
    for (int colour : {0, 1, 15, 127, 128, 254, 255}) {
        PutPixel(7, 7, uint8_t(colour));
        EXPECT_EQ(Pc.VideoRam[Offset(7, 7)], colour);
        EXPECT_EQ(GetPixel(7, 7), colour);
    }
}

TEST(Display, Mode13hLeavesTheWholeWindowAtZero)
{
    FreshPc();
    FillWindow(0x3C);
    SetVideoMode(ModeGraphics);
    EXPECT_EQ(Pc.Mode, 0x13);
    int nonZero = 0;
    for (int offset = 0; offset < int(WindowBytes); offset++)
        nonZero += GetPixel(int16_t(offset % 320), int16_t(offset / 320)) != 0;
    EXPECT_EQ(nonZero, 0);
}

TEST(Display, ClearScreenZeroesTheVisibleBytesAndKeepsTheRest)
{
    FreshPc();
    FillWindow(0x77);
    ClearScreen();
    for (int offset = 0; offset < int(WindowBytes); offset++) {
        int expected = offset < 64000 ? 0 : 0x77;
        ASSERT_EQ(Pc.VideoRam[offset], expected) << "offset " << offset;
    }
}

TEST(Display, ClearScreenKeepsAPixelStoredAt320By199)
{
    FreshPc();
    PutPixel(320, 199, 9);
    ClearScreen();
    EXPECT_EQ(GetPixel(320, 199), 9);
}

// A clear is 32,000 word stores: with a word store costing 3 units and everything else far
// more, the time it takes says how many stores of each kind it made.
TEST(Display, ClearScreenIs32000WordStores)
{
    FreshPc(CountingOnly(&host::Costs::VideoStoreWord));
    ClearScreen();
    EXPECT_EQ(Pc.Now, 32000u * 3);
}

struct RetraceCase {
    const char *Called;
    host::Time Start;     // when WaitRetrace is called
    uint64_t ReturnFrame; // the frame whose retrace start it returns at
};

constexpr host::Time Us = host::UnitsPerMicrosecond;
// Two scan lines of 800 dots at 40 units a dot: the retrace bit is 1 for 64,000 units.
constexpr host::Time RetraceLength = 2 * 800 * 40;

const RetraceCase RetraceCases[] = {
    {"as frame 5's retrace begins", FrameStart(5), 6},
    {"10 us into frame 5's retrace", FrameStart(5) + 10 * Us, 6},
    {"on the last unit of frame 5's retrace", FrameStart(5) + RetraceLength - 1, 6},
    {"right after frame 5's retrace", FrameStart(5) + RetraceLength, 6},
    {"in the middle of frame 5", FrameStart(5) + 7000 * Us, 6},
    {"one unit before frame 6", FrameStart(6) - 1, 6},
    {"at power on, in frame 0's retrace", 0, 1},
};

// WaitRetrace returns just after the poll that first saw the bit at 1, so the moment of that
// poll, Now less one poll, lies within one poll after the start of the retrace.
TEST(Display, WaitRetraceReturnsAtTheStartOfTheNextRetraceNotWithinOne)
{
    for (const RetraceCase &c : RetraceCases) {
        SCOPED_TRACE(c.Called);
        FreshPc();
        Pc.SetClock(c.Start);
        WaitRetrace();
        host::Time poll = Pc.Cost.ReadInputStatus;
        EXPECT_GE(Pc.Now - poll, FrameStart(c.ReturnFrame));
        EXPECT_LT(Pc.Now - poll, FrameStart(c.ReturnFrame) + poll);
    }
}

TEST(Display, TwoWaitsInARowReturnOneFrameApart)
{
    FreshPc();
    Pc.SetClock(FrameStart(3) + 5000 * Us);
    WaitRetrace();
    host::Time first = Pc.Now;
    WaitRetrace();
    host::Time poll = Pc.Cost.ReadInputStatus;
    EXPECT_GT(Pc.Now - first, host::FrameUnits - poll);
    EXPECT_LT(Pc.Now - first, host::FrameUnits + poll);
    EXPECT_GE(Pc.Now - poll, FrameStart(5));
    EXPECT_LT(Pc.Now - poll, FrameStart(5) + poll);
}

} // namespace
