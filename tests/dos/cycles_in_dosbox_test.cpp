// The cycles of dosbox.conf: the show's phases fall where they fall on the host's virtual PC (a
// 386 of the show's day), timed by SHOWTIME.COM: the interference pattern plays about as long,
// and each boundary of the schedule is within 2 frames of the host's (tests/support/schedule.h).
// Prints the figures (seconds, and Hz for the retrace), also at DOSBox's default cycles (auto:
// 3,000 instructions per ms in real mode), and the two schedules side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "../support/schedule.h"
#include "dosbox_session.h"
#include "machine.h"

namespace {

constexpr double PitHz = 1193182.0;

// SHOWTIME.TXT's phases in seconds, and the retrace rate in Hz as "retrace rate".
std::map<std::string, double> TimeShow(const std::string &cycles)
{
    DosboxRun run;
    run.Files = {SHOWTIME_COM};
    run.Command = "SHOWTIME.COM";
    run.Cycles = cycles;
    DosboxOutcome dosbox = RunInDosbox(run);
    EXPECT_EQ(dosbox.Failure, "");
    EXPECT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    EXPECT_EQ(dosbox.ExitCode, 0);
    std::map<std::string, double> seconds;
    std::istringstream in(dosbox.File("SHOWTIME.TXT").value_or(""));
    std::string phase;
    double clocks, retraces;
    while (in >> phase)
        if (phase == "retraces" && in >> retraces >> clocks)
            seconds["retrace rate"] = retraces / (clocks / PitHz);
        else if (in >> clocks)
            seconds[phase] = clocks / PitHz;
    return seconds;
}

// The host's interference pattern: 232,800 window stores at the model's cost of one.
double HostInterferenceSeconds()
{
    return 232800.0 * double(host::Costs{}.VideoStore) / double(host::UnitsPerSecond);
}

TEST(CyclesInDosbox, TheInterferencePlaysAsLongAsOnTheHost)
{
    std::map<std::string, double> shipped = TimeShow(""), automatic = TimeShow("auto");
    ASSERT_TRUE(shipped.count("interference") && automatic.count("interference"));
    for (const auto &[phase, value] : shipped)
        std::printf("%-12s %.4f at dosbox.conf's cycles, %.4f at DOSBox's default\n",
                    phase.c_str(), value, automatic[phase]);
    double host = HostInterferenceSeconds();
    std::printf("interference %.3f s on the host's virtual PC\n", host);
    EXPECT_NEAR(shipped["interference"], host, 0.05 * host);
    // Time goes as 1 / cycles: the default's 3,000 play it 2,980 / 3,000 times as long.
    EXPECT_NEAR(automatic["interference"] / shipped["interference"], 2980.0 / 3000.0, 0.01);
}

// The retrace comes at mode 13h's 25.175 MHz / (800 x 449), as the host's frames do.
TEST(CyclesInDosbox, TheRetraceComesAtTheHostsFrameRate)
{
    std::map<std::string, double> shipped = TimeShow("");
    ASSERT_TRUE(shipped.count("retrace rate"));
    double host = double(host::UnitsPerSecond) / double(host::FrameUnits);
    std::printf("retrace %.3f Hz in DOSBox, %.3f Hz on the host\n", shipped["retrace rate"], host);
    EXPECT_NEAR(shipped["retrace rate"], host, 0.1);
}

constexpr double FrameHz = 125875.0 / 1796.0;

double HostFrame(uint64_t units)
{
    return double(units) / double(schedule::FrameUnits);
}

// SHOWTIME.COM runs the phases one after the other as INTRO.COM does: where each boundary falls,
// in frames from the program's start, beside the host's. The first star step ends at the retrace
// that begins the first frame with stars.
TEST(ScheduleInDosbox, EachPhaseBoundaryWithin2FramesOfTheHosts)
{
    std::map<std::string, double> s = TimeShow("");
    ASSERT_TRUE(s.count("firststep"));
    struct Boundary {
        const char *Name;
        double Host, Dosbox;
    };
    double title = s["mode13h"] + s["title"], pause = title + s["pause"];
    double painting = pause + s["clear"], painted = painting + s["interference"];
    double closing = painted + s["clear2"] + s["closing"], stars = closing + s["firststep"];
    const Boundary boundaries[] = {
        {"title complete", HostFrame(schedule::TitleDrawnAt), title * FrameHz},
        {"pause over", HostFrame(schedule::PauseEndsAt), pause * FrameHz},
        {"interference first", HostFrame(schedule::FirstClearEndsAt), painting * FrameHz},
        {"interference last", HostFrame(schedule::InterferenceEndsAt), painted * FrameHz},
        {"closing lines", HostFrame(schedule::ClosingLinesEndAt), closing * FrameHz},
        {"first star step", double(schedule::FirstStarsFrame), stars * FrameHz},
    };
    std::printf("%-20s %8s %8s\n", "frame of", "host", "DOSBox");
    for (const Boundary &b : boundaries) {
        std::printf("%-20s %8.2f %8.2f\n", b.Name, b.Host, b.Dosbox);
        EXPECT_NEAR(b.Dosbox, b.Host, 2.0) << b.Name;
    }
}

// After the switch to mode 13h the title is complete within 3 frames; and before the first
// retrace that DOSBox makes in the new mode (it resizes its window first, about 3 frames after
// the switch), so the first picture it shows in mode 13h holds the whole title.
TEST(ScheduleInDosbox, TheTitleCompleteWithin3RetracesOfTheModeSwitch)
{
    std::map<std::string, double> s = TimeShow("");
    ASSERT_TRUE(s.count("titleretrace"));
    std::printf("title %.2f frames, the first retrace after it %.2f frames after the switch\n",
                s["title"] * FrameHz, s["titleretrace"] * FrameHz);
    EXPECT_LT(s["title"] * FrameHz, 3.0);
    EXPECT_LT(s["title"], s["titleretrace"]);
}

} // namespace
