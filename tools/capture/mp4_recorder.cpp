#include "mp4_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "atomic_file.h"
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

// The samples go to a scratch file beside the MP4 as they come; at the end the MP4 is written
// whole, its index first, then the samples copied after it.
class Mp4Recorder final : public Recorder {
  public:
    Mp4Recorder(uint32_t width, uint32_t height)
        : width_(width), height_(height), painter_(width, height),
          encoder_(EncoderSettings(width, height))
    {
        for (int p = 0; p < 3; p++) {
            uint32_t w = p == 0 ? width : width / 2, h = p == 0 ? height : height / 2;
            planes_[p].assign(size_t(w) * h, 0);
            strides_[p] = int(w);
        }
    }
    ~Mp4Recorder() override
    {
        if (samples_ != nullptr)
            std::fclose(samples_);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool Failed(const char *why);
    bool CopySamples(std::FILE *to);

    uint32_t width_, height_;
    VideoPainter painter_;
    h264::Encoder encoder_;
    std::vector<uint8_t> planes_[3];
    int strides_[3];
    std::vector<uint8_t> changed_; // the macroblocks this picture changes
    AtomicFile file_, scratch_;
    std::FILE *samples_ = nullptr;
    Mp4Track track_;
};

bool Mp4Recorder::Failed(const char *why)
{
    if (error_.empty())
        error_ = file_.FinalPath() + ": " + why;
    return false;
}

bool Mp4Recorder::Open(const std::string &path)
{
    if (!file_.Create(path, error_) || !scratch_.Create(path, error_))
        return false;
    samples_ = std::fopen(scratch_.TempPath().c_str(), "w+b");
    if (samples_ == nullptr)
        return Failed(std::strerror(errno));
    track_.Width = width_;
    track_.Height = height_;
    FourByThree(width_, height_, track_.SarWidth, track_.SarHeight);
    track_.TimeScale = uint32_t(TicksPerSecond);
    track_.SampleTicks = uint32_t(FrameTicks);
    track_.AvcConfiguration = encoder_.DecoderConfiguration();
    return true;
}

bool Mp4Recorder::Frame(uint32_t number, const uint8_t *picture)
{
    (void)number; // frames come one after another from 0, each 1796 ticks after the last
    YuvPlanes planes{{planes_[0].data(), planes_[1].data(), planes_[2].data()},
                     {strides_[0], strides_[1], strides_[2]}};
    painter_.Paint(picture, planes, &changed_);
    h264::Picture coded{{planes_[0].data(), planes_[1].data(), planes_[2].data()},
                        {strides_[0], strides_[1], strides_[2]}};
    bool key = false;
    const std::vector<uint8_t> &unit = encoder_.Encode(coded, key, changed_.data());
    if (std::fwrite(unit.data(), 1, unit.size(), samples_) != unit.size())
        return Failed(std::strerror(errno));
    track_.SampleSizes.push_back(uint32_t(unit.size()));
    if (key)
        track_.KeySamples.push_back(uint32_t(track_.SampleSizes.size()));
    return true;
}

bool Mp4Recorder::CopySamples(std::FILE *to)
{
    if (std::fflush(samples_) != 0 || std::fseek(samples_, 0, SEEK_SET) != 0)
        return Failed(std::strerror(errno));
    std::vector<uint8_t> buffer(1 << 20);
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), samples_)) > 0;)
        if (std::fwrite(buffer.data(), 1, n, to) != n)
            return Failed(std::strerror(errno));
    return std::ferror(samples_) == 0 || Failed(std::strerror(errno));
}

bool Mp4Recorder::Finish(uint32_t last)
{
    (void)last; // every frame up to last is in the file
    std::FILE *out = std::fopen(file_.TempPath().c_str(), "wb");
    if (out == nullptr)
        return Failed(std::strerror(errno));
    std::vector<uint8_t> head = Mp4Head(track_);
    bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size() ||
                   Failed(std::strerror(errno));
    written = written && CopySamples(out);
    if (std::fclose(out) != 0 && written)
        written = Failed(std::strerror(errno));
    std::fclose(samples_);
    samples_ = nullptr;
    scratch_.Abandon();
    return written && file_.Commit(error_);
}

} // namespace

std::unique_ptr<Recorder> OpenMp4(const std::string &path, uint32_t width, uint32_t height,
                                   std::string &error)
{
    return OpenRecorder<Mp4Recorder>(path, error, width, height);
}

} // namespace capture
