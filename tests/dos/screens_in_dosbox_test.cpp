// INTRO.COM's screens in DOSBox, taken with DOSBox's own screenshot (Ctrl+F5), against the
// host's frames pixel for pixel by colour index; and the DAC that DOSBox's VGA BIOS loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "dosbox_session.h"
#include "host_frames.h"
#include "png_reader.h"
#include "palette.h"
#include "probe_report.h"

namespace {

constexpr int Width = 320, Height = 200;
constexpr int PalettedColourType = 3; // PNG_COLOR_TYPE_PALETTE

uint8_t At(const Picture &picture, int x, int y)
{
    return picture[size_t(x + Width * y)];
}

bool Holds(const Picture &picture, uint8_t low, uint8_t high)
{
    return std::any_of(picture.begin(), picture.end(),
                       [&](uint8_t v) { return v >= low && v <= high; });
}

// The finished title: its first pixel ("G" at (10, 5), colour 71) and the last one written
// (the "E" of "routine", (174, 104), colour 75), and nothing of the later screens (no star 15,
// no pattern colour 18..33).
bool LooksLikeTheTitle(const Picture &p)
{
    return At(p, 10, 5) == 71 && At(p, 174, 104) == 75 && !Holds(p, 15, 15) && !Holds(p, 18, 33);
}

// The closing screen with stars: its first pixel ("V" at (10, 10), 71), its last one (the "R"
// of "car", (120, 44), 75), and at least one star.
bool LooksLikeTheStarfield(const Picture &p)
{
    return At(p, 10, 10) == 71 && At(p, 120, 44) == 75 && Holds(p, 15, 15);
}

// Where the first difference between two pictures lies, for the failure message.
std::string FirstDifference(const Picture &expected, const Picture &actual)
{
    for (size_t i = 0; i < expected.size(); i++)
        if (expected[i] != actual[i])
            return "(" + std::to_string(i % Width) + ", " + std::to_string(i / Width) + "): " +
                   std::to_string(expected[i]) + " expected, " + std::to_string(actual[i]);
    return "none";
}

constexpr int RgbColourType = 2; // PNG_COLOR_TYPE_RGB

// DOSBox's vgaonly machine draws in 16-bit colour and captures what it drew: 640 x 400 RGB, each
// pixel of mode 13h a 2 x 2 block, its DAC colour cut to 5, 6 and 5 bits (red and blue lose
// their lowest bit) and widened again by repeating the top bits.
Rgb8 Drawn565(const Dac6 &c)
{
    uint8_t red = uint8_t(c.Red >> 1), blue = uint8_t(c.Blue >> 1);
    return {uint8_t(red << 3 | red >> 2), uint8_t(c.Green << 2 | c.Green >> 4),
            uint8_t(blue << 3 | blue >> 2)};
}

bool operator==(const Rgb8 &a, const Rgb8 &b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

// The lowest palette index that such a capture shows in the same colour as this one.
uint8_t Lookalike(uint8_t index)
{
    int i = 0;
    while (!(Drawn565(DefaultPalette[i]) == Drawn565(DefaultPalette[index])))
        i++;
    return uint8_t(i);
}

// A picture with every index replaced by its lookalike: what an RGB capture can tell apart.
Picture Lookalikes(Picture picture)
{
    for (uint8_t &v : picture)
        v = Lookalike(v);
    return picture;
}

// The sample at (x, y) of a 640 x 400 capture: an index, or an RGB colour's lookalike index
// (-1 for a colour that no palette entry is drawn as).
int CaptureIndex(const PngFile &png, int x, int y)
{
    size_t at = size_t(x + 2 * Width * y);
    if (png.ColourType != RgbColourType)
        return png.Samples[at];
    Rgb8 c = {png.Samples[3 * at], png.Samples[3 * at + 1], png.Samples[3 * at + 2]};
    for (int i = 0; i < 256; i++)
        if (Drawn565(DefaultPalette[i]) == c)
            return i;
    return -1;
}

// A screenshot's 320 x 200 pixels, if it shows mode 13h: svga_s3 captures it as it is, 8-bit
// paletted; vgaonly as told above. A 640 x 400 capture whose 2 x 2 blocks are not each one
// palette colour is a text screen.
std::optional<Picture> Mode13hPicture(const PngFile &png)
{
    if (png.Width == uint32_t(Width) && png.Height == uint32_t(Height))
        return png.Samples;
    if (png.Width != uint32_t(2 * Width) || png.Height != uint32_t(2 * Height))
        return std::nullopt;
    Picture picture(size_t(Width * Height));
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            int v = CaptureIndex(png, 2 * x, 2 * y);
            if (v < 0 || CaptureIndex(png, 2 * x + 1, 2 * y) != v ||
                CaptureIndex(png, 2 * x, 2 * y + 1) != v || CaptureIndex(png, 2 * x + 1, 2 * y + 1) != v)
                return std::nullopt;
            picture[size_t(x + Width * y)] = uint8_t(v);
        }
    return picture;
}

struct Screens {
    DosboxOutcome Dosbox;
    std::vector<Picture> Pictures; // each screenshot's indices, of those that show mode 13h
    std::vector<std::string> Paths; // the file of each of those
    std::vector<std::vector<PngColour>> Palettes; // and its palette (none for an RGB capture)
    int TextShots = 0;             // screenshots of a text screen, before or after the show
    bool Rgb = false;              // the captures were RGB: the pictures hold lookalike indices
    std::optional<ProbeReport> Report;
};

// The screenshots of a run of PROBE.COM with these arguments, and its report, on this DOSBox
// machine (empty: DOSBox's own, svga_s3), after the batch file's lines before (if any).
Screens TakeScreens(const std::string &arguments, const std::string &cycles,
                    const std::string &machine = "", const std::string &before = "")
{
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM, PALOFF_COM};
    run.Command = before + "PROBE.COM " + arguments;
    run.Cycles = cycles;
    run.Machine = machine;
    run.Screenshots = true; // every 0.1 s, from the program's start to DOSBox's end
    Screens screens;
    screens.Dosbox = RunInDosbox(run);
    if (auto text = screens.Dosbox.File("REPORT.TXT"))
        screens.Report = ParseProbeReport(*text);
    for (const std::string &path : screens.Dosbox.Screenshots) {
        PngFile png = ReadPng(path);
        EXPECT_EQ(png.Error, "") << path;
        bool paletted = png.ColourType == PalettedColourType && png.BitDepth == 8;
        bool rgb = png.ColourType == RgbColourType && png.BitDepth == 8;
        EXPECT_TRUE(paletted || rgb) << path << " is neither 8-bit paletted nor 8-bit RGB";
        if (!png.Error.empty() || !(paletted || rgb))
            continue;
        screens.Rgb = rgb;
        if (auto picture = Mode13hPicture(png)) {
            screens.Pictures.push_back(*picture);
            screens.Paths.push_back(path);
            screens.Palettes.push_back(png.Palette);
        } else
            screens.TextShots++;
    }
    return screens;
}

struct TitleCase {
    const char *Name;
    const char *Machine;   // DOSBox's
    const char *Arguments; // for the probe
    const char *Before;    // the batch file's lines before the probe's
};

void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.Name;
}

class TitleOnVga : public testing::TestWithParam<TitleCase> {};

// The host's DefaultPalette as DOSBox's paletted screenshot stores it: each 6-bit value v
// widened to 8 bits as (v << 2) | (v >> 4).
std::vector<PngColour> ScreenshotPalette()
{
    std::vector<PngColour> palette;
    for (const Dac6 &c : DefaultPalette)
        palette.push_back({c.Red << 2 | c.Red >> 4, c.Green << 2 | c.Green >> 4,
                           c.Blue << 2 | c.Blue >> 4});
    return palette;
}

// Where a screenshot's palette first differs from ScreenshotPalette, for the failure message.
std::string FirstPaletteDifference(const std::vector<PngColour> &palette)
{
    std::vector<PngColour> expected = ScreenshotPalette();
    auto text = [](const PngColour &c) {
        return std::to_string(c.Red) + " " + std::to_string(c.Green) + " " + std::to_string(c.Blue);
    };
    for (size_t i = 0; i < expected.size(); i++)
        if (i >= palette.size() || !(palette[i] == expected[i]))
            return "entry " + std::to_string(i) + ": " + text(expected[i]) + " expected, " +
                   (i < palette.size() ? text(palette[i]) : "none");
    return "none";
}

// Every screenshot of the finished title equals the host's frame 35, indices and colours, and
// there is one, on both of DOSBox's VGA machines, also when every video and keyboard BIOS call
// leaves FS and GS changed, and after a program that turned the BIOS's default palette loading
// off and left a palette of its own (PALOFF.COM). The show ends by itself on a queued key; the
// cycles are dosbox.conf's.
TEST_P(TitleOnVga, IsTheHostsFrame35)
{
    Screens screens =
        TakeScreens(GetParam().Arguments, "", GetParam().Machine, GetParam().Before);
    ASSERT_EQ(screens.Dosbox.Failure, "");
    EXPECT_TRUE(screens.Dosbox.Ended) << screens.Dosbox.TimedOut;
    EXPECT_EQ(screens.Dosbox.ExitCode, 0);
    Picture frame35 = FramesUntil(35).at(35);
    if (screens.Rgb)
        frame35 = Lookalikes(frame35);
    int titles = 0;
    for (size_t i = 0; i < screens.Pictures.size(); i++)
        if (LooksLikeTheTitle(screens.Pictures[i])) {
            titles++;
            EXPECT_TRUE(screens.Pictures[i] == frame35)
                << screens.Paths[i] << " differs at "
                << FirstDifference(frame35, screens.Pictures[i]);
            if (!screens.Rgb) {
                EXPECT_EQ(FirstPaletteDifference(screens.Palettes[i]), "none") << screens.Paths[i];
            }
        }
    EXPECT_GE(titles, 1) << "of " << screens.Pictures.size() << " screenshots";
    std::printf("%d of %zu screenshots of mode 13h showed the title (and %d a text screen)\n",
                titles, screens.Pictures.size(), screens.TextShots);
    // DOSBox's screenshot key reaches the program as no keystroke: the queued one is all. But
    // vgaonly changes its colour depth at a mode switch, and a Ctrl+F5 that meets one there may
    // lose its Ctrl and type F5 (3F00h): 3 runs in 25 on two busy cores, at the switch to 13h.
    ASSERT_TRUE(screens.Report.has_value());
    std::vector<uint16_t> keys = screens.Report->Keys;
    if (std::string(GetParam().Machine) == "vgaonly")
        keys.erase(std::remove(keys.begin(), keys.end(), uint16_t(0x3F00)), keys.end());
    EXPECT_EQ(keys, std::vector<uint16_t>{0x3920})
        << "all " << screens.Report->Keys.size() << " keystrokes left in the buffer";
}

INSTANTIATE_TEST_SUITE_P(
    ScreensInDosbox, TitleOnVga,
    testing::Values(TitleCase{"svga_s3", "svga_s3", "K 3920", ""},
                    TitleCase{"vgaonly", "vgaonly", "K 3920", ""},
                    TitleCase{"FsAndGsChangedByTheBios", "svga_s3", "S K 3920", ""},
                    TitleCase{"AfterPaletteLoadingOff", "svga_s3", "K 3920", "PALOFF.COM\r\n"},
                    TitleCase{"AfterPaletteLoadingOffOnVgaonly", "vgaonly", "K 3920",
                              "PALOFF.COM\r\n"}),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.Name); });

class StarfieldOnVga : public testing::TestWithParam<std::string> {};

// The starfield's screenshots each equal a frame of the host's run, and they are not all one
// frame: the stars move. At 30,000 cycles a star step ends well inside the vertical blank, so
// no screenshot shows one half drawn. A Ctrl-Break at tick 60 ends the show; the host's frames
// run as far as the starfield can have got by then. Also when every video and keyboard BIOS
// call leaves FS and GS changed (the probe's S).
TEST_P(StarfieldOnVga, IsMovingFramesOfTheHost)
{
    Screens screens = TakeScreens(GetParam() + "B 60", "fixed 30000");
    ASSERT_EQ(screens.Dosbox.Failure, "");
    EXPECT_TRUE(screens.Dosbox.Ended) << screens.Dosbox.TimedOut;
    EXPECT_EQ(screens.Dosbox.ExitCode, 255);
    // 60 ticks are 3.3 s: at most 231 frames of 14.3 ms after the start.
    std::vector<Picture> frames = FramesUntil(144 + 240);
    std::vector<Picture> seen;
    for (size_t i = 0; i < screens.Pictures.size(); i++)
        if (LooksLikeTheStarfield(screens.Pictures[i])) {
            bool found = std::find(frames.begin(), frames.end(), screens.Pictures[i]) != frames.end();
            EXPECT_TRUE(found) << screens.Paths[i] << " is no frame of the host";
            if (std::find(seen.begin(), seen.end(), screens.Pictures[i]) == seen.end())
                seen.push_back(screens.Pictures[i]);
        }
    EXPECT_GE(seen.size(), 2u) << "different starfields of " << screens.Pictures.size()
                               << " screenshots";
    std::printf("%zu different starfields in %zu screenshots\n", seen.size(),
                screens.Pictures.size());
}

INSTANTIATE_TEST_SUITE_P(ScreensInDosbox, StarfieldOnVga, testing::Values("", "S "),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return std::string(info.param.empty() ? "Plain"
                                                                   : "FsAndGsChangedByTheBios");
                         });

// The 256 DAC entries after DOSBox's VGA BIOS switched to mode 13h (INT 10h AX=1017h) are the
// host's DefaultPalette.
TEST(ScreensInDosbox, TheDacAfterMode13hIsTheHostsDefaultPalette)
{
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM};
    run.Command = "PROBE.COM P K 3920";
    DosboxOutcome dosbox = RunInDosbox(run);
    ASSERT_EQ(dosbox.Failure, "");
    ASSERT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    auto text = dosbox.File("REPORT.TXT");
    ASSERT_TRUE(text.has_value());
    auto report = ParseProbeReport(*text);
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->Palette.size(), 256u);
    for (int i = 0; i < 256; i++) {
        const Dac6 &host = DefaultPalette[i];
        EXPECT_EQ(report->Palette[i], (std::array<int, 3>{host.Red, host.Green, host.Blue}))
            << "entry " << i;
    }
}

} // namespace
