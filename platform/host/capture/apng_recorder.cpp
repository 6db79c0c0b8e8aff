#include "apng_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "changed_rect.h"
#include "frame_time.h"
#include "png_chunks.h"
#include "png_rows.h"

namespace capture {

namespace {

// The longest delay one frame control can hold, in milliseconds.
constexpr uint32_t MaxDelayMs = 65535;

// The palette entry made transparent: black, like 0 and 248 to 254, and never drawn by the
// show. A frame after the first, blended over the picture before, stores each pixel that did
// not change as this, or as its colour where that goes on from the byte before; a pixel of
// this colour that must be stored is stored as 0.
constexpr uint8_t Transparent = 255;
constexpr uint8_t SameBlack = 0;

// fcTL's blend ops.
enum Blend : uint8_t { Source = 0, Over = 1 };

// A frame waiting for the next change, which fixes how long it is shown.
struct PendingFrame {
    Rect Area;                   // the output pixels it stores
    Blend How = Source;
    std::vector<uint8_t> Packed; // its rows (filter type 0), deflated
    uint32_t Start = 0;          // the VGA frame it begins at
};

class ApngRecorder final : public Recorder {
  public:
    explicit ApngRecorder(PictureSize size) : Scale(size) {}
    ~ApngRecorder() override
    {
        if (Out != nullptr)
            std::fclose(Out);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    void Pack(const uint8_t *before, const uint8_t *after, const Rect &area);
    void WritePending(uint32_t delayMs);
    void WriteFrame(const Rect &area, Blend how, const std::vector<uint8_t> &packed,
                    uint32_t delayMs);
    bool Failed(const char *why);

    PictureScale Scale;
    std::FILE *Out = nullptr;
    long AnimationControlAt = 0; // where acTL lies, to fill in the frame count at the end
    uint32_t Sequence = 0;       // of fcTL and fdAT chunks
    uint32_t FramesWritten = 0;
    PendingFrame Pending;
    // The last picture and the one just handed over, each with Transparent as SameBlack.
    std::vector<uint8_t> Shown = std::vector<uint8_t>(VisibleBytes);
    std::vector<uint8_t> Next = std::vector<uint8_t>(VisibleBytes);
    std::vector<uint8_t> Data;
    PngRows Rows;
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
    if (!File.Create(path, Failure))
        return false;
    Out = File.Stream("wb");
    if (Out == nullptr)
        return Failed(std::strerror(errno));
    WriteSignature(Out);
    WritePalettedHeader(Out, Scale.Size());
    WritePixelAspect(Out, Scale);
    AnimationControlAt = std::ftell(Out);
    WriteChunk(Out, "acTL", AnimationControl(0));
    WriteVgaPalette(Out);
    WriteTransparentEntry(Out, Transparent);
    return !std::ferror(Out) || Failed(std::strerror(errno));
}

bool ApngRecorder::Failed(const char *why)
{
    if (Failure.empty())
        Failure = File.FinalPath() + ": " + why;
    return false;
}

// fcTL (sequence, area, delay in milliseconds, dispose op none, the blend op), then the data:
// IDAT for the first frame, fdAT with its sequence number after.
void ApngRecorder::WriteFrame(const Rect &area, Blend how, const std::vector<uint8_t> &packed,
                              uint32_t delayMs)
{
    std::vector<uint8_t> fctl;
    PutBig32(fctl, Sequence++);
    PutBig32(fctl, area.Width);
    PutBig32(fctl, area.Height);
    PutBig32(fctl, area.X);
    PutBig32(fctl, area.Y);
    PutBig16(fctl, uint16_t(delayMs));
    PutBig16(fctl, 1000);
    fctl.insert(fctl.end(), {0, how});
    WriteChunk(Out, "fcTL", fctl);
    Data.clear();
    if (FramesWritten > 0)
        PutBig32(Data, Sequence++);
    Data.insert(Data.end(), packed.begin(), packed.end());
    WriteChunk(Out, FramesWritten == 0 ? "IDAT" : "fdAT", Data);
    FramesWritten++;
}

// The pending frame, shown for delayMs; beyond one frame control's reach, followed by
// one-pixel frames that change nothing.
void ApngRecorder::WritePending(uint32_t delayMs)
{
    WriteFrame(Pending.Area, Pending.How, Pending.Packed, std::min(delayMs, MaxDelayMs));
    delayMs -= std::min(delayMs, MaxDelayMs);
    if (delayMs == 0)
        return;
    std::vector<uint8_t> nothing;
    Rows.Begin();
    *Rows.Add(1) = Transparent;
    Rows.Finish(nothing);
    for (; delayMs > 0; delayMs -= std::min(delayMs, MaxDelayMs))
        WriteFrame({0, 0, 1, 1}, Over, nothing, std::min(delayMs, MaxDelayMs));
}

// The output pixels of area (VGA pixels) of after as the pending frame: with before, blended
// over the frame before with its unchanged pixels transparent (WidenRow); without, all of them.
// The filter type before each row is 0, the same as black, so that runs go on across rows.
void ApngRecorder::Pack(const uint8_t *before, const uint8_t *after, const Rect &area)
{
    Pending.Area = Scale.Widened(area);
    Pending.How = before != nullptr ? Over : Source;
    const Rect &out = Pending.Area;
    Rows.Begin();
    uint8_t last = 0;
    for (uint32_t y = out.Y; y < out.Y + out.Height; y++)
        last = WidenRow(Scale, before, after, area, y, Transparent,
                        Unchanged::TransparentOrRun, last, Rows.Add(out.Width));
    Pending.Packed.clear();
    Rows.Finish(Pending.Packed);
}

// The picture with Transparent, which it must not hold, as SameBlack.
static void Opaque(const uint8_t *picture, uint8_t *out)
{
    for (uint32_t i = 0; i < VisibleBytes; i++)
        out[i] = picture[i] == Transparent ? SameBlack : picture[i];
}

bool ApngRecorder::Frame(uint32_t number, const uint8_t *picture)
{
    if (number == 0) {
        Opaque(picture, Shown.data());
        Pack(nullptr, Shown.data(), WholeScreen);
        return true;
    }
    Opaque(picture, Next.data());
    Rect changed = ChangedRect(Shown.data(), Next.data());
    if (changed.Width == 0)
        return true;
    WritePending(uint32_t(FrameStartMs(number) - FrameStartMs(Pending.Start)));
    Pack(Shown.data(), Next.data(), changed);
    Pending.Start = number;
    Shown.swap(Next);
    return !std::ferror(Out) || Failed(std::strerror(errno));
}

bool ApngRecorder::Finish(uint32_t last)
{
    WritePending(uint32_t(FrameStartMs(last + 1) - FrameStartMs(Pending.Start)));
    WriteChunk(Out, "IEND", {});
    std::fseek(Out, AnimationControlAt, SEEK_SET);
    WriteChunk(Out, "acTL", AnimationControl(FramesWritten));
    bool written = !std::ferror(Out);
    bool closed = std::fclose(Out) == 0;
    Out = nullptr;
    return (written && closed) || Failed(std::strerror(errno));
}

} // namespace

std::unique_ptr<Recorder> OpenApng(const std::string &path, PictureSize size, std::string &error)
{
    return OpenRecorder<ApngRecorder>(path, error, size);
}

} // namespace capture
