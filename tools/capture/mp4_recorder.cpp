#include "mp4_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <numeric>

#include "atomic_file.h"
#include "frame_time.h"
#include "video_painter.h"

namespace capture {

namespace {

// x264's settings: its fastest preset, at a constant quantizer fine enough that every pixel
// decodes nearest its own palette colour (greys 81 and 85 apart leave 3.5 units either way;
// quantizer 8 already lets a few stray). No B-frames, so every frame's presentation time is its
// decoding time and no edit list shifts the stream; a key frame every 4 s for seeking.
const char *const X264Preset = "ultrafast";
const char *const X264Params = "qp=6:bframes=0:keyint=280";

std::string AvMessage(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(status, text, sizeof text);
    return text;
}

class Mp4Recorder final : public Recorder {
  public:
    Mp4Recorder(uint32_t width, uint32_t height)
        : width_(width), height_(height), painter_(width, height)
    {
    }
    ~Mp4Recorder() override;

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool OpenEncoder();
    bool OpenFile();
    bool Send(const AVFrame *frame);
    bool Failed(const std::string &why);

    uint32_t width_, height_;
    VideoPainter painter_;
    AtomicFile atomic_;
    const AVCodec *codec_ = nullptr;
    AVCodecContext *encoder_ = nullptr;
    AVFormatContext *format_ = nullptr;
    AVStream *stream_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    bool headerWritten_ = false;
};

Mp4Recorder::~Mp4Recorder()
{
    if (format_ != nullptr && format_->pb != nullptr)
        avio_closep(&format_->pb);
    avformat_free_context(format_);
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

bool Mp4Recorder::Failed(const std::string &why)
{
    if (error_.empty())
        error_ = atomic_.FinalPath() + ": " + why;
    return false;
}

// The sample aspect that shows width x height at 4:3: (4 / 3) / (width / height).
AVRational FourByThree(uint32_t width, uint32_t height)
{
    int num = int(4 * height), den = int(3 * width);
    int common = std::gcd(num, den);
    return {num / common, den / common};
}

// The picture's size, rate, aspect and colours, as the encoder and the file both carry them.
void Describe(AVCodecContext *encoder, uint32_t width, uint32_t height)
{
    encoder->width = int(width);
    encoder->height = int(height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, int(TicksPerSecond)};
    encoder->framerate = {int(TicksPerSecond), int(FrameTicks)};
    encoder->sample_aspect_ratio = FourByThree(width, height);
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
}

bool Mp4Recorder::OpenEncoder()
{
    codec_ = avcodec_find_encoder_by_name("libx264");
    if (codec_ == nullptr)
        return Failed("no H.264 encoder: this FFmpeg's libavcodec has no libx264");
    encoder_ = avcodec_alloc_context3(codec_);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (encoder_ == nullptr || frame_ == nullptr || packet_ == nullptr)
        return Failed("out of memory");
    Describe(encoder_, width_, height_);
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", X264Preset, 0);
    av_dict_set(&options, "x264-params", X264Params, 0);
    int status = avcodec_open2(encoder_, codec_, &options);
    av_dict_free(&options);
    if (status < 0)
        return Failed("cannot start the H.264 encoder: " + AvMessage(status));
    frame_->format = encoder_->pix_fmt;
    frame_->width = encoder_->width;
    frame_->height = encoder_->height;
    status = av_frame_get_buffer(frame_, 0);
    return status >= 0 || Failed(AvMessage(status));
}

bool Mp4Recorder::OpenFile()
{
    stream_ = avformat_new_stream(format_, nullptr);
    if (stream_ == nullptr)
        return Failed("out of memory");
    int status = avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (status < 0)
        return Failed(AvMessage(status));
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;
    stream_->sample_aspect_ratio = encoder_->sample_aspect_ratio;
    status = avio_open(&format_->pb, atomic_.TempPath().c_str(), AVIO_FLAG_WRITE);
    if (status < 0)
        return Failed(AvMessage(status));
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0); // the index first, for the web
    status = avformat_write_header(format_, &options);
    av_dict_free(&options);
    headerWritten_ = status >= 0;
    return headerWritten_ || Failed(AvMessage(status));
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
    return OpenEncoder() && OpenFile();
}

// Hands frame (or, with null, the end) to the encoder and writes what comes out.
bool Mp4Recorder::Send(const AVFrame *frame)
{
    int status = avcodec_send_frame(encoder_, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(encoder_, packet_);
        if (status < 0)
            break;
        packet_->duration = int64_t(FrameTicks);
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        status = av_interleaved_write_frame(format_, packet_);
    }
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
        return true;
    return Failed(AvMessage(status));
}

bool Mp4Recorder::Frame(uint32_t number, const uint8_t *picture)
{
    int status = av_frame_make_writable(frame_);
    if (status < 0)
        return Failed(AvMessage(status));
    YuvPlanes planes{{frame_->data[0], frame_->data[1], frame_->data[2]},
                     {frame_->linesize[0], frame_->linesize[1], frame_->linesize[2]}};
    painter_.Paint(picture, planes);
    frame_->pts = int64_t(number) * int64_t(FrameTicks);
    return Send(frame_);
}

bool Mp4Recorder::Finish(uint32_t last)
{
    (void)last; // every frame up to last has gone to the encoder
    if (!Send(nullptr))
        return false;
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
