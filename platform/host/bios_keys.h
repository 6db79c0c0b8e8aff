// What the IBM enhanced keyboard BIOS (US layout) stores for a key press: INT 16h's keystrokes.
// No window library here: every front maps its own keys to PC keys and asks this table.
#ifndef PLATFORM_HOST_BIOS_KEYS_H
#define PLATFORM_HOST_BIOS_KEYS_H

#include <stdint.h>

// A key of the PC keyboard by its make code (scan code set 1). Grey is true for the keys the
// enhanced keyboard added, which send an E0h prefix (the grey cursor keys, keypad / and Enter).
struct PcKey {
    uint8_t Scan;
    bool Grey = false;
};

// The shift and lock keys as the BIOS keyboard flags hold them at the key press.
struct ShiftState {
    bool Shift = false, Ctrl = false, Alt = false, CapsLock = false, NumLock = false;
};

// The shift state packed into one byte, one bit a key: as the page hands it in (page.js takes
// the bits from the module) and as the window gathers SDL's modifiers.
enum ShiftBits : uint8_t {
    ShiftHeld = 1,
    CtrlHeld = 2,
    AltHeld = 4,
    CapsLockOn = 8,
    NumLockOn = 16,
};

// The shift state that these ShiftBits say.
ShiftState ShiftOf(uint8_t bits);

// The keystroke (scan code << 8 | ASCII) the BIOS stores for key in this shift state. Where
// the BIOS stores nothing for the combination, the key's plain keystroke stands in. False for
// a key that makes no keystroke of its own here (a shift or lock key, an unknown code).
bool BiosKeystroke(PcKey key, ShiftState shift, uint16_t &keystroke);

#endif
