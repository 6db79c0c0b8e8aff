// What the paced fronts (the window, the page, the Windows program) share in keeping the
// virtual PC's frames in step with the wall clock.
#ifndef PLATFORM_HOST_PACING_H
#define PLATFORM_HOST_PACING_H

#include <stdint.h>

#include <chrono>

// A frame later than this many milliseconds is not caught up with: the pacing starts anew at it.
constexpr uint32_t MaxLagMs = 250;

using WallClock = std::chrono::steady_clock;

// Frame BaseFrame was due at BaseTime; the frames after it follow at 125875/1796 Hz.
struct Pacer {
    bool Started = false;
    uint32_t BaseFrame = 0;
    WallClock::time_point BaseTime;
};

// A frame later than this is not caught up with: the pacer re-bases to it instead.
constexpr std::chrono::milliseconds MaxLag{MaxLagMs};

// When frame (never below the last one asked about) is due, the wall clock reading now.
// The first frame asked about, and any frame more than MaxLag late, are due now and re-base.
WallClock::time_point FrameDue(Pacer &pacer, uint32_t frame, WallClock::time_point now);

#endif
