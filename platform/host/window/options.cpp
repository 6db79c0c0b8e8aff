/*
 * Turns the command line into one request for the caller and holds the texts that describe it. One
 * pass over the arguments fills an options value that starts as a plain run; a help, version or
 * refused argument returns from inside the loop, so nothing after it is looked at.
 */
#include "options.h"

#include "printable.h"

// A macro, since only literals join at compile time: the same two lines stand alone and open the
// help.
#define SYNOPSIS                                                                                  \
    "usage: intro [--fullscreen]\n"                                                               \
    "       intro --help | --version\n"

const char IntroSynopsis[] = SYNOPSIS;

const char IntroUsage[] =
    SYNOPSIS
    "\n"
    "Runs the intro on a virtual VGA PC in a window, at the VGA's own 70.086 frames a second,\n"
    "the picture scaled to 4:3. The show ends at a key pressed once the starfield runs.\n"
    "\n"
    "  --fullscreen  start in fullscreen (Alt+Enter toggles it either way)\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys: any key but Shift, Ctrl, Alt and the locks ends the show; Ctrl+Pause (or\n"
    "Ctrl+Scroll Lock in the window, or Ctrl+C in this terminal) is a Ctrl-Break: the show\n"
    "runs on to the starfield, then prints ^C and ends. Alt+Enter toggles fullscreen; closing\n"
    "the window ends the program at once.\n"
    "\n"
    "Exit status: the show's (0 after a key, 255 after a Ctrl-Break); 0 when the window is\n"
    "closed; 1 when no window can be opened; 2 for bad arguments.\n";

// The argument quoted, as one safe line (host::Printable).
static std::string Shown(const std::string &arg)
{
    return "'" + host::Printable(arg) + "'";
}

// Starts from fresh options, so an earlier --fullscreen is dropped. A lone "-" counts as an
// option.
static IntroOptions Refusal(const std::string &arg)
{
    IntroOptions refused;
    refused.What = IntroOptions::Error;
    refused.Message =
        (arg.starts_with("-") ? "unknown option " : "unexpected argument ") + Shown(arg);
    return refused;
}

IntroOptions ParseIntroArguments(const std::vector<std::string> &args)
{
    IntroOptions options;
    for (const std::string &arg : args) {
        if (arg == "--help" || arg == "-h") {
            options.What = IntroOptions::Help;
            return options;
        }
        if (arg == "--version") {
            options.What = IntroOptions::Version;
            return options;
        }
        // Whole-string match: "--fullscreen=1" is refused as an unknown option.
        if (arg != "--fullscreen")
            return Refusal(arg);
        // Scanning goes on, so "--fullscreen --help" still gives Help; repeats change nothing.
        options.Fullscreen = true;
    }
    return options;
}
