// The run as an animated PNG.
#ifndef TOOLS_CAPTURE_APNG_RECORDER_H
#define TOOLS_CAPTURE_APNG_RECORDER_H

#include <memory>
#include <string>

#include "recorder_front.h"

namespace capture {

// An animated PNG at path: 320 x 200, 8-bit paletted with the VGA default palette, pHYs 6:5,
// looping for ever. A frame begins wherever the picture changes, at that VGA frame's start
// rounded to the nearest millisecond, and stores only the rectangle that changed. Null with
// error when the file cannot be made.
std::unique_ptr<Recorder> OpenApng(const std::string &path, std::string &error);

} // namespace capture

#endif
