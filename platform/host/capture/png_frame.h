// A frame of the virtual PC as a PNG file.
#ifndef TOOLS_CAPTURE_PNG_FRAME_H
#define TOOLS_CAPTURE_PNG_FRAME_H

#include <stdint.h>

#include <string>

#include "picture_scale.h"

namespace capture {

// Write the 64,000 colour indices of a mode 13h picture (320 x 200, row 0 first) to path as
// an 8-bit paletted PNG of size whose 256 entries are the VGA default palette widened to 8
// bits, each VGA pixel widened to whole pixels (PictureScale), with the pHYs that shows it at
// 4:3 (6:5 at 320 x 200). The file appears under path only when complete; on failure error
// says why.
bool WriteFramePng(const std::string &path, const uint8_t *picture, PictureSize size,
                   std::string &error);

} // namespace capture

#endif
