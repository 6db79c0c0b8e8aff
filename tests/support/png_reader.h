// A PNG file read back with libpng, as it is stored: header fields, palette and raw samples.
#ifndef TESTS_SUPPORT_PNG_READER_H
#define TESTS_SUPPORT_PNG_READER_H

#include <stdint.h>

#include <string>
#include <vector>

struct PngColour {
    int Red, Green, Blue;
    bool operator==(const PngColour &) const = default;
};

struct PngFile {
    std::string Error; // empty when the file was read
    uint32_t Width = 0, Height = 0;
    int ColourType = -1, BitDepth = 0;
    std::vector<PngColour> Palette;
    std::vector<uint8_t> Samples; // rows top first, as stored (for a palette: the indices)
};

PngFile ReadPng(const std::string &path);

#endif
