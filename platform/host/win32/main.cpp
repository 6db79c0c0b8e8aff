// INTROWIN.EXE: the show on the virtual VGA PC in a Windows window. Its command line is intro's
// (../window/options.h), under its own name.
#include <windows.h>

#include <string>
#include <vector>

#include "answer.h"
#include "console.h"
#include "front.h"
#include "names.h"
#include "options.h"
#include "version.h"

// What a command line that asks for no show answers: its exit status.
static int Answer(const IntroOptions &options)
{
    if (options.What == IntroOptions::Help)
        return WriteOut(IntroUsage(ProgramName), true, "the help") ? 0 : 1;
    if (options.What == IntroOptions::Version)
        return WriteOut(host::VersionLine(ProgramName), true, "the version")
                   ? 0
                   : 1;
    std::fprintf(stderr, "%s: %s (see --help)\n%s", ProgramName, options.Message.c_str(),
                 IntroSynopsis(ProgramName).c_str());
    return 2;
}

int main(int argc, char **argv)
{
    UseParentConsole();
    IntroOptions options = ParseIntroArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (options.What != IntroOptions::Run)
        return Answer(options);
    CatchConsoleBreak();
    SetProcessDPIAware(); // window pixels are screen pixels: Windows scales nothing
    host::Reset();
    Win32Front front(options.Fullscreen);
    host::Outcome outcome = host::RunShow(front);
    if (!outcome.Ended)
        return front.Failed() ? 1 : 0;
    WriteOut(outcome.Console, false, "the console text");
    return outcome.ExitCode;
}
