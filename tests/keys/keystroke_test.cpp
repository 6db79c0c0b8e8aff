// What a key press does on the PC, scan code and shift state in: the keystroke the IBM enhanced
// keyboard BIOS (US layout) stores, a Ctrl-Break, or nothing. Every front asks this library, so
// this is the one table of keystrokes; the fronts' tests hold only their own keys to PC keys.
// Expected values are the BIOS's, worked out by hand from its keystroke tables.
#include "pc_keys.h"
#include "test_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct KeystrokeCase {
    const char *Name;
    uint16_t Scan;      // set 1; E0xxh for a grey key
    uint8_t Bits;       // ShiftBits
    uint8_t Character;  // what the front's layout gives for the key, 0 for none
    uint16_t Keystroke; // scan code << 8 | ASCII
};

const KeystrokeCase KeystrokeCases[] = {
    // The letters: Alt before Ctrl before Shift; Caps Lock swaps the case, Num Lock does nothing.
    {"a", 0x1E, 0, 'a', 0x1E61},
    {"Shift+a", 0x1E, ShiftHeld, 'A', 0x1E41},
    {"Caps Lock a", 0x1E, CapsLockOn, 'A', 0x1E41},
    {"Caps Lock Shift+a, Shift swaps it back", 0x1E, CapsLockOn | ShiftHeld, 'a', 0x1E61},
    {"Num Lock a", 0x1E, NumLockOn, 'a', 0x1E61},
    {"Ctrl+a is SOH", 0x1E, CtrlHeld, 0, 0x1E01},
    {"Alt+a, the scan code alone", 0x1E, AltHeld, 0, 0x1E00},
    {"Alt+Ctrl+a, Alt first", 0x1E, AltHeld | CtrlHeld, 0, 0x1E00},
    {"a where the layout gives q, the key's place counts", 0x1E, 0, 'q', 0x1E61},
    {"q, the first letter of the top row", 0x10, 0, 'q', 0x1071},
    {"p, its last", 0x19, 0, 'p', 0x1970},
    {"Shift+l", 0x26, ShiftHeld, 'L', 0x264C},
    {"m", 0x32, 0, 'm', 0x326D},
    {"Caps Lock m", 0x32, CapsLockOn, 'M', 0x324D},
    {"Ctrl+m is a carriage return", 0x32, CtrlHeld, 0, 0x320D},
    {"z", 0x2C, 0, 'z', 0x2C7A},
    {"Ctrl+z is SUB", 0x2C, CtrlHeld, 0, 0x2C1A},
    {"Alt+z", 0x2C, AltHeld, 0, 0x2C00},
    {"Ctrl+c is ETX", 0x2E, CtrlHeld, 0, 0x2E03},
    {"Ctrl+Shift+c, Ctrl first", 0x2E, CtrlHeld | ShiftHeld, 0, 0x2E03},
    {"Alt+x", 0x2D, AltHeld, 0, 0x2D00},
    // Digits and punctuation; where the BIOS stores nothing the plain keystroke stands in.
    {"1", 0x02, 0, '1', 0x0231},
    {"Shift+1 is !", 0x02, ShiftHeld, '!', 0x0221},
    {"Alt+1", 0x02, AltHeld, 0, 0x7800},
    {"Ctrl+1, nothing stored: the plain 1", 0x02, CtrlHeld, 0, 0x0231},
    {"Ctrl+2 is NUL", 0x03, CtrlHeld, 0, 0x0300},
    {"Ctrl+3, nothing stored: the plain 3", 0x04, CtrlHeld, 0, 0x0433},
    {"Alt+0", 0x0B, AltHeld, 0, 0x8100},
    {"Shift+= is +", 0x0D, ShiftHeld, '+', 0x0D2B},
    {"Ctrl+;, nothing stored: the plain ;", 0x27, CtrlHeld, 0, 0x273B},
    {"the main slash", 0x35, 0, '/', 0x352F},
    {"Space", 0x39, 0, ' ', 0x3920},
    {"Space under every shift", 0x39, ShiftHeld | CtrlHeld, ' ', 0x3920},
    // The control keys.
    {"Esc", 0x01, 0, 0x1B, 0x011B},
    {"Enter", 0x1C, 0, 0x0D, 0x1C0D},
    {"Ctrl+Enter is LF", 0x1C, CtrlHeld, 0, 0x1C0A},
    {"Backspace", 0x0E, 0, 0x08, 0x0E08},
    {"Tab", 0x0F, 0, 0x09, 0x0F09},
    {"Shift+Tab", 0x0F, ShiftHeld, 0, 0x0F00},
    // The function keys: F11 and F12 are 85h and 86h to the BIOS.
    {"F1", 0x3B, 0, 0, 0x3B00},
    {"Shift+F1", 0x3B, ShiftHeld, 0, 0x5400},
    {"Ctrl+F1", 0x3B, CtrlHeld, 0, 0x5E00},
    {"F10", 0x44, 0, 0, 0x4400},
    {"Alt+F10", 0x44, AltHeld, 0, 0x7100},
    {"F11", 0x57, 0, 0, 0x8500},
    {"F12", 0x58, 0, 0, 0x8600},
    {"Alt+F12", 0x58, AltHeld, 0, 0x8C00},
    // The grey keys: E0h in place of ASCII, Num Lock or not.
    {"grey Up", 0xE048, 0, 0, 0x48E0},
    {"Ctrl+grey Up", 0xE048, CtrlHeld, 0, 0x8DE0},
    {"grey Home under Num Lock", 0xE047, NumLockOn, 0, 0x47E0},
    {"grey Delete", 0xE053, 0, 0, 0x53E0},
    {"Alt+grey Delete", 0xE053, AltHeld, 0, 0xA300},
    // The keypad: Num Lock and Shift each swap it between digits and cursor keys.
    {"keypad 7 under Num Lock", 0x47, NumLockOn, '7', 0x4737},
    {"keypad 7 without, Home", 0x47, 0, 0, 0x4700},
    {"keypad 8 under Num Lock", 0x48, NumLockOn, '8', 0x4838},
    {"keypad 8 without, Up", 0x48, 0, 0, 0x4800},
    {"keypad 8 under Num Lock and Shift, Up", 0x48, NumLockOn | ShiftHeld, 0, 0x4800},
    {"Ctrl+keypad 8", 0x48, CtrlHeld, 0, 0x8D00},
    {"keypad 1 under Num Lock", 0x4F, NumLockOn, '1', 0x4F31},
    {"keypad 1 without, End", 0x4F, 0, 0, 0x4F00},
    {"keypad 1 under Num Lock and Shift, End", 0x4F, NumLockOn | ShiftHeld, 0, 0x4F00},
    {"keypad point under Num Lock", 0x53, NumLockOn, '.', 0x532E},
    {"keypad Enter", 0xE01C, 0, 0x0D, 0xE00D},
    {"Ctrl+keypad Enter is LF", 0xE01C, CtrlHeld, 0, 0xE00A},
    {"keypad slash", 0xE035, 0, '/', 0xE02F},
    {"keypad star", 0x37, 0, '*', 0x372A},
    {"keypad plus", 0x4E, 0, '+', 0x4E2B},
    // A key the PC lacks: its character with scan code 0, as an Alt+keypad entry, or FF00h.
    {"a key the PC lacks, with a character", ScanNone, 0, '#', 0x0023},
    {"a key the PC lacks, without one", ScanNone, 0, 0, 0xFF00},
};

void PrintTo(const KeystrokeCase &c, std::ostream *os) { *os << c.Name; }

class Keystrokes : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(Keystrokes, AreWhatTheBiosStores)
{
    const KeystrokeCase &c = GetParam();
    KeyAction action = ActOnPcKey(c.Scan, ShiftOf(c.Bits), c.Character);
    EXPECT_EQ(action.Effect, KeyEffect::Keystroke) << c.Name;
    EXPECT_EQ(action.Keystroke, c.Keystroke) << c.Name << ": got " << std::hex << action.Keystroke;
}

INSTANTIATE_TEST_SUITE_P(Table, Keystrokes, testing::ValuesIn(KeystrokeCases),
                         [](const auto &info) { return TestName(info.param.Name); });

// The keys that make no keystroke alone, the two Breaks, and a few keys that are no modifier.
struct KindCase {
    const char *Name;
    uint16_t Scan;
    uint8_t Bits;
    KeyEffect Effect;
    bool Modifier; // IsModifierScan
};

const KindCase KindCases[] = {
    {"left Shift", ScanLeftShift, ShiftHeld, KeyEffect::None, true},
    {"right Shift", ScanRightShift, ShiftHeld, KeyEffect::None, true},
    {"left Ctrl", ScanLeftCtrl, CtrlHeld, KeyEffect::None, true},
    {"right Ctrl", ScanRightCtrl, CtrlHeld, KeyEffect::None, true},
    {"left Alt", ScanLeftAlt, AltHeld, KeyEffect::None, true},
    {"right Alt (AltGr)", ScanRightAlt, AltHeld, KeyEffect::None, true},
    {"left Windows key", ScanLeftGui, 0, KeyEffect::None, true},
    {"right Windows key", ScanRightGui, 0, KeyEffect::None, true},
    {"Caps Lock", ScanCapsLock, CapsLockOn, KeyEffect::None, true},
    {"Num Lock", ScanNumLock, NumLockOn, KeyEffect::None, true},
    {"Scroll Lock", ScanScrollLock, 0, KeyEffect::None, true},
    {"a plain Pause", ScanPause, 0, KeyEffect::None, false},
    {"Shift+Pause", ScanPause, ShiftHeld, KeyEffect::None, false},
    {"Ctrl+Pause is Break", ScanPause, CtrlHeld, KeyEffect::CtrlBreak, false},
    {"Ctrl+Shift+Pause", ScanPause, CtrlHeld | ShiftHeld, KeyEffect::CtrlBreak, false},
    {"Ctrl+Scroll Lock, the 83-key Break", ScanScrollLock, CtrlHeld, KeyEffect::CtrlBreak, true},
    {"a", 0x1E, 0, KeyEffect::Keystroke, false},
    {"Space", 0x39, 0, KeyEffect::Keystroke, false},
    {"Enter", 0x1C, 0, KeyEffect::Keystroke, false},
    {"F1", 0x3B, 0, KeyEffect::Keystroke, false},
    {"keypad 0", 0x52, 0, KeyEffect::Keystroke, false},
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.Name; }

class KeyKinds : public testing::TestWithParam<KindCase> {};

TEST_P(KeyKinds, StoreAKeystrokeNothingOrBreak)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(ActOnPcKey(c.Scan, ShiftOf(c.Bits), 0).Effect, c.Effect) << c.Name;
    EXPECT_EQ(IsModifierScan(c.Scan), c.Modifier) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyKinds, testing::ValuesIn(KindCases),
                         [](const auto &info) { return TestName(info.param.Name); });

} // namespace
