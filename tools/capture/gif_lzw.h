// GIF's variable-length LZW, written as an image's data sub-blocks.
#ifndef TOOLS_CAPTURE_GIF_LZW_H
#define TOOLS_CAPTURE_GIF_LZW_H

#include <stdint.h>

#include <vector>

namespace capture {

class GifLzw {
  public:
    // Starts an image whose pixels are below 2^bits (bits at least 2: GIF's least code size).
    void Begin(int bits);
    // The image's next pixels, in raster order.
    void Add(const uint8_t *pixels, uint32_t count);
    // The codes so far, ended, as sub-blocks of at most 255 bytes, each after its length
    // (without the code size before them or the empty block after them).
    const std::vector<uint8_t> &Finish();

  private:
    static constexpr int MaxCodes = 4096; // GIF's codes are at most 12 bits
    void Put(uint32_t code);
    void Clear();
    void Forget();

    int bits_ = 0, codeBits_ = 0;
    uint32_t clear_ = 0, next_ = 0, prefix_ = 0;
    bool started_ = false;         // prefix_ holds the string being matched
    std::vector<uint16_t> child_;  // per code and pixel: the code of that string, 0 for none
    std::vector<uint8_t> bytes_;   // the packed codes
    uint32_t pending_ = 0;         // bits not yet a whole byte, pendingBits_ of them
    int pendingBits_ = 0;
    std::vector<uint8_t> blocks_;
};

} // namespace capture

#endif
