#include "stop_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define CAPTURE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAPTURE_SANITIZED 1
#endif
#endif
#ifdef CAPTURE_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace capture {

// The unfinished files, each a name in an open folder, where a handler can read them without
// locks. They change only with the signals held back.
enum { MaxPending = 16 };
static int PendingFolders[MaxPending];
static char PendingNames[MaxPending][NAME_MAX + 1];
static volatile sig_atomic_t PendingUsed[MaxPending];
static volatile sig_atomic_t LineOpen;

// Exit with 128 + the signal: the ways a person or a terminal stops a run.
static const int Stops[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
// Their default course after the files are gone: the rest that end a process. A sanitizer
// reports the faults itself (and then calls RemovePending), so it keeps those.
static const int Others[] = {
    SIGABRT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifndef CAPTURE_SANITIZED
    SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
#endif
};

// Async-signal-safe: unlinkat and write only.
static void RemovePending()
{
    for (int i = 0; i < MaxPending; i++)
        if (PendingUsed[i])
            unlinkat(PendingFolders[i], PendingNames[i], 0);
    if (LineOpen) {
        LineOpen = 0;
        ssize_t ignored = write(STDERR_FILENO, "\n", 1);
        (void)ignored;
    }
}

static void OnStop(int signal)
{
    RemovePending();
    _exit(128 + signal);
}

static void OnOther(int signal)
{
    RemovePending();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
}

// Installs handler for signal unless the signal was ignored when the program started.
static void Catch(int signal, void (*handler)(int))
{
    struct sigaction action, before;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
        sigaction(signal, &action, nullptr);
}

#ifdef CAPTURE_SANITIZED
// Under GCC, UBSan has a runtime of its own beside ASan's, which ignores the death callback
// set below: its fatal reports abort instead, and OnOther removes the files.
extern "C" const char *__ubsan_default_options()
{
    return "abort_on_error=1";
}
#endif

void RemoveUnfinishedOnStop()
{
    for (int signal : Stops)
        Catch(signal, OnStop);
    for (int signal : Others)
        Catch(signal, OnOther);
    std::atexit(RemovePending);
#ifdef CAPTURE_SANITIZED
    __sanitizer_set_death_callback(RemovePending);
#endif
}

int HoldUnfinished(int folder, const std::string &name)
{
    if (name.size() > NAME_MAX)
        return -1;
    for (int i = 0; i < MaxPending; i++) {
        if (!PendingUsed[i]) {
            PendingFolders[i] = folder;
            std::memcpy(PendingNames[i], name.c_str(), name.size() + 1);
            PendingUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void ReleaseUnfinished(int slot)
{
    if (slot >= 0)
        PendingUsed[slot] = 0;
}

StopSignalsHeld::StopSignalsHeld()
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &Before);
}

StopSignalsHeld::~StopSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &Before, nullptr);
}

void NoteOpenLine(bool open)
{
    LineOpen = open;
}

} // namespace capture
