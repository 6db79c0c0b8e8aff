// The virtual PC shown in an SDL window, paced to the wall clock, fed by the keyboard.
#ifndef PLATFORM_HOST_WINDOW_WINDOW_H
#define PLATFORM_HOST_WINDOW_WINDOW_H

#include <stdint.h>

#include <memory>

#include <SDL.h>

#include "machine.h"
#include "pacing.h"
#include "view.h"

enum class WindowEnd {
    None,   // the window did not end the run: the show did
    Closed, // the user closed the window; the run was stopped
    Failed, // the window could not be opened at mode 13h; the run was stopped
};

// From now on SIGINT is a Ctrl-Break, typed at the next frame; first thing at program start.
// A SIGINT that the parent set to be ignored (a shell's background job) stays ignored.
void CatchTerminalInterrupt();

// Shows mode 13h in a window (opened at mode 13h, closed at mode 03h), one frame per retrace.
// Each frame first waits for its wall-clock time, then takes the window's events. The run ends
// when the window is closed or cannot be opened.
class WindowFront final : public host::Front {
  public:
    // fullscreen: the window goes to fullscreen as soon as it is open.
    explicit WindowFront(bool fullscreen = false) : StartFullscreen(fullscreen) {}
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool VideoMode(uint8_t mode) override;

    // Why the window ended the run; None when the show ended it.
    WindowEnd Ending() const { return End; }

  private:
    bool Open();
    bool EndRun(WindowEnd ending);
    bool TakeEvents();
    bool TakeWindowEvent(const SDL_WindowEvent &event);
    void OnKeyDown(const SDL_KeyboardEvent &event);
    void ToggleFullscreen();
    void FillScreen();
    void KeepDrawable(int width, int height);
    void Draw(const uint8_t *picture);
    void Present();

    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> Window{nullptr, SDL_DestroyWindow};
    PictureView View;
    const std::vector<SDL_Rect> *Drawn = nullptr; // what Draw drew and Present has yet to show
    bool Stale = false; // the window needs drawing whole, whatever changed
    Pacer Pace;
    WindowEnd End = WindowEnd::None;
    bool StartFullscreen;
    bool OwnFullscreen = false; // made fullscreen by FillScreen, not by the desktop
    SDL_Rect Windowed = {};     // where FillScreen found the window
    bool NoSurfaceSaid = false; // the line on a window that has no surface has been said
};

#endif
