/*
 * Reserves descriptor 1 when standard output starts out closed, and makes Write report that as a
 * failure.
 */
#include "console.h"

#include "answer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

ConsoleOut::ConsoleOut() : WasOpen(fcntl(STDOUT_FILENO, F_GETFD) != -1)
{
    if (WasOpen)
        return;
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // open takes the lowest free descriptor, which may already be 1; closing it then would undo
    // the reservation.
    if (fd >= 0 && fd != STDOUT_FILENO) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
}

bool ConsoleOut::Write(const std::string &text, const char *what)
{
    if (text.empty())
        return true;
    if (WasOpen)
        return host::WriteAnswer("intro", text, what);
    std::fprintf(stderr, "intro: cannot write %s: %s\n", what, std::strerror(EBADF));
    return false;
}
