// H.264's bit strings: fixed-width and Exp-Golomb fields, most significant bit first, and the
// NAL units that carry them.
#ifndef LIB_H264_BIT_WRITER_H
#define LIB_H264_BIT_WRITER_H

#include <stdint.h>

#include <vector>

#include "syntax.h"

namespace h264 {

class BitWriter {
  public:
    // The low `bits` bits of value (bits <= 32).
    void Put(uint32_t value, int bits)
    {
        if (bits == 0)
            return;
        uint64_t masked = value & (uint64_t(0xffffffff) >> (32 - bits));
        Pending = Pending << bits | masked;
        Fill += bits;
        if (Fill >= 32)
            Spill();
    }
    void Bit(bool set) { Put(set ? 1 : 0, 1); }
    // ue(v): unsigned Exp-Golomb.
    void Unsigned(uint32_t value);
    // se(v): 0, 1, -1, 2, -2 ... as ue 0, 1, 2, 3, 4 ...
    void Signed(int32_t value);
    // Zero bits up to the next byte boundary.
    void AlignWithZeros();
    // rbsp_trailing_bits: a one, then zeros to the byte boundary.
    void Trailing();
    void Byte(uint8_t value) { Put(value, 8); }
    // The bytes written so far; call at a byte boundary (after Trailing).
    const std::vector<uint8_t> &Bytes();
    void Clear();

  private:
    void Spill(); // moves whole bytes of Pending to Out while 32 or more wait

    std::vector<uint8_t> Out;
    uint64_t Pending = 0; // bits not yet in Out, right-aligned
    int Fill = 0;         // how many
};

// One NAL unit (7.3.1): the one-byte header and the payload with emulation prevention
// (00 00 0x, x <= 3, becomes 00 00 03 0x).
std::vector<uint8_t> NalUnit(NalRefIdc refIdc, NalUnitType type, const std::vector<uint8_t> &rbsp);
// Appends one NAL unit to out after its four-byte big-endian length, the form MP4 samples hold.
void AppendNal(std::vector<uint8_t> &out, NalRefIdc refIdc, NalUnitType type,
               const std::vector<uint8_t> &rbsp);

// The payload alone with emulation prevention, as AppendNal writes it after the header.
std::vector<uint8_t> Escaped(const std::vector<uint8_t> &rbsp);

} // namespace h264

#endif
