// A frame of the virtual PC as a PNG file.
#ifndef TOOLS_CAPTURE_PNG_FRAME_H
#define TOOLS_CAPTURE_PNG_FRAME_H

#include <stdint.h>

#include <string>

namespace capture {

// The pHYs of every picture written here: the pixel aspect of mode 13h on a 4:3 screen.
constexpr uint32_t PixelsPerUnitAcross = 6, PixelsPerUnitDown = 5;

// Write the 64,000 colour indices of a mode 13h picture (320 x 200, row 0 first) to path as
// an 8-bit paletted PNG whose 256 entries are the VGA default palette widened to 8 bits, with
// the pHYs above. The file appears under path only when complete; on failure error says why.
bool WriteFramePng(const std::string &path, const uint8_t *picture, std::string &error);

} // namespace capture

#endif
