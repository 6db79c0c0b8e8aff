// An H.264 encoder for pictures that change little from frame to frame and hold flat areas of
// few colours: Constrained Baseline, CAVLC, one slice a picture, no deblocking. README.md
// beside this file gives its map.
//
// A macroblock whose picture did not change is skipped (it costs a few bits). One that did is
// coded from the last picture, moved by whole samples where something moved (the neighbours'
// motion, or steps across), with a residual, and kept only if the decoded result lies within
// the set tolerance of the picture; otherwise it goes again at a finer quantiser, and at last
// as raw samples (I_PCM). A key frame codes each flat macroblock from its neighbours when that
// gives it exactly, and the rest as raw samples. The encoder reconstructs every picture as the
// decoder will, so the tolerance holds for what a player shows, and no error drifts from frame
// to frame.
#ifndef LIB_H264_ENCODER_H
#define LIB_H264_ENCODER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "bit_writer.h"
#include "motion.h"
#include "settings.h"

namespace h264 {

// 4:2:0 planes: Y of Width x Height, Cb and Cr of half that each way.
struct Picture {
    const uint8_t *Plane[3];
    int Stride[3];
};

class Encoder {
  public:
    explicit Encoder(const Settings &settings);

    // The AVCDecoderConfigurationRecord ('avcC') that an MP4 sample entry carries: the
    // sequence and picture parameter sets, and NAL units with four-byte lengths.
    std::vector<uint8_t> DecoderConfiguration() const;

    // Codes the next picture. Returns the access unit (NAL units, each after its four-byte
    // length), valid until the next call; key says whether it is a key (IDR) frame. changed,
    // when given, marks (not 0) each macroblock, in raster order, whose samples may differ
    // from the last picture's; unmarked ones are taken as they were. Without it the encoder
    // compares the pictures itself.
    const std::vector<uint8_t> &Encode(const Picture &picture, bool &key,
                                       const uint8_t *changed = nullptr);
    // What a decoder makes of the last picture coded: plane 0 (Y), 1 (Cb) or 2 (Cr), of the
    // coded size (whole macroblocks), row after row Stride() apart.
    const uint8_t *Decoded(int plane) const { return Reconstructed[plane].Samples.data(); }
    int DecodedStride(int plane) const { return Reconstructed[plane].Stride; }

    // How the macroblocks of all pictures so far were coded.
    struct Counts {
        uint64_t Skipped = 0, Predicted = 0, Residual = 0, Raw = 0;
        uint64_t Moved = 0; // of the skipped and residual ones, those that moved from the last
    };
    const Counts &Coded() const { return Tally; }

  private:
    struct Plane {
        std::vector<uint8_t> Samples;
        int Stride = 0;
        uint8_t *At(int x, int y) { return Samples.data() + size_t(y) * Stride + x; }
        const uint8_t *At(int x, int y) const { return Samples.data() + size_t(y) * Stride + x; }
        int Height() const { return int(Samples.size()) / Stride; }
    };
    // A macroblock's samples: Y 16 x 16, Cb and Cr 8 x 8, each row after row.
    using Samples = uint8_t[3][256];
    // One macroblock coded against the last picture: its levels in coding order, what a
    // decoder makes of them, and the pattern of blocks that carry any.
    struct Residual {
        int Qp = 0;
        int Cbp = 0;                 // luma 8x8 bits 0..3, chroma (0, 1 DC, 2 DC and AC) << 4
        int16_t Luma[16][16];        // [4x4 block, raster in the macroblock][zig-zag position]
        int16_t ChromaDc[2][4];
        int16_t ChromaAc[2][4][15];  // [component][4x4 block][zig-zag position - 1]
        int16_t ChromaAcRaster[2][4][16]; // the same levels in raster order, DC left 0
        Samples Decoded;
    };
    // TotalCoeff of each coded 4x4 block of a macroblock, raster order within it: what the
    // blocks coded after it take their nC from (9.2.1).
    struct BlockTotals {
        uint8_t Luma[16];
        uint8_t Chroma[2][4];
    };

    // The picture (encoder.cpp).
    bool Inside(int mbX, int mbY) const;
    bool Differs(const Picture &picture, int mbX, int mbY) const;
    void Copy(const Picture &picture, int mbX, int mbY);
    void TakePicture(const Picture &picture, const uint8_t *changed);
    void WriteSliceHeader(bool key);
    void CodeMacroblock(BitWriter &out, uint32_t &skipRun, int mbX, int mbY, bool intraSlice);
    void CodeInter(BitWriter &out, uint32_t &skipRun, int mbX, int mbY);
    void CodeUnchanged(BitWriter &out, uint32_t &skipRun, int mbX, int mbY, const Motion &skip);
    void CodeWithResidual(BitWriter &out, int mbX, int mbY, const Motion &m,
                          const Samples &pred);
    void Keep(int mbX, int mbY, const Samples &samples);
    void UpdateReference();
    // Intra macroblocks (intra.cpp).
    bool Flat(int mbX, int mbY) const;
    int DcPrediction(int plane, int mbX, int mbY, int bx, int by) const;
    bool FlatAndPredicted(int mbX, int mbY) const;
    void WritePredicted(BitWriter &out, int mbX, int mbY, bool intraSlice);
    void WriteRaw(BitWriter &out, int mbX, int mbY, bool intraSlice);
    // Inter prediction (inter.cpp).
    Motion ChooseMotion(int mbX, int mbY) const;
    long LumaCost(int mbX, int mbY, const Motion &m, long bound) const;
    void Predict(int mbX, int mbY, const Motion &m, Samples &pred) const;
    void PredictChroma(int plane, int mbX, int mbY, const Motion &m, uint8_t *pred) const;
    bool PredictionIs(int mbX, int mbY, const Samples &pred, const Plane *planes) const;
    // Residuals (residual_coding.cpp).
    bool TryResidual(int mbX, int mbY, int qp, const Samples &pred, Residual &r) const;
    bool TryLumaBlock(int mbX, int mbY, int bx, int by, const Samples &pred, Residual &r) const;
    bool TryChromaLevels(int mbX, int mbY, int c, const Samples &pred, Residual &r,
                         bool &anyAc, bool &anyDc) const;
    bool TryChromaDecoded(int mbX, int mbY, int c, const Samples &pred, Residual &r) const;
    void WriteResidual(BitWriter &out, int mbX, int mbY, const Motion &m, const Residual &r);
    void WriteLumaBlocks(BitWriter &out, int mbX, int mbY, const Residual &r);
    void WriteChromaBlocks(BitWriter &out, int mbX, int mbY, const Residual &r);
    int LumaNc(int mbX, int mbY, int bx, int by) const;
    int ChromaNc(int mbX, int mbY, int component, int bx, int by) const;
    BlockTotals &Totals(int mbX, int mbY) { return MbTotals[size_t(mbY) * MbWidth + mbX]; }
    const BlockTotals &Totals(int mbX, int mbY) const
    {
        return MbTotals[size_t(mbY) * MbWidth + mbX];
    }

    Settings Given;
    int MbWidth, MbHeight;
    // The invariant: Reconstructed is what a decoder holds of the picture being coded, macroblock
    // for macroblock as far as coded, and Reference what it holds of the last picture. Every
    // prediction and every check reads these, never the pictures asked for.
    Plane Current[3], Reconstructed[3]; // the picture to code; what a decoder has of it
    Plane Reference[3];                 // what a decoder has of the picture before
    std::vector<uint8_t> Changed;       // per macroblock, this picture
    MotionField Vectors;                // per macroblock, this picture
    std::vector<int> Touched;           // the macroblocks whose decoded samples this picture set
    std::vector<BlockTotals> MbTotals;  // per macroblock, this picture
    std::vector<uint8_t> Unit;
    BitWriter Slice;
    uint64_t FramesCoded = 0;
    uint32_t IdrCount = 0;
    int FrameNum = 0;
    int LastQp = 0; // QP_Y,PRED (7.4.5): the slice's, or the last mb_qp_delta's
    Counts Tally;
};

} // namespace h264

#endif
