#include "pc_keys.h"

// A key the PC keyboard lacks and that gives no character: a mark of its own (scan code FFh).
static constexpr uint16_t ForeignKeystroke = 0xFF00;

// The keystroke the enhanced keyboard BIOS (US layout) stores for this key in this state; a key
// the PC lacks gives its character with scan code 0, as the BIOS stores an Alt+keypad entry.
static uint16_t PcKeystroke(uint16_t scan, ShiftState shift, uint8_t character)
{
    PcKey key{uint8_t(scan), (scan >> 8) == 0xE0};
    uint16_t keystroke = 0;
    if ((scan >> 8) <= 0xE0 && BiosKeystroke(key, shift, keystroke))
        return keystroke;
    if (character >= 0x20 && character < 0x7F)
        return character;
    return ForeignKeystroke;
}

bool IsModifierScan(uint16_t scan)
{
    static const uint16_t Modifiers[] = {
        ScanLeftShift, ScanRightShift, ScanLeftCtrl, ScanRightCtrl, ScanLeftAlt, ScanRightAlt,
        ScanLeftGui,   ScanRightGui,   ScanCapsLock, ScanNumLock,   ScanScrollLock,
    };
    for (uint16_t modifier : Modifiers)
        if (modifier == scan)
            return true;
    return false;
}

KeyAction ActOnPcKey(uint16_t scan, ShiftState shift, uint8_t character)
{
    if (shift.Ctrl && (scan == ScanPause || scan == ScanScrollLock))
        return {KeyEffect::CtrlBreak};
    // A plain Pause holds a PC until the next key and stores nothing: here it does nothing.
    if (scan == ScanPause || IsModifierScan(scan))
        return {KeyEffect::None};
    return {KeyEffect::Keystroke, PcKeystroke(scan, shift, character)};
}
