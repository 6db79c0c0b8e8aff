// The recordings of a whole run: fronts that are told every frame from frame 0 on, in order,
// and each write one file.
#ifndef PLATFORM_HOST_CAPTURE_RECORDER_H
#define PLATFORM_HOST_CAPTURE_RECORDER_H

#include <stdint.h>

#include <cstdio>
#include <memory>
#include <string>

#include "atomic_file.h"
#include "machine.h"
#include "picture_scale.h"
#include "problem.h"

namespace capture {

// A recording: Open, then every frame (Frame returns false when the file cannot be written,
// which ends the run), then Finish and Commit.
class Recorder : public host::Front {
  public:
    // Makes the file under a temporary name beside path (AtomicFile) and writes its start. The
    // problem when it cannot.
    Problem Open(const std::string &path);
    // The run ended after frame last was handed over; the recording shows that frame for its
    // whole period. Writes the rest and closes the file, still under its temporary name. The
    // problem that stopped a frame, or the one met now.
    Problem Finish(uint32_t last);
    // After Finish: makes the file appear under its name. The problem when it cannot, and then
    // no file is left.
    Problem Commit() { return File.Commit(); }

  protected:
    // Each kind's own writing to Out(): the file's start and, after frame last, its end. Like
    // Frame, each returns false once Failed.
    virtual bool Begin() = 0;
    virtual bool End(uint32_t last) = 0;
    std::FILE *Out() const { return File.Stream(); }
    // Keeps "path: why" as the recording's problem unless it has one already; false.
    bool Failed(const std::string &why);

  private:
    AtomicFile File;
    Problem Failure; // the first
};

// An MP4 holding one H.264 stream (Constrained Baseline, yuv420p, BT.601 limited range) of
// width x height, whole multiples of 320 x 200, each VGA pixel a block (nearest neighbour), with
// the sample aspect that makes the picture 4:3. Its time base is 1/125875 s and every frame
// lasts 1796 ticks, so the stream runs exactly at the VGA's rate; every decoded sample lies
// within 1 of the painted one. The run is to end at frame earliestLast or later, likely at
// likelyLast (any frame may be the last). The samples are written into the file itself after
// room for the index of those frames, and moved when the run ends with more or fewer, so that
// it needs no more space than its own size and a guess's room (at most 257 KiB).
std::unique_ptr<Recorder> NewMp4(uint32_t width, uint32_t height, uint32_t earliestLast,
                                 uint32_t likelyLast);

// An animated PNG: the picture widened to size (PictureScale), 8-bit paletted with the VGA
// default palette and entry 255 transparent (a black that the show never draws; a pixel of it
// is stored as entry 0, the same black), a pHYs that shows it at 4:3, looping for ever. A frame
// begins wherever the picture changes, at that VGA frame's start rounded to the nearest
// millisecond, and stores only the rectangle that changed; after the first, over the frame
// before, with its unchanged pixels transparent.
std::unique_ptr<Recorder> NewApng(PictureSize size);

// An animated GIF: the picture widened to size (PictureScale), the VGA default palette,
// looping for ever. Browsers stretch a delay of 1 cs, so it holds a picture every 2 cs, each
// the VGA frame on the screen at that moment; a picture like the one before lengthens that
// one's delay instead, and each stores only the rectangle that changed, after the first with
// its unchanged pixels transparent.
std::unique_ptr<Recorder> NewGif(PictureSize size);

} // namespace capture

#endif
