// A still: a frame of the virtual PC as a PNG file, named after its frame.
#ifndef PLATFORM_HOST_CAPTURE_STILL_H
#define PLATFORM_HOST_CAPTURE_STILL_H

#include <stdint.h>

#include <string>

#include "picture_scale.h"
#include "problem.h"

namespace capture {

// "frame-00035.png": five digits at least.
std::string FrameFileName(uint32_t frame);

// Write the 64,000 colour indices of a mode 13h picture (320 x 200, row 0 first) to path as
// an 8-bit paletted PNG of size whose 256 entries are the VGA default palette widened to 8
// bits, each VGA pixel widened to whole pixels (PictureScale), with the pHYs that shows it at
// 4:3 (6:5 at 320 x 200). The file appears under path only when complete; the problem when it
// cannot be written.
Problem WriteStill(const std::string &path, const uint8_t *picture, PictureSize size);

} // namespace capture

#endif
