// The space a recording takes while it is made: the MP4's samples go into its own file, behind
// its index, and a disk that fills stops the run at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "machine_frames.h"
#include "run_program.h"
#include "video_check.h"

namespace {

std::vector<uint8_t> Bytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint64_t Big(const std::vector<uint8_t> &b, size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = v << 8 | b.at(at + size_t(i));
    return v;
}

// The top-level boxes, "ftyp moov mdat"; "" if their sizes do not end at the file's end.
std::string TopBoxes(const std::vector<uint8_t> &b, size_t &mdatPayload)
{
    std::string types;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        uint64_t size = Big(b, at, 4);
        size_t header = size == 1 ? 16 : 8;
        size = size == 1 ? Big(b, at + 8, 8) : size;
        std::string type(b.begin() + long(at) + 4, b.begin() + long(at) + 8);
        types += (types.empty() ? "" : " ") + type;
        if (type == "mdat")
            mdatPayload = at + header;
        if (size < header)
            return "";
        at += size_t(size);
    }
    return at == b.size() ? types : "";
}

struct Layout {
    const char *Name;
    Args Line;
    uint32_t KeyFrame; // the run is the one a key at this frame ends
    uint32_t Frames;
    const char *Boxes;
};

void PrintTo(const Layout &l, std::ostream *out)
{
    *out << l.Name;
}

// The index is set aside for the frames up to the largest named, with 8 bytes for a 64-bit
// mdat size: when not needed, they are a free box. The run's own end may differ.
const Layout Layouts[] = {
    {"room as expected", {"--key", "150"}, 150, 151, "ftyp moov free mdat"},
    // A key before the starfield ends the show at its first step, frame 145: 45 more sizes.
    {"samples moved up", {"--key", "100"}, 100, 146, "ftyp moov mdat"},
    // Room for 3,001 frames, 151 used: 11 KiB to spare, kept as a free box.
    {"a free box", {"--key", "150", "--break", "3000"}, 150, 151, "ftyp moov free mdat"},
    // Room for 40,001 frames: 150 KiB to spare, so the samples move down.
    {"samples moved down", {"--key", "150", "--break", "40000"}, 150, 151, "ftyp moov mdat"},
};

class LayoutTest : public testing::TestWithParam<Layout> {};

TEST_P(LayoutTest, TheIndexLiesBeforeTheSamplesAndEveryFrameDecodesAsTheMachineShowedIt)
{
    const Layout &l = GetParam();
    TempDir folder;
    std::string path = folder / "a.mp4";
    Args args = {"--video", path, "--video-size", "320x200"};
    args.insert(args.end(), l.Line.begin(), l.Line.end());
    Finished run = RunCapture(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "exit code: 0\nlast frame: " + std::to_string(l.Frames - 1) + "\n");
    std::vector<uint8_t> bytes = Bytes(path);
    size_t payload = 0;
    EXPECT_EQ(TopBoxes(bytes, payload), l.Boxes);
    std::string text(bytes.begin(), bytes.end());
    size_t stco = text.find("stco");
    ASSERT_NE(stco, std::string::npos);
    EXPECT_EQ(Big(bytes, stco + 12, 4), payload); // the one chunk: every sample, in order
    const std::vector<Picture> &machine = FramesWithKeyAt(l.KeyFrame);
    ASSERT_EQ(machine.size(), l.Frames);
    long wrong = 0;
    long decoded = DecodeYuvFrames(path, 320, 200, [&](long index, const uint8_t *yuv) {
        ASSERT_LT(index, long(l.Frames));
        wrong += MatchFrame(yuv, 320, 200, machine[size_t(index)].data()).WholeBlockWrong;
    });
    EXPECT_EQ(decoded, long(l.Frames));
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Mp4, LayoutTest, testing::ValuesIn(Layouts));

// Runs intro-capture with args in a private mount namespace, with a tmpfs of bytes mounted on
// folder, filled up first if full (by a file "fill", removed after the run); what the shell
// prints: the run's stderr, "status=N", the folder's names and sizes.
std::string InTmpfs(const TempDir &folder, uint64_t bytes, const std::string &args,
                    bool full = false)
{
    std::string fill = full ? "cat /dev/zero >fill 2>/dev/null; " : "";
    std::string unfill = full ? "rm fill; " : "";
    return Shell("unshare -m sh -c 'mount -t tmpfs -o size=" + std::to_string(bytes) +
                 " tmpfs " + folder.Path() + " || exit 99; cd " + folder.Path() + " && " + fill +
                 INTRO_CAPTURE + " " + args + " 2>&1 >/dev/null; echo status=$?; " + unfill +
                 "for f in .* *; do [ -f \"$f\" ] && echo \"$f $(stat -c %s \"$f\")\"; done'" +
                 " 2>&1");
}

bool TmpfsCanBeMounted()
{
    TempDir folder;
    return InTmpfs(folder, 1 << 20, "--help").find("status=0") != std::string::npos;
}

constexpr uint64_t Page = 4096;

TEST(Space, AnMp4NeedsNoMoreRoomThanItsOwnSize)
{
    if (!TmpfsCanBeMounted())
        GTEST_SKIP() << "no private tmpfs here (unshare -m, mount)";
    TempDir plain;
    Finished run = RunCapture({"--video", plain / "s.mp4", "--key", "565"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    struct stat status;
    ASSERT_EQ(stat((plain / "s.mp4").c_str(), &status), 0);
    uint64_t size = uint64_t(status.st_size); // about 10 MB; a scratch copy would need twice
    TempDir folder;
    uint64_t room = (size + Page - 1) / Page * Page + Page;
    EXPECT_EQ(InTmpfs(folder, room, "--video s.mp4 --key 565"),
              "status=0\ns.mp4 " + std::to_string(size) + "\n");
}

struct Filling {
    const char *Line;
    const char *Name; // of the file that fills the disk
    bool Full;        // the disk is full before the run
};

void PrintTo(const Filling &f, std::ostream *out)
{
    *out << f.Line;
}

class FillingTest : public testing::TestWithParam<Filling> {};

// The run has no end of its own: it stops because the write fails, with the reason.
TEST_P(FillingTest, AFullDiskStopsTheRunAtOnceWithTheReasonAndLeavesNoFile)
{
    if (!TmpfsCanBeMounted())
        GTEST_SKIP() << "no private tmpfs here (unshare -m, mount)";
    const Filling &f = GetParam();
    TempDir folder;
    EXPECT_EQ(InTmpfs(folder, 64 * Page, std::string(f.Line) + " --until-frame 4000000000",
                      f.Full),
              std::string("intro-capture: ") + f.Name + ": No space left on device\nstatus=1\n");
}

// A still's writes fail in its end (stdio's buffer takes a small one whole), or within it.
INSTANTIATE_TEST_SUITE_P(
    Formats, FillingTest,
    testing::Values(Filling{"--video a.mp4", "a.mp4", false},
                    Filling{"--apng a.png", "a.png", false}, Filling{"--gif a.gif", "a.gif", false},
                    Filling{"--out . --frames 35", "./frame-00035.png", true},
                    Filling{"--out . --frames 35 --still-size 3840x2400", "./frame-00035.png",
                            true}));

} // namespace
