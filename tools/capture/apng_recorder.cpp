#include "apng_recorder.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "changed_rect.h"
#include "frame_time.h"
#include "png_chunks.h"

namespace capture {

namespace {

enum { PictureBytes = ScreenWidth * ScreenHeight };

// The longest delay one frame control can hold, in milliseconds.
constexpr uint32_t MaxDelayMs = 65535;

// A picture waiting for the next change, which fixes how long it is shown.
struct PendingFrame {
    std::vector<uint8_t> Picture = std::vector<uint8_t>(PictureBytes);
    Rect Area;           // what it stores: the rectangle changed since the frame before
    uint32_t Start = 0;  // the VGA frame it begins at
};

class ApngRecorder final : public Recorder {
  public:
    ~ApngRecorder() override
    {
        deflateEnd(&zlib_);
        if (out_ != nullptr)
            std::fclose(out_);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    void WriteFrame(const PendingFrame &frame, uint32_t delayMs);
    void WriteFrameControl(const Rect &area, uint32_t delayMs);
    void WriteFrameData(const PendingFrame &frame);
    bool Failed(const char *why);

    std::FILE *out_ = nullptr;
    z_stream zlib_{};
    long animationControlAt_ = 0; // where acTL lies, to fill in the frame count at the end
    uint32_t sequence_ = 0;      // of fcTL and fdAT chunks
    uint32_t frames_ = 0;
    PendingFrame pending_;
    std::vector<uint8_t> rows_, packed_;
};

// acTL: the number of frames, and 0 plays: loop for ever.
static std::vector<uint8_t> AnimationControl(uint32_t frames)
{
    std::vector<uint8_t> actl;
    PutBig32(actl, frames);
    PutBig32(actl, 0);
    return actl;
}

bool ApngRecorder::Open(const std::string &path)
{
    if (!file_.Create(path, error_))
        return false;
    out_ = std::fopen(file_.TempPath().c_str(), "wb");
    if (out_ == nullptr || deflateInit(&zlib_, Z_BEST_SPEED) != Z_OK)
        return Failed(std::strerror(errno));
    WriteSignature(out_);
    WritePalettedHeader(out_);
    WritePixelAspect(out_);
    animationControlAt_ = std::ftell(out_);
    WriteChunk(out_, "acTL", AnimationControl(0));
    WriteVgaPalette(out_);
    return !std::ferror(out_) || Failed(std::strerror(errno));
}

bool ApngRecorder::Failed(const char *why)
{
    if (error_.empty())
        error_ = file_.FinalPath() + ": " + why;
    return false;
}

// fcTL: sequence, area, delay in milliseconds; the area is left as it is (dispose op none)
// and replaced by the frame's pixels (blend op source).
void ApngRecorder::WriteFrameControl(const Rect &area, uint32_t delayMs)
{
    std::vector<uint8_t> fctl;
    PutBig32(fctl, sequence_++);
    PutBig32(fctl, area.Width);
    PutBig32(fctl, area.Height);
    PutBig32(fctl, area.X);
    PutBig32(fctl, area.Y);
    PutBig16(fctl, uint16_t(delayMs));
    PutBig16(fctl, 1000);
    fctl.insert(fctl.end(), {0, 0});
    WriteChunk(out_, "fcTL", fctl);
}

// The area's rows, each with filter type 0, deflated: IDAT for the first frame, fdAT after.
void ApngRecorder::WriteFrameData(const PendingFrame &frame)
{
    const Rect &area = frame.Area;
    rows_.clear();
    for (uint32_t y = area.Y; y < area.Y + area.Height; y++) {
        const uint8_t *row = frame.Picture.data() + y * ScreenWidth + area.X;
        rows_.push_back(0);
        rows_.insert(rows_.end(), row, row + area.Width);
    }
    deflateReset(&zlib_);
    packed_.clear();
    if (frames_ > 0)
        PutBig32(packed_, sequence_++);
    size_t head = packed_.size();
    packed_.resize(head + deflateBound(&zlib_, uLong(rows_.size())));
    zlib_.next_in = rows_.data();
    zlib_.avail_in = uInt(rows_.size());
    zlib_.next_out = packed_.data() + head;
    zlib_.avail_out = uInt(packed_.size() - head);
    deflate(&zlib_, Z_FINISH);
    packed_.resize(head + zlib_.total_out);
    WriteChunk(out_, frames_ == 0 ? "IDAT" : "fdAT", packed_);
}

// The frame, shown for delayMs; beyond one frame control's reach, repeated as a one-pixel
// frame that changes nothing.
void ApngRecorder::WriteFrame(const PendingFrame &frame, uint32_t delayMs)
{
    WriteFrameControl(frame.Area, std::min(delayMs, MaxDelayMs));
    WriteFrameData(frame);
    frames_++;
    for (delayMs -= std::min(delayMs, MaxDelayMs); delayMs > 0;) {
        PendingFrame dot;
        dot.Picture = frame.Picture;
        dot.Area = {0, 0, 1, 1};
        uint32_t part = std::min(delayMs, MaxDelayMs);
        WriteFrameControl(dot.Area, part);
        WriteFrameData(dot);
        frames_++;
        delayMs -= part;
    }
}

bool ApngRecorder::Frame(uint32_t number, const uint8_t *picture)
{
    if (number == 0) {
        pending_.Picture.assign(picture, picture + PictureBytes);
        pending_.Area = WholeScreen;
        return true;
    }
    Rect changed = ChangedRect(pending_.Picture.data(), picture);
    if (changed.Width == 0)
        return true;
    WriteFrame(pending_, uint32_t(FrameStartMs(number) - FrameStartMs(pending_.Start)));
    pending_.Picture.assign(picture, picture + PictureBytes);
    pending_.Area = changed;
    pending_.Start = number;
    return !std::ferror(out_) || Failed(std::strerror(errno));
}

bool ApngRecorder::Finish(uint32_t last)
{
    WriteFrame(pending_, uint32_t(FrameStartMs(last + 1) - FrameStartMs(pending_.Start)));
    WriteChunk(out_, "IEND", {});
    std::fseek(out_, animationControlAt_, SEEK_SET);
    WriteChunk(out_, "acTL", AnimationControl(frames_));
    bool written = !std::ferror(out_);
    bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    return (written && closed) || Failed(std::strerror(errno));
}

} // namespace

std::unique_ptr<Recorder> OpenApng(const std::string &path, std::string &error)
{
    return OpenRecorder<ApngRecorder>(path, error);
}

} // namespace capture
