// DOSBox's screenshots: 320 x 200 8-bit paletted PNGs whose indices are the VideoRam bytes.
#ifndef TESTS_DOS_INDEXED_PNG_H
#define TESTS_DOS_INDEXED_PNG_H

#include <stdint.h>

#include <string>
#include <vector>

struct IndexedPicture {
    std::string Error;            // empty when the file is a paletted 8-bit PNG
    int Width = 0, Height = 0;
    std::vector<uint8_t> Indices; // rows top first: each pixel's palette index
};

IndexedPicture ReadIndexedPng(const std::string &path);

#endif
