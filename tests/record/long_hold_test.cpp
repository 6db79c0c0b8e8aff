// The APNG and GIF recorders fed pictures made here, held longer than one frame's delay can
// say (65.535 s in an APNG, 655.35 s in a GIF): the picture stays, in frames that change
// nothing, for exactly as long.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "apng_reader.h"
#include "machine_frames.h"
#include "recorder.h"
#include "subprocess.h"

namespace {

// Frame 0: black with one white pixel at (5, 5); from frame Change on, a pixel of colour 3 at
// (7, 7) as well; the run ends after frame Last.
constexpr uint32_t Change = 50000, Last = 50001; // from 713.406 s and 713.420 s
constexpr uint8_t White = 15, Cyan = 3;

Picture PictureAt(uint32_t n)
{
    Picture p(64000, 0);
    p[5 * 320 + 5] = White;
    if (n >= Change)
        p[7 * 320 + 7] = Cyan;
    return p;
}

// The recorder opened at path, every frame handed to it, as the machine would, and its file
// committed.
void Record(capture::Recorder &recorder, const std::string &path)
{
    ASSERT_EQ(recorder.Open(path).Text(), "");
    for (uint32_t n = 0; n <= Last; n++) {
        Picture p = PictureAt(n);
        ASSERT_TRUE(recorder.Frame(n, p.data())) << n;
    }
    ASSERT_EQ(recorder.Finish(Last).Text(), "");
    ASSERT_EQ(recorder.Commit().Text(), "");
}

TEST(LongHold, AnApngRepeatsTheLongestDelayInFramesThatChangeNothing)
{
    TempDir dir;
    Record(*capture::NewApng({}), dir / "hold.png");
    Apng apng = ReadApng(dir / "hold.png");
    ASSERT_EQ(apng.Error, "");
    // 713,406 ms of the first picture: 10 times 65,535 and 58,056; then the second picture.
    const uint32_t first = uint32_t(FrameStartMs(Change));
    ASSERT_EQ(first, 713406u);
    ASSERT_EQ(apng.Frames.size(), 12u);
    for (size_t k = 0; k < 11; k++) {
        EXPECT_EQ(apng.Frames[k].DelayNum, k < 10 ? 65535 : 58056) << k;
        EXPECT_EQ(apng.Frames[k].Picture, PictureAt(0)) << k;
        EXPECT_EQ(apng.Frames[k].Width * apng.Frames[k].Height, k == 0 ? 64000u : 1u) << k;
    }
    EXPECT_EQ(apng.Frames[11].Picture, PictureAt(Change));
    EXPECT_EQ(apng.Frames[11].DelayNum, FrameStartMs(Last + 1) - FrameStartMs(Change));
}

TEST(LongHold, AGifRepeatsTheLongestEvenDelayInImagesThatChangeNothing)
{
    TempDir dir;
    Record(*capture::NewGif({}), dir / "hold.gif");
    int status = 0;
    GifFileType *gif = DGifOpenFileName((dir / "hold.gif").c_str(), &status);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // The first picture until 713.42 s, the first 2 cs step at or after frame Change starts
    // (713.406 s): 71,342 cs, 65,534 and 5,808; then the second until the run's end (frame
    // Last ends at 713.434 s, within the step that begins at 713.42 s: 2 cs).
    std::vector<int> delays;
    for (int k = 0; k < gif->ImageCount; k++) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, k, &control);
        delays.push_back(control.DelayTime);
    }
    EXPECT_EQ(delays, (std::vector<int>{65534, 5808, 2}));
    ASSERT_EQ(gif->ImageCount, 3);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Width * gif->SavedImages[1].ImageDesc.Height, 1);
    GraphicsControlBlock second{};
    DGifSavedExtensionToGCB(gif, 1, &second);
    EXPECT_EQ(gif->SavedImages[1].RasterBits[0], second.TransparentColor); // changes nothing
    DGifCloseFile(gif, &status);
}

} // namespace
