// INTRO.COM in DOSBox, run by PROBE.COM: how it ends after keystrokes and Ctrl-Breaks, what it
// leaves behind, how long its pause lasts, also across midnight and the tick count's hourly
// wrap, the vectors it hooks, and the timer under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "dosbox_session.h"
#include "probe_report.h"

namespace {

// INTRO.COM under PROBE.COM with these arguments, at the cycles of dosbox.conf, on this DOSBox
// machine (empty: DOSBox's own, svga_s3).
struct ProbeRun {
    DosboxOutcome Dosbox;
    std::optional<ProbeReport> Report;
};

ProbeRun RunProbe(const std::string &arguments, std::vector<std::string> keys = {},
                  const std::string &machine = "")
{
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM, TIMECHK_COM};
    run.Command = "PROBE.COM " + arguments;
    run.Keys = std::move(keys);
    run.Machine = machine;
    ProbeRun result{RunInDosbox(run), std::nullopt};
    if (auto text = result.Dosbox.File("REPORT.TXT"))
        result.Report = ParseProbeReport(*text);
    return result;
}

// DOSBox ran, ended by itself, and the probe wrote its report.
void ExpectRan(const ProbeRun &run)
{
    ASSERT_EQ(run.Dosbox.Failure, "");
    ASSERT_TRUE(run.Dosbox.Ended) << run.Dosbox.TimedOut;
    ASSERT_TRUE(run.Report.has_value()) << "no REPORT.TXT, or one that does not parse";
    ASSERT_EQ(run.Report->RunError, 0) << "DOS could not run INTRO.COM";
}

// INT 1Bh (Ctrl-Break) and INT 23h (DOS's Ctrl-C) hold the intro's vectors at every tick that
// shows mode 13h, and their earlier ones after the run: INT 1Bh given back by the intro, INT 23h
// by DOS at the program's end.
void ExpectHooksHeldAndGivenBack(const ProbeReport &report)
{
    for (const char *vector : {"1b", "23"}) {
        ASSERT_TRUE(report.Hooks.count(vector)) << "INT " << vector << "h";
        EXPECT_GT(report.Hooks.at(vector).Hooked, 0) << "ticks with INT " << vector << "h hooked";
        EXPECT_EQ(report.Hooks.at(vector).UnhookedShown, 0)
            << "ticks that showed mode 13h with INT " << vector << "h as it was before the run";
    }
    EXPECT_TRUE(report.BreakVectorKept) << "INT 1Bh after the run";
    EXPECT_TRUE(report.CtrlCVectorKept) << "INT 23h after the run";
}

// A refusal: the intro writes line at the cursor and ends with exit code 1 at once (within a
// second), in the video mode it found, the rest of the screen as it was; it never switches
// modes (a tick that came would see text alone) and leaves INT 1Bh, INT 23h and the queued key
// alone.
void ExpectRefused(const ProbeRun &run, const std::string &line)
{
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    EXPECT_EQ(run.Dosbox.ExitCode, 1) << "the batch file's errorlevel";
    const ProbeReport &report = *run.Report;
    EXPECT_EQ(report.ExitCode, 1);
    EXPECT_EQ(report.Termination, 0) << "ended through INT 21h AH=4Ch";
    EXPECT_LT(report.Ticks, 18) << "timer ticks of the run: 18.2 are a second";
    EXPECT_EQ(report.After.Mode, report.Before.Mode);
    ASSERT_EQ(report.Before.CursorColumn, 0);
    std::map<int, std::string> expected = report.Before.Text;
    expected[report.Before.CursorRow] = line;
    EXPECT_EQ(report.After.Text, expected);
    EXPECT_EQ(report.After.CursorRow, report.Before.CursorRow + 1);
    EXPECT_EQ(report.Keys, std::vector<uint16_t>{0x3920}) << "the queued key was not touched";
    EXPECT_TRUE(report.BreakVectorKept);
    EXPECT_TRUE(report.CtrlCVectorKept);
    for (const char *vector : {"1b", "23"}) {
        ASSERT_TRUE(report.Hooks.count(vector)) << "INT " << vector << "h";
        EXPECT_EQ(report.Hooks.at(vector).Hooked, 0) << "ticks with INT " << vector << "h hooked";
    }
    for (const auto &[name, ticks] : report.Phases)
        EXPECT_EQ(name, "text") << "at ticks " << ticks.First << " to " << ticks.Last;
}

// The pause holds the finished title for 1000 ms: 18.2 ticks of 54.9 ms, so 18 or 19 of the
// probe's samples at the ticks see it.
void ExpectPauseOfOneSecond(const ProbeReport &report)
{
    ASSERT_TRUE(report.Phases.count("pause")) << "the finished title was never seen";
    int ticks = report.Phases.at("pause").Count();
    EXPECT_GE(ticks, 18);
    EXPECT_LE(ticks, 19);
}

struct KeyCase {
    const char *Name;
    std::string Arguments;          // for the probe: the keystrokes it queues before the run
    std::vector<std::string> Typed; // keys typed into the window once the run has begun
    std::vector<uint16_t> Expected; // the keyboard buffer afterwards (scan code << 8 | ASCII)
};

void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.Name;
}

class KeyEnds : public testing::TestWithParam<KeyCase> {};

// The keystroke ends the show with exit code 0 and is left for whoever reads the keyboard next;
// text mode 03h is back with an empty screen, INT 1Bh and 23h as they were.
TEST_P(KeyEnds, WithExitCode0TheKeysKeptAndTheBreakVectorGivenBack)
{
    const KeyCase &c = GetParam();
    ProbeRun run = RunProbe(c.Arguments, c.Typed);
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    EXPECT_EQ(run.Dosbox.ExitCode, 0) << "the batch file's errorlevel";
    const ProbeReport &report = *run.Report;
    EXPECT_EQ(report.ExitCode, 0);
    EXPECT_EQ(report.Termination, 0) << "ended through INT 21h AH=4Ch";
    EXPECT_EQ(report.After.Mode, 0x03);
    EXPECT_EQ(report.Keys, c.Expected);
    ExpectHooksHeldAndGivenBack(report);
    EXPECT_TRUE(report.After.Text.empty()) << "row " << report.After.Text.begin()->first << ": "
                                     << report.After.Text.begin()->second;
    EXPECT_EQ(report.After.CursorRow, 0);
    EXPECT_EQ(report.After.CursorColumn, 0);
    ExpectPauseOfOneSecond(report);
    EXPECT_TRUE(report.Phases.count("interference")) << "the interference pattern was never seen";
}

INSTANTIATE_TEST_SUITE_P(
    IntroInDosbox, KeyEnds,
    testing::Values(KeyCase{"QueuedSpace", "K 3920", {}, {0x3920}},
                    KeyCase{"CtrlCIsAnOrdinaryKey", "K 2E03", {}, {0x2E03}},
                    KeyCase{"ThreeQueuedKeysInOrder", "K 3920 K 1C0D K 011B", {},
                            {0x3920, 0x1C0D, 0x011B}},
                    KeyCase{"TypedSpace", "", {"space"}, {0x3920}},
                    // The probe drops F5, a screenshot's Ctrl+F5 that lost its Ctrl.
                    KeyCase{"AStrayF5NeverReachesTheShow", "", {"F5", "space"}, {0x3920}},
                    KeyCase{"FsAndGsChangedByEveryVideoAndKeyboardCall", "S K 3920", {},
                            {0x3920}}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.Name); });

struct BreakCase {
    const char *Name;
    std::string Arguments; // for the probe: keystrokes and the ticks of the breaks
    const char *Phase;     // what the screen showed at the first break
    size_t Breaks;
};

void PrintTo(const BreakCase &c, std::ostream *out)
{
    *out << c.Name;
}

class CtrlBreakEnds : public testing::TestWithParam<BreakCase> {};

// Whenever it comes, a Ctrl-Break lets the show go on to the starfield's next key check, then
// the show ends with exit code 255, "^C" and CR LF on the fresh text screen, an empty buffer.
TEST_P(CtrlBreakEnds, With255AndCaretCOnTheFirstLineAndAnEmptyBuffer)
{
    const BreakCase &c = GetParam();
    ProbeRun run = RunProbe(c.Arguments);
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    EXPECT_EQ(run.Dosbox.ExitCode, 255) << "the batch file's errorlevel";
    const ProbeReport &report = *run.Report;
    ASSERT_EQ(report.Breaks.size(), c.Breaks);
    EXPECT_EQ(report.Breaks[0].second, c.Phase) << "at tick " << report.Breaks[0].first;
    EXPECT_EQ(report.ExitCode, 255);
    EXPECT_EQ(report.Termination, 0) << "ended through INT 21h AH=4Ch, not by DOS's Ctrl-C";
    EXPECT_EQ(report.After.Mode, 0x03);
    EXPECT_EQ(report.Keys, std::vector<uint16_t>{});
    ExpectHooksHeldAndGivenBack(report);
    EXPECT_EQ(report.After.Text, (std::map<int, std::string>{{0, "^C"}}));
    EXPECT_EQ(report.After.CursorRow, 1);
    EXPECT_EQ(report.After.CursorColumn, 0);
    ExpectPauseOfOneSecond(report);
}

// At dosbox.conf's cycles the title is complete by tick 1, the pause ends at tick 19 or so,
// the interference pattern plays until about tick 37 and the starfield follows.
INSTANTIATE_TEST_SUITE_P(
    IntroInDosbox, CtrlBreakEnds,
    testing::Values(BreakCase{"DuringThePause", "K 3920 B 12", "pause", 1},
                    BreakCase{"DuringTheInterference", "B 32", "interference", 1},
                    BreakCase{"DuringTheStarfield", "B 60", "closing", 1},
                    BreakCase{"TwiceActsAsOnce", "B 10 B 30", "pause", 2},
                    BreakCase{"FsAndGsChangedByEveryVideoAndKeyboardCall", "S B 32",
                              "interference", 1}),
    [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.Name); });

struct WrapCase {
    const char *Name;
    std::string Arguments; // for the probe: where the tick count wraps
    int Tick;              // the tick of the run at which its low word comes to 0
    int Midnights;
};

void PrintTo(const WrapCase &c, std::ostream *out)
{
    *out << c.Name;
}

class TickCountWraps : public testing::TestWithParam<WrapCase> {};

// The tick count's low word comes to 0 during the pause, at midnight (1800AFh to 0) or on the
// hour (FFFFh to 10000h, where the count of timer clocks, ticks x 65,536, wraps at 32 bits):
// the pause still lasts 1000 ms.
TEST_P(TickCountWraps, DuringThePauseLeaveItOneSecondLong)
{
    const WrapCase &c = GetParam();
    ProbeRun run = RunProbe("K 3920 " + c.Arguments);
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    const ProbeReport &report = *run.Report;
    EXPECT_EQ(report.ExitCode, 0);
    EXPECT_EQ(report.Midnights, c.Midnights);
    EXPECT_EQ(report.WrapTick, c.Tick);
    ExpectPauseOfOneSecond(report);
    ASSERT_TRUE(report.Phases.count("pause"));
    EXPECT_LT(report.Phases.at("pause").First, c.Tick) << "the wrap came before the pause";
    EXPECT_GE(report.Phases.at("pause").Last, c.Tick) << "the wrap came after the pause";
}

// The pause holds ticks 1 to 19 or so: midnight near its start, middle and end; the hour at
// tick 12, 0.6 s after the pause began.
INSTANTIATE_TEST_SUITE_P(IntroInDosbox, TickCountWraps,
                         testing::Values(WrapCase{"Midnight3", "M 3", 3, 1},
                                         WrapCase{"Midnight10", "M 10", 10, 1},
                                         WrapCase{"Midnight17", "M 17", 17, 1},
                                         WrapCase{"Hour12", "H 12", 12, 0}),
                         [](const testing::TestParamInfo<WrapCase> &info) {
                             return std::string(info.param.Name);
                         });

struct NoVgaCase {
    const char *Name;
    const char *Machine;   // DOSBox's name for it
    const char *Arguments; // for the probe
    int Mode;              // the BIOS video mode that DOS runs in there
};

void PrintTo(const NoVgaCase &c, std::ostream *out)
{
    *out << c.Name;
}

class WithoutVga : public testing::TestWithParam<NoVgaCase> {};

// On a PC without VGA the intro refuses, in the machine's own text mode (7 on a Hercules). The
// queued key would end the show at its first step if it ran anyway. Also on a video BIOS that
// lacks INT 10h AX=1A00h, which leaves AL as it was, whatever BL holds (the probe's V: 08h, a
// VGA's code).
TEST_P(WithoutVga, ItSaysSoAndEndsWithExitCode1TheScreenAsItWas)
{
    const NoVgaCase &c = GetParam();
    ProbeRun run = RunProbe(c.Arguments, {}, c.Machine);
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(run, "This intro needs a VGA."));
    EXPECT_EQ(run.Report->Before.Mode, c.Mode);
    EXPECT_EQ(run.Report->After.CursorColumn, 0);
}

INSTANTIATE_TEST_SUITE_P(IntroInDosbox, WithoutVga,
                         testing::Values(NoVgaCase{"hercules", "hercules", "K 3920", 0x07},
                                         NoVgaCase{"cga", "cga", "K 3920", 0x03},
                                         NoVgaCase{"ega", "ega", "K 3920", 0x03},
                                         NoVgaCase{"tandy", "tandy", "K 3920", 0x03},
                                         NoVgaCase{"pcjr", "pcjr", "K 3920", 0x03},
                                         NoVgaCase{"NoDisplayCombinationBlHolding08h", "svga_s3",
                                                   "V K 3920", 0x03}),
                         [](const testing::TestParamInfo<NoVgaCase> &info) {
                             return std::string(info.param.Name);
                         });

// The free memory INTRO.COM needs, PSP included, as its refusal says it.
constexpr int NeededKilobytes = 6;
constexpr uint16_t NeededParagraphs = NeededKilobytes * 64;

// On a PC whose memory stops short of the 64 KiB segment, the block that DOS gives INTRO.COM ends
// where the probe says; the intro's stack starts there, and it refuses below what it needs.
ProbeRun RunWithFree(uint16_t paragraphs)
{
    char option[16];
    std::snprintf(option, sizeof option, "F %04X K 3920", unsigned(paragraphs));
    ProbeRun run = RunProbe(option);
    if (run.Report) {
        EXPECT_EQ(run.Report->FreeParagraphs, paragraphs) << "the probe left another amount";
    }
    return run;
}

class LittleMemory : public testing::TestWithParam<uint16_t> {};

// With what it needs, or more but less than a segment, the show runs to its end as with all of
// the memory: the pause, the interference pattern, exit code 0 and the key left in the buffer.
// Its stack, with the interrupts that ran on it, stays within the 2 KB that it counts on.
TEST_P(LittleMemory, EnoughRunsTheWholeShow)
{
    ProbeRun run = RunWithFree(GetParam());
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    std::printf("stack: %d bytes deep\n", run.Report->StackBytes);
    EXPECT_GT(run.Report->StackBytes, 0);
    EXPECT_LE(run.Report->StackBytes, 2048);
    EXPECT_EQ(run.Report->ExitCode, 0);
    EXPECT_EQ(run.Report->After.Mode, 0x03);
    EXPECT_EQ(run.Report->Keys, std::vector<uint16_t>{0x3920});
    ExpectHooksHeldAndGivenBack(*run.Report);
    ExpectPauseOfOneSecond(*run.Report);
    EXPECT_TRUE(run.Report->Phases.count("interference"));
}

INSTANTIATE_TEST_SUITE_P(IntroInDosbox, LittleMemory,
                         testing::Values(NeededParagraphs, uint16_t(NeededParagraphs + 1),
                                         uint16_t(0x0800), uint16_t(0x0FFF)),
                         [](const testing::TestParamInfo<uint16_t> &info) {
                             return "Paragraphs" + std::to_string(info.param);
                         });

// One paragraph short of what it needs, or far short, the intro refuses.
TEST(LittleMemory, TooLittleSaysSoAndEndsWithExitCode1TheScreenAsItWas)
{
    for (uint16_t paragraphs : {uint16_t(NeededParagraphs - 1), uint16_t(0x0120)}) {
        SCOPED_TRACE(paragraphs);
        ExpectRefused(RunWithFree(paragraphs),
                      "This intro needs " + std::to_string(NeededKilobytes) + " KB of free memory.");
    }
}

struct LoadfixCase {
    int Kilobytes;   // taken by DOSBox's LOADFIX of the 632 KB free, before INTRO.COM runs
    bool Refused;    // else the show runs, ended by the key typed
};

void PrintTo(const LoadfixCase &c, std::ostream *out)
{
    *out << c.Kilobytes;
}

class Loadfix : public testing::TestWithParam<LoadfixCase> {};

// As it was found: DOSBox's own LOADFIX leaves INTRO.COM less than a segment. With 62 KB (570
// taken) and 7 KB (625) the show runs to the key typed; with 5 KB (627) it refuses at once.
// LOADFIX gives back no exit code: what it and the intro wrote through DOS goes to OUT.TXT.
TEST_P(Loadfix, LeavesTheShowRunningOrRefusedNeverHung)
{
    DosboxRun run;
    run.Files = {INTRO_COM};
    run.Command = "echo.>STARTED.TXT\r\nloadfix -" + std::to_string(GetParam().Kilobytes) +
                  " INTRO.COM >OUT.TXT";
    run.Keys = {"space"};
    run.TimeoutSeconds = 20;
    DosboxOutcome dosbox = RunInDosbox(run);
    ASSERT_EQ(dosbox.Failure, "");
    ASSERT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    std::string taken = std::to_string(GetParam().Kilobytes) + " kb ";
    EXPECT_EQ(dosbox.File("OUT.TXT"),
              taken + "allocated.\r\n" +
                  (GetParam().Refused ? "This intro needs 6 KB of free memory.\r\n" : "") +
                  taken + "freed.\r\n");
}

INSTANTIATE_TEST_SUITE_P(IntroInDosbox, Loadfix,
                         testing::Values(LoadfixCase{570, false}, LoadfixCase{625, false},
                                         LoadfixCase{627, true}),
                         [](const testing::TestParamInfo<LoadfixCase> &info) {
                             return "Taking" + std::to_string(info.param.Kilobytes) + "KB";
                         });

struct TimerFindings {
    int Backwards = -1, LargestStep = -1;
    long Clocks = -1, BiosTicks = -1;
};

// TIMECHK.TXT: "name value" lines.
TimerFindings ReadTimerFindings(const std::string &text)
{
    TimerFindings found;
    std::istringstream in(text);
    std::string key, value;
    while (in >> key >> value) {
        if (key == "backwards")
            found.Backwards = std::stoi(value);
        else if (key == "largeststep")
            found.LargestStep = std::stoi(value);
        else if (key == "clocks")
            found.Clocks = std::stol(value);
        else if (key == "biosticks")
            found.BiosTicks = std::stol(value);
    }
    return found;
}

class TimerClocks : public testing::TestWithParam<std::string> {};

// PcTimerClocks read as fast as it goes for 40 ticks: never backwards, never a jump of half a
// tick or more, and 65,536 clocks per BIOS tick.
TEST_P(TimerClocks, RunOnEvenAndAgreeWithTheBiosTickCount)
{
    ProbeRun run = RunProbe("X TIMECHK.COM " + GetParam());
    ASSERT_NO_FATAL_FAILURE(ExpectRan(run));
    EXPECT_EQ(run.Report->ExitCode, 0);
    auto text = run.Dosbox.File("TIMECHK.TXT");
    ASSERT_TRUE(text.has_value());
    TimerFindings found = ReadTimerFindings(*text);
    EXPECT_EQ(found.Backwards, 0) << *text;
    EXPECT_GE(found.LargestStep, 0) << *text;
    EXPECT_LT(found.LargestStep, 32768) << *text;
    EXPECT_GE(found.Clocks, 40 * 65536L) << *text;
    EXPECT_LE(std::labs(found.Clocks - found.BiosTicks * 65536L), 65536L) << *text;
}

// Without and with a midnight in the middle of the 40 ticks.
INSTANTIATE_TEST_SUITE_P(IntroInDosbox, TimerClocks, testing::Values("", "M 20"),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return std::string(info.param.empty() ? "Plain" : "AcrossMidnight");
                         });

} // namespace
