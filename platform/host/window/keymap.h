// SDL key presses as the PC keyboard BIOS takes them: SDL's keys as PC keys (bios_keys.h).
#ifndef PLATFORM_HOST_WINDOW_KEYMAP_H
#define PLATFORM_HOST_WINDOW_KEYMAP_H

#include <stdint.h>

#include <SDL.h>

enum class KeyEffect {
    None,             // the BIOS stores nothing: a modifier or lock key alone, a plain Pause
    Keystroke,        // a keystroke for the buffer
    CtrlBreak,        // Ctrl+Pause/Break (or Ctrl+Scroll Lock, the Break of the 83-key keyboard)
    ToggleFullscreen, // Alt+Enter: the window's own, never the machine's
};

struct KeyAction {
    KeyEffect Effect = KeyEffect::None;
    uint16_t Keystroke = 0; // scan code << 8 | ASCII, when Effect is Keystroke
};

// What one SDL key-down does; repeat is true for a typematic repeat of a held key.
KeyAction ActOnKeyDown(const SDL_Keysym &key, bool repeat);

// Shift, Ctrl, Alt, GUI, AltGr and the three locks: keys that make no keystroke alone.
bool IsModifierKey(SDL_Scancode scancode);

#endif
