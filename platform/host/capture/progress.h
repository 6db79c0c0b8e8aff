// How far a long run has come, for the person at the terminal.
#ifndef TOOLS_CAPTURE_PROGRESS_H
#define TOOLS_CAPTURE_PROGRESS_H

#include <stdint.h>

#include <chrono>

#include "machine.h"

namespace capture {

// On a terminal (stderr), once the run has taken a second: one line, rewritten in place a few
// times a second, "frame n of N, p%, about t left", and wiped when the run ends; a signal that
// ends the process early ends it with a newline instead. Nothing when stderr is not a
// terminal. N is the frame the run ends at, earliestLast, unless it goes on past that (a key
// before the starfield ends the show at its first step): then "frame n" alone.
class Progress final : public host::Front {
  public:
    explicit Progress(uint32_t earliestLast);
    ~Progress() override;
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    bool Frame(uint32_t number, const uint8_t *picture) override;

  private:
    using Clock = std::chrono::steady_clock;
    void Show(uint32_t number, double elapsed);

    bool Terminal;
    bool Shown = false;
    uint32_t Last;
    Clock::time_point Start, NextShow;
};

} // namespace capture

#endif
