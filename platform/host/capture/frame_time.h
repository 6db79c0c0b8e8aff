// When each frame of mode 13h begins, in the units that recordings count in.
#ifndef TOOLS_CAPTURE_FRAME_TIME_H
#define TOOLS_CAPTURE_FRAME_TIME_H

#include <stdint.h>

#include "pc/pc_facts.h"

namespace capture {

// Frame n starts at n * 1796/125875 s: the VGA's 25.175 MHz dot clock over 800 x 449 dots.
constexpr uint64_t FrameTicks = FrameRateDenominator;  // in 1/TicksPerSecond s
constexpr uint64_t TicksPerSecond = FrameRateNumerator;

// The start of frame n rounded to the nearest millisecond (never a half: 125875 is odd).
constexpr uint64_t FrameStartMs(uint64_t n)
{
    return (2 * n * FrameTicks * 1000 + TicksPerSecond) / (2 * TicksPerSecond);
}

// The frame on the screen at t centiseconds: the last one that started at t or before.
constexpr uint64_t FrameAtCs(uint64_t t)
{
    return t * TicksPerSecond / (100 * FrameTicks);
}

static_assert(FrameStartMs(1) == 14 && FrameStartMs(2) == 29 && FrameStartMs(70) == 999);
static_assert(FrameAtCs(2) == 1 && FrameAtCs(100) == 70 && FrameAtCs(4) == 2);

} // namespace capture

#endif
