// intro: the show on the virtual VGA PC, in a window. Its options: options.h.
#include <cstdio>
#include <string>
#include <vector>

#include "answer.h"
#include "console.h"
#include "machine.h"
#include "options.h"
#include "video.h"
#include "window.h"

// The run in its window: the show's outcome and, when the window ended it, why.
static host::Outcome RunInWindow(bool fullscreen, WindowEnd &ending)
{
    WindowFront front(fullscreen);
    host::Outcome outcome = host::RunShow(front);
    ending = front.Ending();
    return outcome;
}

// What a command line that asks for no show answers: its exit status.
static int Answer(const IntroOptions &options, const std::string &name, ConsoleOut &console)
{
    if (options.What == IntroOptions::Help)
        return console.Write(IntroUsage(name), "the help") ? 0 : 1;
    if (options.What == IntroOptions::Version)
        return console.Write(host::VersionLine("intro"), "the version") ? 0 : 1;
    std::fprintf(stderr, "intro: %s (see --help)\n%s", options.Message.c_str(),
        IntroSynopsis(name).c_str());
    return 2;
}

int main(int argc, char **argv)
{
    ConsoleOut console;
    IntroOptions options = ParseIntroArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (options.What != IntroOptions::Run)
        return Answer(options, host::RunAs(argc, argv, "intro"), console);
    CatchTerminalInterrupt();
    if (!StartVideo())
        return 1;
    host::Reset();
    WindowEnd ending = WindowEnd::None;
    host::Outcome outcome = RunInWindow(options.Fullscreen, ending);
    StopVideo();
    if (!outcome.Ended)
        return ending == WindowEnd::Failed ? 1 : 0;
    console.Write(outcome.Console);
    return outcome.ExitCode;
}
