// Intra macroblocks: I_16x16 with DC prediction and no residual where that gives a flat
// macroblock exactly (8.3.3.3, 8.3.4.1..3), and I_PCM (7.3.5, 8.3.5) for everything else.
#include <cstring>

#include "encoder.h"
#include "residual.h"
#include "syntax.h"

namespace h264 {

// Whether each plane of the macroblock holds one value.
bool Encoder::Flat(int mbX, int mbY) const
{
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        uint8_t value = *Current[p].At(size * mbX, size * mbY);
        for (int y = 0; y < size; y++) {
            const uint8_t *row = Current[p].At(size * mbX, size * mbY + y);
            for (int x = 0; x < size; x++)
                if (row[x] != value)
                    return false;
        }
    }
    return true;
}

// The DC prediction of the block at (bx, by) of the macroblock's plane from the decoded
// samples above it and left of it: the whole luma block (8.3.3.3), or one of the four 4x4
// chroma blocks, whose off-diagonal ones prefer one side (8.3.4.1..3). 128 with neither side.
int Encoder::DcPrediction(int plane, int mbX, int mbY, int bx, int by) const
{
    int size = plane == 0 ? 16 : 8, step = plane == 0 ? 16 : 4, shift = plane == 0 ? 4 : 2;
    const Plane &decoded = Reconstructed[plane];
    int x0 = size * mbX, y0 = size * mbY;
    bool useTop = mbY > 0, useLeft = mbX > 0;
    int sumTop = 0, sumLeft = 0;
    for (int i = 0; i < step; i++) {
        if (useTop)
            sumTop += *decoded.At(x0 + bx + i, y0 - 1);
        if (useLeft)
            sumLeft += *decoded.At(x0 - 1, y0 + by + i);
    }
    if (plane != 0 && bx != by) {
        bool preferTop = bx > 0;
        if (preferTop ? useTop : useLeft)
            useTop = preferTop, useLeft = !preferTop;
    }
    if (useTop && useLeft)
        return (sumTop + sumLeft + (1 << shift)) >> (shift + 1);
    if (useTop)
        return (sumTop + (1 << (shift - 1))) >> shift;
    if (useLeft)
        return (sumLeft + (1 << (shift - 1))) >> shift;
    return 128;
}

// Whether I_16x16 DC prediction with no residual gives the macroblock exactly.
bool Encoder::FlatAndPredicted(int mbX, int mbY) const
{
    if (!Flat(mbX, mbY))
        return false;
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8, step = p == 0 ? 16 : 4;
        uint8_t value = *Current[p].At(size * mbX, size * mbY);
        for (int by = 0; by < size; by += step)
            for (int bx = 0; bx < size; bx += step)
                if (DcPrediction(p, mbX, mbY, bx, by) != value)
                    return false;
    }
    return true;
}

void Encoder::WritePredicted(BitWriter &out, int mbX, int mbY, bool intraSlice)
{
    Touched.push_back(mbY * MbWidth + mbX);
    Vectors.Set(mbX, mbY, Motion{});
    Tally.Predicted++;
    out.Unsigned(uint32_t(IntraMbType::I16x16DcNoResidual) +
                 (intraSlice ? 0 : IntraMbTypeOffsetInP));
    out.Unsigned(uint32_t(IntraChromaPredMode::Dc));
    out.Signed(0); // mb_qp_delta
    int16_t none[16] = {};
    WriteBlock(out, none, 16, LumaNc(mbX, mbY, 0, 0)); // Intra16x16DCLevel: no levels
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        uint8_t value = *Current[p].At(size * mbX, size * mbY);
        for (int y = 0; y < size; y++)
            std::memset(Reconstructed[p].At(size * mbX, size * mbY + y), value, size_t(size));
    }
}

// pcm_sample_luma and pcm_sample_chroma after zero bits to the byte boundary. Every block
// counts 16 coefficients for its neighbours' nC (9.2.1).
void Encoder::WriteRaw(BitWriter &out, int mbX, int mbY, bool intraSlice)
{
    Touched.push_back(mbY * MbWidth + mbX);
    Vectors.Set(mbX, mbY, Motion{});
    Tally.Raw++;
    out.Unsigned(uint32_t(IntraMbType::Pcm) + (intraSlice ? 0 : IntraMbTypeOffsetInP));
    out.AlignWithZeros(); // pcm_alignment_zero_bit
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++) {
            const uint8_t *row = Current[p].At(size * mbX, size * mbY + y);
            for (int x = 0; x < size; x++)
                out.Byte(row[x]);
            std::memcpy(Reconstructed[p].At(size * mbX, size * mbY + y), row, size_t(size));
        }
    }
    std::memset(&Totals(mbX, mbY), 16, sizeof(BlockTotals));
}

} // namespace h264
