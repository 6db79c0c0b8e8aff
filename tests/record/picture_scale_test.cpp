// How intro-capture widens mode 13h's picture to a size (stills, APNG, GIF): each VGA pixel
// to whole output pixels, as intro's window places them, and the rows of a frame drawn over
// the one before. The expected figures are worked out by hand.
#include <gtest/gtest.h>

#include "picture_scale.h"

namespace {

using capture::PictureScale;
using capture::Rect;

struct Side {
    uint32_t Size;
    std::vector<uint32_t> Starts; // the first output pixel of VGA pixels 0, 1, 2, ...
};

// Start(i) = i * size / n rounded, halves up: at 480 of 200, 2.4 i: 0, 2, 5, 7, 10, 12.
TEST(PictureScale, RowsStartWhereTheWindowStartsThem)
{
    const Side sides[] = {{200, {0, 1, 2, 3}},
                          {400, {0, 2, 4, 6}},
                          {480, {0, 2, 5, 7, 10, 12}},
                          {600, {0, 3, 6, 9}},
                          {201, {0, 1, 2, 3}},
                          {720, {0, 4, 7, 11, 14, 18}}}; // 3.6: 4, 3, 4, 3, 4 as in the window
    for (const Side &side : sides) {
        PictureScale scale({320, side.Size});
        for (size_t y = 0; y + 1 < side.Starts.size(); y++)
            for (uint32_t row = side.Starts[y]; row < side.Starts[y + 1]; row++)
                EXPECT_EQ(scale.VgaRow(row), y) << "row " << row << " of " << side.Size;
        EXPECT_EQ(scale.VgaRow(side.Size - 1), 199u) << side.Size;
    }
}

TEST(PictureScale, ColumnsStartWhereTheWindowStartsThem)
{
    PictureScale wide({321, 200}); // 1.003 a column: column 159 alone is 2 wide (159.5 -> 160)
    EXPECT_EQ(wide.ColumnStart(159), 159u);
    EXPECT_EQ(wide.ColumnStart(160), 161u);
    EXPECT_EQ(wide.ColumnStart(320), 321u);
    EXPECT_EQ(wide.VgaColumn(160), 159u);
    EXPECT_EQ(wide.VgaColumn(161), 160u);
    PictureScale vga({640, 480});
    for (uint32_t x = 0; x <= 320; x++)
        EXPECT_EQ(vga.ColumnStart(x), 2 * x);
}

TEST(PictureScale, WidensAnAreaToTheOutputPixelsThatShowIt)
{
    PictureScale vga({640, 480});
    EXPECT_EQ(vga.Widened({1, 1, 2, 2}).X, 2u);
    EXPECT_EQ(vga.Widened({1, 1, 2, 2}).Y, 2u);      // row 1 starts at 2
    EXPECT_EQ(vga.Widened({1, 1, 2, 2}).Width, 4u);
    EXPECT_EQ(vga.Widened({1, 1, 2, 2}).Height, 5u); // VGA row 1 is rows 2-4, row 2 is 5-6
    EXPECT_EQ(vga.Widened(capture::WholeScreen).Width, 640u);
    EXPECT_EQ(vga.Widened(capture::WholeScreen).Height, 480u);
    EXPECT_EQ(vga.Widened({}).Width, 0u);
}

// pHYs across : down = 3 W : 4 H in lowest terms: the picture at 4:3 on any size.
TEST(PictureScale, GivesThePixelAspectThatShowsItAt4To3)
{
    struct Aspect {
        uint32_t Width, Height, Across, Down;
    };
    for (Aspect a : {Aspect{320, 200, 6, 5}, Aspect{640, 480, 1, 1}, Aspect{1600, 1200, 1, 1},
                     Aspect{640, 400, 6, 5}, Aspect{321, 201, 321, 268}, Aspect{320, 240, 1, 1},
                     Aspect{3840, 2400, 6, 5}}) {
        PictureScale scale({a.Width, a.Height});
        EXPECT_EQ(scale.UnitsAcross(), a.Across) << a.Width << "x" << a.Height;
        EXPECT_EQ(scale.UnitsDown(), a.Down) << a.Width << "x" << a.Height;
    }
}

constexpr uint8_t T = 255; // the transparent byte of these rows

// Row 0, columns 2..6 of a frame drawn over the one before: only column 3 changed (8 -> 7).
struct RowCase {
    capture::Unchanged Rule;
    bool Over;
    uint32_t Width;
    uint8_t Last;
    std::vector<uint8_t> Row;
    uint8_t Returns;
};

TEST(WidenRow, StoresUnchangedPixelsAsTheRuleSays)
{
    std::vector<uint8_t> before(64000, 0), after(64000, 0);
    const uint8_t was[5] = {7, 8, 7, 9, 7}, now[5] = {7, 7, 7, 9, 7};
    std::copy(was, was + 5, before.begin() + 2);
    std::copy(now, now + 5, after.begin() + 2);
    using capture::Unchanged;
    const RowCase cases[] = {
        {Unchanged::Transparent, true, 320, 0, {T, 7, T, T, T}, T},
        {Unchanged::TransparentOrRun, true, 320, 0, {T, 7, 7, T, T}, T},
        {Unchanged::TransparentOrRun, true, 320, 7, {7, 7, 7, T, T}, T},
        {Unchanged::TransparentOrRun, false, 320, 0, {7, 7, 7, 9, 7}, 7},
        {Unchanged::Transparent, true, 640, 0, {T, T, 7, 7, T, T, T, T, T, T}, T},
    };
    for (const RowCase &c : cases) {
        PictureScale scale({c.Width, 200});
        std::vector<uint8_t> out(c.Row.size());
        uint8_t last = capture::WidenRow(scale, c.Over ? before.data() : nullptr, after.data(),
                                         {2, 0, 5, 1}, 0, T, c.Rule, c.Last, out.data());
        EXPECT_EQ(out, c.Row) << int(c.Rule) << " over " << c.Over << " at " << c.Width;
        EXPECT_EQ(last, c.Returns);
    }
}

// A row the same before and after: the colours that go on from the byte before, then T.
TEST(WidenRow, StoresAnUnchangedRowAsTheRunBeforeItThenTransparent)
{
    std::vector<uint8_t> picture(64000, 0);
    picture[4] = 5;
    using capture::Unchanged;
    PictureScale scale({320, 200});
    std::vector<uint8_t> out(5);
    EXPECT_EQ(capture::WidenRow(scale, picture.data(), picture.data(), {2, 0, 5, 1}, 0, T,
                                Unchanged::TransparentOrRun, 0, out.data()), T);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, T, T, T}));
    EXPECT_EQ(capture::WidenRow(scale, picture.data(), picture.data(), {5, 0, 5, 1}, 0, T,
                                Unchanged::TransparentOrRun, 0, out.data()), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(capture::WidenRow(scale, picture.data(), picture.data(), {2, 0, 5, 1}, 0, T,
                                Unchanged::Transparent, 0, out.data()), T);
    EXPECT_EQ(out, (std::vector<uint8_t>{T, T, T, T, T}));
}

} // namespace
