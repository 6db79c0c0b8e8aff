// INTRO.COM's frame schedule in DOSBox, read from DOSBox's own video capture (Ctrl+Alt+F5: a
// ZMBV AVI with every frame the emulated VGA showed, decoded by ffmpeg), against the host's
// schedule (tests/support/schedule.h). DOSBox shows nothing of a new mode for its first 50 ms
// or so (it resizes its window after a delay), so the capture cannot tell when the switch to
// mode 13h came: the boundaries after the pause are held against the pause's end, which the
// PC timer fixes one second after the title, each within 2 frames of the host's. SHOWTIME.COM
// times the whole schedule from the program's start (cycles_in_dosbox_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "../support/schedule.h"
#include "dosbox_session.h"
#include "host_frames.h"
#include "png_reader.h"
#include "subprocess.h"

namespace {

constexpr int Width = 320, Height = 200;
constexpr int StripLeft = 112, StripColumns = 97;

// The capture's frames in mode 13h, as palette indices, from the first frame after the switch.
struct Capture {
    std::string Failure;
    std::vector<Picture> Frames;
};

// The AVI whose frames are 320 x 200 (DOSBox starts a new file when the mode changes), decoded
// by ffmpeg into paletted PNGs.
Capture DecodeMode13h(const std::vector<std::string> &videos)
{
    Capture capture;
    for (const std::string &video : videos) {
        TempDir frames;
        Finished run = RunProgram(FFMPEG, {"-v", "error", "-i", video, "-f", "image2",
                                             "-pix_fmt", "pal8", frames / "f%05d.png"});
        if (run.Status != 0) {
            capture.Failure = "ffmpeg could not decode " + video + ": " + run.Err;
            return capture;
        }
        for (const std::string &name : frames.Names()) {
            PngFile png = ReadPng(frames / name);
            if (png.Width != uint32_t(Width) || png.Height != uint32_t(Height))
                break;
            capture.Frames.push_back(png.Samples);
        }
        if (!capture.Frames.empty())
            return capture;
    }
    capture.Failure = "no capture in mode 13h among " + std::to_string(videos.size()) + " videos";
    return capture;
}

bool Holds(const Picture &p, uint8_t low, uint8_t high)
{
    return std::any_of(p.begin(), p.end(), [&](uint8_t v) { return v >= low && v <= high; });
}

// Every pixel of the strip holds a pattern colour (18..33): a painting shows, no clear has begun.
bool StripPainted(const Picture &p)
{
    for (int y = 0; y < Height; y++)
        for (int x = StripLeft; x < StripLeft + StripColumns; x++)
            if (p[size_t(x + Width * y)] < 18 || p[size_t(x + Width * y)] > 33)
                return false;
    return true;
}

// A phase boundary: the host's frame for it, and how to find it among DOSBox's frames.
struct Boundary {
    const char *Name;
    uint32_t HostFrame;
    bool Last; // the last frame that shows it, else the first
    std::function<bool(const Picture &)> Shows;
};

// The index of the first or last frame that shows it, or -1.
int Find(const std::vector<Picture> &frames, const Boundary &b)
{
    int found = -1;
    for (size_t i = 0; i < frames.size(); i++)
        if (b.Shows(frames[i])) {
            found = int(i);
            if (!b.Last)
                break;
        }
    return found;
}

TEST(ScheduleInDosbox, TheCaptureShowsEachPhaseAfterThePauseWhereTheHostDoes)
{
    // The probe waits for a keystroke before the run, typed once the capture has begun (in text
    // mode); the queued key ends the show at the starfield's first step.
    DosboxRun run;
    run.Files = {INTRO_COM, PROBE_COM};
    run.Command = "PROBE.COM W K 3920";
    run.Keys = {"ctrl+alt+F5"};
    run.KeysOnceCapturing = {"w"};
    DosboxOutcome dosbox = RunInDosbox(run);
    ASSERT_EQ(dosbox.Failure, "");
    ASSERT_TRUE(dosbox.Ended) << dosbox.TimedOut;
    Capture capture = DecodeMode13h(dosbox.Videos);
    ASSERT_EQ(capture.Failure, "");

    const Picture title = FramesUntil(schedule::FinishedTitleFrame).back();
    auto isTitle = [&](const Picture &p) { return p == title; };
    const Boundary boundaries[] = {
        {"title complete", schedule::FirstWholeTitleFrame, false, isTitle},
        {"pause over", schedule::LastTitleFrame, true, isTitle},
        {"interference first", schedule::FirstInterferenceFrame, false,
         [](const Picture &p) { return Holds(p, 18, 33); }},
        {"interference last", schedule::LastInterferenceFrame, true, StripPainted},
        {"closing lines", schedule::ClosingLinesFrame, false,
         [](const Picture &p) { return p[size_t(10 + Width * 10)] == 71 && !Holds(p, 18, 33); }},
        {"first star step", schedule::FirstStarsFrame, false,
         [](const Picture &p) { return Holds(p, 15, 15); }},
    };
    // The first frame that DOSBox shows in mode 13h holds the whole title.
    ASSERT_EQ(Find(capture.Frames, boundaries[0]), 0);
    int pauseOver = Find(capture.Frames, boundaries[1]);
    std::printf("%-20s %6s %6s   (frames after the pause's last)\n", "boundary", "host", "DOSBox");
    for (const Boundary &b : boundaries) {
        int frame = Find(capture.Frames, b);
        ASSERT_GE(frame, 0) << b.Name << ": no frame of " << capture.Frames.size() << " shows it";
        int host = int(b.HostFrame) - int(schedule::LastTitleFrame), dos = frame - pauseOver;
        std::printf("%-20s %6d %6d\n", b.Name, host, dos);
        if (host >= 0) {
            EXPECT_LE(std::abs(dos - host), 2) << b.Name;
        }
    }
}

} // namespace
