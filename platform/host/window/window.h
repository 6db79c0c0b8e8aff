// The virtual PC shown in an SDL window, paced to the wall clock, fed by the keyboard.
#ifndef PLATFORM_HOST_WINDOW_WINDOW_H
#define PLATFORM_HOST_WINDOW_WINDOW_H

#include <stdint.h>

#include "machine.h"

enum class WindowEnd {
    None,   // the window did not end the run: the show did
    Closed, // the user closed the window; the run was stopped
    Failed, // the window could not be opened at mode 13h; the run was stopped
};

// Start SDL's video at program start; false, with one line on stderr, where there is no display.
bool StartVideo();
// Close what is still open and shut SDL down, after the run.
void StopVideo();

// From now on SIGINT from the terminal is a Ctrl-Break, typed at the next frame.
void CatchTerminalInterrupt();

// Shows mode 13h in a window (opened at mode 13h, closed at mode 03h), one frame per retrace.
// Each frame first waits for its wall-clock time, then takes the window's events.
class WindowFront final : public host::Front {
  public:
    bool Frame(uint32_t number, const uint8_t *picture) override;
    bool VideoMode(uint8_t mode) override;
};

// Whether the window ended the run, once RunShow has returned.
WindowEnd WindowEnding();

#endif
