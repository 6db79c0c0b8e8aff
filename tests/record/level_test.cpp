// The H.264 level of every picture size --video-size takes: the lowest level of the standard's
// table A-1 whose limits the picture holds at 125875/1796 pictures a second.
#include <gtest/gtest.h>

#include <string>

#include "h264/encoder.h"
#include "run_program.h"
#include "video_check.h"

namespace {

struct Sized {
    const char *Size;
    const char *Level; // level_idc as ffprobe prints it, worked out by hand below
};

void PrintTo(const Sized &s, std::ostream *out)
{
    *out << s.Size;
}

// Macroblocks (16 x 16, the height rounded up) and their rate at 70.086 pictures a second,
// against MaxFS and MaxMBPS of table A-1 and the side limit Sqrt(8 * MaxFS).
const Sized Sizes[] = {
    {"320x200", "21"},   // 20 x 13 = 260, 18,222/s: over 2.0's 11,880, within 2.1's 19,800
    {"640x200", "30"},   // 40 x 13 = 520, 36,445/s: over 2.2's 20,250
    {"640x400", "31"},   // 40 x 25 = 1,000, 70,086/s: over 3.0's 40,500
    {"320x1200", "31"},  // 20 x 75 = 1,500, 105,129/s: within 3.1's 108,000
    {"960x600", "32"},   // 60 x 38 = 2,280, 159,796/s: over 3.1's 108,000
    {"320x2400", "32"},  // 20 x 150 = 3,000, 210,258/s: within 3.2's 216,000
    {"3200x200", "32"},  // 200 x 13 = 2,600, 182,224/s; 200 across within 3.2's 202
    {"3520x200", "40"},  // 220 x 13 = 2,860, 200,446/s, but 220 across is over 3.2's 202
    {"3840x200", "40"},  // 240 x 13 = 3,120, 218,668/s: over 3.2's 216,000
    {"1280x800", "42"},  // 80 x 50 = 4,000, 280,344/s: over 4.1's 245,760
    {"1600x1200", "50"}, // 100 x 75 = 7,500, 525,645/s: over 4.2's 522,240
    {"1920x1200", "51"}, // 120 x 75 = 9,000: over 4.2's 8,704; 630,774/s: over 5.0's 589,824
    {"2560x1600", "52"}, // 160 x 100 = 16,000, 1,121,376/s: over 5.1's 983,040
    {"3840x1200", "52"}, // 240 x 75 = 18,000, 1,261,548/s
    {"3200x2000", "52"}, // 200 x 125 = 25,000, 1,752,150/s: within 5.2's 2,073,600
    {"3520x2200", "60"}, // 220 x 138 = 30,360, 2,127,811/s: over 5.2's 2,073,600
    {"3840x2400", "60"}, // 240 x 150 = 36,000, 2,523,096/s: within 6.0's 4,177,920
};

class LevelTest : public testing::TestWithParam<Sized> {};

TEST_P(LevelTest, FfprobeReadsTheLowestLevelWhoseLimitsThePictureHolds)
{
    TempDir folder;
    std::string path = folder / "a.mp4";
    Finished run = RunCapture({"--video", path, "--video-size", GetParam().Size, "--until-frame",
                               "0"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Shell("ffprobe -v error -select_streams v:0 -show_entries stream=profile,level "
                    "-of csv=p=0 '" + path + "'"),
              std::string("Constrained Baseline,") + GetParam().Level + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelTest, testing::ValuesIn(Sizes));

// Table A-1 of H.264 (08/2021): level_idc, MaxMBPS, MaxFS; 1b is signalled otherwise.
struct Limits {
    int Level;
    uint64_t MacroblocksPerSecond, FrameMacroblocks;
};

const Limits TableA1[] = {
    {10, 1485, 99},        {11, 3000, 396},       {12, 6000, 396},        {13, 11880, 396},
    {20, 11880, 396},      {21, 19800, 792},      {22, 20250, 1620},      {30, 40500, 1620},
    {31, 108000, 3600},    {32, 216000, 5120},    {40, 245760, 8192},     {41, 245760, 8192},
    {42, 522240, 8704},    {50, 589824, 22080},   {51, 983040, 36864},    {52, 2073600, 36864},
    {60, 4177920, 139264}, {61, 8355840, 139264}, {62, 16711680, 139264},
};

// The sequence parameter set's level_idc is the record's third byte (AVCLevelIndication).
TEST(Level, EverySizeTheOptionTakesHasTheLowestLevelOfTableA1ThatHoldsIt)
{
    for (uint32_t across = 1; across <= 12; across++) {
        for (uint32_t down = 1; down <= 12; down++) {
            h264::Settings settings;
            settings.Width = 320 * across;
            settings.Height = 200 * down;
            settings.TimeScale = 125875;
            settings.FrameTicks = 1796;
            uint64_t w = (settings.Width + 15) / 16, h = (settings.Height + 15) / 16;
            int lowest = 0;
            for (const Limits &l : TableA1) {
                if (w * h <= l.FrameMacroblocks && w * w <= 8 * l.FrameMacroblocks &&
                    h * h <= 8 * l.FrameMacroblocks &&
                    w * h * 125875 <= l.MacroblocksPerSecond * 1796) {
                    lowest = l.Level;
                    break;
                }
            }
            ASSERT_NE(lowest, 0) << settings.Width << "x" << settings.Height;
            std::vector<uint8_t> record = h264::Encoder(settings).DecoderConfiguration();
            EXPECT_EQ(int(record.at(3)), lowest) << settings.Width << "x" << settings.Height;
        }
    }
}

} // namespace
