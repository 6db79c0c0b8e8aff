// The page's key presses: a key named by its scan code (set 1; key_codes.js names them for
// KeyboardEvent.code) and the shift state packed by page.js into one byte. What the key does
// is the PC's decision, the window's too: platform/host/pc_keys.h.
#ifndef PLATFORM_HOST_WEB_KEYSTROKE_H
#define PLATFORM_HOST_WEB_KEYSTROKE_H

#include <stdint.h>

#include "../pc_keys.h"

// The shift state as the page hands it in: one bit a key (page.js packs the same bits).
enum ShiftBits : uint8_t {
    ShiftHeld = 1,
    CtrlHeld = 2,
    AltHeld = 4,
    CapsLockOn = 8,
    NumLockOn = 16,
};

// What one key-down on the page does, state being ShiftBits (pc_keys.h says the rest).
KeyAction ActOnPcKey(uint16_t scan, uint8_t state, uint8_t character);

#endif
