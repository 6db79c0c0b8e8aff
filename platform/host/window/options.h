// intro's command line: the options a user tries first, and nothing else.
#ifndef PLATFORM_HOST_WINDOW_OPTIONS_H
#define PLATFORM_HOST_WINDOW_OPTIONS_H

#include <string>
#include <vector>

// What the command line asks for.
struct IntroOptions {
    enum Request {
        Run,     // the show in its window
        Help,    // --help or -h: the usage on stdout, exit 0
        Version, // --version: "intro 1.0.0" on stdout, exit 0
        Error,   // anything else: Message, then the synopsis, on stderr, exit 2
    };
    Request What = Run;
    bool Fullscreen = false; // --fullscreen: the window starts in fullscreen
    std::string Message;     // for Error: what is wrong, the argument shown printable
};

// The arguments after the program's name, taken in order: the first --help, -h, --version or
// unknown argument decides.
IntroOptions ParseIntroArguments(const std::vector<std::string> &args);

// The whole help and its first two lines, the synopsis, for the program run as `name` (the last
// part of argv[0]: intro in the build, the package's name where it is installed).
std::string IntroUsage(const std::string &name);
std::string IntroSynopsis(const std::string &name);

#endif
