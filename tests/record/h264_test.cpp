// The recordings' H.264 encoder: its bit strings worked out by hand, the level it claims against
// the standard's table, and its streams decoded by two decoders that share no code, Debian's
// ffmpeg and libopenh264, which must both show exactly the pictures the encoder says a decoder
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "h264/bit_writer.h"
#include "h264/encoder.h"
#include "h264/residual.h"
#include "openh264_decoder.h"
#include "subprocess.h"
#include "video_check.h"

namespace {

std::string BitsOf(h264::BitWriter &writer)
{
    writer.Trailing();
    std::string bits;
    for (uint8_t byte : writer.Bytes())
        for (int b = 7; b >= 0; b--)
            bits += char('0' + (byte >> b & 1));
    // Drop the trailing one and its zeros again.
    return bits.substr(0, bits.find_last_of('1'));
}

TEST(H264Bits, ExpGolombCodesAreTheStandardsOwn)
{
    struct Case {
        int Value;
        bool Signed;
        const char *Bits;
    };
    const Case cases[] = {
        {0, false, "1"},     {1, false, "010"},    {2, false, "011"}, {4, false, "00101"},
        {7, false, "0001000"}, {0, true, "1"},     {1, true, "010"},  {-1, true, "011"},
        {-2, true, "00101"}, {3, true, "00110"},
    };
    for (const Case &c : cases) {
        h264::BitWriter w;
        if (c.Signed)
            w.Signed(c.Value);
        else
            w.Unsigned(uint32_t(c.Value));
        EXPECT_EQ(BitsOf(w), c.Bits) << c.Value << (c.Signed ? " se" : " ue");
    }
}

TEST(H264Bits, ThreeBytesThatLookLikeAStartCodeGetAnEscape)
{
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(h264::Escaped({0, 0, 1}), (Bytes{0, 0, 3, 1}));
    EXPECT_EQ(h264::Escaped({0, 0, 0, 0}), (Bytes{0, 0, 3, 0, 0}));
    EXPECT_EQ(h264::Escaped({0, 0, 4, 0, 0, 3}), (Bytes{0, 0, 4, 0, 0, 3, 3}));
    EXPECT_EQ(h264::Escaped({1, 0, 2, 0, 0}), (Bytes{1, 0, 2, 0, 0}));
}

// The textbook block: levels 0 3 0 1 -1 -1 0 1 in zig-zag order, nC 0, coded as worked out
// step by step in Richardson's "H.264 and MPEG-4 Video Compression", 6.4.13.2 (example 1).
TEST(H264Bits, ACavlcBlockIsCodedAsWorkedOutByHand)
{
    int16_t levels[16] = {0, 3, 0, 1, -1, -1, 0, 1};
    h264::BitWriter w;
    EXPECT_EQ(h264::WriteBlock(w, levels, 16, 0), 5);
    // coeff_token 0000100, signs 011, +1: 1, +3: 0010, total_zeros 3: 111, runs 10 1 1 01
    EXPECT_EQ(BitsOf(w), "000010001110010111101101");
}

TEST(H264Bits, AChromaDcBlockUsesItsOwnTables)
{
    int16_t levels[4] = {2, 0, -1, 0};
    h264::BitWriter w;
    EXPECT_EQ(h264::WriteBlock(w, levels, 4, -1), 2);
    // coeff_token (2, 1 trailing one) 000110, sign 1, +2 as the first level after fewer than
    // three trailing ones: levelCode 0, "1"; total_zeros 1 of 2: 01; run 1 with 1 left: 0
    EXPECT_EQ(BitsOf(w), "000110" "1" "1" "01" "0");
}

TEST(H264Residual, AFlatResidualIsOneDcLevelAndComesBackExactly)
{
    int16_t residual[16], back[16], levels[16];
    for (int16_t &r : residual)
        r = 20;
    int32_t coefficients[16];
    h264::ForwardTransform(residual, coefficients);
    EXPECT_EQ(coefficients[0], 320); // 16 x 20
    for (int i = 1; i < 16; i++)
        EXPECT_EQ(coefficients[i], 0) << i;
    EXPECT_EQ(h264::Quantise(coefficients, 6, false, levels), 1);
    EXPECT_EQ(levels[0], 64); // 320 x 13107 / 2^16, rounded
    h264::Reconstruct(levels, 6, nullptr, back);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(back[i], 20) << i;
}

// Pictures as the recorder paints them: flat blocks of few colours, some of which change from
// frame to frame; or, to reach the raw fallback, noise.
struct Stream {
    uint32_t Width, Height, BlockWidth, BlockHeight;
    int Frames;
    bool Noise;
    int Steps = 0; // > 0: rows of blocks move left, 1 to 3 blocks a frame, and the encoder
                   // looks that many blocks either way
};

void PrintTo(const Stream &s, std::ostream *out)
{
    *out << s.Width << "x" << s.Height << (s.Noise ? " noise" : "") << (s.Steps ? " moving" : "");
}

struct Planes {
    std::vector<uint8_t> Plane[3];
};

class Pictures {
  public:
    explicit Pictures(const Stream &s) : Given(s), Random(s.Width * 7919 + s.Height)
    {
        uint32_t across = Across(), down = (s.Height + s.BlockHeight - 1) / s.BlockHeight;
        Blocks.resize(size_t(across) * down);
        // The left half mostly the background, as in a starfield; the right half all of it.
        for (size_t i = 0; i < Blocks.size(); i++)
            Blocks[i] =
                i % across < across / 2 && Random() % 8 == 0 ? uint8_t(1 + Random() % 3) : 0;
    }
    Planes Next()
    {
        // A few blocks take another of the colours, as stars and letters do.
        uint32_t across = Across();
        if (Given.Steps > 0)
            for (size_t row = 0; row < Blocks.size() / across; row++) {
                uint8_t *first = &Blocks[row * across];
                std::rotate(first, first + 1 + row % 3, first + across);
            }
        for (int n = 0; n < 6; n++) {
            size_t i = Random() % Blocks.size();
            if (i % across < across / 2)
                Blocks[i] = uint8_t(Random() % 4);
        }
        static const uint8_t Colours[4][3] = {{16, 128, 128}, {235, 128, 128},
                                              {41, 240, 110}, {150, 44, 21}};
        Planes p;
        for (int c = 0; c < 3; c++) {
            uint32_t w = c == 0 ? Given.Width : Given.Width / 2;
            uint32_t h = c == 0 ? Given.Height : Given.Height / 2;
            p.Plane[c].resize(size_t(w) * h);
            for (uint32_t y = 0; y < h; y++)
                for (uint32_t x = 0; x < w; x++) {
                    uint32_t fx = c == 0 ? x : 2 * x, fy = c == 0 ? y : 2 * y;
                    uint8_t block =
                        Blocks[(fy / Given.BlockHeight) * across + fx / Given.BlockWidth];
                    p.Plane[c][y * w + x] =
                        Given.Noise ? uint8_t(Random()) : Colours[block][c];
                }
        }
        return p;
    }

  private:
    uint32_t Across() const { return (Given.Width + Given.BlockWidth - 1) / Given.BlockWidth; }

    Stream Given;
    std::mt19937 Random;
    std::vector<uint8_t> Blocks;
};

// The stream in the byte-stream form a raw .h264 file holds, its parameter sets taken from
// the decoder configuration record.
void AppendWithStartCode(std::vector<uint8_t> &out, const uint8_t *nal, size_t size)
{
    out.insert(out.end(), {0, 0, 0, 1});
    out.insert(out.end(), nal, nal + size);
}

std::vector<uint8_t> ParameterSets(const std::vector<uint8_t> &record)
{
    std::vector<uint8_t> out;
    EXPECT_EQ(record.at(0), 1);      // configurationVersion
    EXPECT_EQ(record.at(4), 0xff);   // four-byte lengths
    EXPECT_EQ(record.at(5), 0xe1);   // one SPS
    size_t at = 6, size = size_t(record.at(at)) << 8 | record.at(at + 1);
    EXPECT_EQ(record.at(at + 2) & 0x1f, 7);
    AppendWithStartCode(out, &record[at + 2], size);
    at += 2 + size;
    EXPECT_EQ(record.at(at), 1); // one PPS
    size = size_t(record.at(at + 1)) << 8 | record.at(at + 2);
    EXPECT_EQ(record.at(at + 3) & 0x1f, 8);
    AppendWithStartCode(out, &record[at + 3], size);
    EXPECT_EQ(at + 3 + size, record.size());
    return out;
}

void AppendUnit(std::vector<uint8_t> &out, const std::vector<uint8_t> &unit)
{
    for (size_t at = 0; at + 4 <= unit.size();) {
        size_t size = size_t(unit[at]) << 24 | size_t(unit[at + 1]) << 16 |
                      size_t(unit[at + 2]) << 8 | unit[at + 3];
        ASSERT_LE(at + 4 + size, unit.size());
        AppendWithStartCode(out, &unit[at + 4], size);
        at += 4 + size;
    }
}

// A stream as the encoder made it: the byte stream, what the encoder says a decoder shows of
// each picture (cropped to the picture's size), the pictures asked for, and how it coded them.
struct Encoded {
    std::vector<uint8_t> Bytes;
    std::vector<std::vector<uint8_t>> Kept, Painted; // yuv420p, one picture each
    std::vector<bool> Keys;
    h264::Encoder::Counts Counts;
};

std::vector<uint8_t> Concatenated(const Planes &p)
{
    std::vector<uint8_t> yuv;
    for (const std::vector<uint8_t> &plane : p.Plane)
        yuv.insert(yuv.end(), plane.begin(), plane.end());
    return yuv;
}

std::vector<uint8_t> KeptPicture(const h264::Encoder &encoder, const Stream &s)
{
    std::vector<uint8_t> yuv;
    for (int c = 0; c < 3; c++) {
        uint32_t w = c == 0 ? s.Width : s.Width / 2, h = c == 0 ? s.Height : s.Height / 2;
        for (uint32_t y = 0; y < h; y++) {
            const uint8_t *row = encoder.Decoded(c) + size_t(y) * encoder.DecodedStride(c);
            yuv.insert(yuv.end(), row, row + w);
        }
    }
    return yuv;
}

Encoded Encode(const Stream &s)
{
    h264::Settings settings;
    settings.Width = s.Width;
    settings.Height = s.Height;
    settings.TimeScale = 125875;
    settings.FrameTicks = 1796;
    settings.Qp = 6;
    settings.KeyInterval = 4; // key frames between others, too
    settings.StepX = int(s.BlockWidth);
    settings.Steps = s.Steps;
    h264::Encoder encoder(settings);
    Encoded e;
    e.Bytes = ParameterSets(encoder.DecoderConfiguration());
    Pictures pictures(s);
    for (int f = 0; f < s.Frames; f++) {
        Planes p = pictures.Next();
        h264::Picture picture{{p.Plane[0].data(), p.Plane[1].data(), p.Plane[2].data()},
                              {int(s.Width), int(s.Width / 2), int(s.Width / 2)}};
        bool key = false;
        AppendUnit(e.Bytes, encoder.Encode(picture, key));
        e.Keys.push_back(key);
        e.Painted.push_back(Concatenated(p));
        e.Kept.push_back(KeptPicture(encoder, s));
    }
    e.Counts = encoder.Coded();
    return e;
}

// Each stream is encoded once for all the tests that look at it.
const Encoded &EncodedStream(const Stream &s)
{
    static std::map<std::vector<uint32_t>, Encoded> made;
    std::vector<uint32_t> key = {s.Width, s.Height, s.BlockWidth, s.BlockHeight,
                                 uint32_t(s.Frames), s.Noise, uint32_t(s.Steps)};
    auto found = made.find(key);
    return found != made.end() ? found->second : made.emplace(key, Encode(s)).first->second;
}

// The decoded pictures equal the kept ones sample for sample, and there are as many.
void ExpectTheKeptPictures(const std::vector<std::vector<uint8_t>> &decoded, const Encoded &e)
{
    ASSERT_EQ(decoded.size(), e.Kept.size());
    for (size_t f = 0; f < decoded.size(); f++) {
        ASSERT_EQ(decoded[f].size(), e.Kept[f].size()) << "frame " << f;
        long differ = 0;
        for (size_t i = 0; i < decoded[f].size(); i++)
            differ += decoded[f][i] != e.Kept[f][i];
        EXPECT_EQ(differ, 0) << "frame " << f;
    }
}

class EncoderTest : public testing::TestWithParam<Stream> {};

TEST_P(EncoderTest, EveryFourthPictureIsAKeyAndEachWayOfCodingIsUsed)
{
    const Stream &s = GetParam();
    const Encoded &e = EncodedStream(s);
    for (size_t f = 0; f < e.Keys.size(); f++)
        EXPECT_EQ(e.Keys[f], f % 4 == 0) << f;
    if (s.Noise) {
        EXPECT_GT(e.Counts.Raw, 0u);
    } else {
        EXPECT_GT(e.Counts.Skipped, 0u);
        EXPECT_GT(e.Counts.Residual, 0u);
        EXPECT_GT(e.Counts.Predicted, 0u);
    }
    if (s.Steps > 0) {
        EXPECT_GT(e.Counts.Moved, 0u);
    }
}

TEST_P(EncoderTest, WhatTheEncoderKeptIsWithinOneOfEverySampleOfThePictures)
{
    const Encoded &e = EncodedStream(GetParam());
    for (size_t f = 0; f < e.Kept.size(); f++) {
        long far = 0;
        for (size_t i = 0; i < e.Kept[f].size(); i++)
            far += std::abs(int(e.Kept[f][i]) - int(e.Painted[f][i])) > 1;
        EXPECT_EQ(far, 0) << "frame " << f;
    }
}

TEST_P(EncoderTest, FfmpegDecodesExactlyWhatTheEncoderKept)
{
    const Stream &s = GetParam();
    const Encoded &e = EncodedStream(s);
    TempDir folder;
    std::string path = folder / "stream.h264";
    ASSERT_TRUE(WriteBytes(path, e.Bytes));
    std::vector<std::vector<uint8_t>> decoded;
    std::string complaints;
    long frames = DecodeYuvFrames(path, s.Width, s.Height, [&](long, const uint8_t *yuv) {
        decoded.emplace_back(yuv, yuv + size_t(s.Width) * s.Height * 3 / 2);
    }, &complaints);
    EXPECT_EQ(frames, s.Frames);
    EXPECT_EQ(complaints, "");
    ExpectTheKeptPictures(decoded, e);
}

TEST_P(EncoderTest, OpenH264DecodesExactlyWhatTheEncoderKept)
{
    const Stream &s = GetParam();
    const Encoded &e = EncodedStream(s);
    std::string error;
    std::vector<YuvFrame> frames = DecodeWithOpenH264(e.Bytes, error);
    EXPECT_EQ(error, "");
    std::vector<std::vector<uint8_t>> decoded;
    for (const YuvFrame &frame : frames) {
        EXPECT_EQ(frame.Width, s.Width);
        EXPECT_EQ(frame.Height, s.Height);
        decoded.push_back(frame.Samples);
    }
    ExpectTheKeptPictures(decoded, e);
}

const Stream Streams[] = {
    {320, 200, 5, 6, 10, false},  // the recordings' shape, scaled down: 5 x 6 blocks
    {320, 200, 1, 1, 10, false},  // one sample a block; 200 rows is 12.5 macroblocks
    {48, 40, 3, 2, 9, false},     // cropped on both sides
    {64, 48, 2, 2, 6, true},      // noise: nothing predicts, levels run large
    {320, 200, 5, 6, 10, false, 3}, // moving by odd samples: chroma between its samples
    {96, 64, 4, 4, 10, false, 3},   // moving by even ones, past the picture's edges
};

INSTANTIATE_TEST_SUITE_P(Streams, EncoderTest, testing::ValuesIn(Streams));

} // namespace
