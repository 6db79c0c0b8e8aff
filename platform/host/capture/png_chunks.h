// The pieces of a PNG file, written to a stream: for the animated PNG, which libpng cannot write.
#ifndef TOOLS_CAPTURE_PNG_CHUNKS_H
#define TOOLS_CAPTURE_PNG_CHUNKS_H

#include <stdint.h>

#include <cstdio>
#include <vector>

#include "picture_scale.h"

namespace capture {

// Appends value to bytes, most significant byte first, as PNG stores every number.
void PutBig32(std::vector<uint8_t> &bytes, uint32_t value);
void PutBig16(std::vector<uint8_t> &bytes, uint16_t value);

// The eight bytes that open every PNG file.
void WriteSignature(std::FILE *file);

// One chunk: length, type (four letters), data, CRC-32 of type and data.
void WriteChunk(std::FILE *file, const char *type, const std::vector<uint8_t> &data);

// IHDR of a picture of 8-bit palette indices, PLTE of the VGA default palette, pHYs of the
// pixel aspect that shows the picture at 4:3, and tRNS that makes palette entry index alone
// fully transparent.
void WritePalettedHeader(std::FILE *file, PictureSize size);
void WriteVgaPalette(std::FILE *file);
void WritePixelAspect(std::FILE *file, const PictureScale &scale);
void WriteTransparentEntry(std::FILE *file, uint8_t index);

} // namespace capture

#endif
