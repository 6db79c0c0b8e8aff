// The files that a run leaves unfinished, removed whichever way the process ends early.
#ifndef TOOLS_CAPTURE_STOP_SIGNALS_H
#define TOOLS_CAPTURE_STOP_SIGNALS_H

#include <signal.h>

#include <string>

namespace capture {

// From now on SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGTERM remove every unfinished file, end
// an open progress line with a newline and end the process at once with status 128 + the
// signal's number (129, 130, 131, 141, 143); a signal ignored when the program started (nohup)
// stays ignored. The other signals that end a process (SIGABRT, SIGALRM, SIGXFSZ, a crash...)
// remove them too and then take their default course, and so do exit() and a sanitizer's
// report. Only SIGKILL and a power cut leave them: see AtomicFile for what the next run does.
void RemoveUnfinishedOnStop();

// Names the file name (at most NAME_MAX bytes) in the open folder as unfinished, for the
// handlers to remove from that folder wherever it has moved; the slot to give back, or -1 if
// too many are held. The folder stays open until then. Call these with StopSignalsHeld alive.
int HoldUnfinished(int folder, const std::string &name);
void ReleaseUnfinished(int slot);

// Holds the signals above back for its lifetime: the list of unfinished files and the file
// system change together.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld &) = delete;
    StopSignalsHeld &operator=(const StopSignalsHeld &) = delete;

  private:
    sigset_t Before;
};

// Whether stderr's line holds a progress report without its newline.
void NoteOpenLine(bool open);

} // namespace capture

#endif
