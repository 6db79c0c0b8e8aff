#include "mp4_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "frame_time.h"
#include "h264/encoder.h"
#include "mp4_file.h"
#include "video_painter.h"

namespace capture {

namespace {

// The encoder's first quantiser and its tolerance. A macroblock is kept when every decoded
// sample is within 1 of the painted one, luma and chroma; one that is not goes again finer,
// and at last raw. That keeps each pixel nearest its own palette colour (greys 81 and 85
// apart leave 3.5 units either way). A key frame every 4 s for seeking.
constexpr int Quantiser = 6;
constexpr uint32_t KeyInterval = 280;
// How far a changed macroblock looks across the last picture for what moved there, in VGA
// pixels either way (the starfield's layers move 1 to 5 a frame).
constexpr int MotionSteps = 5;

// The sample aspect that shows width x height at 4:3: (4 / 3) / (width / height).
void FourByThree(uint32_t width, uint32_t height, uint32_t &sarWidth, uint32_t &sarHeight)
{
    uint32_t num = 4 * height, den = 3 * width, common = std::gcd(num, den);
    sarWidth = num / common;
    sarHeight = den / common;
}

h264::Settings EncoderSettings(uint32_t width, uint32_t height)
{
    h264::Settings settings;
    settings.Width = width;
    settings.Height = height;
    FourByThree(width, height, settings.SarWidth, settings.SarHeight);
    settings.TimeScale = uint32_t(TicksPerSecond);
    settings.FrameTicks = uint32_t(FrameTicks);
    settings.Qp = Quantiser;
    settings.KeyInterval = KeyInterval;
    settings.StepX = int(width / ScreenWidth); // a VGA pixel across
    settings.Steps = MotionSteps;
    return settings;
}

// The most samples whose index is set aside before the first: 4 MiB of sizes. A longer run's
// index is made room for at its end.
constexpr uint64_t MaxReservedSamples = 1 << 20;
// The most samples past the run's earliest end that room is set aside for on a guess: 256 KiB
// of sizes (15.6 minutes of show), which a run that ends earlier leaves unused until its end.
constexpr uint64_t MaxGuessedSamples = 1 << 16;
// A head set aside that turns out longer than the index by at most this is kept (a free box);
// longer, the samples move back to the index's end.
constexpr size_t MaxSlack = 64 * 1024;

// Reads or writes n bytes at offset of fd, whole; false with errno if not.
bool Transfer(bool write, int fd, uint8_t *bytes, size_t n, uint64_t offset)
{
    for (size_t done = 0; done < n;) {
        ssize_t moved = write ? pwrite(fd, bytes + done, n - done, off_t(offset + done))
                              : pread(fd, bytes + done, n - done, off_t(offset + done));
        if (moved <= 0)
            return errno = moved == 0 ? EIO : errno, false;
        done += size_t(moved);
    }
    return true;
}

// Moves count bytes of fd from offset from to offset to, either way, as memmove does.
bool MoveBytes(int fd, uint64_t from, uint64_t to, uint64_t count)
{
    std::vector<uint8_t> buffer(1 << 20);
    for (uint64_t done = 0; done < count;) {
        size_t n = size_t(std::min<uint64_t>(buffer.size(), count - done));
        uint64_t at = to > from ? count - done - n : done; // moving up: from the end down
        if (!Transfer(false, fd, buffer.data(), n, from + at) ||
            !Transfer(true, fd, buffer.data(), n, to + at))
            return false;
        done += n;
    }
    return true;
}

// The samples go into the MP4's own file as they come, after room set aside for its index
// (RoomSamples); at the end the index is written in front of them, and if it does not fit that
// room the samples are moved to where it ends. So the file needs no more space than its final
// size and the room of a guess that did not come.
class Mp4Recorder final : public Recorder {
  public:
    Mp4Recorder(uint32_t width, uint32_t height, uint32_t earliestLast, uint32_t likelyLast)
        : Width(width), Height(height), EarliestLast(earliestLast), LikelyLast(likelyLast),
          Painter(width, height), Coder(EncoderSettings(width, height))
    {
        for (int p = 0; p < 3; p++) {
            uint32_t w = p == 0 ? width : width / 2, h = p == 0 ? height : height / 2;
            Planes[p].assign(size_t(w) * h, 0);
            Strides[p] = int(w);
        }
    }
    ~Mp4Recorder() override
    {
        if (Out != nullptr)
            std::fclose(Out);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool Failed(const char *why);
    uint64_t RoomSamples() const;
    size_t ReservedHead() const;
    bool WriteHead();

    uint32_t Width, Height, EarliestLast, LikelyLast;
    VideoPainter Painter;
    h264::Encoder Coder;
    std::vector<uint8_t> Planes[3];
    int Strides[3];
    std::vector<uint8_t> Changed; // the macroblocks this picture changes
    std::FILE *Out = nullptr;
    size_t Reserved = 0; // the bytes before the first sample
    uint64_t Payload = 0; // the samples' bytes
    Mp4Track Track;
};

bool Mp4Recorder::Failed(const char *why)
{
    if (Failure.empty())
        Failure = File.FinalPath() + ": " + why;
    return false;
}

// The samples whose index room is set aside for: every frame up to the earliest end, which
// the run records whatever happens, and those up to the likely end, at most a guess's more.
uint64_t Mp4Recorder::RoomSamples() const
{
    uint64_t sure = uint64_t(EarliestLast) + 1;
    uint64_t likely = std::max<uint64_t>(uint64_t(LikelyLast) + 1, sure);
    return std::min({likely, sure + MaxGuessedSamples, MaxReservedSamples});
}

// The head for the samples room is set aside for, with room for a 64-bit mdat size.
size_t Mp4Recorder::ReservedHead() const
{
    Mp4Track expected = Track;
    uint64_t samples = RoomSamples();
    expected.SampleSizes.assign(size_t(std::max<uint64_t>(samples, 1)), 0);
    for (uint64_t k = 1; k <= samples; k += KeyInterval)
        expected.KeySamples.push_back(uint32_t(k));
    return Mp4Head(expected).size() + 8;
}

bool Mp4Recorder::Open(const std::string &path)
{
    if (!File.Create(path, Failure))
        return false;
    Out = File.Stream("w+b"); // read too: samples may move
    if (Out == nullptr)
        return Failed(std::strerror(errno));
    Track.Width = Width;
    Track.Height = Height;
    FourByThree(Width, Height, Track.SarWidth, Track.SarHeight);
    Track.TimeScale = uint32_t(TicksPerSecond);
    Track.SampleTicks = uint32_t(FrameTicks);
    Track.AvcConfiguration = Coder.DecoderConfiguration();
    Reserved = ReservedHead();
    return std::fseek(Out, long(Reserved), SEEK_SET) == 0 || Failed(std::strerror(errno));
}

bool Mp4Recorder::Frame(uint32_t number, const uint8_t *picture)
{
    (void)number; // frames come one after another from 0, each 1796 ticks after the last
    YuvPlanes planes{{Planes[0].data(), Planes[1].data(), Planes[2].data()},
                     {Strides[0], Strides[1], Strides[2]}};
    Painter.Paint(picture, planes, &Changed);
    h264::Picture coded{{Planes[0].data(), Planes[1].data(), Planes[2].data()},
                        {Strides[0], Strides[1], Strides[2]}};
    bool key = false;
    const std::vector<uint8_t> &unit = Coder.Encode(coded, key, Changed.data());
    if (std::fwrite(unit.data(), 1, unit.size(), Out) != unit.size())
        return Failed(std::strerror(errno));
    Payload += unit.size();
    Track.SampleSizes.push_back(uint32_t(unit.size()));
    if (key)
        Track.KeySamples.push_back(uint32_t(Track.SampleSizes.size()));
    return true;
}

// The index in front of the samples: in the room set aside, or the samples moved to its end.
bool Mp4Recorder::WriteHead()
{
    int fd = fileno(Out);
    std::vector<uint8_t> head = Mp4Head(Track);
    if (head.size() <= Reserved && Reserved - head.size() <= MaxSlack)
        head = Mp4Head(Track, Reserved);
    if (head.size() != Reserved && !MoveBytes(fd, Reserved, head.size(), Payload))
        return false;
    if (head.size() < Reserved && ftruncate(fd, off_t(head.size() + Payload)) != 0)
        return false;
    return Transfer(true, fd, head.data(), head.size(), 0);
}

bool Mp4Recorder::Finish(uint32_t last)
{
    (void)last; // every frame up to last is in the file
    bool written = (std::fflush(Out) == 0 && WriteHead()) || Failed(std::strerror(errno));
    if (std::fclose(Out) != 0 && written)
        written = Failed(std::strerror(errno));
    Out = nullptr;
    return written;
}

} // namespace

std::unique_ptr<Recorder> OpenMp4(const std::string &path, uint32_t width, uint32_t height,
                                   uint32_t earliestLast, uint32_t likelyLast,
                                   std::string &error)
{
    return OpenRecorder<Mp4Recorder>(path, error, width, height, earliestLast, likelyLast);
}

} // namespace capture
