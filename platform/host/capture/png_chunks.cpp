#include "png_chunks.h"

#include <zlib.h>

#include "changed_rect.h"
#include "palette.h"

namespace capture {

void PutBig32(std::vector<uint8_t> &bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

void PutBig16(std::vector<uint8_t> &bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void WriteSignature(std::FILE *file)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::fwrite(signature, 1, sizeof signature, file);
}

void WriteChunk(std::FILE *file, const char *type, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> head;
    PutBig32(head, uint32_t(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (!data.empty()) // zlib takes a null buffer as a request for the initial value
        crc = crc32(crc, data.data(), uInt(data.size()));
    std::vector<uint8_t> tail;
    PutBig32(tail, uint32_t(crc));
    std::fwrite(head.data(), 1, head.size(), file);
    if (!data.empty()) // an empty vector's data() may be null, which fwrite must not be given
        std::fwrite(data.data(), 1, data.size(), file);
    std::fwrite(tail.data(), 1, tail.size(), file);
}

void WritePalettedHeader(std::FILE *file, PictureSize size)
{
    std::vector<uint8_t> ihdr;
    PutBig32(ihdr, size.Width);
    PutBig32(ihdr, size.Height);
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0}); // depth 8, palette, deflate, filter 0, no interlace
    WriteChunk(file, "IHDR", ihdr);
}

void WriteVgaPalette(std::FILE *file)
{
    std::vector<uint8_t> plte;
    for (const Rgb8 &rgb : DefaultRgb)
        plte.insert(plte.end(), {rgb.Red, rgb.Green, rgb.Blue});
    WriteChunk(file, "PLTE", plte);
}

void WritePixelAspect(std::FILE *file, const PictureScale &scale)
{
    std::vector<uint8_t> phys;
    PutBig32(phys, scale.UnitsAcross());
    PutBig32(phys, scale.UnitsDown());
    phys.push_back(0); // the unit is unknown: an aspect ratio only
    WriteChunk(file, "pHYs", phys);
}

void WriteTransparentEntry(std::FILE *file, uint8_t index)
{
    std::vector<uint8_t> alpha(size_t(index) + 1, 255); // the entries after it stay opaque
    alpha[index] = 0;
    WriteChunk(file, "tRNS", alpha);
}

} // namespace capture
