// The run as an H.264 video in MP4.
#ifndef TOOLS_CAPTURE_MP4_RECORDER_H
#define TOOLS_CAPTURE_MP4_RECORDER_H

#include <stdint.h>

#include <memory>
#include <string>

#include "recorder_front.h"

namespace capture {

// An MP4 at path holding one H.264 stream (Constrained Baseline, yuv420p, BT.601 limited
// range) of width x height, whole multiples of 320 x 200, each VGA pixel a block (nearest
// neighbour), with the sample aspect that makes the picture 4:3. Its time base is 1/125875 s
// and every frame lasts 1796 ticks, so the stream runs exactly at the VGA's rate; every decoded
// sample lies within 1 of the painted one. The run is to end at frame earliestLast or later,
// likely at likelyLast (any frame may be the last). The samples are written into the file
// itself after room for the index of those frames, and moved when the run ends with more or
// fewer, so that it needs no more space than its own size and a guess's room (at most
// 257 KiB). Null with error when the file cannot be made.
std::unique_ptr<Recorder> OpenMp4(const std::string &path, uint32_t width, uint32_t height,
                                   uint32_t earliestLast, uint32_t likelyLast,
                                   std::string &error);

} // namespace capture

#endif
