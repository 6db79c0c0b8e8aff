/*
 * Builds a program's name and version texts and writes answers to stdout, checking the flush too.
 */
#include "answer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "version.h"

namespace host {

std::string RunAs(int argc, char **argv, const char *usual)
{
    std::string path = argc > 0 && argv[0] != nullptr && argv[0][0] != '\0' ? argv[0] : usual;
    // Without a slash, npos + 1 wraps to 0 and the whole name stays.
    return path.substr(path.find_last_of('/') + 1);
}

std::string VersionLine(const char *name) { return std::string(name) + " " + IntroVersion + "\n"; }

bool WriteAnswer(const char *name, const std::string &text, const char *what)
{
    // Cleared so that an older error is not reported as this one's.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0)
        return true;
    int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", name, what, std::strerror(error));
    return false;
}

} // namespace host
