/*
 * Dates a frame by its distance from a base frame, not from the previous one, so rounding to clock
 * ticks does not accumulate.
 */
#include "pacing.h"

#include <ratio>

#include "machine.h"

// The virtual PC's time unit as a std::chrono duration.
using VirtualTime = std::chrono::duration<int64_t, std::ratio<1, host::UnitsPerSecond>>;

WallClock::time_point FrameDue(Pacer &pacer, uint32_t frame, WallClock::time_point now)
{
    if (pacer.Started) {
        VirtualTime since{int64_t(host::FrameStart(frame - pacer.BaseFrame))};
        WallClock::time_point due =
            pacer.BaseTime + std::chrono::duration_cast<WallClock::duration>(since);
        // The difference is negative for a frame asked about early, which therefore keeps the
        // base.
        if (now - due <= MaxLag)
            return due;
    }
    pacer = Pacer{true, frame, now};
    return now;
}
