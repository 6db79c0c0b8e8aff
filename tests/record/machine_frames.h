// The frames of a run as the virtual PC hands them over, to hold recordings against.
#ifndef TESTS_RECORD_MACHINE_FRAMES_H
#define TESTS_RECORD_MACHINE_FRAMES_H

#include <stdint.h>

#include <vector>

#include "host_frames.h"

// Every frame, 0 on, of the run that a key at keyFrame ends.
const std::vector<Picture> &FramesWithKeyAt(uint32_t keyFrame);

// The start of VGA frame n, n * 1796/125875 s, rounded to the nearest millisecond.
int64_t FrameStartMs(uint32_t n);

// The VGA frame on the screen t milliseconds after program start.
uint32_t FrameAtMs(int64_t t);

#endif
