// The host's frames of a scripted run, and the palette they are shown in, for the tests that
// hold other pictures (DOSBox's screenshots, recordings decoded by other means) against them.
#ifndef TESTS_SUPPORT_HOST_FRAMES_H
#define TESTS_SUPPORT_HOST_FRAMES_H

#include <stdint.h>

#include <vector>

#include "headless.h"

using Picture = std::vector<uint8_t>; // the 64,000 visible bytes, as VideoRam holds them

struct HostRun {
    host::Outcome Outcome;
    std::vector<Picture> Frames; // every frame handed over, by number from 0
};

// The show run on the headless PC under script, every frame kept.
HostRun RunOnHost(const host::Script &script);

// Frames 0 to last of the show run without a keystroke.
std::vector<Picture> FramesUntil(uint32_t last);

// Palette entry index as 8-bit RGB, worked out here apart from the host's widening: each
// 6-bit DAC value v becomes round(255 v / 63).
struct Rgb8Colour {
    int R, G, B;
    bool operator==(const Rgb8Colour &) const = default;
};
Rgb8Colour WidenedEntry(int index);

#endif
