#include "console.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "names.h"

// Set by the console's handler thread, taken by the next frame.
static volatile LONG BreakPending;

// Whether the standard handle which leads somewhere (a file, a pipe, a console).
static bool IsOpen(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Attached even where both are redirected: that console's Ctrl+C is still the user's.
void UseParentConsole()
{
    bool out = IsOpen(STD_OUTPUT_HANDLE), err = IsOpen(STD_ERROR_HANDLE);
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}

bool WriteOut(const std::string &text, bool lines, const char *what)
{
    if (text.empty())
        return true;
    std::fflush(stdout);
    _setmode(_fileno(stdout), lines ? _O_TEXT : _O_BINARY);
    errno = EBADF;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", ProgramName, what, std::strerror(errno));
    return false;
}

static BOOL WINAPI NoteBreak(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // closing the console or logging off: the default, the program ends
    InterlockedExchange(&BreakPending, 1);
    return TRUE;
}

void CatchConsoleBreak() { SetConsoleCtrlHandler(NoteBreak, TRUE); }

bool TakeConsoleBreak() { return InterlockedExchange(&BreakPending, 0) != 0; }
