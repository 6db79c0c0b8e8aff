// P_L0_16x16 macroblocks with a residual: the levels at one quantiser and what a decoder
// makes of them (8.5.11, 8.5.12), checked against the tolerance, and their syntax
// (7.3.5, 7.3.5.3) with each block's nC (9.2.1).
#include <cstdlib>
#include <cstring>

#include "cavlc_tables.h"
#include "encoder.h"
#include "residual.h"
#include "syntax.h"

namespace h264 {

namespace {

bool AllZero(const int16_t residual[16])
{
    int16_t any = 0;
    for (int i = 0; i < 16; i++)
        any |= residual[i];
    return any == 0;
}

uint8_t Clip(int value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// nC: the mean of the TotalCoeff of the blocks left of and above block (bx, by) of a
// side x side grid, the one there is, or 0. left and above are the neighbouring macroblocks'
// grids, null where there is none.
int Nc(const uint8_t *here, const uint8_t *left, const uint8_t *above, int side, int bx,
       int by)
{
    int a = bx > 0 ? here[by * side + bx - 1] : left ? left[by * side + side - 1] : -1;
    int b = by > 0 ? here[(by - 1) * side + bx] : above ? above[(side - 1) * side + bx] : -1;
    if (a >= 0 && b >= 0)
        return (a + b + 1) >> 1;
    return a >= 0 ? a : b >= 0 ? b : 0;
}

} // namespace

int Encoder::LumaNc(int mbX, int mbY, int bx, int by) const
{
    return Nc(Totals(mbX, mbY).Luma, mbX > 0 ? Totals(mbX - 1, mbY).Luma : nullptr,
              mbY > 0 ? Totals(mbX, mbY - 1).Luma : nullptr, 4, bx, by);
}

int Encoder::ChromaNc(int mbX, int mbY, int component, int bx, int by) const
{
    return Nc(Totals(mbX, mbY).Chroma[component],
              mbX > 0 ? Totals(mbX - 1, mbY).Chroma[component] : nullptr,
              mbY > 0 ? Totals(mbX, mbY - 1).Chroma[component] : nullptr, 2, bx, by);
}

// Luma 4x4 block (bx, by) against its prediction from the last picture at r.Qp: its levels,
// its part of the coded block pattern and its decoded samples. False when a level is past
// what CAVLC carries or a sample decodes beyond the tolerance.
bool Encoder::TryLumaBlock(int mbX, int mbY, int bx, int by, const Samples &pred,
                           Residual &r) const
{
    int x0 = 16 * mbX + 4 * bx, y0 = 16 * mbY + 4 * by;
    const uint8_t *predicted = &pred[0][4 * by * 16 + 4 * bx];
    uint8_t *decoded = &r.Decoded[0][4 * by * 16 + 4 * bx];
    int16_t residual[16], levels[16];
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            residual[y * 4 + x] = int16_t(*Current[0].At(x0 + x, y0 + y) - predicted[y * 16 + x]);
    int16_t *coded = r.Luma[by * 4 + bx];
    if (AllZero(residual)) { // unchanged here: nothing to code, nothing to check
        std::memset(coded, 0, 16 * sizeof coded[0]);
        for (int y = 0; y < 4; y++)
            std::memcpy(decoded + y * 16, predicted + y * 16, 4);
        return true;
    }
    int32_t coefficients[16];
    ForwardTransform(residual, coefficients);
    int nonZero = Quantise(coefficients, r.Qp, false, levels);
    bool fits = true;
    for (int k = 0; k < 16; k++) {
        coded[k] = levels[ZigZag[k]];
        fits = fits && std::abs(coded[k]) <= MaxLevel;
    }
    int16_t back[16] = {};
    if (nonZero != 0) {
        r.Cbp |= 1 << ((by / 2) * 2 + bx / 2);
        Reconstruct(levels, r.Qp, nullptr, back);
    }
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            uint8_t value = Clip(predicted[y * 16 + x] + back[y * 4 + x]);
            decoded[y * 16 + x] = value;
            int error = value - *Current[0].At(x0 + x, y0 + y);
            fits = fits && std::abs(error) <= Given.LumaTolerance;
        }
    return fits;
}

// Chroma component c (0: Cb, 1: Cr) at r.Qp (chroma's quantiser equals luma's below 30):
// the four blocks' DC values through the 2x2 transform, the rest of each block on its own.
bool Encoder::TryChromaLevels(int mbX, int mbY, int c, const Samples &pred, Residual &r,
                              bool &anyAc, bool &anyDc) const
{
    bool fits = true;
    int32_t dc[4];
    for (int b = 0; b < 4; b++) {
        int x0 = 8 * mbX + 4 * (b & 1), y0 = 8 * mbY + 4 * (b >> 1);
        const uint8_t *predicted = &pred[c + 1][4 * (b >> 1) * 8 + 4 * (b & 1)];
        int16_t residual[16];
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                residual[y * 4 + x] =
                    int16_t(*Current[c + 1].At(x0 + x, y0 + y) - predicted[y * 8 + x]);
        int32_t coefficients[16];
        ForwardTransform(residual, coefficients);
        dc[b] = coefficients[0];
        int16_t *raster = r.ChromaAcRaster[c][b];
        anyAc = Quantise(coefficients, r.Qp, true, raster) != 0 || anyAc;
        for (int k = 1; k < 16; k++) {
            r.ChromaAc[c][b][k - 1] = raster[ZigZag[k]];
            fits = fits && std::abs(raster[ZigZag[k]]) <= MaxLevel;
        }
    }
    anyDc = QuantiseChromaDc(dc, r.Qp, r.ChromaDc[c]) != 0 || anyDc;
    for (int16_t level : r.ChromaDc[c])
        fits = fits && std::abs(level) <= MaxLevel;
    return fits;
}

// What a decoder makes of component c with the levels that the coded block pattern sends.
bool Encoder::TryChromaDecoded(int mbX, int mbY, int c, const Samples &pred, Residual &r) const
{
    int chroma = r.Cbp >> 4;
    int32_t dc[4] = {};
    if (chroma > 0)
        ReconstructChromaDc(r.ChromaDc[c], r.Qp, dc);
    bool fits = true;
    for (int b = 0; b < 4; b++) {
        int16_t none[16] = {}, back[16];
        Reconstruct(chroma == 2 ? r.ChromaAcRaster[c][b] : none, r.Qp, &dc[b], back);
        int x0 = 8 * mbX + 4 * (b & 1), y0 = 8 * mbY + 4 * (b >> 1);
        int at = 4 * (b >> 1) * 8 + 4 * (b & 1);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                uint8_t value = Clip(pred[c + 1][at + y * 8 + x] + back[y * 4 + x]);
                r.Decoded[c + 1][at + y * 8 + x] = value;
                int error = value - *Current[c + 1].At(x0 + x, y0 + y);
                fits = fits && std::abs(error) <= Given.ChromaTolerance;
            }
    }
    return fits;
}

// The macroblock against pred at qp; true when every sample decodes within the tolerance.
bool Encoder::TryResidual(int mbX, int mbY, int qp, const Samples &pred, Residual &r) const
{
    r.Qp = qp;
    r.Cbp = 0;
    for (int by = 0; by < 4; by++)
        for (int bx = 0; bx < 4; bx++)
            if (!TryLumaBlock(mbX, mbY, bx, by, pred, r))
                return false;
    bool anyAc = false, anyDc = false;
    for (int c = 0; c < 2; c++)
        if (!TryChromaLevels(mbX, mbY, c, pred, r, anyAc, anyDc))
            return false;
    r.Cbp |= (anyAc ? 2 : anyDc ? 1 : 0) << 4;
    return TryChromaDecoded(mbX, mbY, 0, pred, r) && TryChromaDecoded(mbX, mbY, 1, pred, r);
}

// residual_luma: the 4x4 blocks of each 8x8 whose coded_block_pattern bit is set, in the
// order of 6.4.3.
void Encoder::WriteLumaBlocks(BitWriter &out, int mbX, int mbY, const Residual &r)
{
    BlockTotals &totals = Totals(mbX, mbY);
    for (int i8 = 0; i8 < 4; i8++)
        for (int i4 = 0; i4 < 4; i4++) {
            int bx = (i8 & 1) * 2 + (i4 & 1), by = (i8 >> 1) * 2 + (i4 >> 1);
            totals.Luma[by * 4 + bx] =
                (r.Cbp >> i8 & 1)
                    ? uint8_t(WriteBlock(out, r.Luma[by * 4 + bx], 16, LumaNc(mbX, mbY, bx, by)))
                    : 0;
        }
}

// The chroma DC blocks when the pattern says 1 or 2, then the AC blocks when it says 2.
void Encoder::WriteChromaBlocks(BitWriter &out, int mbX, int mbY, const Residual &r)
{
    int chroma = r.Cbp >> 4;
    if (chroma > 0)
        for (int c = 0; c < 2; c++)
            WriteBlock(out, r.ChromaDc[c], 4, -1);
    BlockTotals &totals = Totals(mbX, mbY);
    for (int c = 0; c < 2; c++)
        for (int b = 0; b < 4; b++)
            totals.Chroma[c][b] =
                chroma == 2 ? uint8_t(WriteBlock(out, r.ChromaAc[c][b], 15,
                                                 ChromaNc(mbX, mbY, c, b & 1, b >> 1)))
                            : 0;
}

// macroblock_layer of a P_L0_16x16 with reference 0 (the only one): the motion vector's
// difference from its prediction, the coded block pattern, the quantiser's change and the
// blocks. The decoded samples become the macroblock's.
void Encoder::WriteResidual(BitWriter &out, int mbX, int mbY, const Motion &m,
                            const Residual &r)
{
    Motion predicted = Vectors.Predicted(mbX, mbY);
    out.Unsigned(uint32_t(InterMbType::L0_16x16));
    out.Signed(m.X - predicted.X); // mvd_l0
    out.Signed(m.Y - predicted.Y);
    out.Unsigned(InterCbpCodeNumber(r.Cbp));
    if (r.Cbp != 0) {
        out.Signed(r.Qp - LastQp); // mb_qp_delta
        LastQp = r.Qp;
    }
    WriteLumaBlocks(out, mbX, mbY, r);
    WriteChromaBlocks(out, mbX, mbY, r);
    Keep(mbX, mbY, r.Decoded);
    Vectors.Set(mbX, mbY, m);
    Tally.Residual++;
    Tally.Moved += m.Moves();
}

} // namespace h264
