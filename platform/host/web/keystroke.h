// The page's key presses as the PC keyboard BIOS takes them: a key named by its scan code (set 1,
// what the PC keyboard sends; key_codes.js names them for KeyboardEvent.code) and the shift
// state in, what the BIOS does out. The keystrokes are the window's: platform/host/bios_keys.h.
#ifndef PLATFORM_HOST_WEB_KEYSTROKE_H
#define PLATFORM_HOST_WEB_KEYSTROKE_H

#include <stdint.h>

// The shift state, as the BIOS keeps it in its keyboard flags at 0040:0017h: one bit a key.
enum ShiftBits : uint8_t {
    ShiftHeld = 1,
    CtrlHeld = 2,
    AltHeld = 4,
    CapsLockOn = 8,
    NumLockOn = 16,
};

// Scan codes of set 1. A grey key of the enhanced keyboard, which the keyboard sends after an
// E0h prefix, is E0xxh here; Pause, which it sends as E1h 1Dh 45h, is E11Dh.
enum PcScanCode : uint16_t {
    ScanNone = 0x00, // a key the PC keyboard lacks
    ScanLeftCtrl = 0x1D,
    ScanLeftShift = 0x2A,
    ScanRightShift = 0x36,
    ScanLeftAlt = 0x38,
    ScanCapsLock = 0x3A,
    ScanNumLock = 0x45,
    ScanScrollLock = 0x46,
    ScanRightCtrl = 0xE01D,
    ScanRightAlt = 0xE038,
    ScanLeftGui = 0xE05B,
    ScanRightGui = 0xE05C,
    ScanPause = 0xE11D,
};

enum class KeyEffect {
    None,      // the BIOS stores nothing: a shift, ctrl, alt or lock key alone, a plain Pause
    Keystroke, // a keystroke for the buffer
    CtrlBreak, // Ctrl+Pause (Break), or Ctrl+Scroll Lock, the Break of the 83-key keyboard
};

struct KeyAction {
    KeyEffect Effect = KeyEffect::None;
    uint16_t Keystroke = 0; // scan code << 8 | ASCII, when Effect is Keystroke
};

// What one key-down does, state being ShiftBits. character is the ASCII the key gives (0 for
// none): it is only used for a key the PC lacks, which the BIOS stores as an Alt+keypad entry.
KeyAction ActOnPcKey(uint16_t scan, uint8_t state, uint8_t character);

#endif
