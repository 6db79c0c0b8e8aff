// What the desktop around the window does for it.
#ifndef PLATFORM_HOST_WINDOW_DESKTOP_H
#define PLATFORM_HOST_WINDOW_DESKTOP_H

#include <SDL.h>

#include "placement.h"

// True when something other than this program puts the window in fullscreen and back: a
// Wayland compositor, or an X window manager that says so (EWMH: a live
// _NET_SUPPORTING_WM_CHECK window, and _NET_WM_STATE_FULLSCREEN among _NET_SUPPORTED). SDL
// only asks for it: with no X window manager the window stays as it is, though SDL then takes
// it for screen-sized.
bool DesktopDoesFullscreen(SDL_Window *window);

// The window's place on the screen and its size, from the X server where it is an X window:
// SDL's own record can lag (with no window manager it misses a move to 0,0 by another program).
SDL_Rect WindowPlace(SDL_Window *window);

// Where a new window may go: the part of its display left to windows (an X window manager's
// work area for the current desktop, EWMH _NET_WORKAREA, within the display; the whole display
// where no manager runs), and the frame that the manager will put around it (what it answers
// to EWMH _NET_REQUEST_FRAME_EXTENTS; a title bar and thin borders where it does not answer;
// none where no manager runs).
struct WindowRoom {
    ScreenArea Usable;
    FrameSides Frame;
};

// The room for window, made hidden and not yet shown.
WindowRoom RoomForWindow(SDL_Window *window);

#endif
