// The MP4 writer's boxes past what a recording of the show reaches: durations beyond 32 bits of
// ticks and samples beyond 4 GiB, read back by Debian's ffprobe from the file's index.
#include <gtest/gtest.h>

#include <string>

#include "h264/encoder.h"
#include "mp4_file.h"
#include "subprocess.h"
#include "video_check.h"

namespace {

std::string Probe(const std::string &path)
{
    return Shell("ffprobe -v error -select_streams v:0 -show_entries "
                 "stream=codec_name,width,height,time_base,duration_ts,nb_frames "
                 "-of csv=p=0 '" + path + "'");
}

struct Big {
    const char *Name;
    uint32_t SampleTicks, SampleSize;
    const char *Probed; // codec, size, time base, duration in ticks, frames
};

void PrintTo(const Big &b, std::ostream *out)
{
    *out << b.Name;
}

class Mp4FileTest : public testing::TestWithParam<Big> {};

// Only the head is written: the index is all that ffprobe reads for these fields.
TEST_P(Mp4FileTest, FfprobeReadsTheIndexAndTheSamplesFollowTheHead)
{
    const Big &b = GetParam();
    h264::Settings settings;
    settings.Width = 320;
    settings.Height = 200;
    settings.TimeScale = 125875;
    settings.FrameTicks = b.SampleTicks;
    capture::Mp4Track track;
    track.Width = 320;
    track.Height = 200;
    track.SarWidth = 5;
    track.SarHeight = 6;
    track.TimeScale = 125875;
    track.SampleTicks = b.SampleTicks;
    track.AvcConfiguration = h264::Encoder(settings).DecoderConfiguration();
    track.SampleSizes = {b.SampleSize, b.SampleSize, b.SampleSize};
    track.KeySamples = {1};
    std::vector<uint8_t> head = capture::Mp4Head(track);
    TempDir folder;
    std::string path = folder / "head.mp4";
    ASSERT_TRUE(WriteBytes(path, head));
    EXPECT_EQ(Probe(path), b.Probed);

    // The top-level boxes: ftyp, moov, then mdat's header, which the samples follow; its size
    // counts them and itself (16 bytes with a 64-bit size, else 8).
    auto big = [&](size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; i++)
            v = v << 8 | head.at(at + size_t(i));
        return v;
    };
    size_t at = 0;
    for (const char *type : {"ftyp", "moov"}) {
        EXPECT_EQ(std::string(head.begin() + long(at) + 4, head.begin() + long(at) + 8), type);
        at += big(at, 4);
    }
    EXPECT_EQ(std::string(head.begin() + long(at) + 4, head.begin() + long(at) + 8), "mdat");
    uint64_t payload = 3 * uint64_t(b.SampleSize);
    if (payload + 8 > 0xffffffffu) {
        EXPECT_EQ(big(at, 4), 1u);
        EXPECT_EQ(big(at + 8, 8), payload + 16);
        EXPECT_EQ(head.size(), at + 16);
    } else {
        EXPECT_EQ(big(at, 4), payload + 8);
        EXPECT_EQ(head.size(), at + 8);
    }
    // The one chunk starts right after the head.
    std::string bytes(head.begin(), head.end());
    size_t stco = bytes.find("stco");
    ASSERT_NE(stco, std::string::npos);
    EXPECT_EQ(big(stco + 8, 4), 1u);
    EXPECT_EQ(big(stco + 12, 4), head.size());
}

const Big Bigs[] = {
    {"ordinary", 1796, 1000, "h264,320,200,1/125875,5388,3\n"},
    {"ticks past 32 bits", 2000000000, 1000, "h264,320,200,1/125875,6000000000,3\n"},
    {"samples past 4 GiB", 1796, 2000000000, "h264,320,200,1/125875,5388,3\n"},
};

INSTANTIATE_TEST_SUITE_P(Heads, Mp4FileTest, testing::ValuesIn(Bigs));

} // namespace
