// The virtual PC shown in a Win32 window, paced to the wall clock, fed by the keyboard and by
// the console's Ctrl+C.
#ifndef PLATFORM_HOST_WIN32_FRONT_H
#define PLATFORM_HOST_WIN32_FRONT_H

#include <stdint.h>

#include "machine.h"
#include "wait.h"
#include "window.h"

// Shows mode 13h in a window (opened at mode 13h, closed at mode 03h), one frame per retrace,
// each at its wall-clock time. The run ends when the window is closed or cannot be opened.
class Win32Front final : public host::Front {
  public:
    explicit Win32Front(bool fullscreen) : StartFullscreen(fullscreen) {}
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool VideoMode(uint8_t mode) override;
    // Whether the run ended because no window could be opened (said on stderr).
    bool Failed() const { return OpenFailed; }

  private:
    IntroWindow Window;
    FrameWait Wait;
    Pacer Pace;
    bool StartFullscreen;
    bool OpenFailed = false;
    bool BreakHeld = false; // a console Ctrl+C that came before the show armed its break
};

#endif
