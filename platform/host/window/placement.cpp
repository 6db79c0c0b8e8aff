#include "placement.h"

#include "../../../pc/pc_facts.h"
#include "pixel_start.h"

// The 4:3 of a PC monitor's picture.
enum { AspectWidth = 4, AspectHeight = 3 };
// The whole size the first window is a multiple of, and the smallest window: 320 x 240.
static constexpr int UnitWidth = ScreenWidth;
static constexpr int UnitHeight = UnitWidth * AspectHeight / AspectWidth;

PictureArea AreaInWindow(int windowWidth, int windowHeight)
{
    if (windowWidth * AspectHeight > windowHeight * AspectWidth) {
        int width = windowHeight * AspectWidth / AspectHeight;
        return {(windowWidth - width) / 2, 0, width, windowHeight};
    }
    int height = windowWidth * AspectHeight / AspectWidth;
    return {0, (windowHeight - height) / 2, windowWidth, height};
}

WindowSize FirstWindowSize(int usableWidth, int usableHeight)
{
    int times = usableWidth / UnitWidth < usableHeight / UnitHeight ? usableWidth / UnitWidth
                                                                     : usableHeight / UnitHeight;
    if (times >= 2)
        return {times * UnitWidth, times * UnitHeight};
    PictureArea area = AreaInWindow(usableWidth < 1 ? 1 : usableWidth,
                                    usableHeight < 1 ? 1 : usableHeight);
    return {area.Width < 1 ? 1 : area.Width, area.Height < 1 ? 1 : area.Height};
}

// Where a side of length size starts so that it is centred in span from start, or at start when
// it does not fit.
static int Centred(int start, int span, int size)
{
    return span > size ? start + (span - size) / 2 : start;
}

FirstPlace FirstWindowPlace(const ScreenArea &usable, const FrameSides &frame)
{
    int across = frame.Left + frame.Right, down = frame.Top + frame.Bottom;
    WindowSize size = FirstWindowSize(usable.Width - across, usable.Height - down);
    return {Centred(usable.X, usable.Width, size.Width + across),
            Centred(usable.Y, usable.Height, size.Height + down), size};
}

WindowSize MinimumWindowSize(const WindowSize &first)
{
    return {first.Width < UnitWidth ? first.Width : UnitWidth,
            first.Height < UnitHeight ? first.Height : UnitHeight};
}

int DrawableSide(int side) { return side > LargestWindowSide ? LargestWindowSide : side; }

// PixelStart's rule. SDL's stretch put the rows there too, but it sampled each window pixel at
// its centre with a 16.16 fixed-point step rounded down, so where i * size / n lies just below a
// half its edge came one pixel later: at 1024 x 768, row 147 (564.48) started at 565, here at 564.
static int Start(int i, int size, int n)
{
    return int(PixelStart(uint32_t(i), uint32_t(size), uint32_t(n)));
}

int ColumnStart(const PictureArea &area, int x)
{
    return area.X + Start(x, area.Width, ScreenWidth);
}

int RowStart(const PictureArea &area, int y)
{
    return area.Y + Start(y, area.Height, ScreenHeight);
}
