// Win32 key messages as the PC takes them: the PC scan code straight from the message, the
// decision the PC's (pc_keys.h), and Alt+Enter, which is the window's own.
#ifndef PLATFORM_HOST_WIN32_KEYS_H
#define PLATFORM_HOST_WIN32_KEYS_H

#include <stdint.h>
#include <windows.h>

#include "../pc_keys.h"

struct Win32KeyAction {
    bool ToggleFullscreen = false; // Alt+Enter: the window's own, never the machine's
    KeyAction Pc;                  // what the PC does with the key (nothing on Alt+Enter)
};

// The PC scan code of a WM_KEYDOWN or WM_SYSKEYDOWN (its wParam and lParam).
uint16_t PcScanOfMessage(WPARAM key, LPARAM flags);

// What one key-down message does, in this shift state (ShiftBits).
Win32KeyAction ActOnKeyMessage(WPARAM key, LPARAM flags, uint8_t shiftBits);

// The shift and lock keys as Windows holds them for the message being handled, as ShiftBits.
uint8_t ShiftBitsNow();

#endif
