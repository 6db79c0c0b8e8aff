// What intro, intro-capture and INTROWIN.EXE answer to a command line that asks for no show:
// one routine in each, with the program's own name and texts.
#ifndef PLATFORM_HOST_ANSWER_H
#define PLATFORM_HOST_ANSWER_H

#include <string>

namespace host {

// The name the program was run as, which its help shows: the last part of argv[0], or usual
// where argv[0] is missing or empty.
std::string RunAs(int argc, char **argv, const char *usual);

// What --version prints: "NAME VERSION" and a newline.
std::string VersionLine(const char *name);

// text written to stdout and flushed. False, with "NAME: cannot write WHAT: reason" on stderr,
// when it cannot all be written (a full disk, a closed stdout).
bool WriteAnswer(const char *name, const std::string &text, const char *what);

} // namespace host

#endif
