#include "keystroke.h"

#include "../bios_keys.h"

// A key the PC keyboard lacks and that gives no character: a mark of its own (scan code FFh).
static constexpr uint16_t ForeignKeystroke = 0xFF00;

static bool Held(uint8_t state, uint8_t bit) { return (state & bit) != 0; }

static ShiftState ShiftOf(uint8_t state)
{
    ShiftState shift;
    shift.Shift = Held(state, ShiftHeld);
    shift.Ctrl = Held(state, CtrlHeld);
    shift.Alt = Held(state, AltHeld);
    shift.CapsLock = Held(state, CapsLockOn);
    shift.NumLock = Held(state, NumLockOn);
    return shift;
}

// The keystroke the enhanced keyboard BIOS (US layout) stores for this key in this state; a key
// the PC lacks gives its character with scan code 0, as the BIOS stores an Alt+keypad entry.
static uint16_t PcKeystroke(uint16_t scan, uint8_t state, uint8_t character)
{
    PcKey key{uint8_t(scan), (scan >> 8) == 0xE0};
    uint16_t keystroke = 0;
    if ((scan >> 8) <= 0xE0 && BiosKeystroke(key, ShiftOf(state), keystroke))
        return keystroke;
    if (character >= 0x20 && character < 0x7F)
        return character;
    return ForeignKeystroke;
}

// Shift, Ctrl, Alt, the Windows keys and the three locks: keys that make no keystroke alone.
static bool IsModifierKey(uint16_t scan)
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

KeyAction ActOnPcKey(uint16_t scan, uint8_t state, uint8_t character)
{
    if (Held(state, CtrlHeld) && (scan == ScanPause || scan == ScanScrollLock))
        return {KeyEffect::CtrlBreak};
    // A plain Pause holds a PC until the next key and stores nothing: here it does nothing.
    if (scan == ScanPause || IsModifierKey(scan))
        return {KeyEffect::None};
    return {KeyEffect::Keystroke, PcKeystroke(scan, state, character)};
}
