// The tests' APNG reader against small files made here by hand: how it composes frames (blend
// op source and over, the transparent entry) and what it refuses.
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>

#include "apng_reader.h"
#include "subprocess.h"

namespace {

void Put32(std::vector<uint8_t> &b, uint32_t v)
{
    // The shift is signed so that the loop can end below 0; 300 is written as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// The type must have four characters. It is joined with the data in body because the CRC covers
// both, while the length counts the data alone.
void Chunk(std::vector<uint8_t> &file, const char *type, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    Put32(file, uint32_t(data.size()));
    file.insert(file.end(), body.begin(), body.end());
    Put32(file, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

struct HandFrame {
    uint32_t X, Y, Width, Height;
    uint8_t Dispose, Blend;
    std::vector<uint8_t> Pixels; // Width x Height palette indices
};

// Rows with filter type 0, deflated.
std::vector<uint8_t> Packed(const HandFrame &f)
{
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < f.Height; y++) {
        // This byte makes the reader take the row as it stands: the rows 0 1 0 and 1 0 1 become 0
        // 0 1 0 and 0 1 0 1.
        raw.push_back(0);
        raw.insert(raw.end(), f.Pixels.begin() + long(y * f.Width),
                   f.Pixels.begin() + long((y + 1) * f.Width));
    }
    // compressBound gives the worst-case size; compress then sets size to what it really wrote,
    // and the rest is cut off.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    return packed;
}

// A 3 x 2 APNG of palette black, red, green, with alpha for the first entries; delays 1/10 s.
std::string Write(const TempDir &dir, const std::vector<uint8_t> &alpha,
                  const std::vector<HandFrame> &frames)
{
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, d;
    // Two sizes of four bytes and these five make the 13 that the reader requires: bit depth 8,
    // colour type 3 (palette), then compression, filter and interlace methods 0.
    Put32(d, 3), Put32(d, 2), d.insert(d.end(), {8, 3, 0, 0, 0});
    Chunk(file, "IHDR", d);
    d.clear(), Put32(d, uint32_t(frames.size())), Put32(d, 0);
    Chunk(file, "acTL", d);
    Chunk(file, "PLTE", {0, 0, 0, 255, 0, 0, 0, 255, 0});
    // With no tRNS at all, the reader has to take each palette entry as opaque.
    if (!alpha.empty())
        Chunk(file, "tRNS", alpha);
    uint32_t sequence = 0;
    for (size_t k = 0; k < frames.size(); k++) {
        const HandFrame &f = frames[k];
        // fcTL stores the size before the position, unlike HandFrame. Five numbers of four bytes,
        // two delays of two and the two ops make 26 bytes.
        d.clear(), Put32(d, sequence++), Put32(d, f.Width), Put32(d, f.Height), Put32(d, f.X);
        Put32(d, f.Y), d.insert(d.end(), {0, 1, 0, 10, f.Dispose, f.Blend});
        Chunk(file, "fcTL", d);
        d.clear();
        // The first frame goes in IDAT, which has no sequence number; later ones go in fdAT, which
        // takes the next number after its fcTL.
        if (k > 0)
            Put32(d, sequence++);
        std::vector<uint8_t> packed = Packed(f);
        d.insert(d.end(), packed.begin(), packed.end());
        Chunk(file, k == 0 ? "IDAT" : "fdAT", d);
    }
    Chunk(file, "IEND", {});
    std::string path = dir / "hand.png";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the path is handed to the reader.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(file.data()),
                                                long(file.size()));
    return path;
}

constexpr uint8_t Black = 0, Red = 1, Green = 2; // green is transparent where alpha says so
constexpr uint8_t Source = 0, Over = 1;
// Covers the whole canvas without using Green, so it stays drawable where the alpha table makes
// Green transparent.
const HandFrame First{0, 0, 3, 2, 0, Source, {Black, Red, Black, Red, Black, Red}};

struct Case {
    const char *Name;
    std::vector<uint8_t> Alpha;
    std::vector<HandFrame> Frames;
    std::vector<std::vector<uint8_t>> Pictures; // the canvas after each frame; none: refused
};

// In the case with Over and a transparent Green, the second frame covers pixels 4 and 5 of the
// canvas: Green leaves the Black at 4, and Black replaces the Red at 5. In the refused case of a
// smaller first frame, the third column is never covered; in the last case, 2 + 2 passes the width
// of 3.
const Case Cases[] = {
    {"SourceReplacesTheArea", {}, {First, {1, 1, 2, 1, 0, Source, {Green, Green}}},
     {{Black, Red, Black, Red, Black, Red}, {Black, Red, Black, Red, Green, Green}}},
    {"OverKeepsTheCanvasUnderTransparentPixels", {255, 255, 0},
     {First, {1, 1, 2, 1, 0, Over, {Green, Black}}, {0, 0, 1, 1, 0, Source, {Red}}},
     {{Black, Red, Black, Red, Black, Red},
      {Black, Red, Black, Red, Black, Black},
      {Red, Red, Black, Red, Black, Black}}},
    {"OverWithoutTransparencyReplaces", {}, {First, {0, 0, 2, 1, 0, Over, {Green, Green}}},
     {{Black, Red, Black, Red, Black, Red}, {Green, Green, Black, Red, Black, Red}}},
    {"ATransparentPixelLaidBySourceIsRefused", {255, 255, 0},
     {First, {0, 0, 1, 1, 0, Source, {Green}}}, {}},
    {"AFirstFrameThatLeavesTheCanvasTransparentIsRefused", {255, 255, 0},
     {{0, 0, 3, 2, 0, Over, {Black, Red, Green, Red, Black, Red}}}, {}},
    {"AFirstFrameSmallerThanTheCanvasIsRefused", {}, {{0, 0, 2, 2, 0, Source, {0, 0, 0, 0}}}, {}},
    {"PartialAlphaIsRefused", {255, 128}, {First}, {}},
    {"ADisposeOpIsRefused", {}, {First, {0, 0, 1, 1, 1, Source, {Red}}}, {}},
    {"AnAreaPastTheCanvasIsRefused", {}, {First, {2, 1, 2, 1, 0, Source, {Red, Red}}}, {}},
};

class HandMadeApng : public testing::TestWithParam<Case> {};

TEST_P(HandMadeApng, IsComposedAsABrowserDoesOrRefused)
{
    TempDir dir;
    Apng apng = ReadApng(Write(dir, GetParam().Alpha, GetParam().Frames));
    const std::vector<std::vector<uint8_t>> &want = GetParam().Pictures;
    if (want.empty()) {
        // Just the presence of an error is tested, so the wording of the messages may change
        // freely.
        EXPECT_NE(apng.Error, "");
        return;
    }
    ASSERT_EQ(apng.Error, "");
    // Both checks are ASSERTs because the loop below indexes Frames by the number of pictures
    // wanted.
    ASSERT_EQ(apng.Frames.size(), want.size());
    for (size_t k = 0; k < want.size(); k++)
        EXPECT_EQ(apng.Frames[k].Picture, want[k]) << "frame " << k;
}

// The case's name becomes the end of the test's name, so names in Cases must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Reader, HandMadeApng, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.Name; });

} // namespace
