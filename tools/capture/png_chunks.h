// The pieces of a PNG file, written to a stream: for the animated PNG, which libpng cannot write.
#ifndef TOOLS_CAPTURE_PNG_CHUNKS_H
#define TOOLS_CAPTURE_PNG_CHUNKS_H

#include <stdint.h>

#include <cstdio>
#include <vector>

namespace capture {

// Appends value to bytes, most significant byte first, as PNG stores every number.
void PutBig32(std::vector<uint8_t> &bytes, uint32_t value);
void PutBig16(std::vector<uint8_t> &bytes, uint16_t value);

// The eight bytes that open every PNG file.
void WriteSignature(std::FILE *file);

// One chunk: length, type (four letters), data, CRC-32 of type and data.
void WriteChunk(std::FILE *file, const char *type, const std::vector<uint8_t> &data);

// IHDR of a 320 x 200 picture of 8-bit palette indices, PLTE of the VGA default palette, and
// pHYs of the mode 13h pixel's aspect on a 4:3 screen.
void WritePalettedHeader(std::FILE *file);
void WriteVgaPalette(std::FILE *file);
void WritePixelAspect(std::FILE *file);

} // namespace capture

#endif
