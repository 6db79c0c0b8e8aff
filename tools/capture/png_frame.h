// A frame of the virtual PC as a PNG file.
#ifndef TOOLS_CAPTURE_PNG_FRAME_H
#define TOOLS_CAPTURE_PNG_FRAME_H

#include <stdint.h>

#include <string>

namespace capture {

// Write the 64,000 colour indices of a mode 13h picture (320 x 200, row 0 first) to path as
// an 8-bit paletted PNG whose 256 entries are the VGA default palette widened to 8 bits.
// On failure, error says why and no file is left at path.
bool WriteFramePng(const std::string &path, const uint8_t *picture, std::string &error);

} // namespace capture

#endif
