// --video: the MP4 as ffprobe reports it, its frames decoded by ffmpeg against the machine's, and
// libopenh264's decoding of it against ffmpeg's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "machine_frames.h"
#include "openh264_decoder.h"
#include "run_program.h"
#include "video_check.h"

namespace {

// A key at frame 150 ends the show as that frame begins (the starfield's sixth step sees it),
// so the run holds frames 0..150: 151 frames of 1796 ticks.
constexpr uint32_t KeyFrame = 150, Frames = 151;

// A 16.16 fixed-point number: whole and 65536ths.
constexpr uint32_t Fixed(uint32_t whole, uint32_t fraction)
{
    return whole << 16 | fraction;
}

struct VideoCase {
    const char *Size; // --video-size, or "" for the default
    uint32_t Width, Height;
    const char *SampleAspect; // worked out by hand: (4 / 3) / (width / height)
    // The track header's width and height, 16.16: the picture as shown, 4:3 at the samples'
    // height, rounded down to 1/65536 (266 2/3 is 266 + 0xaaaa / 65536).
    uint32_t TrackWidth, TrackHeight;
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
    {"", 1600, 1200, "1:1", Fixed(1600, 0), Fixed(1200, 0), 0.0, 0.0},
    // the small exact size, 2 x 2: 400 * 4 / 3 = 533 1/3 across
    {"640x400", 640, 400, "5:6", Fixed(533, 0x5555), Fixed(400, 0), 0.0, 0.0},
    // 3 x 3: blocks split both ways
    {"960x600", 960, 600, "5:6", Fixed(800, 0), Fixed(600, 0), 0.00001, 0.0},
    {"640x1200", 640, 1200, "5:2", Fixed(1600, 0), Fixed(1200, 0), 0.0, 0.0}, // 2 x 6
    {"320x200", 320, 200, "5:6", Fixed(266, 0xaaaa), Fixed(200, 0), 0.001, 0.11},
    {"320x400", 320, 400, "5:3", Fixed(533, 0x5555), Fixed(400, 0), 0.001, 0.06},
    {"1600x200", 1600, 200, "1:6", Fixed(266, 0xaaaa), Fixed(200, 0), 0.001, 0.06},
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

uint64_t Big(const std::vector<uint8_t> &b, size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = v << 8 | b.at(at + size_t(i));
    return v;
}

// A box as ISO/IEC 14496-12 lays it out: its type, where it starts, its header's and its own
// length (a size of 1: 64 bits follow the type).
struct Box {
    std::string Type;
    size_t At = 0, Header = 8, Size = 0;
};

// The boxes from begin to end, one after another; none past a box whose size does not fit.
std::vector<Box> BoxesIn(const std::vector<uint8_t> &b, size_t begin, size_t end)
{
    std::vector<Box> boxes;
    for (size_t at = begin; at + 8 <= end;) {
        Box box;
        box.At = at;
        box.Type.assign(b.begin() + long(at) + 4, b.begin() + long(at) + 8);
        box.Size = size_t(Big(b, at, 4));
        if (box.Size == 1)
            box.Header = 16, box.Size = size_t(Big(b, at + 8, 8));
        if (box.Size < box.Header || box.Size > end - at)
            break;
        boxes.push_back(box);
        at += box.Size;
    }
    return boxes;
}

// The top-level boxes' types, "ftyp moov mdat", and whether they end where the file does.
std::string TopBoxes(const std::vector<uint8_t> &b, bool &whole)
{
    std::string types;
    size_t end = 0;
    for (const Box &box : BoxesIn(b, 0, b.size())) {
        types += (types.empty() ? "" : " ") + box.Type;
        end = box.At + box.Size;
    }
    whole = end == b.size();
    return types;
}

// The box at path ("moov/trak/tkhd"): the first of each name, down from the top.
std::optional<Box> FindBox(const std::vector<uint8_t> &b, const std::string &path)
{
    std::optional<Box> found;
    size_t begin = 0, end = b.size();
    for (size_t start = 0; start <= path.size();) {
        size_t slash = std::min(path.find('/', start), path.size());
        std::vector<Box> boxes = BoxesIn(b, begin, end);
        auto box = std::find_if(boxes.begin(), boxes.end(), [&](const Box &x) {
            return x.Type == path.substr(start, slash - start);
        });
        if (box == boxes.end())
            return std::nullopt;
        found = *box;
        begin = box->At + box->Header, end = box->At + box->Size;
        start = slash + 1;
    }
    return found;
}

class VideoTest : public testing::TestWithParam<VideoCase> {};

// tkhd (a full box): version 0 holds its two times, track_ID, a reserved word and duration in
// 32 bits each, version 1 the times and duration in 64; then 8 reserved bytes, layer,
// alternate_group, volume and 2 reserved, the 9-word matrix, and last width and height.
TEST_P(VideoTest, TheTrackHeaderGivesThePictureItsShapeAsShown)
{
    const VideoCase &c = GetParam();
    std::vector<uint8_t> bytes = ReadBytes(Recording(c).Path);
    std::optional<Box> tkhd = FindBox(bytes, "moov/trak/tkhd");
    ASSERT_TRUE(tkhd.has_value());
    size_t fields = tkhd->At + tkhd->Header + 4; // past version and flags
    size_t size = Big(bytes, tkhd->At + tkhd->Header, 1) == 1 ? 8 + 8 + 4 + 4 + 8
                                                              : 4 + 4 + 4 + 4 + 4;
    size_t width = fields + size + 8 + 8 + 36;
    ASSERT_EQ(width + 8, tkhd->At + tkhd->Size);
    EXPECT_EQ(Big(bytes, width, 4), c.TrackWidth) << std::hex << Big(bytes, width, 4);
    EXPECT_EQ(Big(bytes, width + 4, 4), c.TrackHeight) << std::hex << Big(bytes, width + 4, 4);
}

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

// Runs whose samples move when they end, at the default size (some 6.6 MB: several passes of
// the writer's 1 MiB buffer). Room is set aside for the index of the frames up to the largest
// one named, or the bound, at most 65,536 past the first key or break.
struct Moved {
    const char *Name;
    Args Line;
    uint32_t KeyFrame; // the machine's run is the one a key at this frame ends
    uint32_t Frames;
};

void PrintTo(const Moved &m, std::ostream *out)
{
    *out << m.Name;
}

const Moved MovedRuns[] = {
    // A key before the starfield ends the show at its first step, frame 145: 45 sizes more
    // than there is room for, so the samples move up.
    {"up", {"--key", "100"}, 100, 146},
    // Room for 40,001 frames, 151 come: 156 KiB to spare, too much for a free box, so the
    // samples move down.
    {"down", {"--key", "150", "--break", "40000"}, 150, 151},
};

class MovedTest : public testing::TestWithParam<Moved> {};

TEST_P(MovedTest, TheIndexEndsWhereTheSamplesBeginAndFfmpegDecodesTheMachinesFrames)
{
    const Moved &m = GetParam();
    TempDir folder;
    std::string path = folder / "a.mp4";
    Args args = {"--video", path};
    args.insert(args.end(), m.Line.begin(), m.Line.end());
    Finished run = RunCapture(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "exit code: 0\nlast frame: " + std::to_string(m.Frames - 1) + "\n");
    std::vector<uint8_t> bytes = ReadBytes(path);
    bool whole = false;
    EXPECT_EQ(TopBoxes(bytes, whole), "ftyp moov mdat"); // no room left over: a free box
    EXPECT_TRUE(whole);
    std::optional<Box> mdat = FindBox(bytes, "mdat"), stco = FindBox(bytes, "moov/trak/mdia/"
                                                                           "minf/stbl/stco");
    ASSERT_TRUE(mdat && stco);
    EXPECT_EQ(Big(bytes, stco->At + 12, 4), 1u); // one chunk: every sample, in order
    EXPECT_EQ(Big(bytes, stco->At + 16, 4), mdat->At + mdat->Header);
    const std::vector<Picture> &machine = FramesWithKeyAt(m.KeyFrame);
    ASSERT_EQ(machine.size(), m.Frames);
    long wrong = 0; // at 5 x 6 no pixel may show another colour
    std::string first, complaints;
    long decoded = DecodeYuvFrames(path, 1600, 1200, [&](long index, const uint8_t *yuv) {
        ASSERT_LT(index, long(m.Frames));
        FrameMatch f = MatchFrame(yuv, 1600, 1200, machine[size_t(index)].data());
        if (first.empty() && !f.FirstWrong.empty())
            first = "frame " + std::to_string(index) + ": " + f.FirstWrong;
        wrong += f.WholeBlockWrong + f.SplitBlockWrong;
    }, &complaints);
    EXPECT_EQ(complaints, "");
    EXPECT_EQ(decoded, long(m.Frames));
    EXPECT_EQ(wrong, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Samples, MovedTest, testing::ValuesIn(MovedRuns));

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
