// The virtual PC itself: its keyboard buffer, Ctrl-Break, frame times, retrace bit, default
// costs and program load.
#include <gtest/gtest.h>

#include <vector>

#include "driver/intro.h"
#include "effects/random.h"
#include "fresh_pc.h"
#include "pc/pc.h"
#include "schedule.h"
#include "text/writer.h"

namespace {

using host::FrameStart;
using host::Pc;

TEST(Keyboard, HoldsFifteenKeystrokesAndDropsTheSixteenth)
{
    host::Reset();
    for (int i = 0; i < 15; i++)
        EXPECT_TRUE(Pc.Type(uint16_t(0x1E61 + i))) << "keystroke " << i + 1;
    EXPECT_FALSE(Pc.Type(0x3920));
    EXPECT_EQ(Pc.KeyCount, 15);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(Pc.Keys[i], 0x1E61 + i);
}

TEST(Keyboard, ReadKeyGivesTheOldestAndKeyWaitingLeavesIt)
{
    host::Reset();
    Pc.Type(0x3920);
    Pc.Type(0x1C0D);
    EXPECT_TRUE(PcKeyWaiting());
    EXPECT_TRUE(PcKeyWaiting());
    EXPECT_EQ(Pc.KeyCount, 2);
    EXPECT_EQ(PcReadKey(), 0x3920);
    EXPECT_EQ(PcReadKey(), 0x1C0D);
    EXPECT_FALSE(PcKeyWaiting());
    EXPECT_EQ(Pc.KeyCount, 0);
}

TEST(Keyboard, CtrlBreakEmptiesTheBufferStores0000AndSetsTheArmedFlag)
{
    host::Reset();
    for (int i = 0; i < 15; i++)
        Pc.Type(0x3920);
    volatile bool flag = false;
    PcArmBreak(&flag);
    Pc.CtrlBreak();
    EXPECT_TRUE(flag);
    ASSERT_EQ(Pc.KeyCount, 1);
    EXPECT_EQ(Pc.Keys[0], 0x0000);
    EXPECT_TRUE(PcKeyWaiting());
}

TEST(Keyboard, CtrlBreakWhileDisarmedSetsNoFlag)
{
    host::Reset();
    volatile bool flag = false;
    PcArmBreak(&flag);
    PcDisarmBreak();
    Pc.Type(0x3920);
    Pc.CtrlBreak();
    EXPECT_FALSE(flag);
    ASSERT_EQ(Pc.KeyCount, 1);
    EXPECT_EQ(Pc.Keys[0], 0x0000);
}

struct FrameCase {
    uint64_t Frame;
    host::Time Start; // n frames of 800 x 449 dots at 25.175 MHz, worked out by hand
};

// A unit is 1/1,007,000,000 s, so a dot of 25.175 MHz is 40 units and a frame 14,368,000.
// Frame 70 starts at 70 * 1796 / 125875 s = 1,005,760,000 units; frame 125,875 at 1796 s.
const FrameCase FrameCases[] = {
    {0, 0},
    {1, 14'368'000},
    {70, 1'005'760'000},
    {71, 1'020'128'000},
    {125875, 1'808'572'000'000},
};

TEST(Frames, StartAtWholeMultiplesOf800By449Dots)
{
    for (const FrameCase &c : FrameCases)
        EXPECT_EQ(FrameStart(c.Frame), c.Start) << "frame " << c.Frame;
}

// Records the time at which each frame is handed over.
class Clock : public host::Front {
  public:
    std::vector<host::Time> HandedAt;
    bool Frame(uint32_t number, const uint8_t *) override
    {
        EXPECT_EQ(number, HandedAt.size());
        HandedAt.push_back(Pc.Now);
        return true;
    }
};

TEST(Frames, AreHandedOverAsTimeReachesTheirStart)
{
    host::Reset();
    Clock clock;
    Pc.Attached = &clock;
    Pc.Spend(0);
    Pc.Spend(14'368'000 - 1);
    EXPECT_EQ(clock.HandedAt.size(), 1u);
    Pc.Spend(1);
    ASSERT_EQ(clock.HandedAt.size(), 2u);
    EXPECT_EQ(clock.HandedAt[1], 14'368'000u);
    Pc.Spend(3 * 14'368'000 + 5); // frames 2, 3 and 4 at once
    Pc.Attached = nullptr;
    EXPECT_EQ(clock.HandedAt.size(), 5u);
}

struct RetraceBitCase {
    host::Time At;
    uint8_t Status;
};

// Two scan lines of 800 dots, 64,000 units, from the start of every frame.
const RetraceBitCase RetraceBitCases[] = {
    {0, 0x08},
    {63'999, 0x08},
    {64'000, 0x00},
    {7'000'000, 0x00},
    {14'368'000 - 1, 0x00},
    {14'368'000, 0x08},
    {1'005'760'000 + 63'999, 0x08},
    {1'005'760'000 + 64'000, 0x00},
    {1'005'760'000 - 1, 0x00},
};

TEST(Frames, RetraceBitIsSetForTwoScanLinesAtEachFrameStart)
{
    for (const RetraceBitCase &c : RetraceBitCases) {
        host::Reset();
        Pc.SetClock(c.At);
        EXPECT_EQ(PcReadInputStatus(), c.Status) << "at " << c.At;
    }
}

// At power on frame 0 has begun, though no service call has handed it over yet.
TEST(Frames, RetraceBitIsSetAtPowerOn)
{
    host::Reset();
    EXPECT_EQ(PcReadInputStatus(), 0x08);
    EXPECT_EQ(PcReadInputStatus(), 0x08) << "1 us on, frame 0 handed over";
}

// Records the number of each frame handed over.
class Numbers : public host::Front {
  public:
    std::vector<uint32_t> Handed;
    bool Frame(uint32_t number, const uint8_t *) override
    {
        Handed.push_back(number);
        return true;
    }
};

// A clock set by hand counts the frames begun by then as handed over: the next one handed is
// the first to begin after it, when time reaches its start.
TEST(Frames, ASetClockHandsOverOnlyTheFramesAfterIt)
{
    host::Reset();
    Pc.SetClock(3 * 14'368'000 + 5);
    Numbers numbers;
    Pc.Attached = &numbers;
    Pc.Spend(14'368'000 - 6);
    EXPECT_EQ(numbers.Handed, std::vector<uint32_t>{}) << "frames begun before the clock";
    Pc.Spend(1);
    Pc.Attached = nullptr;
    EXPECT_EQ(numbers.Handed, (std::vector<uint32_t>{4}));
}

TEST(Machine, ResetPowersOnInTextModeWithAZeroWindowAtTime0)
{
    Pc.SetClock(12345);
    Pc.Mode = 0x13;
    Pc.Type(0x3920);
    Pc.VideoRam[65535] = 1;
    PcWriteConsole("x");
    host::Reset();
    EXPECT_EQ(Pc.Now, 0u);
    EXPECT_EQ(Pc.Mode, 0x03);
    EXPECT_EQ(Pc.KeyCount, 0);
    EXPECT_EQ(Pc.ConsoleLength, 0);
    EXPECT_EQ(CountNot(0), 0);
}

// The frames that tests name (schedule.h) are worked out from these costs.
TEST(Machine, DefaultCostsAreTheOnesTheScheduleIsWorkedOutFrom)
{
    const host::Costs costs;
    EXPECT_EQ(host::FrameUnits, schedule::FrameUnits);
    EXPECT_EQ(host::Microseconds(1), schedule::Microsecond);
    EXPECT_EQ(costs.BreakVector, schedule::BreakVectorCost);
    EXPECT_EQ(costs.SetVideoMode, schedule::SetVideoModeCost);
    EXPECT_EQ(costs.VideoLoad, schedule::PixelCost);
    EXPECT_EQ(costs.VideoStore, schedule::PixelCost);
    EXPECT_EQ(costs.VideoStoreWord, schedule::WordStoreCost);
    EXPECT_EQ(costs.TimerRead, schedule::TimerReadCost);
    EXPECT_EQ(costs.ReadInputStatus, schedule::StatusReadCost);
    EXPECT_EQ(costs.KeyboardCall, schedule::KeyboardCallCost);
}

TEST(ProgramLoad, ZeroesTheWritersTheGeneratorsAndTheBreakState)
{
    host::Reset();
    LeaveShowStateBehind();
    host::LoadProgram();
    EXPECT_EQ(PenX, 0);
    EXPECT_EQ(PenY, 0);
    for (const ShortString &row : GlyphRows)
        EXPECT_EQ(Text(row), "");
    EXPECT_EQ(CurrentChar.Length, 0);
    EXPECT_EQ(RandomState, 0u);
    EXPECT_FALSE(BreakPending);
}

// A program load is the show's, not the PC's: the clock, the keyboard and the window stay.
TEST(ProgramLoad, LeavesTheMachineAsItWas)
{
    host::Reset();
    Pc.SetClock(12345);
    Pc.Type(0x3920);
    Pc.VideoRam[0] = 15;
    Pc.VideoRam[65535] = 1;
    LeaveShowStateBehind();
    host::LoadProgram();
    EXPECT_EQ(Pc.Now, 12345u);
    ASSERT_EQ(Pc.KeyCount, 1);
    EXPECT_EQ(Pc.Keys[0], 0x3920);
    EXPECT_EQ(Pc.VideoRam[0], 15);
    EXPECT_EQ(Pc.VideoRam[65535], 1);
}

} // namespace
