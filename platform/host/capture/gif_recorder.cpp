#include "gif_recorder.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "changed_rect.h"
#include "frame_time.h"
#include "palette.h"
#include "picture_scale.h"

namespace capture {

namespace {

// Every picture is held this long, or a whole multiple of it.
constexpr uint32_t StepCs = 2;
// The longest delay one graphic control extension can hold, in centiseconds.
constexpr uint32_t MaxDelayCs = 65535;

// A picture waiting for the next different one, which fixes how long it is shown.
struct PendingPicture {
    std::vector<uint8_t> Picture = std::vector<uint8_t>(VisibleBytes);
    std::vector<uint8_t> Before = std::vector<uint8_t>(VisibleBytes); // the picture before it
    Rect Area = WholeScreen; // what it stores (VGA pixels): the rectangle changed since Before
    bool Whole = true;    // the first: every pixel stored, none transparent
    uint32_t DelayCs = 0; // 0: none yet
};

class GifRecorder final : public Recorder {
  public:
    explicit GifRecorder(PictureSize size) : Scale(size), Row(size.Width) {}
    ~GifRecorder() override
    {
        if (Gif != nullptr)
            EGifCloseFile(Gif, nullptr);
    }

    bool Open(const std::string &path);
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool Finish(uint32_t last) override;

  private:
    bool Take(const uint8_t *picture);
    bool WritePicture(const PendingPicture &picture, uint32_t delayCs);
    bool WriteLoop();
    bool Failed(int gifError);

    PictureScale Scale;
    std::vector<uint8_t> Row;
    GifFileType *Gif = nullptr;
    uint64_t NextCs = 0; // the time of the next picture
    PendingPicture Pending;
};

static ColorMapObject *VgaColourMap()
{
    GifColorType colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {DefaultRgb[i].Red, DefaultRgb[i].Green, DefaultRgb[i].Blue};
    return GifMakeMapObject(256, colours);
}

bool GifRecorder::Failed(int gifError)
{
    if (Failure.empty()) {
        const char *why = GifErrorString(gifError);
        if (gifError == E_GIF_ERR_WRITE_FAILED || gifError == E_GIF_ERR_DISK_IS_FULL ||
            gifError == E_GIF_ERR_CLOSE_FAILED)
            why = std::strerror(errno);
        Failure = File.FinalPath() + ": " + (why != nullptr ? why : "cannot write the GIF");
    }
    return false;
}

// The NETSCAPE2.0 application extension: play the animation for ever (0 repeats).
bool GifRecorder::WriteLoop()
{
    static const uint8_t name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const uint8_t loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(Gif, sizeof name, name) == GIF_OK &&
           EGifPutExtensionBlock(Gif, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(Gif) == GIF_OK;
}

bool GifRecorder::Open(const std::string &path)
{
    if (!File.Create(path, Failure))
        return false;
    int error = E_GIF_ERR_OPEN_FAILED, fd = File.Descriptor(); // giflib closes it
    Gif = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &error);
    if (Gif == nullptr)
        return Failed(error);
    EGifSetGifVersion(Gif, true);
    ColorMapObject *map = VgaColourMap();
    bool opened = map != nullptr &&
                  EGifPutScreenDesc(Gif, int(Scale.Size().Width), int(Scale.Size().Height), 8,
                                    0, map) == GIF_OK &&
                  WriteLoop();
    GifFreeMapObject(map);
    return opened || Failed(Gif->Error);
}

// The colours one image stores: those of its area, in a local colour table of the fewest
// entries, since LZW's codes start one bit wider than an entry's index; after them the
// transparent entry, when the image has one.
struct ImageColours {
    GifColorType Table[256] = {}; // the rest black
    int Entries = 0;              // a power of two, at least 2
    uint8_t Local[256] = {};      // each VGA colour's entry
    uint8_t Free = 0;             // a VGA colour not in the area: transparent, when there is one
    int Transparent = NO_TRANSPARENT_COLOR;
};

// The colours that picture stores in area: where it is drawn over before, only those of the
// pixels that changed.
static void FindColours(const PendingPicture &picture, bool over, ImageColours &colours)
{
    bool used[256] = {};
    const Rect &area = picture.Area;
    for (uint32_t y = area.Y; y < area.Y + area.Height; y++) {
        const uint8_t *row = &picture.Picture[y * ScreenWidth];
        const uint8_t *was = &picture.Before[y * ScreenWidth];
        for (uint32_t x = area.X; x < area.X + area.Width; x++)
            if (!over || row[x] != was[x])
                used[row[x]] = true;
    }
    int count = 0;
    for (int i = 0; i < 256; i++) {
        if (!used[i]) {
            colours.Free = uint8_t(i);
            continue;
        }
        const Rgb8 &rgb = DefaultRgb[i];
        colours.Table[count] = {rgb.Red, rgb.Green, rgb.Blue};
        colours.Local[i] = uint8_t(count++);
    }
    if (over && count < 256) {
        colours.Transparent = count;
        colours.Local[colours.Free] = uint8_t(count++);
    }
    for (colours.Entries = 2; colours.Entries < count;)
        colours.Entries *= 2;
}

// The picture's area, shown for delayCs and left in place for the next (disposal: none).
// After the first, each pixel that did not change is transparent, unless the area holds all
// 256 colours.
bool GifRecorder::WritePicture(const PendingPicture &picture, uint32_t delayCs)
{
    ImageColours colours;
    FindColours(picture, !picture.Whole, colours);
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, int(delayCs), colours.Transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Rect area = Scale.Widened(picture.Area);
    ColorMapObject *map = GifMakeMapObject(colours.Entries, colours.Table);
    bool described = map != nullptr &&
                     EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                     EGifPutImageDesc(Gif, int(area.X), int(area.Y), int(area.Width),
                                      int(area.Height), false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!described)
        return Failed(Gif->Error);
    bool clear = colours.Transparent != NO_TRANSPARENT_COLOR;
    for (uint32_t y = area.Y; y < area.Y + area.Height; y++) {
        WidenRow(Scale, clear ? picture.Before.data() : nullptr, picture.Picture.data(),
                 picture.Area, y, colours.Free, Unchanged::Transparent, 0, Row.data());
        for (uint32_t x = 0; x < area.Width; x++)
            Row[x] = colours.Local[Row[x]];
        if (EGifPutLine(Gif, Row.data(), int(area.Width)) != GIF_OK)
            return Failed(Gif->Error);
    }
    return true;
}

// The next picture: the same as the one waiting lengthens it, another one sends it.
bool GifRecorder::Take(const uint8_t *picture)
{
    if (Pending.DelayCs > 0 && Pending.DelayCs + StepCs <= MaxDelayCs &&
        std::memcmp(Pending.Picture.data(), picture, VisibleBytes) == 0) {
        Pending.DelayCs += StepCs;
        return true;
    }
    if (Pending.DelayCs > 0) {
        if (!WritePicture(Pending, Pending.DelayCs))
            return false;
        Pending.Before.swap(Pending.Picture);
        Pending.Area = ChangedRect(Pending.Before.data(), picture);
        if (Pending.Area.Width == 0)
            Pending.Area = {0, 0, 1, 1}; // the same picture, past the longest delay
        Pending.Whole = false;
    }
    Pending.Picture.assign(picture, picture + VisibleBytes);
    Pending.DelayCs = StepCs;
    return true;
}

bool GifRecorder::Frame(uint32_t number, const uint8_t *picture)
{
    for (; FrameAtCs(NextCs) == number; NextCs += StepCs)
        if (!Take(picture))
            return false;
    return true;
}

bool GifRecorder::Finish(uint32_t last)
{
    (void)last; // every picture up to the end of frame last was taken as that frame came
    bool written = Pending.DelayCs == 0 || WritePicture(Pending, Pending.DelayCs);
    int error = 0;
    bool closed = EGifCloseFile(Gif, &error) == GIF_OK;
    Gif = nullptr;
    if (!written)
        return false;
    return closed || Failed(error);
}

} // namespace

std::unique_ptr<Recorder> OpenGif(const std::string &path, PictureSize size, std::string &error)
{
    return OpenRecorder<GifRecorder>(path, error, size);
}

} // namespace capture
