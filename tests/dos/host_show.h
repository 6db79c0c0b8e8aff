// The show's frames on the host's virtual PC, for comparison with DOSBox's screenshots.
#ifndef TESTS_DOS_HOST_SHOW_H
#define TESTS_DOS_HOST_SHOW_H

#include <stdint.h>

#include <vector>

using Picture = std::vector<uint8_t>; // the 64,000 visible bytes, as VideoRam holds them

// Frames 0 to last of the show run without a keystroke, by frame number.
std::vector<Picture> HostFrames(uint32_t last);

#endif
