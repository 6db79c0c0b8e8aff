#include "bios_keys.h"

static bool Held(uint8_t bits, uint8_t bit) { return (bits & bit) != 0; }

ShiftState ShiftOf(uint8_t bits)
{
    ShiftState shift;
    shift.Shift = Held(bits, ShiftHeld);
    shift.Ctrl = Held(bits, CtrlHeld);
    shift.Alt = Held(bits, AltHeld);
    shift.CapsLock = Held(bits, CapsLockOn);
    shift.NumLock = Held(bits, NumLockOn);
    return shift;
}

// The BIOS stores nothing for the key in this shift state; the plain keystroke stands in.
static constexpr uint16_t PlainStandsIn = 0xFFFF;

// A key's keystrokes by shift state, as the IBM enhanced keyboard BIOS stores them.
struct KeyRow {
    PcKey Key;
    uint16_t Plain, Shifted, WithCtrl, WithAlt;
};

static const KeyRow KeyTable[] = {
    {{0x01}, 0x011B, 0x011B, 0x011B, 0x0100}, // Esc
    {{0x02}, 0x0231, 0x0221, PlainStandsIn, 0x7800}, // 1
    {{0x03}, 0x0332, 0x0340, 0x0300, 0x7900},
    {{0x04}, 0x0433, 0x0423, PlainStandsIn, 0x7A00},
    {{0x05}, 0x0534, 0x0524, PlainStandsIn, 0x7B00},
    {{0x06}, 0x0635, 0x0625, PlainStandsIn, 0x7C00},
    {{0x07}, 0x0736, 0x075E, 0x071E, 0x7D00},
    {{0x08}, 0x0837, 0x0826, PlainStandsIn, 0x7E00},
    {{0x09}, 0x0938, 0x092A, PlainStandsIn, 0x7F00},
    {{0x0A}, 0x0A39, 0x0A28, PlainStandsIn, 0x8000},
    {{0x0B}, 0x0B30, 0x0B29, PlainStandsIn, 0x8100}, // 0
    {{0x0C}, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},        // -
    {{0x0D}, 0x0D3D, 0x0D2B, PlainStandsIn, 0x8300}, // =
    {{0x0E}, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},        // Backspace
    {{0x0F}, 0x0F09, 0x0F00, 0x9400, 0xA500},        // Tab
    {{0x1A}, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},        // [
    {{0x1B}, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},        // ]
    {{0x1C}, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},        // Enter
    {{0x27}, 0x273B, 0x273A, PlainStandsIn, 0x2700}, // ;
    {{0x28}, 0x2827, 0x2822, PlainStandsIn, 0x2800}, // '
    {{0x29}, 0x2960, 0x297E, PlainStandsIn, 0x2900}, // `
    {{0x2B}, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},        // backslash
    {{0x33}, 0x332C, 0x333C, PlainStandsIn, 0x3300}, // ,
    {{0x34}, 0x342E, 0x343E, PlainStandsIn, 0x3400}, // .
    {{0x35}, 0x352F, 0x353F, PlainStandsIn, 0x3500}, // /
    {{0x39}, 0x3920, 0x3920, 0x3920, 0x3920},        // space
    {{0x56}, 0x565C, 0x567C, PlainStandsIn, PlainStandsIn}, // the 102nd key
    {{0x3B}, 0x3B00, 0x5400, 0x5E00, 0x6800},        // F1
    {{0x3C}, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {{0x3D}, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {{0x3E}, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {{0x3F}, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {{0x40}, 0x4000, 0x5900, 0x6300, 0x6D00},
    {{0x41}, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {{0x42}, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {{0x43}, 0x4300, 0x5C00, 0x6600, 0x7000},
    {{0x44}, 0x4400, 0x5D00, 0x6700, 0x7100},        // F10
    {{0x57}, 0x8500, 0x8700, 0x8900, 0x8B00},        // F11: the BIOS gives it scan code 85h
    {{0x58}, 0x8600, 0x8800, 0x8A00, 0x8C00},        // F12: 86h
    // The grey keys of the enhanced keyboard: the BIOS marks them with E0h in place of ASCII.
    {{0x47, true}, 0x47E0, 0x47E0, 0x77E0, 0x9700}, // Home
    {{0x48, true}, 0x48E0, 0x48E0, 0x8DE0, 0x9800}, // Up
    {{0x49, true}, 0x49E0, 0x49E0, 0x84E0, 0x9900}, // Page Up
    {{0x4B, true}, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00}, // Left
    {{0x4D, true}, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00}, // Right
    {{0x4F, true}, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00}, // End
    {{0x50, true}, 0x50E0, 0x50E0, 0x91E0, 0xA000}, // Down
    {{0x51, true}, 0x51E0, 0x51E0, 0x76E0, 0xA100}, // Page Down
    {{0x52, true}, 0x52E0, 0x52E0, 0x92E0, 0xA200}, // Insert
    {{0x53, true}, 0x53E0, 0x53E0, 0x93E0, 0xA300}, // Delete
    {{0x35, true}, 0xE02F, 0xE02F, 0x9500, 0xA400}, // keypad /
    {{0x37}, 0x372A, 0x372A, 0x9600, 0x3700},       // keypad *
    {{0x4A}, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},       // keypad -
    {{0x4E}, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},       // keypad +
    {{0x1C, true}, 0xE00D, 0xE00D, 0xE00A, 0xA600}, // keypad Enter
};

// A keypad key that is a digit (or the point) under Num Lock and a cursor key without.
struct KeypadRow {
    uint8_t Scan;
    char Digit;
    uint16_t WithCtrl;
};

static const KeypadRow KeypadTable[] = {
    {0x47, '7', 0x7700}, {0x48, '8', 0x8D00}, {0x49, '9', 0x8400}, {0x4B, '4', 0x7300},
    {0x4C, '5', 0x8F00}, {0x4D, '6', 0x7400}, {0x4F, '1', 0x7500}, {0x50, '2', 0x9100},
    {0x51, '3', 0x7600}, {0x52, '0', 0x9200}, {0x53, '.', 0x9300},
};

// The letter rows of the US layout, each from the scan code of its first key on.
struct LetterRow {
    uint8_t FirstScan;
    const char *Letters;
};

static const LetterRow LetterRows[] = {{0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}};

// The letter of a scan code, or 0 for a key that is no letter.
static char LetterOf(PcKey key)
{
    if (key.Grey)
        return 0;
    for (const LetterRow &row : LetterRows)
        for (int i = 0; row.Letters[i] != 0; i++)
            if (row.FirstScan + i == key.Scan)
                return row.Letters[i];
    return 0;
}

// Alt before Ctrl before Shift, as the BIOS tests them; Caps Lock swaps the case of a letter.
static uint16_t LetterKeystroke(uint8_t scan, char letter, ShiftState shift)
{
    uint16_t code = uint16_t(scan << 8);
    int index = letter - 'a';
    if (shift.Alt)
        return code;
    if (shift.Ctrl)
        return uint16_t(code | (index + 1));
    bool upper = shift.Shift != shift.CapsLock;
    return uint16_t(code | ((upper ? 'A' : 'a') + index));
}

static uint16_t TableKeystroke(const KeyRow &row, ShiftState shift)
{
    uint16_t code = row.Plain;
    if (shift.Alt)
        code = row.WithAlt;
    else if (shift.Ctrl)
        code = row.WithCtrl;
    else if (shift.Shift)
        code = row.Shifted;
    return code == PlainStandsIn ? row.Plain : code;
}

// Num Lock and Shift each swap the keypad between digits and cursor keys.
static uint16_t KeypadKeystroke(const KeypadRow &row, ShiftState shift)
{
    uint16_t code = uint16_t(row.Scan << 8);
    if (shift.Ctrl)
        return row.WithCtrl;
    bool digits = shift.NumLock != shift.Shift;
    return digits && !shift.Alt ? uint16_t(code | uint8_t(row.Digit)) : code;
}

bool BiosKeystroke(PcKey key, ShiftState shift, uint16_t &keystroke)
{
    if (char letter = LetterOf(key)) {
        keystroke = LetterKeystroke(key.Scan, letter, shift);
        return true;
    }
    for (const KeyRow &row : KeyTable)
        if (row.Key.Scan == key.Scan && row.Key.Grey == key.Grey) {
            keystroke = TableKeystroke(row, shift);
            return true;
        }
    for (const KeypadRow &row : KeypadTable)
        if (row.Scan == key.Scan && !key.Grey) {
            keystroke = KeypadKeystroke(row, shift);
            return true;
        }
    return false;
}
