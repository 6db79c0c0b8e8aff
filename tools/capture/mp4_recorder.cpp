#include "mp4_recorder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <numeric>
#include <vector>

#include "atomic_file.h"
#include "frame_time.h"
#include "h264/encoder.h"
#include "video_painter.h"

namespace capture {

namespace {

// The encoder's first quantiser and its tolerance. A macroblock is kept when every decoded
// sample is within 1 of the painted one, luma and chroma; one that is not goes again finer,
// and at last raw. The painted colours leave every pixel nearer its own palette colour than
// any other by more than that (greys 81 and 85 apart leave 3.5 units either way). A key frame
// every 4 s for seeking.
constexpr int Quantiser = 6;
constexpr uint32_t KeyInterval = 280;

std::string AvMessage(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(status, text, sizeof text);
    return text;
}

// The sample aspect that shows width x height at 4:3: (4 / 3) / (width / height).
AVRational FourByThree(uint32_t width, uint32_t height)
{
    int num = int(4 * height), den = int(3 * width);
    int common = std::gcd(num, den);
    return {num / common, den / common};
}

h264::Settings EncoderSettings(uint32_t width, uint32_t height)
{
    AVRational sample = FourByThree(width, height);
    h264::Settings settings;
    settings.Width = width;
    settings.Height = height;
    settings.SarWidth = uint32_t(sample.num);
    settings.SarHeight = uint32_t(sample.den);
    settings.TimeScale = uint32_t(TicksPerSecond);
    settings.FrameTicks = uint32_t(FrameTicks);
    settings.Qp = Quantiser;
    settings.KeyInterval = KeyInterval;
    return settings;
}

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
    ~Mp4Recorder() override;

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool OpenFile();
    bool Failed(const std::string &why);

    uint32_t width_, height_;
    VideoPainter painter_;
    h264::Encoder encoder_;
    std::vector<uint8_t> planes_[3];
    int strides_[3];
    std::vector<uint8_t> changed_; // the macroblocks this picture changes
    AtomicFile atomic_;
    AVFormatContext *format_ = nullptr;
    AVStream *stream_ = nullptr;
    AVPacket *packet_ = nullptr;
};

Mp4Recorder::~Mp4Recorder()
{
    if (format_ != nullptr && format_->pb != nullptr)
        avio_closep(&format_->pb);
    avformat_free_context(format_);
    av_packet_free(&packet_);
}

bool Mp4Recorder::Failed(const std::string &why)
{
    if (error_.empty())
        error_ = atomic_.FinalPath() + ": " + why;
    return false;
}

// The stream as the file describes it: H.264 of the picture's size, rate, aspect and colours,
// with the encoder's parameter sets.
bool Mp4Recorder::OpenFile()
{
    stream_ = avformat_new_stream(format_, nullptr);
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || packet_ == nullptr)
        return Failed("out of memory");
    AVCodecParameters *p = stream_->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_H264;
    p->width = int(width_);
    p->height = int(height_);
    p->format = AV_PIX_FMT_YUV420P;
    p->sample_aspect_ratio = FourByThree(width_, height_);
    p->color_range = AVCOL_RANGE_MPEG;
    p->color_space = AVCOL_SPC_SMPTE170M;
    p->color_primaries = AVCOL_PRI_SMPTE170M;
    p->color_trc = AVCOL_TRC_SMPTE170M;
    std::vector<uint8_t> record = encoder_.DecoderConfiguration();
    p->extradata = static_cast<uint8_t *>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (p->extradata == nullptr)
        return Failed("out of memory");
    std::memcpy(p->extradata, record.data(), record.size());
    p->extradata_size = int(record.size());
    stream_->time_base = {1, int(TicksPerSecond)};
    stream_->avg_frame_rate = {int(TicksPerSecond), int(FrameTicks)};
    stream_->sample_aspect_ratio = p->sample_aspect_ratio;
    int status = avio_open(&format_->pb, atomic_.TempPath().c_str(), AVIO_FLAG_WRITE);
    if (status < 0)
        return Failed(AvMessage(status));
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0); // the index first, for the web
    status = avformat_write_header(format_, &options);
    av_dict_free(&options);
    return status >= 0 || Failed(AvMessage(status));
}

bool Mp4Recorder::Open(const std::string &path)
{
    if (!atomic_.Create(path, error_))
        return false;
    av_log_set_level(AV_LOG_QUIET); // every failure is told in one line of our own
    // The writer opens the file again by this name to move the index to the front.
    const char *name = atomic_.TempPath().c_str();
    int status = avformat_alloc_output_context2(&format_, nullptr, "mp4", name);
    if (status < 0)
        return Failed("no MP4 writer: " + AvMessage(status));
    return OpenFile();
}

bool Mp4Recorder::Frame(uint32_t number, const uint8_t *picture)
{
    YuvPlanes planes{{planes_[0].data(), planes_[1].data(), planes_[2].data()},
                     {strides_[0], strides_[1], strides_[2]}};
    painter_.ChangedBlocks(picture, changed_);
    painter_.Paint(picture, planes);
    h264::Picture coded{{planes_[0].data(), planes_[1].data(), planes_[2].data()},
                        {strides_[0], strides_[1], strides_[2]}};
    bool key = false;
    const std::vector<uint8_t> &unit = encoder_.Encode(coded, key, changed_.data());
    av_packet_unref(packet_);
    int status = av_new_packet(packet_, int(unit.size()));
    if (status < 0)
        return Failed(AvMessage(status));
    std::memcpy(packet_->data, unit.data(), unit.size());
    packet_->pts = packet_->dts = int64_t(number) * int64_t(FrameTicks);
    packet_->duration = int64_t(FrameTicks);
    packet_->flags = key ? AV_PKT_FLAG_KEY : 0;
    packet_->stream_index = stream_->index;
    av_packet_rescale_ts(packet_, {1, int(TicksPerSecond)}, stream_->time_base);
    status = av_interleaved_write_frame(format_, packet_);
    return status >= 0 || Failed(AvMessage(status));
}

bool Mp4Recorder::Finish(uint32_t last)
{
    (void)last; // every frame up to last is in the file
    int status = av_write_trailer(format_);
    if (status < 0)
        return Failed(AvMessage(status));
    status = avio_closep(&format_->pb);
    if (status < 0)
        return Failed(AvMessage(status));
    return atomic_.Commit(error_);
}

} // namespace

std::unique_ptr<Recorder> OpenMp4(const std::string &path, uint32_t width, uint32_t height,
                                   std::string &error)
{
    return OpenRecorder<Mp4Recorder>(path, error, width, height);
}

} // namespace capture
