#include "encoder.h"

#include <algorithm>
#include <cstring>

#include "parameter_sets.h"
#include "syntax.h"

namespace h264 {

Encoder::Encoder(const Settings &settings)
    : Given(settings), MbWidth(int((settings.Width + 15) / 16)),
      MbHeight(int((settings.Height + 15) / 16)), Vectors(MbWidth, MbHeight)
{
    for (int p = 0; p < 3; p++) {
        int width = p == 0 ? 16 * MbWidth : 8 * MbWidth;
        int height = p == 0 ? 16 * MbHeight : 8 * MbHeight;
        for (Plane *plane : {&Current[p], &Reconstructed[p], &Reference[p]}) {
            plane->Stride = width;
            plane->Samples.assign(size_t(width) * height, p == 0 ? 16 : 128);
        }
    }
    MbTotals.assign(size_t(MbWidth) * MbHeight, BlockTotals{});
    Changed.assign(size_t(MbWidth) * MbHeight, 0);
}

std::vector<uint8_t> Encoder::DecoderConfiguration() const
{
    return h264::DecoderConfiguration(Given);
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
    return 16 * (mbX + 1) <= int(Given.Width) && 16 * (mbY + 1) <= int(Given.Height);
}

bool Encoder::Differs(const Picture &picture, int mbX, int mbY) const
{
    if (!Inside(mbX, mbY))
        return true; // a macroblock the picture's edge cuts is copied whenever it is asked
    uint64_t differ = 0;
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++) {
            const uint8_t *now = picture.Plane[p] + size_t(size * mbY + y) * picture.Stride[p] +
                                 size * mbX;
            const uint8_t *held = Current[p].At(size * mbX, size * mbY + y);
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
        int width = int(p == 0 ? Given.Width : Given.Width / 2);
        int height = int(p == 0 ? Given.Height : Given.Height / 2);
        for (int y = 0; y < size; y++) {
            uint8_t *row = Current[p].At(size * mbX, size * mbY + y);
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

// Current takes the macroblocks that changed (all of them in the first picture).
void Encoder::TakePicture(const Picture &picture, const uint8_t *changed)
{
    bool first = FramesCoded == 0;
    for (int mbY = 0, i = 0; mbY < MbHeight; mbY++)
        for (int mbX = 0; mbX < MbWidth; mbX++, i++) {
            Changed[size_t(i)] = first || (changed != nullptr ? changed[i] != 0
                                                               : Differs(picture, mbX, mbY));
            if (Changed[size_t(i)])
                Copy(picture, mbX, mbY);
        }
}

// slice_header (7.3.3) of the picture's one slice.
void Encoder::WriteSliceHeader(bool key)
{
    BitWriter &s = Slice;
    s.Unsigned(0); // first_mb_in_slice
    s.Unsigned(uint32_t(key ? SliceType::AllI : SliceType::AllP));
    s.Unsigned(0); // pic_parameter_set_id
    s.Put(uint32_t(FrameNum), Log2MaxFrameNum); // frame_num
    if (key)
        s.Unsigned(IdrCount & 0xffff); // idr_pic_id
    else
        s.Bit(false); // num_ref_idx_active_override_flag
    if (!key)
        s.Bit(false); // ref_pic_list_modification_flag_l0
    s.Bit(false);     // IDR: no_output_of_prior_pics_flag; P: adaptive_ref_pic_marking_mode_flag
    if (key)
        s.Bit(false); // long_term_reference_flag
    s.Signed(0);      // slice_qp_delta
    s.Unsigned(DeblockingOff); // so the picture keeps its edges
}

// The reference holds the last picture; the macroblocks coded anew are copied into it at the
// end, when this picture becomes the last.
void Encoder::UpdateReference()
{
    for (int index : Touched) {
        int mbX = index % MbWidth, mbY = index / MbWidth;
        for (int p = 0; p < 3; p++) {
            int size = p == 0 ? 16 : 8;
            for (int y = 0; y < size; y++)
                std::memcpy(Reference[p].At(size * mbX, size * mbY + y),
                            Reconstructed[p].At(size * mbX, size * mbY + y), size_t(size));
        }
    }
    Touched.clear();
}

const std::vector<uint8_t> &Encoder::Encode(const Picture &picture, bool &key,
                                            const uint8_t *changed)
{
    TakePicture(picture, changed);
    key = FramesCoded % Given.KeyInterval == 0;
    if (key)
        FrameNum = 0;
    std::fill(MbTotals.begin(), MbTotals.end(), BlockTotals{});
    Slice.Clear();
    WriteSliceHeader(key);
    LastQp = Given.Qp;
    uint32_t skipRun = 0;
    for (int mbY = 0; mbY < MbHeight; mbY++)
        for (int mbX = 0; mbX < MbWidth; mbX++)
            CodeMacroblock(Slice, skipRun, mbX, mbY, key);
    if (skipRun > 0)
        Slice.Unsigned(skipRun); // mb_skip_run of the slice's last macroblocks
    UpdateReference();
    Slice.Trailing();
    Unit.clear();
    AppendNal(Unit, key ? NalRefIdc::Highest : NalRefIdc::Reference,
              key ? NalUnitType::IdrSlice : NalUnitType::NonIdrSlice, Slice.Bytes());
    if (key)
        IdrCount++;
    FrameNum = (FrameNum + 1) % (1 << Log2MaxFrameNum);
    FramesCoded++;
    return Unit;
}

void Encoder::CodeMacroblock(BitWriter &out, uint32_t &skipRun, int mbX, int mbY,
                             bool intraSlice)
{
    if (!intraSlice) {
        CodeInter(out, skipRun, mbX, mbY);
        return;
    }
    if (FlatAndPredicted(mbX, mbY))
        WritePredicted(out, mbX, mbY, true);
    else
        WriteRaw(out, mbX, mbY, true);
}

// A macroblock of a P picture: skipped when the motion a skip implies gives its picture
// exactly; else coded from the best motion with a residual, finer and finer; else raw.
void Encoder::CodeInter(BitWriter &out, uint32_t &skipRun, int mbX, int mbY)
{
    Motion skip = Vectors.Skip(mbX, mbY);
    if (!Changed[size_t(mbY) * MbWidth + mbX]) {
        CodeUnchanged(out, skipRun, mbX, mbY, skip);
        return;
    }
    Motion m = ChooseMotion(mbX, mbY);
    Samples pred;
    Predict(mbX, mbY, m, pred);
    if (m == skip && PredictionIs(mbX, mbY, pred, Current)) {
        Keep(mbX, mbY, pred);
        Vectors.Set(mbX, mbY, m);
        skipRun++;
        Tally.Skipped++;
        Tally.Moved += m.Moves();
        return;
    }
    out.Unsigned(skipRun); // mb_skip_run
    skipRun = 0;
    if (FlatAndPredicted(mbX, mbY)) {
        WritePredicted(out, mbX, mbY, false);
        return;
    }
    CodeWithResidual(out, mbX, mbY, m, pred);
}

// The picture did not change here: a skip keeps it if its motion moves nothing that shows;
// otherwise the macroblock says "no motion, no residual" outright.
void Encoder::CodeUnchanged(BitWriter &out, uint32_t &skipRun, int mbX, int mbY,
                            const Motion &skip)
{
    Samples pred;
    bool still = !skip.Moves();
    if (!still)
        Predict(mbX, mbY, skip, pred);
    if (still || PredictionIs(mbX, mbY, pred, Reconstructed)) {
        Vectors.Set(mbX, mbY, skip);
        skipRun++;
        Tally.Skipped++;
        Tally.Moved += !still;
        return;
    }
    Predict(mbX, mbY, Still(), pred);
    Residual r;
    r.Qp = LastQp;
    r.Cbp = 0;
    std::memcpy(r.Decoded, pred, sizeof pred);
    out.Unsigned(skipRun); // mb_skip_run
    skipRun = 0;
    WriteResidual(out, mbX, mbY, Still(), r);
}

// The set quantiser, then finer ones six steps (half the step size) apart, down to 0; the
// first whose decoding lies within the tolerance is written, and raw samples when none does.
void Encoder::CodeWithResidual(BitWriter &out, int mbX, int mbY, const Motion &m,
                               const Samples &pred)
{
    Residual r;
    for (int qp = Given.Qp;; qp = qp > 6 ? qp - 6 : 0) {
        if (TryResidual(mbX, mbY, qp, pred, r)) {
            WriteResidual(out, mbX, mbY, m, r);
            return;
        }
        if (qp == 0)
            break;
    }
    WriteRaw(out, mbX, mbY, false);
}

// Reconstructed takes the macroblock's samples as a decoder makes them.
void Encoder::Keep(int mbX, int mbY, const Samples &samples)
{
    Touched.push_back(mbY * MbWidth + mbX);
    for (int p = 0; p < 3; p++) {
        int size = p == 0 ? 16 : 8;
        for (int y = 0; y < size; y++)
            std::memcpy(Reconstructed[p].At(size * mbX, size * mbY + y), samples[p] + y * size,
                        size_t(size));
    }
}

} // namespace h264
