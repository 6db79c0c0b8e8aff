// What the paced fronts (the window, the page) share in keeping the virtual PC's frames in step
// with the wall clock.
#ifndef PLATFORM_HOST_PACING_H
#define PLATFORM_HOST_PACING_H

#include <stdint.h>

// A frame later than this many milliseconds is not caught up with: the pacing starts anew at it.
constexpr uint32_t MaxLagMs = 250;

#endif
