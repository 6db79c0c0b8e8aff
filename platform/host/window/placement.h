// Where mode 13h's 320 x 200 picture lands in a window of any size.
#ifndef PLATFORM_HOST_WINDOW_PLACEMENT_H
#define PLATFORM_HOST_WINDOW_PLACEMENT_H

// The picture fills a 4:3 area, as on a PC monitor: each pixel 1.2 times taller than wide.
// The area is as large as the window allows and centred in it; the rest of the window is black.
struct PictureArea {
    int X, Y;          // its top-left corner in the window
    int Width, Height; // whole window pixels: 4:3 rounded down
};

// The area in a window of this size (each at least 1).
PictureArea AreaInWindow(int windowWidth, int windowHeight);

struct WindowSize {
    int Width, Height;
};

// The size a front's first window is given inside a usable area of this size (the window
// manager's work area less the frame, or the whole display): the largest whole multiple of
// 320 x 240 that fits, or where not even 640 x 480 fits, the largest 4:3 size that does
// (at least 1 x 1). Every front opens its first window at this size.
WindowSize FirstWindowSize(int usableWidth, int usableHeight);

// The width of what a window manager puts around a window (its title bar, its borders) on each
// side.
struct FrameSides {
    int Left, Right, Top, Bottom;
};

// A rectangle of the screen, in the screen's pixels.
struct ScreenArea {
    int X, Y, Width, Height;
};

// The first window inside a usable area of the screen (the window manager's work area, or the
// whole display) with this frame around it: FirstWindowSize of what the frame leaves, the frame
// centred in the area, and never above or left of it.
struct FirstPlace {
    int X, Y;         // the frame's top-left corner: where a window asks to be (ICCCM's gravity)
    WindowSize Size;  // the window itself, inside its frame
};
FirstPlace FirstWindowPlace(const ScreenArea &usable, const FrameSides &frame);

// The smallest window the user may make: 320 x 240, each side no larger than the first window's
// (on a screen smaller than that, the first window is).
WindowSize MinimumWindowSize(const WindowSize &first);

// The largest window side drawn. SDL's X11 window surface cannot pass 2 GiB: at 4 bytes a
// pixel a square window has one at 23170 x 23170 and none ("Out of memory") at 23171 x 23171,
// while X allows sides up to 32767. At 16384 a side it is at most 1 GiB, and no screen is larger.
enum { LargestWindowSide = 16384 };

// A window side cut to LargestWindowSide.
int DrawableSide(int side);

// The first window column of picture column x (0..320; 320 gives the column after the area).
int ColumnStart(const PictureArea &area, int x);

// The first window row of picture row y (0..200; 200 gives the row after the area).
int RowStart(const PictureArea &area, int y);

#endif
