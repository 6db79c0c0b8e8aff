// The whole show on the headless PC: how it ends after a key, after keys typed early and
// after Ctrl-Breaks at different moments, and that a second run is the same as the first.
#include <gtest/gtest.h>

#include <vector>

#include "fresh_pc.h"
#include "headless.h"
#include "host_frames.h"
#include "schedule.h"

namespace {

using host::Pc;

struct Recorded {
    host::Outcome Outcome;
    std::vector<Picture> Frames;
    int KeyCount = 0;
    std::vector<uint16_t> Keys;
    uint8_t Mode = 0;
};

Recorded Record(const host::Script &given)
{
    Recorded run;
    HostRun host = RunOnHost(given);
    run.Outcome = host.Outcome;
    run.Frames = std::move(host.Frames);
    run.KeyCount = Pc.KeyCount;
    run.Keys.assign(Pc.Keys, Pc.Keys + Pc.KeyCount);
    run.Mode = Pc.Mode;
    return run;
}

bool HasStar(const Picture &picture)
{
    for (uint8_t byte : picture)
        if (byte == 15)
            return true;
    return false;
}

// The show with no key and no break, stopped at frame 320, and the first frame showing stars.
struct Baseline {
    Recorded Run;
    uint32_t FirstStarFrame = 0;
};

Baseline RunUntouched()
{
    Baseline b;
    host::Script script;
    script.UntilFrame = 320;
    b.Run = Record(script);
    while (b.FirstStarFrame < b.Run.Frames.size() && !HasStar(b.Run.Frames[b.FirstStarFrame]))
        b.FirstStarFrame++;
    return b;
}

const Baseline &Untouched()
{
    static const Baseline baseline = RunUntouched();
    return baseline;
}

// The frames a run shares with the untouched show, from frame 0 on.
uint32_t FramesAsUntouched(const Recorded &run)
{
    const std::vector<Picture> &frames = Untouched().Run.Frames;
    uint32_t n = 0;
    while (n < run.Frames.size() && n < frames.size() && run.Frames[n] == frames[n])
        n++;
    return n;
}

TEST(Show, FirstStarsAreSeenInTheScheduledFrame)
{
    EXPECT_FALSE(Untouched().Run.Outcome.Ended);
    EXPECT_EQ(Untouched().FirstStarFrame, schedule::FirstStarsFrame);
}

struct TitleCell {
    int X, Y, Colour; // a pixel of the first or last glyph of a title line
};

// First letters at x = 10 and last letters, of lines 1 to 7: "g".."t", "a".."p", "z".."o",
// "c".."p", "g".."p", "m".."p", "W".."e".
const TitleCell TitleCells[] = {
    {10, 5, 71}, {196, 9, 0}, {197, 9, 75}, {10, 15, 71}, {298, 15, 71}, {300, 18, 0},
    {10, 30, 71}, {136, 34, 75}, {10, 45, 71}, {184, 49, 75}, {10, 60, 71},
    {10, 75, 71}, {14, 79, 75}, {10, 100, 71}, {172, 104, 75}, {172, 103, 74}, {174, 103, 0},
    {88, 45, 71}, {91, 45, 0}, {88, 60, 71}, {88, 75, 71}, // the names' column
};

TEST(Show, TitleIsWholeFromItsFirstWholeFrameAndStaysFor1000Ms)
{
    const std::vector<Picture> &frames = Untouched().Run.Frames;
    const uint32_t first = schedule::FirstWholeTitleFrame;
    for (const TitleCell &c : TitleCells)
        EXPECT_EQ(frames[first][Offset(c.X, c.Y)], c.Colour) << "(" << c.X << ", " << c.Y << ")";
    EXPECT_NE(frames[first - 1], frames[first]) << "the title was whole a frame earlier";
    uint32_t shown = 0;
    while (frames[first + shown] == frames[first]) // 1000 ms hold 70.09 frame starts
        shown++;
    EXPECT_GE(shown, 70u);
    EXPECT_LE(shown, 71u);
    EXPECT_EQ(first + shown - 1, schedule::LastTitleFrame);
}

TEST(Show, EndsOnAKeyWithExitCode0NothingPrintedAndTheKeyLeftInTheBuffer)
{
    host::Script script;
    script.KeyFrames = {300};
    script.UntilFrame = 600;
    Recorded run = Record(script);
    EXPECT_TRUE(run.Outcome.Ended);
    EXPECT_EQ(run.Outcome.ExitCode, 0);
    EXPECT_EQ(run.Outcome.Console, "");
    EXPECT_EQ(run.Outcome.LastFrame, 300u);
    EXPECT_EQ(run.KeyCount, 1);
    EXPECT_EQ(run.Keys, std::vector<uint16_t>{0x3920});
    EXPECT_EQ(run.Mode, 0x03);
    EXPECT_EQ(FramesAsUntouched(run), 301u);
}

struct EarlyKeysCase {
    const char *When;
    std::vector<uint32_t> KeyFrames;
};

const EarlyKeysCase EarlyKeysCases[] = {
    {"before the first step", {0}},
    {"while the title is drawn", {schedule::TitleBeingDrawnFrame}},
    {"during the title and the pause",
     {schedule::TitleBeingDrawnFrame, schedule::FirstWholeTitleFrame, 40}},
    {"during the interference", {100}},
    {"in the title, the pause and the interference",
     {schedule::TitleBeingDrawnFrame, 50, 80, 138}},
    {"while the closing lines are written", {schedule::ClosingLinesFrame}},
};

// Keys typed before the starfield stay in the buffer; its first check sees them, so the show
// ends right after the first step, its stars shown in one frame.
TEST(Show, KeysTypedBeforeTheStarfieldEndItAfterOneStepAndStayInTheBuffer)
{
    const uint32_t stars = schedule::FirstStarsFrame;
    for (const EarlyKeysCase &c : EarlyKeysCases) {
        SCOPED_TRACE(c.When);
        host::Script script;
        script.KeyFrames = c.KeyFrames;
        script.UntilFrame = 600;
        Recorded run = Record(script);
        EXPECT_TRUE(run.Outcome.Ended);
        EXPECT_EQ(run.Outcome.ExitCode, 0);
        EXPECT_EQ(run.Outcome.Console, "");
        EXPECT_EQ(run.Outcome.LastFrame, stars);
        EXPECT_EQ(FramesAsUntouched(run), stars + 1);
        EXPECT_EQ(run.Keys, std::vector<uint16_t>(c.KeyFrames.size(), 0x3920));
        EXPECT_EQ(run.Mode, 0x03);
    }
}

struct BreakCase {
    const char *When;
    std::vector<uint32_t> BreakFrames, KeyFrames;
    uint32_t LastFrame; // 0: the frame of the first starfield step
};

const BreakCase BreakCases[] = {
    {"while the title is drawn", {schedule::TitleBeingDrawnFrame}, {}, 0},
    {"in the pause", {30}, {}, 0},
    {"during the interference", {100}, {}, 0},
    {"in the starfield", {300}, {}, 300},
    {"three times", {schedule::TitleBeingDrawnFrame, 30, 100}, {}, 0},
    {"with keys typed before and after", {30}, {schedule::TitleBeingDrawnFrame, 50, 120}, 0},
};

// A Ctrl-Break changes nothing of the show until the starfield's next key check; then the
// show ends with an empty buffer, "^C" on the text screen and exit code 255.
TEST(Show, CtrlBreakEndsAtTheNextKeyCheckWithCode255AndCaretC)
{
    for (const BreakCase &c : BreakCases) {
        SCOPED_TRACE(c.When);
        host::Script script;
        script.BreakFrames = c.BreakFrames;
        script.KeyFrames = c.KeyFrames;
        script.UntilFrame = 600;
        Recorded run = Record(script);
        uint32_t last = c.LastFrame != 0 ? c.LastFrame : schedule::FirstStarsFrame;
        EXPECT_TRUE(run.Outcome.Ended);
        EXPECT_EQ(run.Outcome.ExitCode, 255);
        EXPECT_EQ(run.Outcome.Console, "^C\r\n");
        EXPECT_EQ(run.Outcome.LastFrame, last);
        EXPECT_EQ(FramesAsUntouched(run), last + 1);
        EXPECT_EQ(run.KeyCount, 0);
        EXPECT_EQ(run.Mode, 0x03);
    }
}

// Types one keystroke at one frame; stops the show if it runs on.
class TypeAt : public host::Front {
  public:
    TypeAt(uint32_t frame, uint16_t keystroke) : FrameNumber(frame), Keystroke(keystroke) {}
    bool Frame(uint32_t number, const uint8_t *) override
    {
        if (number == FrameNumber)
            Pc.Type(Keystroke);
        return number < 1000;
    }

  private:
    uint32_t FrameNumber;
    uint16_t Keystroke;
};

TEST(Show, CtrlCTypedAsAKeyIsAnOrdinaryKey)
{
    host::Reset();
    TypeAt typist(200, 0x2E03); // Ctrl-C: scan code 2Eh, ASCII 03h
    host::Outcome outcome = host::RunShow(typist);
    EXPECT_TRUE(outcome.Ended);
    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_EQ(outcome.Console, "");
    EXPECT_EQ(outcome.LastFrame, 200u);
    ASSERT_EQ(Pc.KeyCount, 1);
    EXPECT_EQ(Pc.Keys[0], 0x2E03);
}

struct RepeatCase {
    const char *How;
    std::vector<uint32_t> KeyFrames, BreakFrames;
    uint32_t UntilFrame;
    bool Ended;
    uint8_t ExitCode;
    uint32_t LastFrame;
    const char *Console;
};

const RepeatCase RepeatCases[] = {
    {"ended by a key", {170}, {}, 400, true, 0, 170, ""},
    {"ended by a Ctrl-Break", {}, {100}, 400, true, 255, schedule::FirstStarsFrame, "^C\r\n"},
    {"stopped in the starfield", {}, {}, 200, false, 0, 200, ""},
};

// Whatever the show's state after a run, the next run in the process starts from a program
// load: the same outcome, keyboard and text screen, and every frame the same.
TEST(Show, RunsTheSameTwiceInOneProcess)
{
    for (const RepeatCase &c : RepeatCases) {
        SCOPED_TRACE(c.How);
        host::Script script;
        script.KeyFrames = c.KeyFrames;
        script.BreakFrames = c.BreakFrames;
        script.UntilFrame = c.UntilFrame;
        Recorded first = Record(script);
        LeaveShowStateBehind();
        Recorded second = Record(script);
        for (const Recorded *run : {&first, &second}) {
            EXPECT_EQ(run->Outcome.Ended, c.Ended);
            if (c.Ended) {
                EXPECT_EQ(run->Outcome.ExitCode, c.ExitCode);
            }
            EXPECT_EQ(run->Outcome.LastFrame, c.LastFrame);
            EXPECT_EQ(run->Outcome.Console, c.Console);
        }
        EXPECT_EQ(second.Keys, first.Keys);
        EXPECT_EQ(second.Mode, first.Mode);
        ASSERT_EQ(second.Frames.size(), first.Frames.size());
        for (size_t n = 0; n < first.Frames.size(); n++)
            EXPECT_TRUE(second.Frames[n] == first.Frames[n]) << "frame " << n;
    }
}

} // namespace
