// INTRO.COM's processor test, run by OLDCPU.COM as an 8086 and a 286 would run it: DOSBox 0.74
// is a 386 at least, and no emulator on this machine is an 8086 or a 286. The FLAGS images of
// PUSHF are what those processors push, and the run stops at the first instruction that an 8086
// does not have.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "dosbox_session.h"

namespace {

// OLDCPU.TXT: the first word of each line, and the rest.
std::map<std::string, std::string> ReadTrace(const std::string &text)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t space = line.find(' ');
        if (space != std::string::npos)
            lines[line.substr(0, space)] = line.substr(space + 1);
    }
    return lines;
}

struct CpuCase {
    const char *Model;   // for OLDCPU.COM: whose FLAGS, whose opcodes
    const char *Printed; // what INTRO.COM wrote through INT 21h AH=09h, as OLDCPU.TXT quotes it
    const char *End;     // how the run ended: the key of the last line, and the start of its rest
    const char *EndIs;
};

void PrintTo(const CpuCase &c, std::ostream *out)
{
    *out << c.Model;
}

class OldCpu : public testing::TestWithParam<CpuCase> {};

// On an 8086 or a 286 the intro writes its one line and ends with exit code 1 before any
// instruction that the 8086 lacks; on a 386 it goes on to the VGA test (INT 10h AX=1A00h). The
// last case is the control: a 386's FLAGS with the 8086's opcodes, so the test lets the run
// through, and it meets the first 32-bit instruction after the processor test.
TEST_P(OldCpu, TheProcessorTestDecidesBeforeAny32BitInstruction)
{
    const CpuCase &c = GetParam();
    DosboxRun run;
    run.Files = {INTRO_COM, OLDCPU_COM};
    run.Command = std::string("OLDCPU.COM ") + c.Model + " INTRO.COM";
    run.TimeoutSeconds = 20;
    DosboxOutcome dosbox = RunInDosbox(run);
    ASSERT_EQ(dosbox.Failure, "");
    ASSERT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    EXPECT_EQ(dosbox.ExitCode, 0) << "OLDCPU.COM could not load INTRO.COM";
    auto text = dosbox.File("OLDCPU.TXT");
    ASSERT_TRUE(text.has_value());
    auto trace = ReadTrace(*text);
    EXPECT_EQ(trace["model"], c.Model);
    EXPECT_GE(std::atoi(trace["pushf"].c_str()), 1) << "the program never looked at FLAGS";
    EXPECT_EQ(trace["printed"], std::string("\"") + c.Printed + "\"");
    ASSERT_TRUE(trace.count(c.End)) << *text;
    EXPECT_EQ(trace[c.End].substr(0, std::string(c.EndIs).size()), c.EndIs) << *text;
}

INSTANTIATE_TEST_SUITE_P(
    IntroInDosbox, OldCpu,
    testing::Values(CpuCase{"8086", "This intro needs a 386 or better.\\r\\n", "exit", "1"},
                    CpuCase{"286", "This intro needs a 386 or better.\\r\\n", "exit", "1"},
                    CpuCase{"386", "", "int", "10 1a00"},
                    CpuCase{"8086ops", "", "newer", "66 "}),
    [](const testing::TestParamInfo<CpuCase> &info) {
        return std::string("As") + info.param.Model;
    });

} // namespace
