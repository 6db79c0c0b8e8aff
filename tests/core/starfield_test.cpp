// The generator, the stars' starting places and the starfield's steps.
#include <gtest/gtest.h>

#include <set>

#include "effects/random.h"
#include "effects/starfield.h"
#include "fresh_pc.h"

namespace {

using host::FrameStart;
using host::Pc;

struct DrawCase {
    uint32_t Before;
    uint16_t N;
    uint32_t After;
    uint16_t Result;
};

// state := state * 134,775,813 + 1 mod 2^32; result := state * n div 2^32, worked out by hand.
const DrawCase DrawCases[] = {
    {0, 320, 1, 0},
    {1, 200, 134775814, 6},
    {12345, 320, 1655067934, 123},
    {0xFFFFFFFF, 65535, 4160191484, 63478},
    {0xFFFFFFFF, 1, 4160191484, 0},
};

TEST(RandomBelow, AdvancesTheStateAndScalesItBelowN)
{
    for (const DrawCase &c : DrawCases) {
        SCOPED_TRACE(testing::Message() << "state " << c.Before << ", n " << c.N);
        RandomState = c.Before;
        EXPECT_EQ(RandomBelow(c.N), c.Result);
        EXPECT_EQ(RandomState, c.After);
    }
}

TEST(RandomBelow, FromState0GivesTheStarfieldsFirstTwoDraws)
{
    RandomState = 0;
    EXPECT_EQ(RandomBelow(320), 0);
    EXPECT_EQ(RandomState, 1u);
    EXPECT_EQ(RandomBelow(200), 6);
    EXPECT_EQ(RandomState, 134775814u);
}

struct PlaceCase {
    int Star, Layer; // layer 1..5
    int16_t X, Y;
};

const PlaceCase PlaceCases[] = {
    {0, 1, 0, 6}, {0, 2, 275, 40}, {0, 3, 87, 134}, {0, 4, 101, 32}, {0, 5, 119, 85},
    {1, 1, 26, 94}, {1, 2, 22, 168}, {1, 3, 19, 58}, {1, 4, 293, 73}, {1, 5, 247, 65},
    {30, 1, 169, 152}, {30, 2, 182, 46}, {30, 3, 275, 12}, {30, 4, 155, 15}, {30, 5, 117, 132},
};

TEST(PlaceStars, FromState0PutsTheStarsInTheirWorkedOutPlaces)
{
    FreshPc();
    StarLayer layers[LayerCount];
    PlaceStars(layers);
    for (const PlaceCase &c : PlaceCases) {
        EXPECT_EQ(layers[c.Layer - 1].X[c.Star], c.X) << "star " << c.Star << " layer " << c.Layer;
        EXPECT_EQ(layers[c.Layer - 1].Y[c.Star], c.Y) << "star " << c.Star << " layer " << c.Layer;
    }
    EXPECT_EQ(RandomState, 2852483218u); // after 310 draws
    for (const StarLayer &layer : layers)
        for (int i = 0; i < StarsPerLayer; i++) {
            EXPECT_LT(layer.X[i], 320);
            EXPECT_LT(layer.Y[i], 200);
        }
    EXPECT_EQ(CountNot(0), 0) << "placing paints nothing";
}

// Every star parked in rows 100 to 189, from column 200 on, where a few steps leave them alone.
void Park(StarLayer layers[LayerCount])
{
    for (int k = 1; k <= LayerCount; k++)
        for (int i = 0; i < StarsPerLayer; i++) {
            layers[k - 1].X[i] = int16_t(200 + 3 * i);
            layers[k - 1].Y[i] = int16_t(100 + 18 * (k - 1) + i % 18);
        }
}

// The offsets holding colour 15 outside the parking rows: rows 0 to 99, rows 190 to 199 and
// the bytes never shown.
std::set<int> StarsInView()
{
    std::set<int> stars;
    for (int offset = 0; offset < int(WindowBytes); offset++)
        if ((offset < Offset(0, 100) || offset >= Offset(0, 190)) && Pc.VideoRam[offset] == 15)
            stars.insert(offset);
    return stars;
}

struct WrapCase {
    const char *What;
    int Layer;
    int16_t X, Y;
    int16_t X1; int Painted1; // after step 1: the star's column and the offset painted
    int16_t X2; int Painted2; // after step 2
};

const WrapCase WrapCases[] = {
    {"layer 1 from column 0", 1, 0, 6, 320, Offset(0, 7), 319, Offset(319, 6)},
    {"layer 1 from column 3", 1, 3, 10, 320, Offset(0, 11), 319, Offset(319, 10)},
    {"layer 1 on row 199", 1, 3, 199, 320, 64000, 319, Offset(319, 199)},
    {"layer 5 from column 8", 5, 8, 20, 3, Offset(3, 20), 320, Offset(0, 21)},
    {"layer 3 from column 5", 3, 5, 30, 320, Offset(0, 31), 317, Offset(317, 30)},
    {"layer 2 from column 5", 2, 5, 0, 3, Offset(3, 0), 320, Offset(0, 1)},
    {"layer 4 from column 50", 4, 50, 40, 46, Offset(46, 40), 42, Offset(42, 40)},
};

TEST(StepStars, WrapsBelowColumn3ToColumn320AndPaintsWhereThatLands)
{
    for (const WrapCase &c : WrapCases) {
        SCOPED_TRACE(c.What);
        FreshPc();
        StarLayer layers[LayerCount];
        Park(layers);
        layers[c.Layer - 1].X[7] = c.X;
        layers[c.Layer - 1].Y[7] = c.Y;
        StepStars(layers);
        EXPECT_EQ(layers[c.Layer - 1].X[7], c.X1);
        EXPECT_EQ(StarsInView(), std::set<int>{c.Painted1});
        StepStars(layers);
        EXPECT_EQ(layers[c.Layer - 1].X[7], c.X2);
        EXPECT_EQ(StarsInView(), std::set<int>{c.Painted2});
        EXPECT_EQ(layers[c.Layer - 1].Y[7], c.Y);
    }
}

TEST(StepStars, PassesBehindTextAndLeavesItWhole)
{
    FreshPc();
    StarLayer layers[LayerCount];
    Park(layers);
    layers[1].X[0] = 110; // layer 2: two columns a step
    layers[1].Y[0] = 10;
    Pc.VideoRam[Offset(100, 10)] = 73;
    Pc.VideoRam[Offset(94, 10)] = 71;
    for (int step = 1; step <= 12; step++) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        StepStars(layers);
        int x = 110 - 2 * step;
        EXPECT_EQ(Pc.VideoRam[Offset(100, 10)], 73);
        EXPECT_EQ(Pc.VideoRam[Offset(94, 10)], 71);
        std::set<int> expected;
        if (x != 100 && x != 94)
            expected.insert(Offset(x, 10));
        EXPECT_EQ(StarsInView(), expected);
    }
}

TEST(StepStars, TwoStarsOnOnePixelPaintItOnceAndTheNextEraseClearsIt)
{
    FreshPc();
    StarLayer layers[LayerCount];
    Park(layers);
    layers[0].X[0] = 50; // layer 1: to 49, then 48
    layers[0].Y[0] = 10;
    layers[1].X[0] = 51; // layer 2: to 49, then 47
    layers[1].Y[0] = 10;
    StepStars(layers);
    EXPECT_EQ(StarsInView(), std::set<int>{Offset(49, 10)});
    StepStars(layers);
    EXPECT_EQ(StarsInView(), (std::set<int>{Offset(47, 10), Offset(48, 10)}));
}

TEST(StepStars, ErasesOnlyTheStarColour)
{
    FreshPc();
    StarLayer layers[LayerCount];
    Park(layers);
    layers[2].X[4] = 60; // layer 3, starting on a pixel that already holds 15
    layers[2].Y[4] = 50;
    layers[3].X[4] = 70; // layer 4, starting on a pixel of another colour
    layers[3].Y[4] = 50;
    Pc.VideoRam[Offset(60, 50)] = 15;
    Pc.VideoRam[Offset(70, 50)] = 14;
    StepStars(layers);
    EXPECT_EQ(Pc.VideoRam[Offset(60, 50)], 0);
    EXPECT_EQ(Pc.VideoRam[Offset(70, 50)], 14);
    EXPECT_EQ(StarsInView(), (std::set<int>{Offset(57, 50), Offset(66, 50)}));
}

TEST(StepStars, EndsAtTheStartOfTheNextRetrace)
{
    FreshPc();
    Pc.SetClock(FrameStart(9) + host::Microseconds(3000));
    StarLayer layers[LayerCount];
    Park(layers);
    StepStars(layers);
    host::Time poll = Pc.Cost.ReadInputStatus;
    EXPECT_GE(Pc.Now - poll, FrameStart(10));
    EXPECT_LT(Pc.Now - poll, FrameStart(10) + poll);
}

// Star 0 of each layer from its starting place, after one step.
const int FirstStepStars[] = {
    Offset(0, 7),    // layer 1 from (0, 6): wrapped, column 0 of the row below
    Offset(273, 40), // layer 2 from (275, 40)
    Offset(84, 134), // layer 3 from (87, 134)
    Offset(97, 32),  // layer 4 from (101, 32)
    Offset(114, 85), // layer 5 from (119, 85)
};

TEST(RunStarfield, WithAKeyAlreadyWaitingMakesOneWholeStepAndLeavesTheKey)
{
    FreshPc();
    Pc.SetClock(FrameStart(3) + host::Microseconds(5000));
    ASSERT_TRUE(Pc.Type(0x3920));
    RunStarfield();
    for (int offset : FirstStepStars)
        EXPECT_EQ(Pc.VideoRam[offset], 15) << "offset " << offset;
    EXPECT_EQ(Pc.VideoRam[Offset(109, 85)], 0) << "layer 5's star 0 made a second step";
    EXPECT_EQ(Pc.VideoRam[Offset(119, 85)], 0);
    EXPECT_EQ(RandomState, 2852483218u) << "the 310 draws of the placing";
    EXPECT_GE(Pc.Now, FrameStart(4)) << "one retrace waited for";
    EXPECT_LT(Pc.Now, FrameStart(5));
    EXPECT_EQ(Pc.KeyCount, 1);
    EXPECT_EQ(Pc.Keys[0], 0x3920);
}

// Types a space at the start of one frame.
class KeyAt : public host::Front {
  public:
    explicit KeyAt(uint32_t frame) : FrameNumber(frame) {}
    bool Frame(uint32_t number, const uint8_t *) override
    {
        if (number == FrameNumber)
            Pc.Type(0x3920);
        return true;
    }

  private:
    uint32_t FrameNumber;
};

// From power on (frame 0's retrace under way) step n ends at frame n's retrace; a key typed
// at frame 6 is seen by the check after step 6.
TEST(RunStarfield, StepsOncePerFrameUntilAKeyIsWaiting)
{
    FreshPc();
    KeyAt typist(6);
    Pc.Attached = &typist;
    RunStarfield();
    Pc.Attached = nullptr;
    EXPECT_GE(Pc.Now, FrameStart(6));
    EXPECT_LT(Pc.Now, FrameStart(7));
    EXPECT_EQ(Pc.VideoRam[Offset(89, 85)], 15);  // layer 5: 119 - 6 * 5
    EXPECT_EQ(Pc.VideoRam[Offset(263, 40)], 15); // layer 2: 275 - 6 * 2
    EXPECT_EQ(Pc.VideoRam[Offset(315, 6)], 15);  // layer 1: 0, wrapped to 320, then 319 .. 315
    EXPECT_EQ(Pc.VideoRam[Offset(0, 7)], 0);     // its wrap step's pixel, erased
    EXPECT_EQ(Pc.KeyCount, 1);
}

} // namespace
