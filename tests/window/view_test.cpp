// The picture's place in windows of several sizes, worked out by hand and against SDL's own
// stretch (the renderer the window used before), and the spans redrawn after a change.
#include "placement.h"
#include "view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct PlacementCase {
    int WindowWidth, WindowHeight;
    PictureArea Area;
    int Column, ColumnAt; // picture column Column starts at window column ColumnAt
    int Row, RowAt;       // picture row Row starts at window row RowAt
};

// The area is 4:3 rounded down, centred; pixel i of n starts at round(i * size / n), halves up.
const PlacementCase PlacementCases[] = {
    {960, 720, {0, 0, 960, 720}, 1, 3, 1, 4},          // 3.6 rows a row: 0, 4, 7, 11, 14, 18
    {960, 720, {0, 0, 960, 720}, 320, 960, 3, 11},
    {960, 720, {0, 0, 960, 720}, 100, 300, 11, 40},    // 39.6
    {960, 720, {0, 0, 960, 720}, 319, 957, 199, 716},  // 716.4
    {960, 720, {0, 0, 960, 720}, 0, 0, 200, 720},
    {1200, 720, {120, 0, 960, 720}, 0, 120, 4, 14},    // wider: black columns left and right
    {1200, 720, {120, 0, 960, 720}, 320, 1080, 5, 18},
    {960, 900, {0, 90, 960, 720}, 0, 0, 0, 90},        // taller: black rows above and below
    {960, 900, {0, 90, 960, 720}, 13, 39, 200, 810},
    {1000, 750, {0, 0, 1000, 750}, 4, 13, 1, 4},       // 12.5 and 3.75
    {1000, 750, {0, 0, 1000, 750}, 12, 38, 3, 11},     // 37.5 and 11.25
    {1000, 700, {33, 0, 933, 700}, 6, 50, 3, 11},      // 933.33 wide; 17.49 and 10.5
    {1001, 900, {0, 75, 1001, 750}, 1, 3, 1, 79},      // 750.75 high; 3.13 and 3.75
    {320, 240, {0, 0, 320, 240}, 7, 7, 3, 4},          // 1.2 rows a row: 0, 1, 2, 4, 5, 6
    {320, 240, {0, 0, 320, 240}, 319, 319, 4, 5},
    {1280, 1024, {0, 32, 1280, 960}, 5, 20, 1, 37},    // a 1280x1024 screen: 4.8 rows a row
    {16384, 16384, {0, 2048, 16384, 12288}, 13, 666, 10, 2662}, // the largest: 51.2 and 61.44
    {16384, 16384, {0, 2048, 16384, 12288}, 319, 16333, 199, 14275},
    // Where SDL's stretch put an edge one pixel later (its 16.16 step is rounded down):
    {1024, 768, {0, 0, 1024, 768}, 0, 0, 147, 564},    // 564.48; SDL's at 565
    {1000, 700, {33, 0, 933, 700}, 243, 741, 0, 0},    // 33 + 708.497; SDL's at 742
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.WindowWidth << "x" << c.WindowHeight << " column " << c.Column << " row " << c.Row;
}

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, IsWorkedOutByHand)
{
    const PlacementCase &c = GetParam();
    PictureArea area = AreaInWindow(c.WindowWidth, c.WindowHeight);
    EXPECT_EQ(area.X, c.Area.X);
    EXPECT_EQ(area.Y, c.Area.Y);
    EXPECT_EQ(area.Width, c.Area.Width);
    EXPECT_EQ(area.Height, c.Area.Height);
    EXPECT_EQ(ColumnStart(area, c.Column), c.ColumnAt);
    EXPECT_EQ(RowStart(area, c.Row), c.RowAt);
}

INSTANTIATE_TEST_SUITE_P(Table, Placement, testing::ValuesIn(PlacementCases),
                         [](const auto &info) {
                             return std::to_string(info.param.WindowWidth) + "x" +
                                    std::to_string(info.param.WindowHeight) + "_" +
                                    std::to_string(info.index);
                         });

struct SideCase {
    int Side, Drawn;
};

// X allows window sides up to 32767; the window is kept to 16384.
const SideCase SideCases[] = {
    {1, 1}, {960, 960}, {16383, 16383}, {16384, 16384}, {16385, 16384}, {23171, 16384},
    {32767, 16384},
};

class WindowSides : public testing::TestWithParam<SideCase> {};

TEST_P(WindowSides, AreCutToTheLargestDrawn)
{
    EXPECT_EQ(DrawableSide(GetParam().Side), GetParam().Drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowSides, testing::ValuesIn(SideCases),
                         [](const auto &info) { return std::to_string(info.param.Side); });

struct FirstSizeCase {
    int UsableWidth, UsableHeight, Width, Height;
};

// Worked out by hand: whole multiples of 320 x 240 from 2 up; below 640 x 480, the largest 4:3.
const FirstSizeCase FirstSizeCases[] = {
    {1920, 1050, 1280, 960}, // 4 times: 5 across would fit, 5 down (1200) would not
    {1024, 560, 640, 480},   // a 1024 x 600 screen less a panel and a title bar
    {1023, 767, 960, 720},   // 1 short of 1024 x 768 each way: still 3 times
    {1280, 960, 1280, 960},  // exactly 4 times
    {639, 480, 639, 479},    // 1 short of 2 times across: 4:3 rounded down
    {640, 479, 638, 479},    // 1 short down: 479 * 4 / 3 = 638.67
    {320, 200, 266, 200},    // a 320 x 200 screen: narrower than 320 to keep 4:3
    {3, 3, 3, 2},            // tiny
    {1, 1, 1, 1},            // never empty
    {0, 0, 1, 1},
};

class FirstWindow : public testing::TestWithParam<FirstSizeCase> {};

TEST_P(FirstWindow, IsTheLargestWholeOr43SizeThatFits)
{
    WindowSize size = FirstWindowSize(GetParam().UsableWidth, GetParam().UsableHeight);
    EXPECT_EQ(size.Width, GetParam().Width);
    EXPECT_EQ(size.Height, GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstWindow, testing::ValuesIn(FirstSizeCases),
                         [](const auto &info) {
                             return std::to_string(info.param.UsableWidth) + "x" +
                                    std::to_string(info.param.UsableHeight);
                         });

struct FirstPlaceCase {
    ScreenArea Usable;
    FrameSides Frame;
    int X, Y, Width, Height; // the frame's corner, the window's size
};

// Worked out by hand: the frame (window and sides) centred in the usable area, halves down.
const FirstPlaceCase FirstPlaceCases[] = {
    // no manager on 640 x 480: the whole display, nothing around it
    {{0, 0, 640, 480}, {0, 0, 0, 0}, 0, 0, 640, 480},
    // 1280 x 1024 alone: 4 times, (1024 - 960) / 2 = 32 rows above
    {{0, 0, 1280, 1024}, {0, 0, 0, 0}, 0, 32, 1280, 960},
    // 1024 x 600 less a 32-row panel, with a frame 1, 1, 23, 5: 1022 x 540 left, 2 times;
    // the frame 642 x 508 at ((1024 - 642) / 2, 32 + (568 - 508) / 2)
    {{0, 32, 1024, 568}, {1, 1, 23, 5}, 191, 62, 640, 480},
    // 1280 x 1024 with a guessed frame 4, 4, 32, 4: 1272 x 988, 3 times; 968 x 756 centred
    {{0, 0, 1280, 1024}, {4, 4, 32, 4}, 156, 134, 960, 720},
    // a work area that does not start at 0, 0 (a panel on the left, a second display)
    {{1920, 48, 1024, 720}, {2, 2, 20, 2}, 1920 + 190, 48 + 109, 640, 480},
    // 320 x 200: the largest 4:3, 266 x 200, centred across
    {{0, 0, 320, 200}, {0, 0, 0, 0}, 27, 0, 266, 200},
    // a frame larger than the area: at its corner, never above or left of it
    {{10, 20, 30, 30}, {20, 20, 20, 20}, 10, 20, 1, 1},
};

void PrintTo(const FirstPlaceCase &c, std::ostream *os)
{
    *os << c.Usable.Width << "x" << c.Usable.Height << " at " << c.Usable.X << "," << c.Usable.Y
        << ", frame " << c.Frame.Left << "," << c.Frame.Right << "," << c.Frame.Top << ","
        << c.Frame.Bottom;
}

class FirstPlacement : public testing::TestWithParam<FirstPlaceCase> {};

TEST_P(FirstPlacement, CentresTheFrameInTheUsableArea)
{
    FirstPlace place = FirstWindowPlace(GetParam().Usable, GetParam().Frame);
    EXPECT_EQ(place.X, GetParam().X);
    EXPECT_EQ(place.Y, GetParam().Y);
    EXPECT_EQ(place.Size.Width, GetParam().Width);
    EXPECT_EQ(place.Size.Height, GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstPlacement, testing::ValuesIn(FirstPlaceCases));

// The smallest window is 320 x 240, never larger than the first one (a small screen's).
const FirstSizeCase MinimumCases[] = {
    {1280, 960, 320, 240},
    {320, 240, 320, 240},
    {266, 200, 266, 200}, // a 320 x 200 screen's first window
    {639, 200, 320, 200},
    {300, 479, 300, 240},
};

class MinimumSize : public testing::TestWithParam<FirstSizeCase> {};

TEST_P(MinimumSize, IsNeverLargerThanTheFirstWindow)
{
    WindowSize least = MinimumWindowSize({GetParam().UsableWidth, GetParam().UsableHeight});
    EXPECT_EQ(least.Width, GetParam().Width);
    EXPECT_EQ(least.Height, GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Table, MinimumSize, testing::ValuesIn(MinimumCases));

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr NewSurface(int width, int height, uint32_t format = SDL_PIXELFORMAT_RGB888)
{
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format),
                      SDL_FreeSurface);
}

uint32_t PixelAt(const SDL_Surface *surface, int x, int y)
{
    const uint8_t *p = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    std::memcpy(&value, p + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    return value;
}

// Default palette entries whose colours all differ: black, blue, green, red, yellow, white.
const uint8_t Distinct[] = {0, 1, 2, 4, 14, 15};
const uint32_t DistinctRgb[] = {0x000000, 0x0000AA, 0x00AA00, 0xAA0000, 0xFFFF55, 0xFFFFFF};

// Each pixel a colour unlike its four neighbours', so that a misplaced edge shows.
std::vector<uint8_t> Checked()
{
    std::vector<uint8_t> picture(VisibleBytes);
    for (int y = 0; y < ScreenHeight; y++)
        for (int x = 0; x < ScreenWidth; x++)
            picture[y * ScreenWidth + x] = Distinct[1 + (x + 2 * y) % 5];
    return picture;
}

// What SDL's software renderer made of the picture, as the window drew it before: a 4:3
// logical size, a black clear and a nearest-neighbour copy of a 320 x 200 texture.
SurfacePtr StretchedBySdl(const std::vector<uint8_t> &picture, int width, int height)
{
    SurfacePtr surface = NewSurface(width, height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface.get());
    SDL_RenderSetLogicalSize(renderer, 320, 240);
    SDL_Texture *texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, 320, 200);
    void *pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            int i = 0;
            while (Distinct[i] != picture[y * 320 + x])
                i++;
            uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + y * pitch);
            row[x] = DistinctRgb[i];
        }
    SDL_UnlockTexture(texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect area = {0, 0, 320, 240};
    SDL_RenderCopy(renderer, texture, nullptr, &area);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    return surface;
}

struct Size {
    int Width, Height;
};

void PrintTo(const Size &s, std::ostream *os) { *os << s.Width << "x" << s.Height; }

class SameAsSdl : public testing::TestWithParam<Size> {};

// Every window pixel as SDL's stretch put it, at sizes where its fixed-point step lands every
// edge on the nearest window pixel (the two where it does not are in the Placement table).
TEST_P(SameAsSdl, EveryPixel)
{
    Size size = GetParam();
    std::vector<uint8_t> picture = Checked();
    SurfacePtr sdl = StretchedBySdl(picture, size.Width, size.Height);
    SurfacePtr ours = NewSurface(size.Width, size.Height);
    PictureView view;
    view.Draw(ours.get(), picture.data(), true);
    int wrong = 0;
    for (int y = 0; y < size.Height; y++)
        for (int x = 0; x < size.Width; x++)
            if (PixelAt(ours.get(), x, y) != PixelAt(sdl.get(), x, y) && wrong++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex
                              << PixelAt(ours.get(), x, y) << ", SDL's " << PixelAt(sdl.get(), x, y);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SameAsSdl,
                         testing::Values(Size{960, 720}, Size{1200, 720}, Size{960, 900},
                                         Size{1000, 750}, Size{640, 480}, Size{700, 600},
                                         Size{320, 240}, Size{1280, 1024}, Size{800, 600},
                                         Size{1001, 720}),
                         [](const auto &info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

// The colours are the default palette's, widened from 6 bits: 71 = (39, 63, 31) is 9EFF7D.
TEST(PictureView, ShowsTheDefaultPaletteWithBlackBorders)
{
    std::vector<uint8_t> picture(VisibleBytes, 71);
    picture[0] = 15;
    SurfacePtr surface = NewSurface(1200, 720);
    SDL_FillRect(surface.get(), nullptr, 0x123456);
    PictureView view;
    const std::vector<SDL_Rect> &rects = view.Draw(surface.get(), picture.data(), true);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].w, 1200);
    EXPECT_EQ(rects[0].h, 720);
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(surface.get(), 119, 719), 0x000000u);
    EXPECT_EQ(PixelAt(surface.get(), 1080, 0), 0x000000u);
    EXPECT_EQ(PixelAt(surface.get(), 120, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(surface.get(), 122, 3), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(surface.get(), 123, 3), 0x9EFF7Du);
    EXPECT_EQ(PixelAt(surface.get(), 122, 4), 0x9EFF7Du);
    EXPECT_EQ(PixelAt(surface.get(), 1079, 719), 0x9EFF7Du);
}

// The largest window kept, 16384x16384 (1 GiB at 4 bytes a pixel), has the picture fill its
// 4:3 area to the last pixel: the area is 16384x12288 at y = 2048; column 319 starts at 16333
// (319 * 51.2 = 16332.8), row 199 at 2048 + 12227 (199 * 61.44 = 12226.56), and row 198 ends
// just above it.
TEST(PictureView, DrawsTheLargestWindowToItsLastPixel)
{
    SurfacePtr surface = NewSurface(LargestWindowSide, LargestWindowSide);
    ASSERT_NE(surface, nullptr);
    std::vector<uint8_t> picture = Checked(); // pixel (x, y) is Distinct[1 + (x + 2y) % 5]
    PictureView view;
    view.Draw(surface.get(), picture.data(), true);
    EXPECT_EQ(PixelAt(surface.get(), 0, 2047), 0x000000u);
    EXPECT_EQ(PixelAt(surface.get(), 0, 2048), 0x0000AAu);       // (0, 0): 1
    EXPECT_EQ(PixelAt(surface.get(), 16383, 14335), 0xAA0000u);  // (319, 199): 4
    EXPECT_EQ(PixelAt(surface.get(), 16332, 14335), 0x00AA00u);  // (318, 199): 2
    EXPECT_EQ(PixelAt(surface.get(), 16333, 14275), 0xAA0000u);  // (319, 199)
    EXPECT_EQ(PixelAt(surface.get(), 16383, 14274), 0x0000AAu);  // (319, 198): 1
    EXPECT_EQ(PixelAt(surface.get(), 16383, 14336), 0x000000u);
}

// A 16-bit screen: the same colours, as RGB565 keeps them.
TEST(PictureView, DrawsInto16BitSurfaces)
{
    std::vector<uint8_t> picture(VisibleBytes, 71);
    SurfacePtr surface = NewSurface(640, 480, SDL_PIXELFORMAT_RGB565);
    PictureView view;
    view.Draw(surface.get(), picture.data(), true);
    uint32_t want = (0x9E >> 3) << 11 | (0xFF >> 2) << 5 | (0x7D >> 3);
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), want);
    EXPECT_EQ(PixelAt(surface.get(), 639, 479), want);
}

struct ChangeCase {
    const char *Name;
    std::vector<int> Pixels;     // picture offsets set to 15 after a first, black picture
    std::vector<SDL_Rect> Rects; // what 960x720 then presents
};

// At 960x720 column x is window columns 3x..3x+2; rows 50 and 51 start at 180 and 184.
const ChangeCase ChangeCases[] = {
    {"nothing", {}, {}},
    {"one pixel", {50 * 320 + 100}, {{300, 180, 3, 4}}},
    {"two pixels far apart in one row", {50 * 320 + 100, 50 * 320 + 200},
     {{300, 180, 3, 4}, {600, 180, 3, 4}}},
    {"two pixels close together", {50 * 320 + 100, 50 * 320 + 104}, {{300, 180, 15, 4}}},
    {"a column of three", {50 * 320 + 10, 51 * 320 + 10, 52 * 320 + 10}, {{30, 180, 3, 11}}},
    {"the last pixel", {199 * 320 + 319}, {{957, 716, 3, 4}}},
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.Name; }

class Changes : public testing::TestWithParam<ChangeCase> {};

TEST_P(Changes, AreAllThatIsDrawnAndPresented)
{
    const ChangeCase &c = GetParam();
    std::vector<uint8_t> picture(VisibleBytes, 0);
    SurfacePtr surface = NewSurface(960, 720);
    PictureView view;
    view.Draw(surface.get(), picture.data(), true);
    SDL_FillRect(surface.get(), nullptr, 0x123456); // whatever is not drawn again shows
    for (int offset : c.Pixels)
        picture[size_t(offset)] = 15;
    std::vector<SDL_Rect> rects = view.Draw(surface.get(), picture.data(), false);
    ASSERT_EQ(rects.size(), c.Rects.size());
    for (size_t i = 0; i < rects.size(); i++) {
        EXPECT_EQ(rects[i].x, c.Rects[i].x) << i;
        EXPECT_EQ(rects[i].y, c.Rects[i].y) << i;
        EXPECT_EQ(rects[i].w, c.Rects[i].w) << i;
        EXPECT_EQ(rects[i].h, c.Rects[i].h) << i;
    }
    for (int offset : c.Pixels) {
        int x = offset % 320, y = offset / 320;
        EXPECT_EQ(PixelAt(surface.get(), 3 * x, RowStart({0, 0, 960, 720}, y)), 0xFFFFFFu);
    }
    EXPECT_EQ(PixelAt(surface.get(), 500, 500), 0x123456u); // nothing else was drawn
}

INSTANTIATE_TEST_SUITE_P(Table, Changes, testing::ValuesIn(ChangeCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// After many scattered changes the surface is what a whole drawing gives.
TEST(Changes, LeaveTheSurfaceAsAWholeDrawing)
{
    std::vector<uint8_t> picture = Checked();
    SurfacePtr surface = NewSurface(1000, 750);
    PictureView view;
    view.Draw(surface.get(), picture.data(), true);
    uint32_t state = 12345;
    for (int i = 0; i < 3000; i++) {
        state = state * 1103515245 + 12345;
        picture[(state >> 8) % VisibleBytes] = Distinct[(state >> 4) % 6];
    }
    view.Draw(surface.get(), picture.data(), false);
    SurfacePtr whole = NewSurface(1000, 750);
    PictureView fresh;
    fresh.Draw(whole.get(), picture.data(), true);
    EXPECT_EQ(std::memcmp(surface->pixels, whole->pixels, size_t(surface->pitch) * 750), 0);
}

// A new surface (the window was resized) is drawn whole, borders too.
TEST(Changes, ANewSurfaceIsDrawnWhole)
{
    std::vector<uint8_t> picture(VisibleBytes, 15);
    SurfacePtr first = NewSurface(960, 720);
    PictureView view;
    view.Draw(first.get(), picture.data(), true);
    SurfacePtr second = NewSurface(1200, 720);
    SDL_FillRect(second.get(), nullptr, 0x123456);
    const std::vector<SDL_Rect> &rects = view.Draw(second.get(), picture.data(), false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].w, 1200);
    EXPECT_EQ(PixelAt(second.get(), 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(second.get(), 120, 0), 0xFFFFFFu);
}

} // namespace
