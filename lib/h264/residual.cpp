/*
 * Turns a 4x4 block of prediction error into quantised levels, rebuilds from them the error a
 * decoder would see, and writes levels as variable-length codes. ForwardTransform feeds Quantise
 * and Reconstruct reverses both, all in raster order, while WriteBlock expects levels already put
 * in scan order by its caller. Chroma DC takes a detour: QuantiseChromaDc and ReconstructChromaDc
 * handle the four DC values, and the result enters Reconstruct through its dc pointer. No state
 * outlives a call except the bits written.
 */
#include "residual.h"

#include <cstdlib>

#include "cavlc_tables.h"

namespace h264 {

const uint8_t ZigZag[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};

namespace {

// Quantiser multipliers and the decoder's scale factors by qp % 6, for coefficient positions
// of class 0 ((0,0) (0,2) (2,0) (2,2)), 1 ((1,1) (1,3) (3,1) (3,3)) and 2 (the rest).
const int32_t Multiplier[6][3] = {{13107, 5243, 8066}, {11916, 4660, 7490},
                                  {10082, 4194, 6554}, {9362, 3647, 5825},
                                  {8192, 3355, 5243},  {7282, 2893, 4559}};
// Together the two tables undo the transform's gain. For class 0, 13107 * 10 is about 2^17, so a
// DC gain of 16 times 2^17 cancels the shifts of 15 and 6.
const int32_t Scale[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16},
                             {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};

// The class of each raster position.
const uint8_t PositionClass[16] = {0, 2, 0, 2, 2, 1, 2, 1, 0, 2, 0, 2, 2, 1, 2, 1};

// |c| * multiplier / 2^shift rounded to nearest, with c's sign. |c| < 2^15 and multiplier
// < 2^14 keep the product within 32 bits.
int16_t RoundedQuotient(int32_t c, int32_t multiplier, int shift)
{
    // Rounding works on the magnitude, so c and -c give opposite levels; shifting a negative value
    // directly would round it towards minus infinity.
    int32_t level = int32_t((uint32_t(c < 0 ? -c : c) * uint32_t(multiplier) +
                             (uint32_t(1) << (shift - 1))) >> shift);
    return int16_t(c < 0 ? -level : level);
}

// One dimension of the inverse transform (8-338 .. 8-345) on a[0], a[step], ...
void Inverse4(int32_t *a, int step)
{
    int32_t d0 = a[0], d1 = a[step], d2 = a[2 * step], d3 = a[3 * step];
    // The halvings drop a bit, so this must stay bit-exact with the decoder.
    int32_t e0 = d0 + d2, e1 = d0 - d2, e2 = (d1 >> 1) - d3, e3 = d1 + (d3 >> 1);
    a[0] = e0 + e3;
    a[step] = e1 + e2;
    a[2 * step] = e1 - e2;
    a[3 * step] = e0 - e3;
}

void Forward4(const int32_t *in, int inStep, int32_t *out, int outStep)
{
    int32_t s03 = in[0] + in[3 * inStep], d03 = in[0] - in[3 * inStep];
    int32_t s12 = in[inStep] + in[2 * inStep], d12 = in[inStep] - in[2 * inStep];
    out[0] = s03 + s12;
    out[outStep] = 2 * d03 + d12;
    out[2 * outStep] = s03 - s12;
    out[3 * outStep] = d03 - 2 * d12;
}

void PutCode(BitWriter &out, Code code)
{
    out.Put(code.Bits, code.Length);
}

// level_prefix and level_suffix of one level (9.2.2.1, read backwards).
void WriteLevel(BitWriter &out, int level, int &suffixLength, bool firstAfterOnes)
{
    int magnitude = std::abs(level);
    // Signs interleave: 1, -1, 2, -2 become 0, 1, 2, 3.
    int levelCode = level > 0 ? 2 * level - 2 : -2 * level - 1;
    // With fewer than three trailing ones, the next level cannot be 1 or -1, so codes 0 and 1 are
    // free and the rest move down by two.
    if (firstAfterOnes)
        levelCode -= 2;
    if (suffixLength == 0) {
        if (levelCode < 14) {
            out.Put(1, levelCode + 1);
        } else if (levelCode < 30) {
            out.Put(1, 15);
            out.Put(uint32_t(levelCode - 14), 4);
        } else {
            // Twelve bits end at code 30 + 4095 = 4125, which is level -2063: the origin of
            // MaxLevel.
            out.Put(1, 16);
            out.Put(uint32_t(levelCode - 30), 12);
        }
    } else if (levelCode < (15 << suffixLength)) {
        out.Put(1, (levelCode >> suffixLength) + 1);
        out.Put(uint32_t(levelCode), suffixLength);
    } else {
        out.Put(1, 16);
        out.Put(uint32_t(levelCode - (15 << suffixLength)), 12);
    }
    if (suffixLength == 0)
        suffixLength = 1;
    // A first level of 4 takes the length from 0 through 1 to 2 in one call, since 4 > 3.
    if (magnitude > (3 << (suffixLength - 1)) && suffixLength < 6)
        suffixLength++;
}

} // namespace

void ForwardTransform(const int16_t residual[16], int32_t coefficients[16])
{
    int32_t in[16], rows[16];
    for (int i = 0; i < 16; i++)
        in[i] = residual[i];
    for (int y = 0; y < 4; y++)
        Forward4(in + 4 * y, 1, rows + 4 * y, 1);
    for (int x = 0; x < 4; x++)
        Forward4(rows + x, 4, coefficients + x, 4);
}

int Quantise(const int32_t coefficients[16], int qp, bool skipDc, int16_t levels[16])
{
    // A flat residual of 10 has DC 160; at qp 12 that gives (160 * 13107 + 65536) >> 17 = 16.
    int shift = 15 + qp / 6, nonZero = 0;
    for (int i = 0; i < 16; i++) {
        if (skipDc && i == 0) {
            levels[0] = 0;
            continue;
        }
        levels[i] = RoundedQuotient(coefficients[i], Multiplier[qp % 6][PositionClass[i]], shift);
        nonZero += levels[i] != 0;
    }
    return nonZero;
}

void Reconstruct(const int16_t levels[16], int qp, const int32_t *dc, int16_t residual[16])
{
    int32_t d[16];
    for (int i = 0; i < 16; i++)
        d[i] = (int32_t(levels[i]) * Scale[qp % 6][PositionClass[i]]) * (1 << (qp / 6));
    // The value replaces levels[0] entirely and must not be scaled again.
    if (dc != nullptr)
        d[0] = *dc;
    // Rows go before columns because the halvings make the order visible in the result.
    for (int y = 0; y < 4; y++)
        Inverse4(d + 4 * y, 1);
    for (int x = 0; x < 4; x++)
        Inverse4(d + x, 4);
    for (int i = 0; i < 16; i++)
        residual[i] = int16_t((d[i] + 32) >> 6);
}

int QuantiseChromaDc(const int32_t dc[4], int qp, int16_t levels[4])
{
    // f = [1 1; 1 -1] c [1 1; 1 -1]
    int32_t f[4] = {dc[0] + dc[1] + dc[2] + dc[3], dc[0] - dc[1] + dc[2] - dc[3],
                    dc[0] + dc[1] - dc[2] - dc[3], dc[0] - dc[1] - dc[2] + dc[3]};
    // One more bit than in Quantise, because the 2x2 transform adds a gain of two.
    int shift = 16 + qp / 6, nonZero = 0;
    for (int i = 0; i < 4; i++) {
        levels[i] = RoundedQuotient(f[i], Multiplier[qp % 6][0], shift);
        nonZero += levels[i] != 0;
    }
    return nonZero;
}

// Four DC coefficients of 160 at qp 12 quantise to a single level 32, which returns here as 32 *
// 16 * 10 * 4 >> 5 = 640 for each block.
void ReconstructChromaDc(const int16_t levels[4], int qp, int32_t dc[4])
{
    int32_t c[4] = {levels[0], levels[1], levels[2], levels[3]};
    int32_t f[4] = {c[0] + c[1] + c[2] + c[3], c[0] - c[1] + c[2] - c[3],
                    c[0] + c[1] - c[2] - c[3], c[0] - c[1] - c[2] + c[3]};
    // dcC = ((f * LevelScale4x4(qp % 6, 0, 0)) << (qp / 6)) >> 5, LevelScale4x4 = 16 * Scale
    for (int i = 0; i < 4; i++)
        dc[i] = ((f[i] * 16 * Scale[qp % 6][0]) * (1 << (qp / 6))) >> 5;
}

int WriteBlock(BitWriter &out, const int16_t *levels, int count, int nC)
{
    int nonZero[16], total = 0;
    for (int i = 0; i < count; i++)
        if (levels[i] != 0)
            nonZero[total++] = i;
    int trailingOnes = 0;
    // Zeros between the ones do not end the run, as only nonzero levels are visited.
    for (int k = total - 1; k >= 0 && trailingOnes < 3 && std::abs(levels[nonZero[k]]) == 1; k--)
        trailingOnes++;
    PutCode(out, CoeffToken(nC, total, trailingOnes));
    if (total == 0)
        return 0;
    // Trailing ones' signs, then the other levels, from the highest frequency down.
    for (int k = total - 1; k >= total - trailingOnes; k--)
        out.Bit(levels[nonZero[k]] < 0);
    int suffixLength = total > 10 && trailingOnes < 3 ? 1 : 0;
    for (int k = total - 1 - trailingOnes; k >= 0; k--)
        WriteLevel(out, levels[nonZero[k]], suffixLength,
                   k == total - 1 - trailingOnes && trailingOnes < 3);
    // Levels 0, 3, 0, 1, -1 have total 3 and last position 4, so zeros is 2. A full block has none
    // and sends no count.
    int zeros = nonZero[total - 1] + 1 - total;
    if (total < count)
        PutCode(out, nC < 0 ? TotalZerosChromaDc(total, zeros) : TotalZeros(total, zeros));
    // The lowest level's run is never sent: the decoder gives it whatever zeros remain.
    for (int k = total - 1; k > 0 && zeros > 0; k--) {
        int run = nonZero[k] - nonZero[k - 1] - 1;
        PutCode(out, RunBefore(zeros, run));
        zeros -= run;
    }
    return total;
}

} // namespace h264
