// The interference pattern: its colours, its painting order, its strip and its store count.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/interference.h"
#include "fresh_pc.h"

namespace {

using host::Pc;

constexpr int Left = 112, Right = 208, Rows = 200, Columns = 97;
constexpr int FrameStores = Columns * Rows; // 19,400 stores a painting
constexpr int Divisors[12] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};

// ((r * c) div d) mod 16 + 18, the colour of strip pixel (r, c) for divisor d.
int Colour(int r, int c, int d) { return (r * c / d) % 16 + 18; }

bool InStrip(int offset) { return offset < 64000 && offset % 320 >= Left && offset % 320 <= Right; }

struct PixelCase {
    int X, Y;
    int ByDivisor[6]; // d = 1..6, worked out by hand
};

const PixelCase PixelCases[] = {
    {112, 0, {18, 18, 18, 18, 18, 18}},
    {112, 123, {18, 18, 18, 18, 18, 18}},   // column 112 is c = 0
    {150, 0, {18, 18, 18, 18, 18, 18}},     // row 0
    {208, 0, {18, 18, 18, 18, 18, 18}},
    {113, 1, {19, 18, 18, 18, 18, 18}},     // product 1
    {119, 9, {33, 33, 23, 33, 30, 28}},     // product 63
    {208, 199, {18, 18, 18, 26, 30, 18}},   // product 19,104
    {150, 100, {26, 30, 20, 24, 26, 27}},   // product 3,800
};

TEST(InterferenceColour, MatchesTheWorkedOutPixels)
{
    for (const PixelCase &p : PixelCases)
        for (int d = 1; d <= 6; d++)
            EXPECT_EQ(InterferenceColour(int16_t(p.Y), int16_t(p.X - Left), int16_t(d)),
                      p.ByDivisor[d - 1])
                << "(" << p.X << ", " << p.Y << ") d = " << d;
}

// Watches RunInterference store by store: with a store costing one whole frame, frame n is
// handed over right after the n-th store.
class StoreWatcher : public host::Front {
  public:
    explicit StoreWatcher(std::vector<int> checkpoints) : Checkpoints(std::move(checkpoints)) {}
    std::vector<std::vector<uint8_t>> Seen; // the window at each checkpoint

    bool Frame(uint32_t number, const uint8_t *) override
    {
        for (int stores : Checkpoints)
            if (uint32_t(stores) == number)
                Seen.emplace_back(Pc.VideoRam, Pc.VideoRam + WindowBytes);
        return true;
    }

  private:
    std::vector<int> Checkpoints;
};

std::vector<std::vector<uint8_t>> WatchAt(const std::vector<int> &checkpoints, uint8_t marker)
{
    host::Costs costs;
    costs.VideoStore = host::FrameUnits;
    FreshPc(costs);
    FillWindow(marker);
    StoreWatcher watcher(checkpoints);
    Pc.Attached = &watcher;
    RunInterference();
    Pc.Attached = nullptr;
    return watcher.Seen;
}

TEST(RunInterference, EachPaintingShowsTheWorkedOutPixelsForItsDivisor)
{
    std::vector<int> ends;
    for (int p = 1; p <= 12; p++)
        ends.push_back(p * FrameStores);
    std::vector<std::vector<uint8_t>> seen = WatchAt(ends, 0xEE);
    ASSERT_EQ(seen.size(), 12u);
    for (int p = 0; p < 12; p++)
        for (const PixelCase &c : PixelCases)
            EXPECT_EQ(seen[p][Offset(c.X, c.Y)], c.ByDivisor[Divisors[p] - 1])
                << "painting " << p + 1 << " at (" << c.X << ", " << c.Y << ")";
}

// Where painting p's n-th store (from 0) goes: top down and left to right in the rising pass,
// bottom up and right to left in the falling pass.
int PaintedOffset(int p, int n)
{
    int r = n / Columns, c = n % Columns;
    if (p >= 6) {
        r = Rows - 1 - r;
        c = Columns - 1 - c;
    }
    return Offset(Left + c, r);
}

// After s stores the pixels of the current painting that are done show its divisor and the
// rest still show the painting before (or the marker), and nothing outside the strip changed.
void ExpectWindowAfter(int s, const std::vector<uint8_t> &window, uint8_t marker)
{
    int p = (s - 1) / FrameStores, done = s - p * FrameStores;
    std::vector<int> expected(WindowBytes, marker);
    for (int n = 0; n < FrameStores; n++) {
        int offset = PaintedOffset(p, n), r = offset / 320, c = offset % 320 - Left;
        if (n < done)
            expected[offset] = Colour(r, c, Divisors[p]);
        else if (p > 0)
            expected[offset] = Colour(r, c, Divisors[p - 1]);
    }
    int wrong = 0, first = -1;
    for (int offset = 0; offset < int(WindowBytes); offset++)
        if (window[offset] != expected[offset] && wrong++ == 0)
            first = offset;
    EXPECT_EQ(wrong, 0) << "after " << s << " stores; the first wrong byte is at offset "
                        << first;
}

TEST(RunInterference, PaintsInItsOrderAndNothingOutsideTheStrip)
{
    std::vector<int> checkpoints; // every 3,001 stores: mid-row, at a different column each time
    for (int s = 50; s <= 12 * FrameStores; s += 3001)
        checkpoints.push_back(s);
    for (int p = 1; p <= 12; p++)
        checkpoints.push_back(p * FrameStores);
    std::sort(checkpoints.begin(), checkpoints.end());
    std::vector<std::vector<uint8_t>> seen = WatchAt(checkpoints, 0xEE);
    ASSERT_EQ(seen.size(), checkpoints.size());
    for (size_t i = 0; i < checkpoints.size(); i++)
        ExpectWindowAfter(checkpoints[i], seen[i], 0xEE);
}

TEST(RunInterference, LeavesTheDivisor1FrameWhateverTheStripHeld)
{
    for (int fill : {0x00, 0x12, 0xFF, -1}) {
        SCOPED_TRACE(testing::Message() << "window filled with " << fill);
        FreshPc();
        for (int offset = 0; offset < int(WindowBytes); offset++)
            Pc.VideoRam[offset] = uint8_t(fill >= 0 ? fill : offset * 7);
        std::vector<uint8_t> before(Pc.VideoRam, Pc.VideoRam + WindowBytes);
        RunInterference();
        int wrong = 0;
        for (int offset = 0; offset < int(WindowBytes); offset++) {
            int expected = InStrip(offset) ? Colour(offset / 320, offset % 320 - Left, 1)
                                           : before[offset];
            wrong += Pc.VideoRam[offset] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// 12 paintings of 97 x 200 pixels, one store each and no load: with loads far dearer than
// stores, the time taken counts them.
TEST(RunInterference, Makes232800StoresAndNoLoads)
{
    FreshPc(CountingOnly(&host::Costs::VideoStore));
    RunInterference();
    EXPECT_EQ(Pc.Now, 232800u * 3);
}

} // namespace
