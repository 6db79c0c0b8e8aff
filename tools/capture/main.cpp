// intro-capture: the show on the headless virtual PC, chosen frames written as PNG files.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "recorder.h"

// Returns the status it was given, so main can report a problem and leave in one statement.
static int Fail(int status, const std::string &message)
{
    std::fprintf(stderr, "intro-capture: %s\n", message.c_str());
    return status;
}

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    capture::Parsed parsed = capture::ParseArguments(args);
    if (parsed.What == capture::Parsed::Help) {
        std::fputs(capture::Usage, stdout);
        return 0;
    }
    if (parsed.What == capture::Parsed::Error)
        return Fail(2, parsed.Message + " (see --help)");
    // Checked before the run, so an unusable directory ends with status 2 and no frame recorded.
    std::string problem = capture::DirectoryProblem(parsed.Opts.OutDir);
    if (!problem.empty())
        return Fail(2, problem);
    capture::Recording recording = capture::Record(parsed.Opts);
    // A write error ends with status 1 here, before anything goes to stdout: the two result lines
    // appear only after a run whose frames were all written.
    if (!recording.WriteError.empty())
        return Fail(1, recording.WriteError);
    const host::Outcome &outcome = recording.Outcome;
    if (outcome.Ended)
        std::printf("exit code: %u\n", unsigned(outcome.ExitCode));
    else
        std::printf("exit code: none\n");
    std::printf("last frame: %u\n", unsigned(outcome.LastFrame));
    return 0;
}
