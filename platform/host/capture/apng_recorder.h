// The run as an animated PNG.
#ifndef TOOLS_CAPTURE_APNG_RECORDER_H
#define TOOLS_CAPTURE_APNG_RECORDER_H

#include <memory>
#include <string>

#include "picture_scale.h"
#include "recorder_front.h"

namespace capture {

// An animated PNG at path: the picture widened to size (PictureScale), 8-bit paletted with the
// VGA default palette and entry 255 transparent (a black that the show never draws; a pixel
// of it is stored as entry 0, the same black), a pHYs that shows it at 4:3, looping for
// ever. A frame begins wherever the picture changes, at that VGA frame's start rounded to the
// nearest millisecond, and stores only the rectangle that changed; after the first, over the
// frame before, with its unchanged pixels transparent. Null with error when the file cannot
// be made.
std::unique_ptr<Recorder> OpenApng(const std::string &path, PictureSize size,
                                   std::string &error);

} // namespace capture

#endif
