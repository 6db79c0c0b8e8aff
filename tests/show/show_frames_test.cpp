// The show's frames on the virtual PC, byte for byte against the reference's pictures.
#include <gtest/gtest.h>

#include <optional>

#include "headless.h"
#include "reference/show.h"
#include "schedule.h"

namespace {

using reference::Phase;
using namespace schedule;

// How one frame of the machine differs from the reference's picture of it.
struct Difference {
    bool Known = false;   // the reference has this frame
    uint32_t Bytes = 0;   // how many of the 64,000 differ
    int First = -1;       // the first that does, or -1
    int Expected = 0, Actual = 0;
};

static Difference Compare(const reference::Run &expected, uint32_t number, const uint8_t *picture)
{
    Difference d;
    d.Known = number < expected.Pictures.size();
    for (int i = 0; d.Known && i < VisibleBytes; i++)
        if (expected.Pictures[number][i] != picture[i] && d.Bytes++ == 0)
            d = {true, 1, i, expected.Pictures[number][i], picture[i]};
    return d;
}

constexpr uint32_t KeyFrame = 450;
static_assert(KeyFrame == StarStepFrame(306)); // the frame of step 306, whose key check sees it

// The show ended by a keystroke at frame 450, on the machine and by the reference.
struct Runs {
    reference::Run Expected;
    host::Outcome Machine;
    std::vector<Difference> Frames; // by frame number
};

const Runs &ShowWithKeyAt450()
{
    static const Runs *runs = [] {
        Runs *r = new Runs;
        reference::Script expected;
        expected.KeyFrames = {KeyFrame};
        expected.UntilFrame = KeyFrame + 100;
        r->Expected = reference::RunShow(expected);
        host::Script script;
        script.KeyFrames = {KeyFrame};
        script.UntilFrame = KeyFrame + 100;
        host::FrameFunction compare([r](uint32_t number, const uint8_t *picture) {
            r->Frames.push_back(Compare(r->Expected, number, picture));
            return true;
        });
        r->Machine = host::RunHeadless(script, {&compare});
        return r;
    }();
    return *runs;
}

std::string Describe(uint32_t frame, const Difference &d)
{
    if (!d.Known)
        return "frame " + std::to_string(frame) + " is not in the reference";
    return "frame " + std::to_string(frame) + ": " + std::to_string(d.Bytes) +
           " bytes differ, the first at (" + std::to_string(d.First % 320) + ", " +
           std::to_string(d.First / 320) + "): expected " + std::to_string(d.Expected) +
           ", got " + std::to_string(d.Actual);
}

TEST(WholeShow, EndsAtTheKeystrokeFrameWithExitCode0)
{
    const Runs &runs = ShowWithKeyAt450();
    EXPECT_TRUE(runs.Expected.Ended);
    EXPECT_EQ(runs.Expected.ExitCode, 0);
    EXPECT_EQ(runs.Expected.LastFrame, KeyFrame);
    EXPECT_TRUE(runs.Machine.Ended);
    EXPECT_EQ(runs.Machine.ExitCode, 0);
    EXPECT_EQ(runs.Machine.LastFrame, KeyFrame);
    EXPECT_EQ(runs.Frames.size(), runs.Expected.Pictures.size());
}

TEST(WholeShow, EveryFrameEqualsTheReference)
{
    const Runs &runs = ShowWithKeyAt450();
    int reported = 0;
    for (uint32_t n = 0; n < runs.Frames.size(); n++)
        if (runs.Frames[n].Bytes != 0 || !runs.Frames[n].Known) {
            ADD_FAILURE() << Describe(n, runs.Frames[n]);
            if (++reported == 10)
                break;
        }
}

// A frame named by number, with what the show is doing when it begins, by hand from the cost
// model's defaults as schedule.h works them out.
struct NamedFrame {
    uint32_t Frame;
    Phase Doing;
    uint32_t Step;
    std::optional<uint32_t> Stores; // stores of that step begun before the frame
    const char *Shows;
};

// A frame n that begins while stores of cost c run from time t shows the
// ceil((FrameStart(n) - t) / c) of them begun before it; a word store clears two bytes. The
// title's stores start at 510 us, the first clear at PauseEndsAt, the interference's painting p
// at FirstClearEndsAt + (p - 1) x 78,143,200, the second clear at InterferenceEndsAt and the
// closing lines at SecondClearEndsAt.
const NamedFrame NamedFrames[] = {
    {0, Phase::Starting, 0, 0, "program start: all black"},
    {TitleBeingDrawnFrame, Phase::Title, 7, 185,
     "lines 1-6 of the title and 185 pixels of line 7"},
    {FirstWholeTitleFrame, Phase::Pause, 1, 0, "the whole title"},
    {FinishedTitleFrame, Phase::Pause, 1, 0, "the whole title"},
    {LastTitleFrame, Phase::Pause, 1, 0, "the last frame of the title"},
    {FirstClearFrame, Phase::FirstClear, 1, 7185,
     "the title with rows 0-43 and 290 bytes of row 44 cleared"},
    {73, Phase::FirstClear, 1, 15835,
     "the title's last line left: rows 0-97 and 310 bytes of row 98 cleared"},
    {74, Phase::FirstClear, 1, 24485, "all black: the clear has passed the title, into row 153"},
    {FirstInterferenceFrame, Phase::Interference, 1, 468,
     "divisor 1 from the top, 4 rows and 80 pixels"},
    {76, Phase::Interference, 1, 4035, "divisor 1 down to row 41"},
    {80, Phase::Interference, 1, 18304, "divisor 1, rows 189-199 still black"},
    {81, Phase::Interference, 2, 2471, "divisor 2 over divisor 1 down to row 25"},
    {86, Phase::Interference, 3, 906, "divisor 3 over divisor 2 down to row 9"},
    {100, Phase::Interference, 5, 12044, "divisor 5 over divisor 4 down to row 124"},
    {107, Phase::Interference, 6, 17613, "divisor 6 over divisor 5 down to row 181"},
    {108, Phase::Interference, 7, 1780, "divisor 6 painted again from the bottom: no change"},
    {113, Phase::Interference, 8, 216, "divisor 5 from the bottom row up over divisor 6"},
    {129, Phase::Interference, 10, 18488, "divisor 3 up to row 9 over divisor 4"},
    {135, Phase::Interference, 12, 1090, "divisor 1 from the bottom, 11 rows and 23 pixels"},
    {LastInterferenceFrame, Phase::Interference, 12, 18925,
     "divisor 1 from the bottom into row 4, over divisor 2"},
    {SecondClearFrame, Phase::SecondClear, 1, 7499,
     "divisor 1 complete, cleared down to row 46"},
    {142, Phase::SecondClear, 1, 16149, "the clear down to row 100"},
    {143, Phase::SecondClear, 1, 24799, "the clear down to row 154"},
    {ClosingLinesFrame, Phase::Closing, 2, 64,
     "the first closing line and 64 pixels of the second"},
    {FirstStarsFrame, Phase::Starfield, 1, std::nullopt,
     "the closing lines and the first star step"},
    {StarStepFrame(2), Phase::Starfield, 2, std::nullopt, "the second star step"},
    {StarStepFrame(3), Phase::Starfield, 3, std::nullopt, "the third star step"},
    {StarStepFrame(4), Phase::Starfield, 4, std::nullopt, "the fourth star step"},
    {KeyFrame, Phase::Starfield, 306, std::nullopt, "the last star step, seen by the key check"},
};

void PrintTo(const NamedFrame &frame, std::ostream *out)
{
    *out << "frame " << frame.Frame;
}

class NamedFrameTest : public testing::TestWithParam<NamedFrame> {};

TEST_P(NamedFrameTest, IsWhatTheReferenceWorksOutByteForByte)
{
    const NamedFrame &c = GetParam();
    const Runs &runs = ShowWithKeyAt450();
    ASSERT_LT(c.Frame, runs.Expected.Notes.size());
    ASSERT_LT(c.Frame, runs.Frames.size());
    const reference::FrameNote &note = runs.Expected.Notes[c.Frame];
    EXPECT_EQ(note.Doing, c.Doing) << c.Shows;
    EXPECT_EQ(note.Step, c.Step) << c.Shows;
    if (c.Stores) {
        EXPECT_EQ(note.Stores, *c.Stores) << c.Shows;
    }
    const Difference &d = runs.Frames[c.Frame];
    EXPECT_TRUE(d.Known && d.Bytes == 0) << c.Shows << ": " << Describe(c.Frame, d);
}

INSTANTIATE_TEST_SUITE_P(Show, NamedFrameTest, testing::ValuesIn(NamedFrames));

} // namespace
