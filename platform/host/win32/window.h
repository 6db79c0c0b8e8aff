// The show's window: the picture at the first window size every front opens at, Alt+Enter
// between the window and the whole screen, key presses to the PC, and the close button.
#ifndef PLATFORM_HOST_WIN32_WINDOW_H
#define PLATFORM_HOST_WIN32_WINDOW_H

#include <stdint.h>
#include <windows.h>

#include "picture.h"

class IntroWindow {
  public:
    IntroWindow() = default;
    ~IntroWindow() { Close(); }
    IntroWindow(const IntroWindow &) = delete;
    IntroWindow &operator=(const IntroWindow &) = delete;

    // Open and show the window, over the whole screen when fullscreen; false when it cannot
    // be opened (GetLastError says why).
    bool Open(bool fullscreen);
    void Close();
    bool IsOpen() const { return Window != nullptr; }
    // Whether the user has asked the window to close (its close button, Alt+F4).
    bool CloseAsked() const { return Closing; }
    // Show the picture: what changed since the last one.
    void Draw(const uint8_t *picture);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void OnKeyDown(WPARAM key, LPARAM flags);
    void Paint();
    void ToggleFullscreen();

    HWND Window = nullptr;
    HDC Dc = nullptr; // the window's own (CS_OWNDC)
    WindowPicture Picture;
    bool Closing = false;
    bool Fullscreen = false;
    WINDOWPLACEMENT Windowed = {}; // where Alt+Enter found the window
};

#endif
