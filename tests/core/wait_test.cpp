// The one-second pause: WaitMilliseconds against the virtual PC's clock.
#include <gtest/gtest.h>

#include "driver/intro.h"
#include "pc/pc.h"
#include "fresh_pc.h"

namespace {

using host::Pc;

// One period of the PC timer's 1,193,182 Hz clock, in virtual time units, rounded up.
constexpr host::Time TimerClock = host::UnitsPerSecond / 1193182 + 1;

struct WaitCase {
    uint16_t Ms;
    host::Time Start;
};

const WaitCase WaitCases[] = {
    {1000, 0},
    {1000, 123'456'789},
    {1, 5'000'000},
    {250, 17},
    {65535, 3'000'000'001},
};

// The wait ends at the first timer read that finds ms * 1,193.182 clocks gone (cut to whole
// clocks): that read lies within two clocks before and one read after the exact time, and
// the wait returns one read later.
TEST(WaitMilliseconds, LastsTheRequestedTimeWithinATimerRead)
{
    for (const WaitCase &c : WaitCases) {
        SCOPED_TRACE(testing::Message() << c.Ms << " ms from " << c.Start);
        FreshPc();
        Pc.SetClock(c.Start);
        WaitMilliseconds(c.Ms);
        host::Time exact = host::Time(c.Ms) * host::UnitsPerSecond / 1000;
        host::Time read = Pc.Cost.TimerRead;
        EXPECT_GE(Pc.Now - c.Start + 2 * TimerClock, exact + read);
        EXPECT_LE(Pc.Now - c.Start, exact + 2 * read + TimerClock);
    }
}

TEST(WaitMilliseconds, OneSecondIs1193182TimerClocks)
{
    FreshPc();
    Pc.SetClock(987'654'321);
    uint32_t before = PcTimerClocks();
    WaitMilliseconds(1000);
    uint32_t elapsed = PcTimerClocks() - before;
    EXPECT_GE(elapsed, 1193182u);
    // At most three reads of 5 us (6 clocks each) beyond the second, and a clock of rounding.
    EXPECT_LE(elapsed, 1193182u + 3 * 6 + 2);
}

TEST(WaitMilliseconds, ZeroReturnsAtOnce)
{
    FreshPc();
    Pc.SetClock(44'444);
    WaitMilliseconds(0);
    EXPECT_LE(Pc.Now - 44'444, 2 * Pc.Cost.TimerRead);
}

// Types a keystroke at frame 20 and a Ctrl-Break at frame 40 of the wait.
class KeysDuringTheWait : public host::Front {
  public:
    bool Break = false;
    bool Frame(uint32_t number, const uint8_t *) override
    {
        if (number == 20)
            Pc.Type(0x2E03);
        if (number == 40 && Break)
            Pc.CtrlBreak();
        return true;
    }
};

TEST(WaitMilliseconds, NeitherReadsNorDropsKeys)
{
    FreshPc();
    ASSERT_TRUE(Pc.Type(0x3920));
    ASSERT_TRUE(Pc.Type(0x1C0D));
    KeysDuringTheWait typist;
    Pc.Attached = &typist;
    WaitMilliseconds(1000);
    Pc.Attached = nullptr;
    ASSERT_EQ(Pc.KeyCount, 3);
    EXPECT_EQ(Pc.Keys[0], 0x3920);
    EXPECT_EQ(Pc.Keys[1], 0x1C0D);
    EXPECT_EQ(Pc.Keys[2], 0x2E03);
}

TEST(WaitMilliseconds, IsNotCutShortByAKeyOrACtrlBreak)
{
    FreshPc();
    KeysDuringTheWait typist;
    typist.Break = true;
    Pc.Attached = &typist;
    WaitMilliseconds(1000);
    Pc.Attached = nullptr;
    EXPECT_GE(Pc.Now + 2 * TimerClock, host::UnitsPerSecond);
    ASSERT_EQ(Pc.KeyCount, 1); // the break emptied the buffer and stored its 0000h
    EXPECT_EQ(Pc.Keys[0], 0x0000);
}

} // namespace
