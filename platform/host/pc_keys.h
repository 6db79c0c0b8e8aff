// What one key press does on the PC: a keystroke for the BIOS buffer, a Ctrl-Break, or nothing.
// Every front names its keys by PC scan code (set 1), asks here, and hands the answer to the
// machine (host::Press, machine.h); bios_keys.h holds the table. Nothing here knows the machine.
#ifndef PLATFORM_HOST_PC_KEYS_H
#define PLATFORM_HOST_PC_KEYS_H

#include <stdint.h>

#include "bios_keys.h"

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

// Shift, Ctrl, Alt, the Windows keys and the three locks, by scan code: no keystroke alone.
bool IsModifierScan(uint16_t scan);

// What one key-down of the key with this scan code does in this shift state. character is the
// ASCII the key gives (0 for none): it is only used for a key the PC lacks, which the BIOS
// stores as an Alt+keypad entry.
KeyAction ActOnPcKey(uint16_t scan, ShiftState shift, uint8_t character);

#endif
