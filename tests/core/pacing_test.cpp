// The pacer against frame times worked out from the VGA's 125875/1796 Hz.
#include "pacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// An hour past the clock's epoch, so a due time counted from the epoch instead of from the first
// call would show up as an hour off.
const WallClock::time_point T0 = WallClock::time_point{} + std::chrono::hours(1);

nanoseconds After(const WallClock::time_point &t) { return t - T0; }

TEST(Pacer, TheFirstFrameIsDueAtOnce)
{
    Pacer pacer;
    EXPECT_EQ(After(FrameDue(pacer, 5, T0)), nanoseconds(0));
}

struct DueCase {
    uint32_t Frame;
    int64_t Nanoseconds; // n * 1796/125875 s, cut to whole nanoseconds
};

// Frame 70 catches a pacer that adds up rounded frames: 70 * 14'268'123 is 998'768'610, nine
// short.
const DueCase DueCases[] = {
    {0, 0},
    {1, 14'268'123},
    {2, 28'536'246},
    {70, 998'768'619},
    {71, 1'013'036'742},
    {125875, 1'796'000'000'000},
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case, in place of
// the raw bytes.
void PrintTo(const DueCase &c, std::ostream *os) { *os << "frame " << c.Frame; }

class FrameTimes : public testing::TestWithParam<DueCase> {};

// Asked early (at T0), the pacer names the frame's time and does not move.
TEST_P(FrameTimes, FollowTheVgaFrameRate)
{
    Pacer pacer;
    FrameDue(pacer, 0, T0);
    EXPECT_EQ(After(FrameDue(pacer, GetParam().Frame, T0)).count(), GetParam().Nanoseconds);
    // Asking for a later frame must leave the base alone, so frame 1 keeps its time.
    EXPECT_EQ(After(FrameDue(pacer, 1, T0)).count(), 14'268'123);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameTimes, testing::ValuesIn(DueCases), [](const auto &info) {
    // Suite names must be unique, so no frame may appear twice in the table.
    return "Frame" + std::to_string(info.param.Frame);
});

TEST(Pacer, CountsFromTheFrameItStartedAt)
{
    Pacer pacer;
    FrameDue(pacer, 100, T0);
    EXPECT_EQ(After(FrameDue(pacer, 170, T0)).count(), 998'768'619);
}

TEST(Pacer, CatchesUpWithASmallLag)
{
    Pacer pacer;
    FrameDue(pacer, 0, T0);
    // Frame 70 is then about 201 ms late, within MaxLag, so its past due time stands.
    WallClock::time_point late = T0 + milliseconds(1200);
    EXPECT_EQ(After(FrameDue(pacer, 70, late)).count(), 998'768'619);
    EXPECT_EQ(After(FrameDue(pacer, 71, late)).count(), 1'013'036'742);
}

TEST(Pacer, ReBasesRatherThanRaceAfterALongLag)
{
    Pacer pacer;
    FrameDue(pacer, 0, T0);
    WallClock::time_point late = T0 + milliseconds(5000);
    EXPECT_EQ(FrameDue(pacer, 70, late), late);
    // The base is now frame 70 at late, so frame 71 follows one frame time later.
    EXPECT_EQ(FrameDue(pacer, 71, late) - late, nanoseconds(14'268'123));
}

TEST(Pacer, ReBasesJustPastTheLimit)
{
    Pacer pacer;
    FrameDue(pacer, 0, T0);
    WallClock::time_point dueOf1 = T0 + nanoseconds(14'268'123);
    // A lag of exactly MaxLag still keeps the schedule; one nanosecond more moves it.
    EXPECT_EQ(FrameDue(pacer, 1, dueOf1 + MaxLag), dueOf1);
    WallClock::time_point pastLimit = dueOf1 + MaxLag + nanoseconds(1);
    EXPECT_EQ(FrameDue(pacer, 1, pastLimit), pastLimit);
}

TEST(Pacer, AStoppedPacerStartsAfresh)
{
    Pacer pacer;
    FrameDue(pacer, 0, T0);
    // Without this, frame 3 would be due about 42.8 ms after T0, not at later.
    pacer.Started = false;
    WallClock::time_point later = T0 + milliseconds(10);
    EXPECT_EQ(FrameDue(pacer, 3, later), later);
    EXPECT_EQ(FrameDue(pacer, 4, later) - later, nanoseconds(14'268'123));
}

} // namespace
