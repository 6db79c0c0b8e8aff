// SDL key presses as the PC takes them: SDL's keys as PC scan codes, the decision the PC's
// (pc_keys.h), and Alt+Enter, which is the window's own.
#ifndef PLATFORM_HOST_WINDOW_KEYMAP_H
#define PLATFORM_HOST_WINDOW_KEYMAP_H

#include <stdint.h>

#include <SDL.h>

#include "../pc_keys.h"

// What one key-down does in the window: the window's own business, or the PC's.
struct WindowKeyAction {
    bool ToggleFullscreen = false; // Alt+Enter: the window's own, never the machine's
    KeyAction Pc;                  // what the PC does with the key (nothing on Alt+Enter)
};

// The PC scan code (pc_keys.h) of SDL's key, ScanNone for a key the PC keyboard lacks.
uint16_t PcScanOf(SDL_Scancode scancode);

// What one SDL key-down does; repeat is true for a typematic repeat of a held key.
WindowKeyAction ActOnKeyDown(const SDL_Keysym &key, bool repeat);

#endif
