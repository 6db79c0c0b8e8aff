#include "encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cavlc_tables.h"
#include "residual.h"

namespace h264 {

namespace {

// mb_type numbers (tables 7-11 and 7-13): in a P slice the intra types follow the five inter.
constexpr uint32_t PredictedDcType = 3; // I_16x16_2_0_0: DC prediction, no coded residual
constexpr uint32_t RawType = 25;        // I_PCM
constexpr uint32_t IntraInP = 5;

constexpr int IdrSlice = 7, PSlice = 5; // slice_type: every slice of the picture is of it
constexpr int Log2MaxFrameNum = 4;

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

// The lowest level whose limits hold the picture size and macroblock rate (table A-1).
int LevelFor(uint32_t macroblocks, uint32_t mbWidth, uint32_t mbHeight, double perSecond)
{
    struct Limit {
        int Level;
        double MacroblocksPerSecond;
        uint32_t FrameMacroblocks;
    };
    static const Limit Limits[] = {
        {30, 40500, 1620},    {31, 108000, 3600},   {32, 216000, 5120},   {40, 245760, 8192},
        {42, 522240, 8704},   {50, 589824, 22080},  {51, 983040, 36864},  {52, 2073600, 36864},
    };
    for (const Limit &limit : Limits) {
        uint32_t side = 0;
        while ((side + 1) * (side + 1) <= 8 * limit.FrameMacroblocks)
            side++;
        if (macroblocks <= limit.FrameMacroblocks && mbWidth <= side && mbHeight <= side &&
            macroblocks * perSecond <= limit.MacroblocksPerSecond)
            return limit.Level;
    }
    return 52;
}

} // namespace

// One macroblock coded against the last picture: its levels in coding order, what a decoder
// makes of them, and the pattern of blocks that carry any.
struct Encoder::Residual {
    int Qp = 0;
    int Cbp = 0;                 // luma 8x8 bits 0..3, chroma (0, 1 DC, 2 DC and AC) << 4
    int16_t Luma[16][16];        // [4x4 block, raster in the macroblock][zig-zag position]
    int16_t ChromaDc[2][4];
    int16_t ChromaAc[2][4][15];
    uint8_t Decoded[3][256];     // Y 16 x 16, Cb and Cr 8 x 8
};

Encoder::Encoder(const Settings &settings)
    : settings_(settings), mbWidth_(int((settings.Width + 15) / 16)),
      mbHeight_(int((settings.Height + 15) / 16))
{
    for (int p = 0; p < 3; p++) {
        int width = p == 0 ? 16 * mbWidth_ : 8 * mbWidth_;
        int height = p == 0 ? 16 * mbHeight_ : 8 * mbHeight_;
        for (Plane *plane : {&current_[p], &decoded_[p], &reference_[p]}) {
            plane->Stride = width;
            plane->Samples.assign(size_t(width) * height, p == 0 ? 16 : 128);
        }
    }
    totals_.assign(size_t(24) * mbWidth_ * mbHeight_, 0);
    changed_.assign(size_t(mbWidth_) * mbHeight_, 0);
    motion_.assign(size_t(mbWidth_) * mbHeight_, Motion{});
}

static uint64_t Load64(const uint8_t *at)
{
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The picture's sample at (x, y), the edge repeated beyond it.
static uint8_t SampleAt(const Picture &picture, int plane, int width, int height, int x, int y)
{
    return picture.Plane[plane][size_t(std::min(y, height - 1)) * picture.Stride[plane] +
                                std::min(x, width - 1)];
}

bool Encoder::Inside(int mbX, int mbY) const
{
    return 16 * (mbX + 1) <= int(settings_.Width) && 16 * (mbY + 1) <= int(settings_.Height);
}

bool Encoder::Differs(const Picture &picture, int mbX, int mbY)
{
    if (!Inside(mbX, mbY))
        return true; // a macroblock the picture's edge cuts is copied whenever it is asked
    uint64_t differ = 0;
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++) {
            const uint8_t *now = picture.Plane[p] + size_t(size * mbY + y) * picture.Stride[p] +
                                 size * mbX;
            const uint8_t *held = current_[p].At(size * mbX, size * mbY + y);
            for (int x = 0; x < size; x += 8)
                differ |= Load64(now + x) ^ Load64(held + x);
        }
    }
    return differ != 0;
}

void Encoder::Copy(const Picture &picture, int mbX, int mbY)
{
    bool inside = Inside(mbX, mbY);
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        int width = int(p == 0 ? settings_.Width : settings_.Width / 2);
        int height = int(p == 0 ? settings_.Height : settings_.Height / 2);
        for (int y = 0; y < size; y++) {
            uint8_t *row = current_[p].At(size * mbX, size * mbY + y);
            if (inside) {
                std::memcpy(row, picture.Plane[p] + size_t(size * mbY + y) * picture.Stride[p] +
                                     size * mbX, size_t(size));
                continue;
            }
            for (int x = 0; x < size; x++)
                row[x] = SampleAt(picture, p, width, height, size * mbX + x, size * mbY + y);
        }
    }
}

// Intra 16x16 DC prediction (8.3.3.3) and chroma DC prediction (8.3.4.1..3) give exactly a
// macroblock of one luma and one chroma value.
bool Encoder::FlatAndPredicted(int mbX, int mbY)
{
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        uint8_t value = *current_[p].At(size * mbX, size * mbY);
        for (int y = 0; y < size; y++) {
            const uint8_t *row = current_[p].At(size * mbX, size * mbY + y);
            for (int x = 0; x < size; x++)
                if (row[x] != value)
                    return false;
        }
    }
    bool left = mbX > 0, top = mbY > 0;
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        Plane &decoded = decoded_[p];
        int x0 = size * mbX, y0 = size * mbY;
        uint8_t value = *current_[p].At(x0, y0);
        // The blocks that predict separately: the whole luma block, four 4x4 chroma blocks.
        int step = p == 0 ? 16 : 4;
        for (int by = 0; by < size; by += step)
            for (int bx = 0; bx < size; bx += step) {
                int sumTop = 0, sumLeft = 0;
                for (int i = 0; i < step; i++) {
                    if (top)
                        sumTop += *decoded.At(x0 + bx + i, y0 - 1);
                    if (left)
                        sumLeft += *decoded.At(x0 - 1, y0 + by + i);
                }
                int shift = p == 0 ? 4 : 2;
                bool useTop = top, useLeft = left;
                if (p != 0 && bx != by) { // the off-diagonal chroma blocks prefer one side
                    bool preferTop = bx > 0;
                    if (preferTop ? top : left)
                        useTop = preferTop, useLeft = !preferTop;
                }
                int prediction = 128;
                if (useTop && useLeft)
                    prediction = (sumTop + sumLeft + (1 << shift)) >> (shift + 1);
                else if (useTop)
                    prediction = (sumTop + (1 << (shift - 1))) >> shift;
                else if (useLeft)
                    prediction = (sumLeft + (1 << (shift - 1))) >> shift;
                if (prediction != value)
                    return false;
            }
    }
    return true;
}

// nC (9.2.1): the mean of the TotalCoeff of the blocks left of and above block (bx, by) of a
// side x side grid that starts at totals[first], the one there is, or 0.
int Encoder::Nc(int mbX, int mbY, int first, int side, int bx, int by) const
{
    int a = -1, b = -1;
    if (bx > 0)
        a = Totals(mbX, mbY)[first + by * side + bx - 1];
    else if (mbX > 0)
        a = Totals(mbX - 1, mbY)[first + by * side + side - 1];
    if (by > 0)
        b = Totals(mbX, mbY)[first + (by - 1) * side + bx];
    else if (mbY > 0)
        b = Totals(mbX, mbY - 1)[first + (side - 1) * side + bx];
    if (a >= 0 && b >= 0)
        return (a + b + 1) >> 1;
    return a >= 0 ? a : b >= 0 ? b : 0;
}

int Encoder::LumaNc(int mbX, int mbY, int bx, int by) const
{
    return Nc(mbX, mbY, 0, 4, bx, by);
}

int Encoder::ChromaNc(int mbX, int mbY, int component, int bx, int by) const
{
    return Nc(mbX, mbY, 16 + 4 * component, 2, bx, by);
}

void Encoder::WritePredicted(BitWriter &out, int mbX, int mbY, bool intraSlice)
{
    touched_.push_back(mbY * mbWidth_ + mbX);
    out.Unsigned(PredictedDcType + (intraSlice ? 0 : IntraInP));
    out.Unsigned(0); // intra_chroma_pred_mode: DC
    out.Signed(0);   // mb_qp_delta
    int16_t none[16] = {};
    WriteBlock(out, none, 16, LumaNc(mbX, mbY, 0, 0)); // the DC levels: none
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        uint8_t value = *current_[p].At(size * mbX, size * mbY);
        for (int y = 0; y < size; y++)
            std::memset(decoded_[p].At(size * mbX, size * mbY + y), value, size_t(size));
    }
}

void Encoder::WriteRaw(BitWriter &out, int mbX, int mbY, bool intraSlice)
{
    touched_.push_back(mbY * mbWidth_ + mbX);
    out.Unsigned(RawType + (intraSlice ? 0 : IntraInP));
    out.AlignWithZeros();
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++) {
            const uint8_t *row = current_[p].At(size * mbX, size * mbY + y);
            for (int x = 0; x < size; x++)
                out.Byte(row[x]);
            std::memcpy(decoded_[p].At(size * mbX, size * mbY + y), row, size_t(size));
        }
    }
    std::memset(Totals(mbX, mbY), 16, 24);
}

bool Encoder::TryResidual(int mbX, int mbY, int qp, const Prediction &pred, Residual &r)
{
    r.Qp = qp;
    r.Cbp = 0;
    bool fits = true;
    // Luma: sixteen 4x4 blocks against their prediction from the last picture.
    for (int by = 0; by < 4; by++)
        for (int bx = 0; bx < 4; bx++) {
            int x0 = 16 * mbX + 4 * bx, y0 = 16 * mbY + 4 * by;
            int16_t residual[16], levels[16];
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++)
                    residual[y * 4 + x] = int16_t(*current_[0].At(x0 + x, y0 + y) -
                                                  pred.P[0][(4 * by + y) * 16 + 4 * bx + x]);
            int16_t *coded = r.Luma[by * 4 + bx];
            if (AllZero(residual)) { // unchanged here: nothing to code, nothing to check
                std::memset(coded, 0, 16 * sizeof coded[0]);
                for (int y = 0; y < 4; y++)
                    std::memcpy(&r.Decoded[0][(4 * by + y) * 16 + 4 * bx],
                                &pred.P[0][(4 * by + y) * 16 + 4 * bx], 4);
                continue;
            }
            int32_t coefficients[16];
            ForwardTransform(residual, coefficients);
            int nonZero = Quantise(coefficients, qp, false, levels);
            for (int k = 0; k < 16; k++) {
                coded[k] = levels[ZigZag[k]];
                fits = fits && std::abs(coded[k]) <= MaxLevel;
            }
            if (nonZero != 0)
                r.Cbp |= 1 << ((by / 2) * 2 + bx / 2);
            int16_t back[16] = {};
            if (nonZero != 0)
                Reconstruct(levels, qp, nullptr, back);
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++) {
                    uint8_t value = Clip(pred.P[0][(4 * by + y) * 16 + 4 * bx + x] + back[y * 4 + x]);
                    r.Decoded[0][(4 * by + y) * 16 + 4 * bx + x] = value;
                    int error = value - *current_[0].At(x0 + x, y0 + y);
                    fits = fits && std::abs(error) <= settings_.LumaTolerance;
                }
        }
    if (!fits)
        return false;
    // Chroma (its quantiser equals luma's below 30): each component's four DC values go
    // through the 2x2 transform, the rest of each block is coded on its own.
    int16_t acRaster[2][4][16];
    bool anyAc = false, anyDc = false;
    for (int c = 0; c < 2; c++) {
        int32_t dc[4];
        for (int b = 0; b < 4; b++) {
            int x0 = 8 * mbX + 4 * (b & 1), y0 = 8 * mbY + 4 * (b >> 1);
            int16_t residual[16];
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++)
                    residual[y * 4 + x] = int16_t(
                        *current_[c + 1].At(x0 + x, y0 + y) -
                        pred.P[c + 1][(4 * (b >> 1) + y) * 8 + 4 * (b & 1) + x]);
            int32_t coefficients[16];
            ForwardTransform(residual, coefficients);
            dc[b] = coefficients[0];
            anyAc = Quantise(coefficients, qp, true, acRaster[c][b]) != 0 || anyAc;
            for (int k = 1; k < 16; k++) {
                r.ChromaAc[c][b][k - 1] = acRaster[c][b][ZigZag[k]];
                fits = fits && std::abs(acRaster[c][b][ZigZag[k]]) <= MaxLevel;
            }
        }
        anyDc = QuantiseChromaDc(dc, qp, r.ChromaDc[c]) != 0 || anyDc;
        for (int16_t level : r.ChromaDc[c])
            fits = fits && std::abs(level) <= MaxLevel;
    }
    int chroma = anyAc ? 2 : anyDc ? 1 : 0;
    r.Cbp |= chroma << 4;
    for (int c = 0; c < 2 && fits; c++) {
        int32_t dc[4] = {};
        if (chroma > 0)
            ReconstructChromaDc(r.ChromaDc[c], qp, dc);
        for (int b = 0; b < 4; b++) {
            int16_t none[16] = {}, back[16];
            Reconstruct(chroma == 2 ? acRaster[c][b] : none, qp, &dc[b], back);
            int x0 = 8 * mbX + 4 * (b & 1), y0 = 8 * mbY + 4 * (b >> 1);
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++) {
                    uint8_t value = Clip(pred.P[c + 1][(4 * (b >> 1) + y) * 8 + 4 * (b & 1) + x] +
                                         back[y * 4 + x]);
                    r.Decoded[c + 1][(4 * (b >> 1) + y) * 8 + 4 * (b & 1) + x] = value;
                    int error = value - *current_[c + 1].At(x0 + x, y0 + y);
                    fits = fits && std::abs(error) <= settings_.ChromaTolerance;
                }
        }
    }
    return fits;
}

void Encoder::WriteResidual(BitWriter &out, int mbX, int mbY, const Motion &m,
                            const Residual &r)
{
    Motion predicted = PredictedMotion(mbX, mbY);
    out.Unsigned(0); // P_L0_16x16, reference 0 (the only one)
    out.Signed(m.X - predicted.X);
    out.Signed(m.Y - predicted.Y);
    out.Unsigned(InterCbpCodeNumber(r.Cbp));
    if (r.Cbp != 0) {
        out.Signed(r.Qp - lastQp_);
        lastQp_ = r.Qp;
    }
    uint8_t *totals = Totals(mbX, mbY);
    for (int i8 = 0; i8 < 4; i8++)
        for (int i4 = 0; i4 < 4; i4++) {
            int bx = (i8 & 1) * 2 + (i4 & 1), by = (i8 >> 1) * 2 + (i4 >> 1);
            totals[by * 4 + bx] = (r.Cbp >> i8 & 1)
                                      ? uint8_t(WriteBlock(out, r.Luma[by * 4 + bx], 16,
                                                           LumaNc(mbX, mbY, bx, by)))
                                      : 0;
        }
    int chroma = r.Cbp >> 4;
    if (chroma > 0)
        for (int c = 0; c < 2; c++)
            WriteBlock(out, r.ChromaDc[c], 4, -1);
    for (int c = 0; c < 2; c++)
        for (int b = 0; b < 4; b++)
            totals[16 + 4 * c + b] =
                chroma == 2 ? uint8_t(WriteBlock(out, r.ChromaAc[c][b], 15,
                                                 ChromaNc(mbX, mbY, c, b & 1, b >> 1)))
                            : 0;
    Keep(mbX, mbY, r.Decoded);
    motion_[size_t(mbY) * mbWidth_ + mbX] = m;
    counts_.Moved += m.X != 0 || m.Y != 0;
}

void Encoder::Keep(int mbX, int mbY, const uint8_t (*samples)[256])
{
    touched_.push_back(mbY * mbWidth_ + mbX);
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++)
            std::memcpy(decoded_[p].At(size * mbX, size * mbY + y), samples[p] + y * size,
                        size_t(size));
    }
}

// The neighbour of macroblock (mbX, mbY) that motion prediction takes (8.4.1.3.2): A (left),
// B (above), C (above right, or D above left when C is outside).
Encoder::Motion Encoder::Neighbour(int mbX, int mbY, bool &available) const
{
    available = mbX >= 0 && mbY >= 0 && mbX < mbWidth_;
    return available ? motion_[size_t(mbY) * mbWidth_ + mbX] : Motion{};
}

static int Median(int a, int b, int c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The motion vector prediction of a 16x16 partition (8.4.1.3): the one neighbour that uses
// the last picture, or the median of three; intra and missing neighbours count as (0, 0)
// from no picture.
Encoder::Motion Encoder::PredictedMotion(int mbX, int mbY) const
{
    bool hasA, hasB, hasC;
    Motion a = Neighbour(mbX - 1, mbY, hasA), b = Neighbour(mbX, mbY - 1, hasB);
    Motion c = Neighbour(mbX + 1, mbY - 1, hasC);
    if (!hasC)
        c = Neighbour(mbX - 1, mbY - 1, hasC);
    if (!hasB && !hasC && hasA)
        b = c = a;
    int using0 = (a.Ref == 0) + (b.Ref == 0) + (c.Ref == 0);
    Motion m;
    m.Ref = 0;
    if (using0 == 1) {
        const Motion &only = a.Ref == 0 ? a : b.Ref == 0 ? b : c;
        m.X = only.X, m.Y = only.Y;
    } else {
        m.X = Median(a.X, b.X, c.X), m.Y = Median(a.Y, b.Y, c.Y);
    }
    return m;
}

// The motion of a skipped macroblock (8.4.1.1): none at the picture's top or left edge or
// beside a neighbour that did not move, else the prediction.
Encoder::Motion Encoder::SkipMotion(int mbX, int mbY) const
{
    bool hasA, hasB;
    Motion a = Neighbour(mbX - 1, mbY, hasA), b = Neighbour(mbX, mbY - 1, hasB);
    Motion none;
    none.Ref = 0;
    if (!hasA || !hasB || (a.Ref == 0 && a.X == 0 && a.Y == 0) ||
        (b.Ref == 0 && b.X == 0 && b.Y == 0))
        return none;
    return PredictedMotion(mbX, mbY);
}

// Samples of the last picture for macroblock (mbX, mbY) moved by m, whole luma samples: luma
// copied, chroma between its samples where the move is odd (8.4.2.2.2), the picture's edge
// repeated beyond it.
void Encoder::Predict(int mbX, int mbY, const Motion &m, Prediction &pred) const
{
    const Plane &luma = reference_[0];
    int width = luma.Stride, height = luma.Height();
    int left = 16 * mbX + (m.X >> 2), top = 16 * mbY + (m.Y >> 2);
    bool inside = left >= 0 && top >= 0 && left + 16 <= width && top + 16 <= height;
    for (int y = 0; y < 16; y++) {
        if (inside) {
            std::memcpy(&pred.P[0][y * 16], luma.At(left, top + y), 16);
            continue;
        }
        int sy = std::clamp(top + y, 0, height - 1);
        for (int x = 0; x < 16; x++)
            pred.P[0][y * 16 + x] = *luma.At(std::clamp(left + x, 0, width - 1), sy);
    }
    int xFrac = m.X & 7, yFrac = m.Y & 7;
    for (int c = 1; c < 3; c++) {
        const Plane &chroma = reference_[c];
        int cw = chroma.Stride, ch = chroma.Height();
        int cLeft = 8 * mbX + (m.X >> 3), cTop = 8 * mbY + (m.Y >> 3);
        if (xFrac == 0 && yFrac == 0 && cLeft >= 0 && cTop >= 0 && cLeft + 8 <= cw &&
            cTop + 8 <= ch) {
            for (int y = 0; y < 8; y++)
                std::memcpy(&pred.P[c][y * 8], chroma.At(cLeft, cTop + y), 8);
            continue;
        }
        for (int y = 0; y < 8; y++) {
            int yInt = 8 * mbY + y + (m.Y >> 3);
            int y0 = std::clamp(yInt, 0, ch - 1), y1 = std::clamp(yInt + 1, 0, ch - 1);
            for (int x = 0; x < 8; x++) {
                int xInt = 8 * mbX + x + (m.X >> 3);
                int x0 = std::clamp(xInt, 0, cw - 1), x1 = std::clamp(xInt + 1, 0, cw - 1);
                int value = (8 - xFrac) * (8 - yFrac) * *chroma.At(x0, y0) +
                            xFrac * (8 - yFrac) * *chroma.At(x1, y0) +
                            (8 - xFrac) * yFrac * *chroma.At(x0, y1) +
                            xFrac * yFrac * *chroma.At(x1, y1);
                pred.P[c][y * 8 + x] = uint8_t((value + 32) >> 6);
            }
        }
    }
}

// Whether pred holds exactly the samples of planes at macroblock (mbX, mbY).
bool Encoder::PredictionIs(int mbX, int mbY, const Prediction &pred, const Plane *planes) const
{
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++)
            if (std::memcmp(pred.P[p] + y * size, planes[p].At(size * mbX, size * mbY + y),
                            size_t(size)) != 0)
                return false;
    }
    return true;
}

// Of the neighbours' motions, none, and whole steps across, the one whose luma prediction is
// nearest the picture (sum of absolute differences); the first found on a tie.
Encoder::Motion Encoder::ChooseMotion(int mbX, int mbY) const
{
    std::vector<Motion> candidates;
    candidates.reserve(size_t(8 + 2 * settings_.Steps));
    Motion none;
    none.Ref = 0;
    candidates.push_back(PredictedMotion(mbX, mbY));
    candidates.push_back(none);
    bool has;
    for (Motion n : {Neighbour(mbX - 1, mbY, has), Neighbour(mbX, mbY - 1, has),
                     Neighbour(mbX + 1, mbY - 1, has)})
        if (n.Ref == 0)
            candidates.push_back(n);
    for (int k = -settings_.Steps; k <= settings_.Steps; k++)
        if (k != 0) {
            Motion step = none;
            step.X = 4 * k * settings_.StepX;
            candidates.push_back(step);
        }
    const Plane &luma = reference_[0];
    int width = luma.Stride, height = luma.Height();
    Motion best = none;
    long bestCost = -1;
    for (const Motion &m : candidates) {
        if (m.X % 4 != 0 || m.Y % 4 != 0)
            continue; // whole samples only: no luma interpolation
        int dx = m.X >> 2, dy = m.Y >> 2;
        int left = 16 * mbX + dx, top = 16 * mbY + dy;
        bool inside = left >= 0 && top >= 0 && left + 16 <= width && top + 16 <= height;
        long cost = 0;
        for (int y = 0; y < 16 && (bestCost < 0 || cost < bestCost); y++) {
            const uint8_t *want = current_[0].At(16 * mbX, 16 * mbY + y);
            if (inside) {
                const uint8_t *from = luma.At(left, top + y);
                int row = 0;
                for (int x = 0; x < 16; x++)
                    row += std::abs(int(want[x]) - int(from[x]));
                cost += row;
                continue;
            }
            int sy = std::clamp(top + y, 0, height - 1);
            for (int x = 0; x < 16; x++)
                cost += std::abs(int(want[x]) -
                                 int(*luma.At(std::clamp(left + x, 0, width - 1), sy)));
        }
        if (bestCost < 0 || cost < bestCost) {
            best = m, bestCost = cost;
            if (cost == 0)
                break;
        }
    }
    return best;
}

// A macroblock of a P picture: skipped when the motion a skip implies gives its picture
// exactly; else coded from the best motion with a residual, finer and finer; else raw.
void Encoder::CodeInter(BitWriter &out, uint32_t &skipRun, int mbX, int mbY)
{
    size_t index = size_t(mbY) * mbWidth_ + mbX;
    Motion skip = SkipMotion(mbX, mbY);
    Prediction pred;
    if (!changed_[index]) {
        // The picture did not change here: a skip keeps it if its motion moves nothing that
        // shows; otherwise the macroblock says "no motion, no residual" outright.
        bool still = skip.X == 0 && skip.Y == 0;
        if (!still)
            Predict(mbX, mbY, skip, pred);
        if (still || PredictionIs(mbX, mbY, pred, decoded_)) {
            motion_[index] = skip;
            skipRun++;
            counts_.Skipped++;
            counts_.Moved += !still;
            return;
        }
        Motion none;
        none.Ref = 0;
        Predict(mbX, mbY, none, pred);
        Residual r;
        r.Qp = lastQp_;
        r.Cbp = 0;
        std::memcpy(r.Decoded, pred.P, sizeof pred.P);
        out.Unsigned(skipRun);
        skipRun = 0;
        WriteResidual(out, mbX, mbY, none, r);
        counts_.Residual++;
        return;
    }
    Motion m = ChooseMotion(mbX, mbY);
    Predict(mbX, mbY, m, pred);
    if (m == skip && PredictionIs(mbX, mbY, pred, current_)) {
        Keep(mbX, mbY, pred.P);
        motion_[index] = m;
        skipRun++;
        counts_.Skipped++;
        counts_.Moved += m.X != 0 || m.Y != 0;
        return;
    }
    out.Unsigned(skipRun);
    skipRun = 0;
    if (FlatAndPredicted(mbX, mbY)) {
        WritePredicted(out, mbX, mbY, false);
        motion_[index] = Motion{};
        counts_.Predicted++;
        return;
    }
    // The set quantiser, then finer ones six steps (half the step size) apart, down to 0.
    Residual r;
    for (int qp = settings_.Qp;; qp = qp > 6 ? qp - 6 : 0) {
        if (TryResidual(mbX, mbY, qp, pred, r)) {
            WriteResidual(out, mbX, mbY, m, r);
            counts_.Residual++;
            return;
        }
        if (qp == 0)
            break;
    }
    WriteRaw(out, mbX, mbY, false);
    motion_[index] = Motion{};
    counts_.Raw++;
}

void Encoder::CodeMacroblock(BitWriter &out, uint32_t &skipRun, int mbX, int mbY,
                             bool intraSlice)
{
    if (!intraSlice) {
        CodeInter(out, skipRun, mbX, mbY);
        return;
    }
    motion_[size_t(mbY) * mbWidth_ + mbX] = Motion{};
    if (FlatAndPredicted(mbX, mbY)) {
        WritePredicted(out, mbX, mbY, true);
        counts_.Predicted++;
        return;
    }
    WriteRaw(out, mbX, mbY, true);
    counts_.Raw++;
}

const std::vector<uint8_t> &Encoder::Encode(const Picture &picture, bool &key,
                                            const uint8_t *changed)
{
    bool first = frame_ == 0;
    for (int mbY = 0, i = 0; mbY < mbHeight_; mbY++)
        for (int mbX = 0; mbX < mbWidth_; mbX++, i++) {
            changed_[size_t(i)] = first || (changed != nullptr ? changed[i] != 0
                                                               : Differs(picture, mbX, mbY));
            if (changed_[size_t(i)])
                Copy(picture, mbX, mbY);
        }
    key = frame_ % settings_.KeyInterval == 0;
    if (key)
        frameNum_ = 0;
    std::fill(totals_.begin(), totals_.end(), 0);
    BitWriter &s = slice_;
    s.Clear();
    s.Unsigned(0); // first_mb_in_slice
    s.Unsigned(key ? IdrSlice : PSlice);
    s.Unsigned(0); // pic_parameter_set_id
    s.Put(uint32_t(frameNum_), Log2MaxFrameNum);
    if (key)
        s.Unsigned(idrCount_ & 0xffff); // idr_pic_id
    else
        s.Bit(false); // num_ref_idx_active_override_flag
    if (!key)
        s.Bit(false); // ref_pic_list_modification_flag_l0
    s.Bit(false);     // IDR: no_output_of_prior_pics_flag; P: adaptive_ref_pic_marking_mode_flag
    if (key)
        s.Bit(false); // long_term_reference_flag
    s.Signed(0);      // slice_qp_delta
    s.Unsigned(1);    // disable_deblocking_filter_idc: off, so the picture keeps its edges
    lastQp_ = settings_.Qp;
    // The reference holds the last picture; the macroblocks coded anew are copied into it at
    // the end, when this picture becomes the last.
    touched_.clear();
    uint32_t skipped = 0;
    for (int mbY = 0; mbY < mbHeight_; mbY++)
        for (int mbX = 0; mbX < mbWidth_; mbX++)
            CodeMacroblock(s, skipped, mbX, mbY, key);
    if (skipped > 0)
        s.Unsigned(skipped);
    for (int index : touched_) {
        int mbX = index % mbWidth_, mbY = index / mbWidth_;
        for (int p = 0; p < 3; p++) {
            int size = p == 0 ? 16 : 8;
            for (int y = 0; y < size; y++)
                std::memcpy(reference_[p].At(size * mbX, size * mbY + y),
                            decoded_[p].At(size * mbX, size * mbY + y), size_t(size));
        }
    }
    s.Trailing();
    unit_.clear();
    AppendNal(unit_, key ? 3 : 2, key ? 5 : 1, s.Bytes());
    if (key)
        idrCount_++;
    frameNum_ = (frameNum_ + 1) % (1 << Log2MaxFrameNum);
    frame_++;
    return unit_;
}

std::vector<uint8_t> Encoder::SequenceParameterSet() const
{
    double perSecond = double(settings_.TimeScale) / double(settings_.FrameTicks);
    uint32_t macroblocks = uint32_t(mbWidth_ * mbHeight_);
    BitWriter b;
    b.Byte(66);   // profile_idc: Baseline
    b.Byte(0xc0); // constraint_set0 and set1: Constrained Baseline
    b.Byte(uint8_t(LevelFor(macroblocks, uint32_t(mbWidth_), uint32_t(mbHeight_), perSecond)));
    b.Unsigned(0); // seq_parameter_set_id
    b.Unsigned(Log2MaxFrameNum - 4);
    b.Unsigned(2); // pic_order_cnt_type: output order is decoding order
    b.Unsigned(1); // max_num_ref_frames
    b.Bit(false);  // gaps_in_frame_num_value_allowed_flag
    b.Unsigned(uint32_t(mbWidth_ - 1));
    b.Unsigned(uint32_t(mbHeight_ - 1));
    b.Bit(true); // frame_mbs_only_flag
    b.Bit(true); // direct_8x8_inference_flag
    uint32_t cropRight = (16 * mbWidth_ - settings_.Width) / 2;
    uint32_t cropBottom = (16 * mbHeight_ - settings_.Height) / 2;
    b.Bit(cropRight != 0 || cropBottom != 0);
    if (cropRight != 0 || cropBottom != 0) {
        b.Unsigned(0);
        b.Unsigned(cropRight);
        b.Unsigned(0);
        b.Unsigned(cropBottom);
    }
    b.Bit(true); // vui_parameters_present_flag
    b.Bit(true); // aspect_ratio_info_present_flag
    if (settings_.SarWidth == settings_.SarHeight) {
        b.Byte(1);
    } else {
        b.Byte(255); // Extended_SAR
        b.Put(settings_.SarWidth, 16);
        b.Put(settings_.SarHeight, 16);
    }
    b.Bit(false);  // overscan_info_present_flag
    b.Bit(true);   // video_signal_type_present_flag
    b.Put(5, 3);   // video_format: unspecified
    b.Bit(false);  // video_full_range_flag: 16..235
    b.Bit(true);   // colour_description_present_flag
    b.Byte(6);     // colour_primaries: SMPTE 170M
    b.Byte(6);     // transfer_characteristics: SMPTE 170M
    b.Byte(6);     // matrix_coefficients: SMPTE 170M (BT.601)
    b.Bit(false);  // chroma_loc_info_present_flag
    b.Bit(true);   // timing_info_present_flag: a frame is two ticks of time_scale
    b.Put(settings_.FrameTicks, 32);
    b.Put(2 * settings_.TimeScale, 32);
    b.Bit(true);   // fixed_frame_rate_flag
    b.Bit(false);  // nal_hrd_parameters_present_flag
    b.Bit(false);  // vcl_hrd_parameters_present_flag
    b.Bit(false);  // pic_struct_present_flag
    b.Bit(true);   // bitstream_restriction_flag
    b.Bit(true);   // motion_vectors_over_pic_boundaries_flag
    b.Unsigned(0); // max_bytes_per_pic_denom
    b.Unsigned(0); // max_bits_per_mb_denom
    b.Unsigned(15); // log2_max_mv_length_horizontal
    b.Unsigned(15); // log2_max_mv_length_vertical
    b.Unsigned(0); // max_num_reorder_frames: each frame is shown as it is decoded
    b.Unsigned(1); // max_dec_frame_buffering
    b.Trailing();
    return b.Bytes();
}

std::vector<uint8_t> Encoder::PictureParameterSet() const
{
    BitWriter b;
    b.Unsigned(0); // pic_parameter_set_id
    b.Unsigned(0); // seq_parameter_set_id
    b.Bit(false);  // entropy_coding_mode_flag: CAVLC
    b.Bit(false);  // bottom_field_pic_order_in_frame_present_flag
    b.Unsigned(0); // num_slice_groups_minus1
    b.Unsigned(0); // num_ref_idx_l0_default_active_minus1
    b.Unsigned(0); // num_ref_idx_l1_default_active_minus1
    b.Bit(false);  // weighted_pred_flag
    b.Put(0, 2);   // weighted_bipred_idc
    b.Signed(settings_.Qp - 26); // pic_init_qp_minus26
    b.Signed(0);   // pic_init_qs_minus26
    b.Signed(0);   // chroma_qp_index_offset
    b.Bit(true);   // deblocking_filter_control_present_flag
    b.Bit(false);  // constrained_intra_pred_flag
    b.Bit(false);  // redundant_pic_cnt_present_flag
    b.Trailing();
    return b.Bytes();
}

std::vector<uint8_t> Encoder::DecoderConfiguration() const
{
    std::vector<uint8_t> sps, pps;
    AppendNal(sps, 3, 7, SequenceParameterSet());
    AppendNal(pps, 3, 8, PictureParameterSet());
    // Each NAL unit above is preceded by its four-byte length; the record wants two.
    std::vector<uint8_t> record = {1, sps[5], sps[6], sps[7], 0xfc | 3, 0xe0 | 1};
    for (const std::vector<uint8_t> *unit : {&sps, &pps}) {
        size_t length = unit->size() - 4;
        if (unit == &pps)
            record.push_back(1); // numOfPictureParameterSets
        record.push_back(uint8_t(length >> 8));
        record.push_back(uint8_t(length));
        record.insert(record.end(), unit->begin() + 4, unit->end());
    }
    return record;
}

} // namespace h264
