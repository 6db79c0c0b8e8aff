// The cycles of dosbox.conf: the interference pattern plays as long as on the host's virtual
// PC (a 386 of the show's day), timed by SHOWTIME.COM. Prints the figures (seconds, and Hz for
// the retrace), also at DOSBox's default cycles (auto: 3,000 instructions per ms in real mode).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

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
    // Time goes as 1 / cycles: the default's 3,000 play it 3,040 / 3,000 times as long.
    EXPECT_NEAR(automatic["interference"] / shipped["interference"], 3040.0 / 3000.0, 0.01);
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

} // namespace
