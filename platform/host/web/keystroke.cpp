#include "keystroke.h"

// The BIOS stores nothing for the key in this shift state; the plain keystroke stands in.
static constexpr uint16_t N = 0xFFFF;
// A key the PC keyboard lacks and that gives no character: a mark of its own (scan code FFh).
static constexpr uint16_t ForeignKeystroke = 0xFF00;

// A key's keystrokes by shift state, as the IBM enhanced keyboard BIOS (US layout) stores them.
struct BiosKey {
    uint16_t Scan;
    uint16_t Plain, Shifted, WithCtrl, WithAlt;
};

static const BiosKey KeyTable[] = {
    {0x01, 0x011B, 0x011B, 0x011B, 0x0100}, // Esc
    {0x02, 0x0231, 0x0221, N, 0x7800},      {0x03, 0x0332, 0x0340, 0x0300, 0x7900},
    {0x04, 0x0433, 0x0423, N, 0x7A00},      {0x05, 0x0534, 0x0524, N, 0x7B00},
    {0x06, 0x0635, 0x0625, N, 0x7C00},      {0x07, 0x0736, 0x075E, 0x071E, 0x7D00},
    {0x08, 0x0837, 0x0826, N, 0x7E00},      {0x09, 0x0938, 0x092A, N, 0x7F00},
    {0x0A, 0x0A39, 0x0A28, N, 0x8000},      {0x0B, 0x0B30, 0x0B29, N, 0x8100},
    {0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, // - _
    {0x0D, 0x0D3D, 0x0D2B, N, 0x8300},      // = +
    {0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00}, // Backspace
    {0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500}, // Tab
    {0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}, // [ {
    {0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}, // ] }
    {0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, // Enter
    {0x27, 0x273B, 0x273A, N, 0x2700},      // ; :
    {0x28, 0x2827, 0x2822, N, 0x2800},      // ' "
    {0x29, 0x2960, 0x297E, N, 0x2900},      // ` ~
    {0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}, // \ |
    {0x33, 0x332C, 0x333C, N, 0x3300},      // , <
    {0x34, 0x342E, 0x343E, N, 0x3400},      // . >
    {0x35, 0x352F, 0x353F, N, 0x3500},      // / ?
    {0x39, 0x3920, 0x3920, 0x3920, 0x3920}, // Space
    {0x56, 0x565C, 0x567C, N, N},           // the 102nd key
    {0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00}, {0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x41, 0x4100, 0x5A00, 0x6400, 0x6E00}, {0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x43, 0x4300, 0x5C00, 0x6600, 0x7000}, {0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {0x57, 0x8500, 0x8700, 0x8900, 0x8B00}, // F11: the BIOS gives it codes past the 84-key set
    {0x58, 0x8600, 0x8800, 0x8A00, 0x8C00}, // F12
    // The grey keys: the BIOS marks them with E0h in place of ASCII.
    {0xE047, 0x47E0, 0x47E0, 0x77E0, 0x9700}, // Home
    {0xE048, 0x48E0, 0x48E0, 0x8DE0, 0x9800}, // Up
    {0xE049, 0x49E0, 0x49E0, 0x84E0, 0x9900}, // Page Up
    {0xE04B, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00}, // Left
    {0xE04D, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00}, // Right
    {0xE04F, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00}, // End
    {0xE050, 0x50E0, 0x50E0, 0x91E0, 0xA000}, // Down
    {0xE051, 0x51E0, 0x51E0, 0x76E0, 0xA100}, // Page Down
    {0xE052, 0x52E0, 0x52E0, 0x92E0, 0xA200}, // Insert
    {0xE053, 0x53E0, 0x53E0, 0x93E0, 0xA300}, // Delete
    {0xE035, 0xE02F, 0xE02F, 0x9500, 0xA400}, // keypad /
    {0x37, 0x372A, 0x372A, 0x9600, 0x3700},   // keypad *
    {0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},   // keypad -
    {0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},   // keypad +
    {0xE01C, 0xE00D, 0xE00D, 0xE00A, 0xA600}, // keypad Enter
};

// A keypad key that is a digit (or the point) under Num Lock and a cursor key without.
struct KeypadKey {
    uint8_t Scan;
    char Digit;
    uint16_t WithCtrl;
};

static const KeypadKey KeypadTable[] = {
    {0x47, '7', 0x7700}, {0x48, '8', 0x8D00}, {0x49, '9', 0x8400}, {0x4B, '4', 0x7300},
    {0x4C, '5', 0x8F00}, {0x4D, '6', 0x7400}, {0x4F, '1', 0x7500}, {0x50, '2', 0x9100},
    {0x51, '3', 0x7600}, {0x52, '0', 0x9200}, {0x53, '.', 0x9300},
};

// The letters' scan codes, A to Z.
static const uint8_t LetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

static bool Held(uint8_t state, uint8_t mask) { return (state & mask) != 0; }

// The letter (0 for A) whose key this is, or -1.
static int LetterOf(uint16_t scan)
{
    for (int letter = 0; letter < 26; letter++)
        if (LetterScan[letter] == scan)
            return letter;
    return -1;
}

// Alt before Ctrl before Shift, as the BIOS tests them; Caps Lock swaps the case of a letter.
static uint16_t LetterKeystroke(int letter, uint8_t state)
{
    uint16_t scan = uint16_t(LetterScan[letter] << 8);
    if (Held(state, AltHeld))
        return scan;
    if (Held(state, CtrlHeld))
        return uint16_t(scan | (letter + 1));
    bool upper = Held(state, ShiftHeld) != Held(state, CapsLockOn);
    return uint16_t(scan | ((upper ? 'A' : 'a') + letter));
}

static uint16_t TableKeystroke(const BiosKey &row, uint8_t state)
{
    uint16_t code = row.Plain;
    if (Held(state, AltHeld))
        code = row.WithAlt;
    else if (Held(state, CtrlHeld))
        code = row.WithCtrl;
    else if (Held(state, ShiftHeld))
        code = row.Shifted;
    return code == N ? row.Plain : code;
}

// Num Lock and Shift each swap the keypad between digits and cursor keys.
static uint16_t KeypadKeystroke(const KeypadKey &row, uint8_t state)
{
    uint16_t scan = uint16_t(row.Scan << 8);
    if (Held(state, CtrlHeld))
        return row.WithCtrl;
    bool digits = Held(state, NumLockOn) != Held(state, ShiftHeld);
    return digits && !Held(state, AltHeld) ? uint16_t(scan | uint8_t(row.Digit)) : scan;
}

uint16_t PcKeystroke(uint16_t scan, uint8_t state, uint8_t character)
{
    int letter = LetterOf(scan);
    if (letter >= 0)
        return LetterKeystroke(letter, state);
    for (const BiosKey &row : KeyTable)
        if (row.Scan == scan)
            return TableKeystroke(row, state);
    for (const KeypadKey &row : KeypadTable)
        if (row.Scan == scan)
            return KeypadKeystroke(row, state);
    // A key the PC lacks: its character with scan code 0, as the BIOS stores an Alt+keypad entry.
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
