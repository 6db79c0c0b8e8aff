// --apng and --gif: each file decoded independently (the tests' own APNG reader, giflib's
// reader), its frames and delays held against the machine's frames and the VGA's clock.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "apng_reader.h"
#include "machine_frames.h"
#include "png_reader.h"
#include "run_program.h"

namespace {

// A key at frame 300 ends the run as that frame begins: the title, the interference pattern
// and two seconds of starfield; the run shows 301 frames, 4.2948 s.
constexpr uint32_t KeyFrame = 300, Frames = 301;

// One frame of an animation: where it starts (ms), its picture, and the area it stored.
struct Shown {
    int64_t StartMs;
    Picture Canvas;
    uint32_t X, Y, Width, Height;
};

struct Animation {
    std::string Error;
    std::vector<Shown> Frames;
    int64_t EndMs = 0;
};

// The bounding box of the pixels in which two pictures differ (Width 0 when none do).
struct Box {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const Box &) const = default;
};

Box Differences(const Picture &a, const Picture &b)
{
    uint32_t left = 320, right = 0, top = 200, bottom = 0;
    for (uint32_t y = 0; y < 200; y++)
        for (uint32_t x = 0; x < 320; x++)
            if (a[y * 320 + x] != b[y * 320 + x]) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = y + 1;
            }
    return bottom == 0 ? Box{} : Box{left, top, right - left, bottom - top};
}

// The frame on the screen at t: the last that started at t or before.
const Shown &At(const Animation &a, int64_t t)
{
    auto after = std::upper_bound(a.Frames.begin(), a.Frames.end(), t,
                                  [](int64_t t, const Shown &f) { return t < f.StartMs; });
    return *(after - 1);
}

struct Made {
    Finished Run;
    std::string Path;
};

// The recording option with its file, and its size option when a size is given ("640x480").
Made Make(const std::string &option, const std::string &name, const std::string &size = "")
{
    static TempDir folder;
    Made made;
    made.Path = folder / (size + name);
    Args args = {option, made.Path, "--key", std::to_string(KeyFrame)};
    if (!size.empty())
        args.insert(args.end(), {option + "-size", size});
    made.Run = RunCapture(args);
    return made;
}

// The first output pixel of VGA pixel i of n along a side of size: i * size / n rounded to
// the nearest, halves up, as intro's window places them.
uint32_t StartOf(uint32_t i, uint32_t size, uint32_t n)
{
    return uint32_t((2 * uint64_t(i) * size + n) / (2 * n));
}

// A 320 x 200 picture widened to width x height by that rule.
Picture Widened(const Picture &picture, uint32_t width, uint32_t height)
{
    Picture out(size_t(width) * height);
    for (uint32_t y = 0; y < 200; y++)
        for (uint32_t row = StartOf(y, height, 200); row < StartOf(y + 1, height, 200); row++)
            for (uint32_t x = 0; x < 320; x++)
                for (uint32_t c = StartOf(x, width, 320); c < StartOf(x + 1, width, 320); c++)
                    out[size_t(row) * width + c] = picture[size_t(y) * 320 + x];
    return out;
}

// ---- APNG ----

struct ApngRecording {
    Made File;
    Apng Png;
    Animation Frames;
};

ApngRecording *MakeApng(const std::string &size)
{
    auto *r = new ApngRecording;
    r->File = Make("--apng", "show.png", size);
    r->Png = ReadApng(r->File.Path);
    int64_t t = 0;
    for (const ApngFrame &f : r->Png.Frames) {
        r->Frames.Frames.push_back({t, f.Picture, f.X, f.Y, f.Width, f.Height});
        t += f.DelayDen == 1000 ? f.DelayNum : -1000000; // only whole milliseconds
    }
    r->Frames.EndMs = t;
    return r;
}

const ApngRecording &ApngFile()
{
    static const ApngRecording *r = MakeApng("");
    return *r;
}

TEST(Apng, IsALoopingPalettedPictureOfTheVgaPalette)
{
    const ApngRecording &r = ApngFile();
    EXPECT_EQ(r.File.Run.Status, 0) << r.File.Run.Err;
    EXPECT_EQ(r.File.Run.Out, "exit code: 0\nlast frame: 300\n");
    EXPECT_EQ(r.File.Run.Err, "");
    ASSERT_EQ(r.Png.Error, "");
    EXPECT_EQ(r.Png.Width, 320u);
    EXPECT_EQ(r.Png.Height, 200u);
    EXPECT_EQ(r.Png.ColourType, 3);
    EXPECT_EQ(r.Png.BitDepth, 8);
    EXPECT_EQ(r.Png.NumPlays, 0u); // for ever
    EXPECT_EQ(r.Png.NumFrames, r.Png.Frames.size());
    ASSERT_EQ(r.Png.Palette.size(), 768u);
    for (int i = 0; i < 256; i++) {
        const uint8_t *p = &r.Png.Palette[size_t(i) * 3];
        EXPECT_EQ((Rgb8Colour{p[0], p[1], p[2]}), WidenedEntry(i)) << "entry " << i;
    }
}

TEST(Apng, EveryVgaFrameIsShownFromItsStartRoundedToTheMillisecond)
{
    const ApngRecording &r = ApngFile();
    ASSERT_EQ(r.Png.Error, "");
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    ASSERT_EQ(machine.size(), Frames);
    for (uint32_t n = 0; n < Frames; n++) {
        int64_t start = FrameStartMs(n);
        EXPECT_TRUE(At(r.Frames, start).Canvas == machine[n]) << "VGA frame " << n;
        // ...and until the next one starts.
        int64_t end = FrameStartMs(n + 1) - 1;
        EXPECT_TRUE(At(r.Frames, end).Canvas == machine[n]) << "VGA frame " << n;
    }
    EXPECT_EQ(r.Frames.EndMs, FrameStartMs(Frames)); // 4295 ms
}

// ---- GIF ----

struct GifRecording {
    Made File;
    std::string Error;
    int Width = 0, Height = 0;
    std::vector<Rgb8Colour> Colours;
    bool Loops = false;
    std::vector<int> Delays;  // in centiseconds
    Animation Frames;         // StartMs in milliseconds
};

// The NETSCAPE2.0 application block with its sub-block 1, 0, 0: loop for ever.
bool LoopsForEver(const SavedImage &image)
{
    for (int i = 0; i + 1 < image.ExtensionBlockCount; i++) {
        const ExtensionBlock &name = image.ExtensionBlocks[i], &data = image.ExtensionBlocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
            data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

// The lowest palette entry of this colour: the one picture of every VGA picture that shows the
// same colours (entries 248 to 255 are as black as 0); -1 when no entry has it.
int LowestEntryOf(const GifColorType &c)
{
    for (int i = 0; i < 256; i++)
        if (WidenedEntry(i) == Rgb8Colour{c.Red, c.Green, c.Blue})
            return i;
    return -1;
}

// A machine frame as its colours show it: each pixel as the lowest entry of its colour.
Picture AsShown(const Picture &picture)
{
    static const std::vector<uint8_t> lowest = [] {
        std::vector<uint8_t> table(256);
        for (int i = 0; i < 256; i++) {
            Rgb8Colour c = WidenedEntry(i);
            table[size_t(i)] = uint8_t(LowestEntryOf({uint8_t(c.R), uint8_t(c.G), uint8_t(c.B)}));
        }
        return table;
    }();
    Picture shown(picture.size());
    for (size_t i = 0; i < picture.size(); i++)
        shown[i] = lowest[picture[i]];
    return shown;
}

// One image laid on the canvas as a browser does: through its own colour table or the
// global one, its transparent pixels leaving the canvas as it was. False when it holds an
// entry past its table, a colour not in the VGA palette, or leaves a pixel never covered.
bool Lay(const GifFileType *gif, const SavedImage &image, int transparent, Picture &canvas,
         std::vector<bool> &covered)
{
    const GifImageDesc &d = image.ImageDesc;
    const ColorMapObject *map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; y++)
        for (int x = 0; x < d.Width; x++) {
            int index = image.RasterBits[y * d.Width + x];
            size_t at = size_t(d.Top + y) * size_t(gif->SWidth) + size_t(d.Left + x);
            if (index == transparent)
                continue;
            int entry = index < map->ColorCount ? LowestEntryOf(map->Colors[index]) : -1;
            if (entry < 0)
                return false;
            canvas[at] = uint8_t(entry);
            covered[at] = true;
        }
    return std::find(covered.begin(), covered.end(), false) == covered.end();
}

// Compose every image of the file on the canvas (disposal: leave in place).
void Compose(GifFileType *gif, GifRecording &r)
{
    Picture canvas(size_t(gif->SWidth) * size_t(gif->SHeight), 0);
    std::vector<bool> covered(canvas.size(), false);
    int64_t t = 0;
    for (int k = 0; k < gif->ImageCount && r.Error.empty(); k++) {
        const SavedImage &image = gif->SavedImages[k];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, k, &control);
        if ((control.DisposalMode != DISPOSE_DO_NOT &&
             control.DisposalMode != DISPOSAL_UNSPECIFIED) ||
            !Lay(gif, image, control.TransparentColor, canvas, covered))
            r.Error = "image " + std::to_string(k) + " cannot be composed";
        const GifImageDesc &d = image.ImageDesc;
        r.Frames.Frames.push_back({t * 10, canvas, uint32_t(d.Left), uint32_t(d.Top),
                                   uint32_t(d.Width), uint32_t(d.Height)});
        r.Delays.push_back(control.DelayTime);
        t += control.DelayTime;
    }
    r.Frames.EndMs = t * 10;
}

GifRecording *MakeGif(const std::string &size)
{
    auto *r = new GifRecording;
    r->File = Make("--gif", "show.gif", size);
    int error = 0;
    GifFileType *gif = DGifOpenFileName(r->File.Path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        r->Error = "giflib cannot read it";
        return r;
    }
    r->Width = gif->SWidth, r->Height = gif->SHeight;
    for (int i = 0; gif->SColorMap != nullptr && i < gif->SColorMap->ColorCount; i++) {
        const GifColorType &c = gif->SColorMap->Colors[i];
        r->Colours.push_back({c.Red, c.Green, c.Blue});
    }
    r->Loops = gif->ImageCount > 0 && LoopsForEver(gif->SavedImages[0]);
    Compose(gif, *r);
    DGifCloseFile(gif, &error);
    return r;
}

const GifRecording &GifFile()
{
    static const GifRecording *r = MakeGif("");
    return *r;
}

TEST(Gif, IsALoopingPictureOfTheVgaPaletteWithTheUsualPermissions)
{
    const GifRecording &r = GifFile();
    EXPECT_EQ(r.File.Run.Status, 0) << r.File.Run.Err;
    EXPECT_EQ(r.File.Run.Out, "exit code: 0\nlast frame: 300\n");
    EXPECT_EQ(r.File.Run.Err, "");
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Width, 320);
    EXPECT_EQ(r.Height, 200);
    EXPECT_TRUE(r.Loops);
    ASSERT_EQ(r.Colours.size(), 256u);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(r.Colours[size_t(i)], WidenedEntry(i)) << "entry " << i;
    mode_t mask = umask(0);
    umask(mask);
    struct stat status;
    ASSERT_EQ(stat(r.File.Path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST(Gif, EachTwoCentisecondsShowTheVgaFrameOnTheScreenThen)
{
    const GifRecording &r = GifFile();
    ASSERT_EQ(r.Error, "");
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    ASSERT_EQ(machine.size(), Frames);
    for (int delay : r.Delays)
        EXPECT_TRUE(delay > 0 && delay % 2 == 0) << delay;
    int64_t t = 0;
    for (; FrameAtMs(t) < Frames; t += 20) {
        uint32_t due = FrameAtMs(t);
        EXPECT_TRUE(At(r.Frames, t).Canvas == AsShown(machine[due]))
            << t << " ms: VGA frame " << due;
    }
    EXPECT_EQ(r.Frames.EndMs, t); // 4300 ms: the 2 cs steps that begin within the run
}

// ---- Both ----

// A recording as the changed-rectangle check reads it: its frames, and why it could not be read.
struct Recording {
    const char *Name;  // the test's suffix
    const char *Frame; // what the format calls one frame
    const Animation &(*Frames)();
    const std::string &(*Error)();
};

const Recording Recordings[] = {
    {"Apng", "APNG frame", []() -> const Animation & { return ApngFile().Frames; },
     []() -> const std::string & { return ApngFile().Png.Error; }},
    {"Gif", "GIF image", []() -> const Animation & { return GifFile().Frames; },
     []() -> const std::string & { return GifFile().Error; }},
};

class EachFrame : public testing::TestWithParam<Recording> {};

TEST_P(EachFrame, BeginsOnlyWhereThePictureChangesAndStoresTheChangedRectangle)
{
    const Recording &r = GetParam();
    ASSERT_EQ(r.Error(), "");
    const Animation &a = r.Frames();
    ASSERT_GT(a.Frames.size(), 1u);
    const Shown &first = a.Frames[0];
    EXPECT_EQ((Box{first.X, first.Y, first.Width, first.Height}), (Box{0, 0, 320, 200}));
    size_t smaller = 0;
    for (size_t k = 1; k < a.Frames.size(); k++) {
        const Shown &f = a.Frames[k];
        Box changed = Differences(a.Frames[k - 1].Canvas, f.Canvas);
        EXPECT_NE(changed.Width, 0u) << r.Frame << " " << k << " changes nothing";
        EXPECT_EQ((Box{f.X, f.Y, f.Width, f.Height}), changed) << r.Frame << " " << k;
        smaller += f.Width * f.Height < 320 * 200;
    }
    EXPECT_GT(smaller, 0u); // the title's lines and the strip of the interference pattern
}

INSTANTIATE_TEST_SUITE_P(Animations, EachFrame, testing::ValuesIn(Recordings),
                         [](const testing::TestParamInfo<Recording> &info) {
                             return std::string(info.param.Name);
                         });

// ---- Sizes ----

// At 640 x 480 each VGA pixel is 2 wide and 2 or 3 high (rows 2, 3, 2, 3, 2 in every 5).
constexpr uint32_t Width = 640, Height = 480;

TEST(Sizes, AnApngAt640x480ShowsEveryVgaFrameWidenedAsTheWindowWidensIt)
{
    std::unique_ptr<ApngRecording> r(MakeApng("640x480"));
    EXPECT_EQ(r->File.Run.Status, 0) << r->File.Run.Err;
    ASSERT_EQ(r->Png.Error, "");
    EXPECT_EQ(r->Png.Width, Width);
    EXPECT_EQ(r->Png.Height, Height);
    std::string error;
    std::vector<uint8_t> aspect;
    for (const PngChunk &chunk : ReadPngChunks(r->File.Path, error))
        if (chunk.Type == "pHYs")
            aspect = chunk.Data;
    EXPECT_EQ(aspect, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0})); // 640 x 480 is 4:3
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    ASSERT_EQ(machine.size(), Frames);
    for (uint32_t n = 0; n < Frames; n++) {
        Picture want = Widened(machine[n], Width, Height);
        EXPECT_TRUE(At(r->Frames, FrameStartMs(n)).Canvas == want) << "VGA frame " << n;
        EXPECT_TRUE(At(r->Frames, FrameStartMs(n + 1) - 1).Canvas == want) << "VGA frame " << n;
    }
    EXPECT_EQ(r->Frames.EndMs, FrameStartMs(Frames));
}

TEST(Sizes, AGifAt640x480ShowsEachTwoCentisecondsTheVgaFrameWidened)
{
    std::unique_ptr<GifRecording> r(MakeGif("640x480"));
    EXPECT_EQ(r->File.Run.Status, 0) << r->File.Run.Err;
    ASSERT_EQ(r->Error, "");
    EXPECT_EQ(r->Width, int(Width));
    EXPECT_EQ(r->Height, int(Height));
    const std::vector<Picture> &machine = FramesWithKeyAt(KeyFrame);
    int64_t t = 0;
    for (; FrameAtMs(t) < Frames; t += 20) {
        uint32_t due = FrameAtMs(t);
        EXPECT_TRUE(At(r->Frames, t).Canvas == Widened(AsShown(machine[due]), Width, Height))
            << t << " ms: VGA frame " << due;
    }
    EXPECT_EQ(r->Frames.EndMs, t);
}

// The title (frame 35) as a still at 640 x 480, for a README that every viewer shows at 4:3.
TEST(Sizes, AStillAt640x480IsTheFrameWidenedAsTheWindowWidensIt)
{
    TempDir dir;
    Finished run = RunCapture({"--out", dir.Path(), "--frames", "35", "--still-size", "640x480",
                               "--until-frame", "35"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    PngFile png = ReadPng(dir / "frame-00035.png");
    ASSERT_EQ(png.Error, "");
    EXPECT_EQ(png.Width, Width);
    EXPECT_EQ(png.Height, Height);
    EXPECT_EQ(png.ColourType, 3);
    EXPECT_TRUE(png.Samples == Widened(FramesWithKeyAt(KeyFrame)[35], Width, Height));
    std::string error;
    std::vector<uint8_t> aspect;
    for (const PngChunk &chunk : ReadPngChunks(dir / "frame-00035.png", error))
        if (chunk.Type == "pHYs")
            aspect = chunk.Data;
    EXPECT_EQ(aspect, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

} // namespace
