// A paletted picture's rows as PNG stores them, deflated.
#ifndef TOOLS_CAPTURE_PNG_ROWS_H
#define TOOLS_CAPTURE_PNG_ROWS_H

#include <stdint.h>

#include <zlib.h>

#include <vector>

namespace capture {

class PngRows {
  public:
    PngRows();
    ~PngRows();
    PngRows(const PngRows &) = delete;
    PngRows &operator=(const PngRows &) = delete;

    // Starts a picture.
    void Begin() { Used = 0; }
    // The next row's width bytes, to be filled in by the caller: filter type 0 (None) is
    // there before them.
    uint8_t *Add(uint32_t width);
    // The rows so far as one zlib stream, appended to out.
    void Finish(std::vector<uint8_t> &out);

  private:
    z_stream Zlib{};
    std::vector<uint8_t> Rows; // every row so far as stored: the first Used bytes
    size_t Used = 0;
};

} // namespace capture

#endif
