/*
 * Decodes a paletted animated PNG into whole-canvas pictures of one palette index per pixel, with
 * zlib doing the inflating and the CRCs. The file is first split into checked chunks; ReadApng
 * then walks them in order, gathering a frame's compressed data until the next fcTL or IEND closes
 * it. Closing a frame inflates it, undoes the row filters and blends it on a canvas that carries
 * over to the next frame, so frames must be drawn in file order. Helpers report failure as false
 * or as error text, and the walk stops once Error is set.
 */
#include "apng_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

static uint32_t Big32(const uint8_t *p)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

static uint16_t Big16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

std::vector<PngChunk> ReadPngChunks(const std::string &path, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives no bytes and so fails the signature test.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        error = "not a PNG file";
        return {};
    }
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at < bytes.size();) {
        // A chunk takes at least 12 bytes: length, type and CRC of four each. Subtracting from
        // what is left, rather than adding to the length read, avoids overflow: with 20 bytes left
        // a length of 8 passes and 9 fails.
        if (bytes.size() - at < 12 || bytes.size() - at - 12 < Big32(&bytes[at])) {
            error = "a chunk runs past the end";
            return {};
        }
        uint32_t length = Big32(&bytes[at]);
        const uint8_t *type = &bytes[at + 4];
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from type.
        if (crc32(0, type, length + 4) != Big32(type + 4 + length)) {
            error = "bad CRC in " + std::string(type, type + 4);
            return {};
        }
        chunks.push_back({std::string(type, type + 4),
                          std::vector<uint8_t>(type + 4, type + 4 + length)});
        at += 12 + length;
    }
    return chunks;
}

// PNG's filter types 0..4 undone on rows of width bytes (one byte a pixel).
static bool Unfilter(std::vector<uint8_t> &raw, uint32_t width, uint32_t height,
                     std::vector<uint8_t> &pixels)
{
    // Each stored row has a filter byte ahead of its pixels, so a 3 x 2 frame needs 4 x 2 = 8
    // bytes.
    if (raw.size() != size_t(width + 1) * height)
        return false;
    pixels.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; y++) {
        uint8_t filter = raw[size_t(y) * (width + 1)];
        const uint8_t *in = &raw[size_t(y) * (width + 1) + 1];
        uint8_t *row = &pixels[size_t(y) * width];
        // The row above is read from pixels, not raw: filters predict from finished values, so
        // rows go top to bottom.
        const uint8_t *up = y > 0 ? row - width : nullptr;
        for (uint32_t x = 0; x < width; x++) {
            // Left, above and above left; neighbours outside the frame count as 0.
            int a = x > 0 ? row[x - 1] : 0, b = up ? up[x] : 0, c = x > 0 && up ? up[x - 1] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Ties go to a, then b, then c. With a 10, b 20 and c 15, p is 15 and the distances
            // are 5, 5 and 0, so c is taken.
            int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            int predictor[5] = {0, a, b, (a + b) / 2, paeth};
            if (filter > 4)
                return false;
            // The sum wraps modulo 256, as PNG filters require: 250 + 10 gives 4.
            row[x] = uint8_t(in[x] + predictor[filter]);
        }
    }
    return true;
}

static bool Inflate(const std::vector<uint8_t> &packed, size_t expected, std::vector<uint8_t> &raw)
{
    // For 8 expected bytes the buffer holds 9; a longer stream fills it, and size 9 fails the
    // comparison below.
    raw.assign(expected + 1, 0); // one byte more: too much data shows as a wrong size
    uLongf size = uLongf(raw.size());
    int status = uncompress(raw.data(), &size, packed.data(), uLong(packed.size()));
    raw.resize(size);
    return (status == Z_OK || status == Z_BUF_ERROR) && size == expected;
}

// The alpha of palette entry i: 255 past the end of tRNS.
static uint8_t AlphaOf(const Apng &apng, uint8_t i)
{
    return i < apng.Alpha.size() ? apng.Alpha[i] : 255;
}

// The frame's pixels laid on the canvas by its blend op; opaque marks the canvas's pixels
// that a frame has covered. False where the frame asks what this reader does not compose.
static bool Blend(const Apng &apng, const ApngFrame &frame, const std::vector<uint8_t> &pixels,
                  std::vector<uint8_t> &canvas, std::vector<bool> &opaque)
{
    for (uint32_t y = 0; y < frame.Height; y++)
        for (uint32_t x = 0; x < frame.Width; x++) {
            uint8_t pixel = pixels[size_t(y) * frame.Width + x];
            // On a canvas 3 wide, the second pixel of a frame at (1, 1) lands at 1 x 3 + 1 + 1 =
            // 5.
            size_t at = size_t(frame.Y + y) * apng.Width + frame.X + x;
            uint8_t alpha = AlphaOf(apng, pixel);
            if (alpha != 0 && alpha != 255)
                return false;
            if (alpha == 0 && frame.Blend == 1)
                continue;
            canvas[at] = pixel;
            // Blend op source can lay a transparent entry over a covered pixel, which clears the
            // mark again and makes the check below fail.
            opaque[at] = alpha == 255;
        }
    return std::find(opaque.begin(), opaque.end(), false) == opaque.end();
}

// One frame's data (IDAT or fdAT, concatenated) drawn on the canvas.
static bool DrawFrame(Apng &apng, ApngFrame &frame, const std::vector<uint8_t> &packed,
                      std::vector<uint8_t> &canvas, std::vector<bool> &opaque)
{
    std::vector<uint8_t> raw, pixels;
    // The order matters: Blend indexes the canvas without checks of its own, so it runs only after
    // the area has been compared with it.
    if (!Inflate(packed, size_t(frame.Width + 1) * frame.Height, raw) ||
        !Unfilter(raw, frame.Width, frame.Height, pixels) || frame.Dispose != 0 ||
        frame.Blend > 1 || frame.X + frame.Width > apng.Width ||
        frame.Y + frame.Height > apng.Height || !Blend(apng, frame, pixels, canvas, opaque))
        return false;
    frame.Picture = canvas;
    return true;
}

// The caller must have checked that d holds 26 bytes; the sequence number in the first four is
// left to it.
static ApngFrame FrameControl(const std::vector<uint8_t> &d)
{
    ApngFrame frame;
    frame.Width = Big32(&d[4]), frame.Height = Big32(&d[8]);
    frame.X = Big32(&d[12]), frame.Y = Big32(&d[16]);
    frame.DelayNum = Big16(&d[20]), frame.DelayDen = Big16(&d[22]);
    frame.Dispose = d[24], frame.Blend = d[25];
    return frame;
}

// The chunks before the frames: IHDR, PLTE, tRNS, acTL; false for any other.
static bool ReadHeaderChunk(const PngChunk &chunk, Apng &apng)
{
    const std::vector<uint8_t> &d = chunk.Data;
    if (chunk.Type == "IHDR" && d.size() == 13) {
        apng.Width = Big32(&d[0]), apng.Height = Big32(&d[4]);
        apng.BitDepth = d[8], apng.ColourType = d[9];
    } else if (chunk.Type == "PLTE") {
        apng.Palette = d;
    } else if (chunk.Type == "tRNS") {
        apng.Alpha = d;
    } else if (chunk.Type == "acTL" && d.size() == 8) {
        apng.NumFrames = Big32(&d[0]), apng.NumPlays = Big32(&d[4]);
    } else {
        return false;
    }
    return true;
}

Apng ReadApng(const std::string &path)
{
    Apng apng;
    std::vector<PngChunk> chunks = ReadPngChunks(path, apng.Error);
    std::vector<uint8_t> canvas, packed;
    std::vector<bool> opaque; // the canvas starts transparent
    ApngFrame current;
    bool open = false;
    uint32_t sequence = 0;
    // Closes the frame being gathered, if there is one, and empties packed for the next. The
    // number in the message counts from 0, as it is taken before the frame is added.
    auto finish = [&]() {
        if (open && !DrawFrame(apng, current, packed, canvas, opaque))
            apng.Error = "frame " + std::to_string(apng.Frames.size()) + " cannot be drawn";
        if (open)
            apng.Frames.push_back(current);
        open = false;
        packed.clear();
    };
    for (const PngChunk &chunk : chunks) {
        const std::vector<uint8_t> &d = chunk.Data;
        if (ReadHeaderChunk(chunk, apng)) {
            // IHDR gives the canvas its size. The other header chunks clear it again, so they have
            // to come before the first frame is drawn.
            canvas.assign(size_t(apng.Width) * apng.Height, 0);
            opaque.assign(canvas.size(), false);
        } else if (chunk.Type == "fcTL" && d.size() == 26) {
            finish();
            // fcTL and fdAT share one counter, while IDAT carries no number: two frames run fcTL
            // 0, IDAT, fcTL 1, fdAT 2.
            if (Big32(&d[0]) != sequence++)
                apng.Error = "fcTL out of sequence";
            current = FrameControl(d);
            open = true;
        } else if (chunk.Type == "IDAT" && open && apng.Frames.empty()) {
            packed.insert(packed.end(), d.begin(), d.end());
        } else if (chunk.Type == "fdAT" && open && d.size() >= 4) {
            if (Big32(&d[0]) != sequence++)
                apng.Error = "fdAT out of sequence";
            // The four bytes of sequence number are not part of the zlib stream, which may be
            // split over several chunks.
            packed.insert(packed.end(), d.begin() + 4, d.end());
        } else if (chunk.Type == "IEND") {
            // No fcTL follows the last frame, so IEND has to close it.
            finish();
        }
        if (!apng.Error.empty())
            return apng;
    }
    if (apng.Frames.empty())
        apng.Error = "no frames";
    return apng;
}
