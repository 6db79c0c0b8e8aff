// INTRO.COM's screens in DOSBox, taken with DOSBox's own screenshot (Ctrl+F5), against the
// host's frames pixel for pixel by colour index; and the DAC that DOSBox's VGA BIOS loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "dosbox_session.h"
#include "host_show.h"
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

struct Screens {
    DosboxOutcome Dosbox;
    std::vector<Picture> Pictures; // each screenshot's indices
    std::optional<ProbeReport> Report;
};

// The screenshots of a run of PROBE.COM with these arguments, and its report.
Screens TakeScreens(const std::string &arguments, const std::string &cycles)
{
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM};
    run.Command = "PROBE.COM " + arguments;
    run.Cycles = cycles;
    run.Screenshots = 60;
    run.ScreenshotSeconds = 0.1;
    Screens screens{RunInDosbox(run), {}, std::nullopt};
    if (auto text = screens.Dosbox.File("REPORT.TXT"))
        screens.Report = ParseProbeReport(*text);
    for (const std::string &path : screens.Dosbox.Screenshots) {
        PngFile png = ReadPng(path);
        EXPECT_EQ(png.Error, "") << path;
        EXPECT_EQ(png.Width, uint32_t(Width));
        EXPECT_EQ(png.Height, uint32_t(Height));
        bool paletted = png.ColourType == PalettedColourType && png.BitDepth == 8;
        EXPECT_TRUE(paletted) << path << " is not an 8-bit paletted PNG";
        if (png.Error.empty() && paletted && png.Width == uint32_t(Width) &&
            png.Height == uint32_t(Height))
            screens.Pictures.push_back(png.Samples);
    }
    return screens;
}

// Every screenshot of the finished title equals the host's frame 35, and there is one. The
// show ends by itself on a queued key; the cycles are dosbox.conf's.
TEST(ScreensInDosbox, TheTitleIsTheHostsFrame35)
{
    Screens screens = TakeScreens("K 3920", "");
    ASSERT_EQ(screens.Dosbox.Failure, "");
    EXPECT_TRUE(screens.Dosbox.Ended);
    EXPECT_EQ(screens.Dosbox.ExitCode, 0);
    Picture frame35 = HostFrames(35).at(35);
    int titles = 0;
    for (size_t i = 0; i < screens.Pictures.size(); i++)
        if (LooksLikeTheTitle(screens.Pictures[i])) {
            titles++;
            EXPECT_TRUE(screens.Pictures[i] == frame35)
                << screens.Dosbox.Screenshots[i] << " differs at "
                << FirstDifference(frame35, screens.Pictures[i]);
        }
    EXPECT_GE(titles, 1) << "of " << screens.Pictures.size() << " screenshots";
    std::printf("%d of %zu screenshots showed the title\n", titles, screens.Pictures.size());
    // DOSBox's screenshot key reaches the program as no keystroke: the queued one is all.
    ASSERT_TRUE(screens.Report.has_value());
    EXPECT_EQ(screens.Report->Keys, std::vector<uint16_t>{0x3920});
}

// The starfield's screenshots each equal a frame of the host's run. At 30,000 cycles a star
// step ends well inside the vertical blank, so no screenshot shows one half drawn. A Ctrl-Break
// at tick 60 ends the show; the host's frames run as far as the starfield can have got by then.
TEST(ScreensInDosbox, TheStarfieldIsOneOfTheHostsFrames)
{
    Screens screens = TakeScreens("B 60", "fixed 30000");
    ASSERT_EQ(screens.Dosbox.Failure, "");
    EXPECT_TRUE(screens.Dosbox.Ended);
    EXPECT_EQ(screens.Dosbox.ExitCode, 255);
    // 60 ticks are 3.3 s: at most 231 frames of 14.3 ms after the start.
    std::vector<Picture> frames = HostFrames(144 + 240);
    int starfields = 0;
    for (size_t i = 0; i < screens.Pictures.size(); i++)
        if (LooksLikeTheStarfield(screens.Pictures[i])) {
            starfields++;
            bool found = std::find(frames.begin(), frames.end(), screens.Pictures[i]) != frames.end();
            EXPECT_TRUE(found) << screens.Dosbox.Screenshots[i] << " is no frame of the host";
        }
    EXPECT_GE(starfields, 1) << "of " << screens.Pictures.size() << " screenshots";
    std::printf("%d of %zu screenshots showed the starfield\n", starfields,
                screens.Pictures.size());
}

// The 256 DAC entries after DOSBox's VGA BIOS switched to mode 13h (INT 10h AX=1017h) are the
// host's DefaultPalette.
TEST(ScreensInDosbox, TheDacAfterMode13hIsTheHostsDefaultPalette)
{
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM};
    run.Command = "PROBE.COM P K 3920";
    DosboxOutcome dosbox = RunInDosbox(run);
    ASSERT_EQ(dosbox.Failure, "");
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
