// --video: the MP4 as ffprobe reports it, its frames decoded by ffmpeg against the machine's, and
// libopenh264's decoding of it against ffmpeg's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "machine_frames.h"
#include "openh264_decoder.h"
#include "run_program.h"
#include "video_check.h"

namespace {

// A key at frame 150 ends the show as that frame begins (the starfield's sixth step sees it),
// so the run holds frames 0..150: 151 frames of 1796 ticks.
constexpr uint32_t KeyFrame = 150, Frames = 151;

struct VideoCase {
    const char *Size; // --video-size, or "" for the default
    uint32_t Width, Height;
    const char *SampleAspect; // worked out by hand: (4 / 3) / (width / height)
    // The share of pixels whose chroma block spans two VGA pixels that may decode neither
    // nearest their own colour nor with their own luma. At 5 x 6 a block spans two columns of
    // one row, at 3 x 3 also two rows; at 1 x 1 it spans four pixels, and a blue among greys
    // cannot keep them apart.
    double SplitWrongShare;
    // The share of a frame's VGA pixels that may show another colour at their centre: none
    // from 2 x 2 up; at 1 across or down, what --help says (6%, 11% at 320x200).
    double WrongCentreShare;
};

void PrintTo(const VideoCase &c, std::ostream *out)
{
    *out << (*c.Size ? c.Size : "default");
}

const VideoCase Cases[] = {
    {"", 1600, 1200, "1:1", 0.0, 0.0},
    {"640x400", 640, 400, "5:6", 0.0, 0.0},      // the small exact size: 2 x 2
    {"960x600", 960, 600, "5:6", 0.00001, 0.0}, // 3 x 3: blocks split both ways
    {"640x1200", 640, 1200, "5:2", 0.0, 0.0},   // 2 x 6
    {"320x200", 320, 200, "5:6", 0.001, 0.11},
    {"320x400", 320, 400, "5:3", 0.001, 0.06},
    {"1600x200", 1600, 200, "1:6", 0.001, 0.06},
};

// "key=value" lines of ffprobe's default writer.
std::map<std::string, std::string> Fields(const std::string &text)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (size_t eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

struct Recorded {
    Finished Run;
    std::string Path;
    std::map<std::string, std::string> Stream;
    std::string Packets;
};

const Recorded &Recording(const VideoCase &c)
{
    static std::map<std::string, Recorded> made;
    static TempDir folder;
    auto found = made.find(c.Size);
    if (found != made.end())
        return found->second;
    Recorded &r = made[c.Size];
    r.Path = folder / (std::string("video") + c.Size + ".mp4");
    Args args = {"--video", r.Path, "--key", std::to_string(KeyFrame)};
    if (*c.Size)
        args.insert(args.end(), {"--video-size", c.Size});
    r.Run = RunCapture(args);
    r.Stream = Fields(Shell("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                            "stream=codec_name,pix_fmt,width,height,sample_aspect_ratio,"
                            "time_base,r_frame_rate,avg_frame_rate,duration_ts,nb_read_frames "
                            "-of default=nw=1 '" + r.Path + "'"));
    r.Packets = Shell("ffprobe -v error -select_streams v:0 -show_entries packet=pts,duration "
                      "-of csv=p=0 '" + r.Path + "'");
    return r;
}

class VideoTest : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoTest, RunEndsAtTheKeyAndSaysSo)
{
    const Finished &run = Recording(GetParam()).Run;
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "exit code: 0\nlast frame: 150\n");
    EXPECT_EQ(run.Err, "");
}

TEST_P(VideoTest, FfprobeSeesTheVgaRateSizeAndAspect)
{
    const VideoCase &c = GetParam();
    std::map<std::string, std::string> s = Recording(c).Stream;
    EXPECT_EQ(s["codec_name"], "h264");
    EXPECT_EQ(s["pix_fmt"], "yuv420p");
    EXPECT_EQ(s["width"], std::to_string(c.Width));
    EXPECT_EQ(s["height"], std::to_string(c.Height));
    EXPECT_EQ(s["sample_aspect_ratio"], c.SampleAspect);
    EXPECT_EQ(s["time_base"], "1/125875");
    EXPECT_EQ(s["r_frame_rate"], "125875/1796");
    EXPECT_EQ(s["avg_frame_rate"], "125875/1796");
    EXPECT_EQ(s["nb_read_frames"], std::to_string(Frames));
    EXPECT_EQ(s["duration_ts"], std::to_string(Frames * 1796)); // 2.1545 s exactly
}

TEST_P(VideoTest, EveryPacketStartsAtItsFramesTimeAndLasts1796Ticks)
{
    std::ostringstream expected;
    for (uint32_t n = 0; n < Frames; n++)
        expected << n * 1796 << ",1796\n";
    EXPECT_EQ(Recording(GetParam()).Packets, expected.str());
}

TEST_P(VideoTest, DecodedFramesShowTheMachinesFramesInTheirOwnColours)
{
    const VideoCase &c = GetParam();
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    ASSERT_EQ(machine.size(), Frames);
    FrameMatch total;
    long decoded = DecodeYuvFrames(Recording(c).Path, c.Width, c.Height,
                                   [&](long index, const uint8_t *yuv) {
        ASSERT_LT(index, long(Frames));
        FrameMatch m = MatchFrame(yuv, c.Width, c.Height, machine[size_t(index)].data());
        if (total.FirstWrong.empty() && !m.FirstWrong.empty())
            total.FirstWrong = "frame " + std::to_string(index) + ": " + m.FirstWrong;
        total.WholeBlockPixels += m.WholeBlockPixels;
        total.WholeBlockWrong += m.WholeBlockWrong;
        total.SplitBlockPixels += m.SplitBlockPixels;
        total.SplitBlockWrong += m.SplitBlockWrong;
    });
    EXPECT_EQ(decoded, long(Frames));
    EXPECT_EQ(total.WholeBlockPixels + total.SplitBlockPixels,
              long(Frames) * c.Width * c.Height);
    EXPECT_EQ(total.WholeBlockWrong, 0) << total.FirstWrong;
    EXPECT_LE(total.SplitBlockWrong, c.SplitWrongShare * double(total.SplitBlockPixels))
        << total.SplitBlockWrong << " of " << total.SplitBlockPixels << "; " << total.FirstWrong;
}

// A second decoder that shares no code with ffmpeg's shows the same samples: the stream says
// one thing only. ffmpeg takes the stream out of the MP4 unchanged (start codes for lengths).
TEST_P(VideoTest, OpenH264DecodesEverySampleAsFfmpegDoes)
{
    const VideoCase &c = GetParam();
    const std::string &mp4 = Recording(c).Path;
    std::string raw = mp4 + ".h264";
    EXPECT_EQ(Shell("ffmpeg -v error -nostdin -y -i '" + mp4 + "' -c copy -bsf:v "
                    "h264_mp4toannexb -f h264 '" + raw + "' 2>&1"), "");
    std::string error;
    std::vector<YuvFrame> frames = DecodeWithOpenH264(ReadBytes(raw), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(frames.size(), Frames);
    long differ = 0, first = -1;
    long decoded = DecodeYuvFrames(mp4, c.Width, c.Height, [&](long index, const uint8_t *yuv) {
        const YuvFrame &frame = frames[size_t(index)];
        ASSERT_EQ(frame.Samples.size(), size_t(c.Width) * c.Height * 3 / 2) << index;
        bool same = std::equal(frame.Samples.begin(), frame.Samples.end(), yuv);
        differ += !same;
        first = first < 0 && !same ? index : first;
    });
    EXPECT_EQ(decoded, long(Frames));
    EXPECT_EQ(differ, 0) << "first at frame " << first;
}

TEST_P(VideoTest, EveryVgaPixelShowsItsOwnColourAtItsCentre)
{
    const VideoCase &c = GetParam();
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    long worst = 0, worstFrame = 0;
    long decoded = DecodeYuvFrames(Recording(c).Path, c.Width, c.Height,
                                   [&](long index, const uint8_t *yuv) {
        long wrong = WrongCentres(yuv, c.Width, c.Height, machine[size_t(index)].data());
        if (wrong > worst)
            worst = wrong, worstFrame = index;
    });
    EXPECT_EQ(decoded, long(Frames));
    EXPECT_LE(worst, c.WrongCentreShare * 64000) << "frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoTest, testing::ValuesIn(Cases));

// Runs intro-capture with args in a private mount namespace, with a tmpfs of bytes mounted on
// folder; what the shell prints: the run's stderr, "status=N", the folder's files and sizes.
std::string InTmpfs(const TempDir &folder, uint64_t bytes, const std::string &args)
{
    return Shell("unshare -m sh -c 'mount -t tmpfs -o size=" + std::to_string(bytes) +
                 " tmpfs " + folder.Path() + " || exit 99; cd " + folder.Path() + " && " +
                 INTRO_CAPTURE + " " + args + " 2>&1 >/dev/null; echo status=$?; " +
                 "for f in .* *; do [ -f \"$f\" ] && echo \"$f $(stat -c %s \"$f\")\"; done'" +
                 " 2>&1");
}

struct Ending {
    const char *Name;
    const char *Line; // what ends the show
};

void PrintTo(const Ending &e, std::ostream *out)
{
    *out << e.Name;
}

class TightDiskTest : public testing::TestWithParam<Ending> {};

// A bound far past the end the show comes to: the sizes of 900,000 samples would take 3.6 MB,
// and more than half of the file's size again.
TEST_P(TightDiskTest, AnMp4FitsItsOwnSizeAndAMebibyteWhateverTheBound)
{
    TempDir probe;
    if (InTmpfs(probe, 1 << 20, "--help").find("status=0") == std::string::npos)
        GTEST_SKIP() << "no private tmpfs here (unshare -m, mount)";
    std::string line = std::string("--video v.mp4 ") + GetParam().Line + " --until-frame 900000";
    TempDir plain;
    EXPECT_EQ(Shell("cd " + plain.Path() + " && " + INTRO_CAPTURE + " " + line),
              "exit code: 0\nlast frame: 145\n");
    uint64_t size = ReadBytes(plain / "v.mp4").size(), page = 4096;
    ASSERT_GT(size, 4u << 20); // more than the index of 900,000 frames
    TempDir folder;
    uint64_t room = (size + page - 1) / page * page + (1 << 20);
    EXPECT_EQ(InTmpfs(folder, room, line), "status=0\nv.mp4 " + std::to_string(size) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Ends, TightDiskTest,
                         testing::Values(Ending{"key", "--key 0"}, Ending{"break", "--break 0"}));

} // namespace
