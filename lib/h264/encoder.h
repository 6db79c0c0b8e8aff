// An H.264 encoder for pictures that change little from frame to frame and hold flat areas of
// few colours: Constrained Baseline, CAVLC, one slice a picture, no deblocking.
//
// A macroblock whose picture did not change is skipped (it costs a few bits). One that did is
// coded from the last picture, moved by whole samples where something moved (the neighbours'
// motion, or steps across), with a residual, and kept only if the decoded result lies within
// the set tolerance of the picture; otherwise it goes again at a finer quantiser, and at last
// as raw samples (I_PCM). A key frame codes each flat macroblock from its neighbours when that
// gives it exactly, and the rest as raw samples. The encoder reconstructs every picture as the
// decoder will, so the tolerance holds for what a player shows, and no error drifts from frame
// to frame.
#ifndef TOOLS_CAPTURE_H264_ENCODER_H
#define TOOLS_CAPTURE_H264_ENCODER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "bit_writer.h"

namespace h264 {

struct Settings {
    uint32_t Width = 0, Height = 0;          // even; coded in 16 x 16 macroblocks, cropped
    uint32_t SarWidth = 1, SarHeight = 1;    // the shape of one sample
    uint32_t TimeScale = 0, FrameTicks = 0;  // a frame lasts FrameTicks / TimeScale s
    int Qp = 12;                             // the first quantiser tried (0..29)
    uint32_t KeyInterval = 280;              // a key frame every so many frames
    int LumaTolerance = 1, ChromaTolerance = 1; // largest decoded error allowed, in code values
    // Motions tried for a changed macroblock besides its neighbours': whole steps of StepX
    // samples across, up to Steps of them either way (0: none).
    int StepX = 1, Steps = 0;
};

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
    const uint8_t *Decoded(int plane) const { return decoded_[plane].Samples.data(); }
    int DecodedStride(int plane) const { return decoded_[plane].Stride; }

    // How the macroblocks of all pictures so far were coded.
    struct Counts {
        uint64_t Skipped = 0, Predicted = 0, Residual = 0, Raw = 0;
        uint64_t Moved = 0; // of the skipped and residual ones, those that moved from the last
    };
    const Counts &Coded() const { return counts_; }

  private:
    struct Plane {
        std::vector<uint8_t> Samples;
        int Stride = 0;
        uint8_t *At(int x, int y) { return Samples.data() + size_t(y) * Stride + x; }
        const uint8_t *At(int x, int y) const { return Samples.data() + size_t(y) * Stride + x; }
        int Height() const { return int(Samples.size()) / Stride; }
    };
    struct Residual;
    struct Motion {
        int Ref = -1; // 0: from the last picture; -1: intra, or nothing
        int X = 0, Y = 0; // in quarter samples
        bool operator==(const Motion &o) const { return Ref == o.Ref && X == o.X && Y == o.Y; }
    };
    struct Prediction {
        uint8_t P[3][256]; // Y 16 x 16, Cb and Cr 8 x 8
    };

    bool Inside(int mbX, int mbY) const;
    bool Differs(const Picture &picture, int mbX, int mbY);
    void Copy(const Picture &picture, int mbX, int mbY);
    void CodeMacroblock(BitWriter &out, uint32_t &skipRun, int mbX, int mbY, bool intraSlice);
    void CodeInter(BitWriter &out, uint32_t &skipRun, int mbX, int mbY);
    Motion Neighbour(int mbX, int mbY, bool &available) const;
    Motion PredictedMotion(int mbX, int mbY) const;
    Motion SkipMotion(int mbX, int mbY) const;
    Motion ChooseMotion(int mbX, int mbY) const;
    void Predict(int mbX, int mbY, const Motion &m, Prediction &pred) const;
    bool PredictionIs(int mbX, int mbY, const Prediction &pred, const Plane *planes) const;
    void Keep(int mbX, int mbY, const uint8_t (*samples)[256]);
    bool FlatAndPredicted(int mbX, int mbY);
    void WritePredicted(BitWriter &out, int mbX, int mbY, bool intraSlice);
    void WriteRaw(BitWriter &out, int mbX, int mbY, bool intraSlice);
    bool TryResidual(int mbX, int mbY, int qp, const Prediction &pred, Residual &r);
    void WriteResidual(BitWriter &out, int mbX, int mbY, const Motion &m, const Residual &r);
    int Nc(int mbX, int mbY, int first, int side, int bx, int by) const;
    int LumaNc(int mbX, int mbY, int bx, int by) const;
    int ChromaNc(int mbX, int mbY, int component, int bx, int by) const;
    uint8_t *Totals(int mbX, int mbY) { return totals_.data() + 24 * (size_t(mbY) * mbWidth_ + mbX); }
    const uint8_t *Totals(int mbX, int mbY) const
    {
        return totals_.data() + 24 * (size_t(mbY) * mbWidth_ + mbX);
    }
    std::vector<uint8_t> SequenceParameterSet() const;
    std::vector<uint8_t> PictureParameterSet() const;

    Settings settings_;
    int mbWidth_, mbHeight_;
    Plane current_[3], decoded_[3]; // the picture to code; what a decoder has of it
    Plane reference_[3];            // what a decoder has of the picture before
    std::vector<uint8_t> changed_;  // per macroblock, this picture
    std::vector<Motion> motion_;    // per macroblock, this picture
    std::vector<int> touched_;      // the macroblocks whose decoded samples this picture set
    std::vector<uint8_t> totals_; // per macroblock: 16 luma then 2 x 4 chroma AC TotalCoeff
    std::vector<uint8_t> unit_;
    BitWriter slice_;
    uint64_t frame_ = 0;
    uint32_t idrCount_ = 0;
    int frameNum_ = 0;
    int lastQp_ = 0;
    Counts counts_;
};

} // namespace h264

#endif
