#include "gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "changed_rect.h"
#include "frame_time.h"
#include "palette.h"

namespace capture {

namespace {

enum { PictureBytes = ScreenWidth * ScreenHeight };

// Every picture is held this long, or a whole multiple of it.
constexpr uint32_t StepCs = 2;
// The longest delay one graphic control extension can hold, in centiseconds.
constexpr uint32_t MaxDelayCs = 65535;

// A picture waiting for the next different one, which fixes how long it is shown.
struct PendingPicture {
    std::vector<uint8_t> Picture = std::vector<uint8_t>(PictureBytes);
    Rect Area;            // what it stores: the rectangle changed since the picture before
    uint32_t DelayCs = 0; // 0: none yet
};

class GifRecorder final : public Recorder {
  public:
    ~GifRecorder() override
    {
        if (gif_ != nullptr)
            EGifCloseFile(gif_, nullptr);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool Take(const uint8_t *picture);
    bool WritePicture(const PendingPicture &picture, uint32_t delayCs);
    bool WriteLoop();
    bool Failed(int gifError);

    GifFileType *gif_ = nullptr;
    uint64_t nextCs_ = 0; // the time of the next picture
    PendingPicture pending_;
};

static ColorMapObject *VgaColourMap()
{
    GifColorType colours[256];
    for (int i = 0; i < 256; i++) {
        Rgb8 rgb = Widen(DefaultPalette[i]);
        colours[i] = {rgb.Red, rgb.Green, rgb.Blue};
    }
    return GifMakeMapObject(256, colours);
}

bool GifRecorder::Failed(int gifError)
{
    if (error_.empty()) {
        const char *why = GifErrorString(gifError);
        if (gifError == E_GIF_ERR_WRITE_FAILED || gifError == E_GIF_ERR_DISK_IS_FULL ||
            gifError == E_GIF_ERR_CLOSE_FAILED)
            why = std::strerror(errno);
        error_ = file_.FinalPath() + ": " + (why != nullptr ? why : "cannot write the GIF");
    }
    return false;
}

// The NETSCAPE2.0 application extension: play the animation for ever (0 repeats).
bool GifRecorder::WriteLoop()
{
    static const uint8_t name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const uint8_t loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, sizeof name, name) == GIF_OK &&
           EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif_) == GIF_OK;
}

bool GifRecorder::Open(const std::string &path)
{
    if (!file_.Create(path, error_))
        return false;
    int error = 0;
    // The file exists already, so giflib's mode 0600 never applies: Commit sets the usual one.
    gif_ = EGifOpenFileName(file_.TempPath().c_str(), false, &error);
    if (gif_ == nullptr)
        return Failed(error);
    EGifSetGifVersion(gif_, true);
    ColorMapObject *map = VgaColourMap();
    bool opened = map != nullptr &&
                  EGifPutScreenDesc(gif_, ScreenWidth, ScreenHeight, 8, 0, map) == GIF_OK &&
                  WriteLoop();
    GifFreeMapObject(map);
    return opened || Failed(gif_->Error);
}

// The picture's area, shown for delayCs and left in place for the next (disposal: none).
bool GifRecorder::WritePicture(const PendingPicture &picture, uint32_t delayCs)
{
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, int(delayCs), NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const Rect &area = picture.Area;
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(gif_, int(area.X), int(area.Y), int(area.Width), int(area.Height),
                         false, nullptr) != GIF_OK)
        return Failed(gif_->Error);
    for (uint32_t y = area.Y; y < area.Y + area.Height; y++) {
        uint8_t *row = const_cast<uint8_t *>(picture.Picture.data()) + y * ScreenWidth + area.X;
        if (EGifPutLine(gif_, row, int(area.Width)) != GIF_OK)
            return Failed(gif_->Error);
    }
    return true;
}

// The next picture: the same as the one waiting lengthens it, another one sends it.
bool GifRecorder::Take(const uint8_t *picture)
{
    if (pending_.DelayCs > 0 && pending_.DelayCs + StepCs <= MaxDelayCs &&
        std::memcmp(pending_.Picture.data(), picture, PictureBytes) == 0) {
        pending_.DelayCs += StepCs;
        return true;
    }
    Rect area = WholeScreen;
    if (pending_.DelayCs > 0) {
        if (!WritePicture(pending_, pending_.DelayCs))
            return false;
        area = ChangedRect(pending_.Picture.data(), picture);
        if (area.Width == 0)
            area = {0, 0, 1, 1}; // the same picture, past the longest delay
    }
    pending_.Picture.assign(picture, picture + PictureBytes);
    pending_.Area = area;
    pending_.DelayCs = StepCs;
    return true;
}

bool GifRecorder::Frame(uint32_t number, const uint8_t *picture)
{
    for (; FrameAtCs(nextCs_) == number; nextCs_ += StepCs)
        if (!Take(picture))
            return false;
    return true;
}

bool GifRecorder::Finish(uint32_t last)
{
    (void)last; // every picture up to the end of frame last was taken as that frame came
    bool written = pending_.DelayCs == 0 || WritePicture(pending_, pending_.DelayCs);
    int error = 0;
    bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    if (!written)
        return false;
    return closed || Failed(error);
}

} // namespace

std::unique_ptr<Recorder> OpenGif(const std::string &path, std::string &error)
{
    return OpenRecorder<GifRecorder>(path, error);
}

} // namespace capture
