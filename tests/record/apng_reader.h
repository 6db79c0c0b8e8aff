// An animated PNG read back with zlib alone, independent of the writer: chunks, frames, delays.
#ifndef TESTS_RECORD_APNG_READER_H
#define TESTS_RECORD_APNG_READER_H

#include <stdint.h>

#include <string>
#include <vector>

struct PngChunk {
    std::string Type;
    std::vector<uint8_t> Data;
};

// The chunks of a PNG file in order, each CRC checked; empty with error when it is not one.
std::vector<PngChunk> ReadPngChunks(const std::string &path, std::string &error);

struct ApngFrame {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0; // the area it stores
    uint16_t DelayNum = 0, DelayDen = 0;
    uint8_t Dispose = 0, Blend = 0;
    std::vector<uint8_t> Picture; // the whole canvas once this frame is drawn on it
};

struct Apng {
    std::string Error; // empty when the file was read
    uint32_t Width = 0, Height = 0;
    int BitDepth = 0, ColourType = -1;
    std::vector<uint8_t> Palette; // PLTE as stored: red, green, blue per entry
    std::vector<uint8_t> Alpha;   // tRNS as stored: the alpha of the first entries
    uint32_t NumFrames = 0, NumPlays = 0; // acTL
    std::vector<ApngFrame> Frames;
};

// Read an 8-bit paletted animated PNG whose first frame is its default image, and compose
// every frame on the canvas as a browser does: dispose op none; blend op source (the frame's
// pixels replace the canvas's) or over (a pixel whose palette entry has alpha 0 leaves the
// canvas as it was, one of alpha 255 replaces it). A frame that holds an entry of another
// alpha, or that leaves a pixel of the canvas transparent, is an error: the picture would not
// be a palette's colour.
Apng ReadApng(const std::string &path);

#endif
