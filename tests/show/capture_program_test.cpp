// intro-capture run as a program: refused command lines, written frames, keystrokes, breaks.
#include <gtest/gtest.h>

#include <map>

#include "headless.h"
#include "host_frames.h"
#include "png_reader.h"
#include "reference/show.h"
#include "schedule.h"
#include "subprocess.h"
#include "typed.h"

namespace {

using namespace schedule;

// Starts intro-capture as a child process and judges it by exit status, stdout, stderr and the
// files left in a temporary directory. Status 2 stands for a refused command line, 1 for a frame
// that could not be written, and 0 for a run that ended or reached its bound. One good run is
// recorded on first use and shared by the tests of names, pixels and palette. Endings are checked
// against a table made by hand and against the reference show given the same input.
Finished Capture(const Args &args)
{
    return RunProgram(INTRO_CAPTURE, args);
}

// "DIR" in a command line stands for a fresh empty directory.
Args WithDir(Args args, const std::string &dir)
{
    // Swaps only the first three letters, so DIR/missing becomes a path below dir. args is a copy,
    // which leaves the tables unchanged for other tests.
    for (std::string &arg : args)
        if (arg.starts_with("DIR"))
            arg = dir + arg.substr(3);
    return args;
}

struct BadLine {
    Args Line;
};

void PrintTo(const BadLine &line, std::ostream *out)
{
    *out << Typed(line.Line);
}

// The last three rows are well formed and fail only because of the directory, so they get past the
// parser. DIR/missing must not be created either, since the test wants the directory left empty.
const BadLine BadArguments[] = {
    {{}},
    {{"--frames", "35"}},
    {{"--out", "DIR"}},
    {{"--out"}},
    {{"--out", "DIR", "--frames"}},
    {{"--out", "DIR", "--frames", "35", "--bogus"}},
    {{"--out", "DIR", "--frames", "35", "extra"}},
    {{"--out", "DIR", "--frames", ""}},
    {{"--out", "DIR", "--frames", "7-3"}},
    {{"--out", "DIR", "--frames", "1,,2"}},
    {{"--out", "DIR", "--frames", "35", "--key", "ten"}},
    {{"--out", "DIR", "--frames", "35", "--break", "-1"}},
    {{"--out", "DIR", "--frames", "35", "--until-frame", ""}},
    {{"--out", "DIR/missing", "--frames", "35"}},
    {{"--out", "/dev/null", "--frames", "35"}}, // not a directory
    {{"--out", "/proc", "--frames", "35"}},     // no file can be made there, even by root
};

class BadArgumentsTest : public testing::TestWithParam<BadLine> {};

TEST_P(BadArgumentsTest, ExitWith2AndOneLineAndWriteNothing)
{
    TempDir dir;
    Finished run = Capture(WithDir(GetParam().Line, dir.Path()));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("intro-capture: ")) << run.Err;
    // The first newline must be the last character, which makes exactly one line. ends_with is
    // needed for empty output: find then gives npos, and size() - 1 wraps round to the same value.
    EXPECT_TRUE(run.Err.ends_with("\n") && run.Err.find('\n') == run.Err.size() - 1) << run.Err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Capture, BadArgumentsTest, testing::ValuesIn(BadArguments));

std::string Number(uint32_t n) { return std::to_string(n); }

// The file intro-capture writes for a frame.
std::string FileName(uint32_t frame)
{
    // Room for the longest name: 6 characters, up to 10 digits, 4 more and the zero byte make 21.
    // %05u pads 35 to 00035 and leaves longer numbers whole.
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    return name;
}

// The frames of a run that a key at frame 150 ends, as the machine hands them over: program
// start, the finished title, two of the interference, the first stars and the last frame.
constexpr uint32_t GoodKeyFrame = 150;
// These keep 99 and 100 inside the interference pattern and the first stars before the key; if the
// schedule moves too far, the build fails.
static_assert(FinishedTitleFrame < 99 && FirstInterferenceFrame <= 99);
static_assert(100 <= LastInterferenceFrame && FirstStarsFrame < GoodKeyFrame);
// Frame 200 is listed but lies after the end at frame 150, so no file may appear for it.
const Args GoodRun = {"--out", "DIR", "--frames",
                      "0," + Number(FinishedTitleFrame) + ",99-100," + Number(FirstStarsFrame) +
                          "," + Number(GoodKeyFrame) + ",200",
                      "--key", Number(GoodKeyFrame)};
// The list above without 200. Keep the two in step and in ascending order, since the file names
// are compared in this order.
const uint32_t GoodFrames[] = {0, FinishedTitleFrame, 99, 100, FirstStarsFrame, GoodKeyFrame};

struct Recorded {
    Finished Run;
    std::vector<std::string> Names;
    std::map<uint32_t, PngFile> Files;
    std::vector<Picture> Machine; // the host's frames of the same run
};

// Runs the program on the first call and returns the same record afterwards, so each test can run
// alone or in any order. The record is never deleted, and references into it stay valid until the
// process ends.
const Recorded &GoodRecording()
{
    static const Recorded *recorded = [] {
        Recorded *r = new Recorded;
        TempDir dir;
        r->Run = Capture(WithDir(GoodRun, dir.Path()));
        // Names and files are read into memory here because dir goes out of scope when the lambda
        // returns.
        r->Names = dir.Names();
        for (uint32_t frame : GoodFrames)
            r->Files[frame] = ReadPng(dir.Path() + "/" + FileName(frame));
        host::Script script;
        script.KeyFrames = {GoodKeyFrame};
        script.UntilFrame = 1000;
        r->Machine = RunOnHost(script).Frames;
        return r;
    }();
    return *recorded;
}

TEST(CaptureRun, WritesExactlyTheListedFramesReachedAndPrintsTheEnd)
{
    const Recorded &r = GoodRecording();
    EXPECT_EQ(r.Run.Status, 0);
    EXPECT_EQ(r.Run.Out, "exit code: 0\nlast frame: " + Number(GoodKeyFrame) + "\n");
    EXPECT_EQ(r.Run.Err, "");
    std::vector<std::string> names;
    for (uint32_t frame : GoodFrames)
        names.push_back(FileName(frame));
    EXPECT_EQ(r.Names, names);
}

TEST(CaptureRun, EachFileIsA320x200PalettedPngOfTheFramesColourIndices)
{
    const Recorded &r = GoodRecording();
    for (uint32_t frame : GoodFrames) {
        const PngFile &png = r.Files.at(frame);
        ASSERT_EQ(png.Error, "") << frame;
        EXPECT_EQ(png.Width, 320u);
        EXPECT_EQ(png.Height, 200u);
        EXPECT_EQ(png.ColourType, 3); // PNG_COLOR_TYPE_PALETTE
        EXPECT_EQ(png.BitDepth, 8);
        // Machine is indexed by frame number. EXPECT_TRUE keeps a mismatch from printing the
        // samples.
        EXPECT_TRUE(png.Samples == r.Machine.at(frame)) << "frame " << frame;
    }
}

TEST(CaptureRun, ThePaletteIsTheDefaultDacWidenedAsRound255vOver63)
{
    for (uint32_t frame : GoodFrames) {
        const std::vector<PngColour> &palette = GoodRecording().Files.at(frame).Palette;
        // Ends the test before the loop can index past a shorter palette.
        ASSERT_EQ(palette.size(), 256u);
        for (int i = 0; i < 256; i++) {
            Rgb8Colour wide = WidenedEntry(i);
            EXPECT_EQ(palette[i], (PngColour{wide.R, wide.G, wide.B}))
                << "entry " << i << " of frame " << frame;
        }
    }
}

// Fixed numbers, independent of WidenedEntry, so a mistake in that helper cannot hide the same one
// in the program.
struct PaletteEntry {
    int Index;
    PngColour Colour;
};

// By hand: 63 -> 255, 16 -> 64.76, 39 -> 157.86, 31 -> 125.48.
const PaletteEntry HandEntries[] = {
    {0, {0, 0, 0}},       // black, the background
    {15, {255, 255, 255}}, // bright white, the stars: 63, 63, 63
    {32, {0, 0, 255}},    // blue: 0, 0, 63
    {33, {65, 0, 255}},   // blue-violet: 16, 0, 63
    {71, {158, 255, 125}}, // the font's top row: 39, 63, 31
};

void PrintTo(const PaletteEntry &entry, std::ostream *out)
{
    *out << "entry " << entry.Index;
}

class PaletteEntryTest : public testing::TestWithParam<PaletteEntry> {};

TEST_P(PaletteEntryTest, IsWhatTheDacValuesGiveByHand)
{
    const std::vector<PngColour> &palette = GoodRecording().Files.at(FinishedTitleFrame).Palette;
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[GetParam().Index], GetParam().Colour);
}

INSTANTIATE_TEST_SUITE_P(Capture, PaletteEntryTest, testing::ValuesIn(HandEntries));

TEST(CaptureRun, StoppedAtTheBoundSaysNoExitCode)
{
    TempDir dir;
    // The bound is inclusive: 141 is written and reported as the last frame, 142 is not. No key or
    // break is given, so the show has no exit code by then.
    Finished run = Capture({"--out", dir.Path(), "--frames", "140-142", "--until-frame", "141"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "exit code: none\nlast frame: 141\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"frame-00140.png", "frame-00141.png"}));
}

// Black frame 0 packs into 922 bytes (768 of them the palette), the finished title into 1,900.
TEST(CaptureRun, AFrameThatCannotBeWrittenEndsTheRunWithStatus1AndLeavesNoPartFile)
{
    TempDir dir;
    const uint32_t title = FinishedTitleFrame;
    Args line = {"--out", dir.Path(), "--frames",
                 "0," + Number(title) + "," + Number(title + 1)};
    HowToRun how;
    // Has to lie between the two sizes above: frame 0 fits into 1400 bytes and the title does not,
    // so the second file is the one that fails.
    how.MaxFileBytes = 1400;
    Finished run = RunProgram(INTRO_CAPTURE, line, how);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("intro-capture: " + dir.Path() + "/" + FileName(title) + ": "))
        << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    // The title's partial file must be gone, and title + 1 must not appear, since the run stops at
    // the first failure.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"frame-00000.png"});
}

TEST(CaptureRun, HelpNamesTheDefaultBoundAndWritesNothing)
{
    Finished run = Capture({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("--until-frame N"), std::string::npos);
    EXPECT_NE(run.Out.find("plus 10000"), std::string::npos);
    EXPECT_EQ(run.Err, "");
}

TEST(CaptureRun, VersionIsTheProjectsAndWritesNothing)
{
    Finished run = Capture({"--version"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, std::string("intro-capture ") + PROJECT_VERSION + "\n");
    EXPECT_EQ(run.Err, "");
}

// How a keystroke or a Ctrl-Break ends the show, by schedule.h: the key check after each star
// step sees what was typed at that frame or before, and the show ends within that frame.
struct Ending {
    // Options and values in turn, with no lone flags, because FramesOf reads it in steps of two.
    Args Script;
    uint8_t ExitCode;
    uint32_t LastFrame;
    const char *Why;
};

// Input before the first key check waits for it, so the early rows share FirstStarsFrame as their
// end; later input ends the show at its own frame, as 450 does. Once the notification is armed a
// break gives 255, a key gives 0, and with key 90 and break 120 the break decides.
const Ending Endings[] = {
    {{"--key", "450"}, 0, 450, "the step waiting for frame 450 sees the key"},
    {{"--break", "10"}, 255, FirstStarsFrame,
     "a break in the pause: its 0000h keystroke ends the first step"},
    {{"--key", Number(TitleBeingDrawnFrame)}, 0, FirstStarsFrame,
     "a key during the title waits for the first key check"},
    {{"--key", Number(ClosingLinesFrame)}, 0, FirstStarsFrame,
     "a key while the closing lines are written"},
    {{"--key", Number(FirstStarsFrame)}, 0, FirstStarsFrame, "a key at the first step's frame"},
    {{"--key", Number(StarStepFrame(2))}, 0, StarStepFrame(2),
     "a key one frame later: the second step"},
    {{"--key", "100", "--key", "100"}, 0, FirstStarsFrame,
     "two keys during the interference pattern"},
    {{"--break", "300"}, 255, 300, "a break during the starfield"},
    {{"--key", "90", "--break", "120"}, 255, FirstStarsFrame,
     "a break after a key empties the buffer"},
    // At frame 0 the show has not armed its Ctrl-Break notification yet (10 us later): only the
    // 0000h keystroke is left, so the show ends normally.
    {{"--break", "0"}, 0, FirstStarsFrame, "a break before the notification is armed"},
};

void PrintTo(const Ending &ending, std::ostream *out)
{
    *out << Typed(ending.Script);
}

class EndingTest : public testing::TestWithParam<Ending> {};

// Keeps order and repeats. For --key 90 --break 120 and the option --break, i = 0 is passed over
// and i = 2 gives 120.
std::vector<uint32_t> FramesOf(const Args &script, const char *option)
{
    std::vector<uint32_t> frames;
    for (size_t i = 0; i + 1 < script.size(); i += 2)
        if (script[i] == option)
            frames.push_back(uint32_t(std::stoul(script[i + 1])));
    return frames;
}

TEST_P(EndingTest, GivesThisExitCodeAndLastFrame)
{
    const Ending &e = GetParam();
    TempDir dir;
    Args args = {"--out", dir.Path(), "--frames", "0"};
    args.insert(args.end(), e.Script.begin(), e.Script.end());
    Finished run = Capture(args);
    // The show's exit code is only printed; the program itself returns 0 even where the show gives
    // 255.
    EXPECT_EQ(run.Status, 0) << e.Why;
    EXPECT_EQ(run.Out, "exit code: " + std::to_string(e.ExitCode) + "\nlast frame: " +
                           std::to_string(e.LastFrame) + "\n")
        << e.Why;
    reference::Script script;
    script.KeyFrames = FramesOf(e.Script, "--key");
    script.BreakFrames = FramesOf(e.Script, "--break");
    // Leaves 100 frames of slack, so a reference that misses the expected end stops at a bound and
    // fails the checks below.
    script.UntilFrame = e.LastFrame + 100;
    script.KeepPictures = false;
    reference::Run expected = reference::RunShow(script);
    EXPECT_TRUE(expected.Ended) << e.Why;
    EXPECT_EQ(expected.ExitCode, e.ExitCode) << "the reference: " << e.Why;
    EXPECT_EQ(expected.LastFrame, e.LastFrame) << "the reference: " << e.Why;
}

INSTANTIATE_TEST_SUITE_P(Capture, EndingTest, testing::ValuesIn(Endings));

} // namespace
