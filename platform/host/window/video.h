// SDL's video, started where there is a display that the window can be drawn on.
#ifndef PLATFORM_HOST_WINDOW_VIDEO_H
#define PLATFORM_HOST_WINDOW_VIDEO_H

// Start SDL's video at program start; false, with one line on stderr saying what is wrong, where
// there is no display, none can be reached, or its pixels are not true colour (the window draws
// the default palette's colours into its own pixels; a display of a colour map has none).
// Unless SDL_VIDEODRIVER names drivers, SDL is offered only those whose display the environment
// names (x11: DISPLAY; wayland: WAYLAND_DISPLAY or WAYLAND_SOCKET), never one that shows nothing.
bool StartVideo();

// Shut SDL down, after the run and after every WindowFront is gone.
void StopVideo();

#endif
