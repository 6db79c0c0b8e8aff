// Waiting for a frame's wall-clock time with the window's messages handled meanwhile.
#ifndef PLATFORM_HOST_WIN32_WAIT_H
#define PLATFORM_HOST_WIN32_WAIT_H

#include <windows.h>

#include "pacing.h"

// The wall clock the pacing reads (pacing.h's time points): the performance counter.
// mingw's std::chrono::steady_clock reads the system time, which ticks coarsely and can be set.
WallClock::time_point PerformanceNow();

// A high-resolution waitable timer (a plain one, at a 1 ms timer period, before Windows 10).
class FrameWait {
  public:
    FrameWait();
    ~FrameWait();
    FrameWait(const FrameWait &) = delete;
    FrameWait &operator=(const FrameWait &) = delete;

    // Return at due (on PerformanceNow's clock), having dispatched every message that came.
    void Until(WallClock::time_point due);

  private:
    HANDLE Timer;
    bool Coarse = false; // timeBeginPeriod(1) was asked for
};

// Dispatch every message queued for this thread's windows.
void DispatchMessages();

#endif
