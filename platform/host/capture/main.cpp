// intro-capture: the show on the headless virtual PC, chosen frames written as PNG files and
// the whole run recorded as MP4, animated PNG or GIF.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "output_check.h"
#include "printable.h"
#include "recorder.h"
#include "stop_signals.h"
#include "version.h"

// One line on stderr, line already printable (the options' message shows arguments escaped).
static int Say(int status, const std::string &line)
{
    std::fprintf(stderr, "intro-capture: %s\n", line.c_str());
    return status;
}

// A message that may hold a file's name as given: escaped once, here.
static int Fail(int status, const std::string &message)
{
    return Say(status, host::Printable(message));
}

// The result lines; a stdout that cannot take them (a full disk) is a failure too.
static int PrintResult(const host::Outcome &outcome)
{
    if (outcome.Ended)
        std::printf("exit code: %u\n", unsigned(outcome.ExitCode));
    else
        std::printf("exit code: none\n");
    std::printf("last frame: %u\n", unsigned(outcome.LastFrame));
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(1, std::string("cannot write the result to stdout: ") + std::strerror(errno));
    return 0;
}

// What --help or --version prints, on stdout; a stdout that cannot take it is a failure.
static int Answer(const std::string &text, const char *what)
{
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0)
        return Fail(1, std::string("cannot write ") + what + " to stdout");
    return 0;
}

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    capture::Parsed parsed = capture::ParseArguments(args);
    if (parsed.What == capture::Parsed::Help)
        return Answer(capture::Usage, "the help");
    if (parsed.What == capture::Parsed::Version)
        return Answer(std::string("intro-capture ") + IntroVersion + "\n", "the version");
    if (parsed.What == capture::Parsed::Error)
        return Say(2, parsed.Message + " (see --help)");
    std::string problem;
    if (!parsed.Opts.OutDir.empty())
        problem = capture::DirectoryProblem(parsed.Opts.OutDir);
    if (problem.empty())
        problem = capture::OutputsProblem(parsed.Opts, parsed.Files);
    if (!problem.empty())
        return Fail(2, problem);
    capture::RemoveUnfinishedOnStop();
    capture::Recording result = capture::Record(parsed.Opts, parsed.Files);
    if (!result.OpenError.empty())
        return Fail(2, result.OpenError);
    if (!result.WriteError.empty())
        return Fail(1, result.WriteError);
    return PrintResult(result.Outcome);
}
