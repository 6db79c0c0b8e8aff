/*
 * Gathers fields in Pending and moves whole bytes to Out through Spill, which leaves at most seven
 * bits behind. The free functions wrap a finished payload: Escaped guards its bytes, NalUnit adds
 * the header and AppendNal the length.
 */
#include "bit_writer.h"

namespace h264 {

void BitWriter::Spill()
{
    while (Fill >= 8) {
        Fill -= 8;
        Out.push_back(uint8_t(Pending >> Fill));
    }
    Pending &= (uint64_t(1) << Fill) - 1;
}

void BitWriter::Unsigned(uint32_t value)
{
    // For value 4, code is 101 in binary and length is 2, so the bits are 00101.
    uint64_t code = uint64_t(value) + 1;
    int length = 0;
    while ((code >> length) > 1)
        length++;
    // length zeros, then code in length + 1 bits
    Put(0, length);
    // Only value 0xffffffff comes here: its code, 2^32, takes 33 bits, more than one Put accepts.
    if (length >= 32) {
        Put(uint32_t(code >> 32), length + 1 - 32);
        Put(uint32_t(code), 32);
    } else {
        Put(uint32_t(code), length + 1);
    }
}

void BitWriter::Signed(int32_t value)
{
    Unsigned(value > 0 ? uint32_t(2 * int64_t(value) - 1) : uint32_t(-2 * int64_t(value)));
}

void BitWriter::AlignWithZeros()
{
    // Out holds whole bytes only, so Fill % 8 is the position within the current byte.
    if (Fill % 8 != 0)
        Put(0, 8 - Fill % 8);
}

void BitWriter::Trailing()
{
    Bit(true);
    AlignWithZeros();
}

const std::vector<uint8_t> &BitWriter::Bytes()
{
    Spill();
    // This refers to Out itself, so later writes or Clear change what the caller sees.
    return Out;
}

void BitWriter::Clear()
{
    Out.clear();
    Pending = 0;
    Fill = 0;
}

std::vector<uint8_t> Escaped(const std::vector<uint8_t> &rbsp)
{
    std::vector<uint8_t> out;
    out.reserve(rbsp.size() + rbsp.size() / 64 + 4);
    int zeros = 0;
    for (uint8_t byte : rbsp) {
        if (zeros == 2 && byte <= 3) {
            out.push_back(3);
            // The count restarts after an inserted 3: 00 00 00 00 becomes 00 00 03 00 00.
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<uint8_t> NalUnit(NalRefIdc refIdc, NalUnitType type, const std::vector<uint8_t> &rbsp)
{
    std::vector<uint8_t> unit = {uint8_t(uint8_t(refIdc) << 5 | uint8_t(type))};
    std::vector<uint8_t> payload = Escaped(rbsp);
    unit.insert(unit.end(), payload.begin(), payload.end());
    return unit;
}

void AppendNal(std::vector<uint8_t> &out, NalRefIdc refIdc, NalUnitType type,
               const std::vector<uint8_t> &rbsp)
{
    std::vector<uint8_t> unit = NalUnit(refIdc, type, rbsp);
    // Counts the header and the inserted bytes, but not these four.
    uint32_t length = uint32_t(unit.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(length >> shift));
    out.insert(out.end(), unit.begin(), unit.end());
}

} // namespace h264
