// The page's keys as the PC keyboard BIOS stores them: scan code and shift state in, keystroke
// out. Expected values are the IBM enhanced keyboard BIOS's (US layout), worked out by hand.
#include "pc_keys.h"

#include <gtest/gtest.h>

namespace {

// One key press and the word it must give. Scan and State go in as the page would send them, and
// What labels a failure.
struct KeystrokeCase {
    uint16_t Scan;
    uint8_t State;
    // The third argument of ActOnPcKey. It is 0 in the rows with Ctrl or Alt, apart from Space, so
    // Ctrl+3 must find its '3' (33h) from the scan code.
    uint8_t Character;
    uint16_t Keystroke;
    const char *What;
};

// The high byte is normally the scan code and the low byte the character: 1Eh with 'a' (61h) gives
// 1E61h. Grey keys carry E0h in the low byte (48E0h for Up), keypad Enter and / carry it in the
// high byte (E00Dh, E02Fh), and some combinations have a code of their own, such as 7800h for
// Alt+1.
const KeystrokeCase KeystrokeCases[] = {
    {0x1E, 0, 'a', 0x1E61, "a"},
    {0x1E, ShiftHeld, 'A', 0x1E41, "Shift+A"},
    {0x1E, CapsLockOn, 'A', 0x1E41, "A under Caps Lock"},
    {0x1E, CapsLockOn | ShiftHeld, 'a', 0x1E61, "Shift swaps Caps Lock back"},
    {0x1E, CtrlHeld, 0, 0x1E01, "Ctrl+A is SOH"},
    {0x2C, CtrlHeld, 0, 0x2C1A, "Ctrl+Z is SUB"},
    {0x1E, AltHeld, 0, 0x1E00, "Alt+A: scan code alone"},
    {0x1E, AltHeld | CtrlHeld, 0, 0x1E00, "Alt before Ctrl"},
    {0x02, 0, '1', 0x0231, "1"},
    {0x02, ShiftHeld, '!', 0x0221, "Shift+1 is !"},
    {0x02, AltHeld, 0, 0x7800, "Alt+1"},
    {0x03, CtrlHeld, 0, 0x0300, "Ctrl+2 is NUL"},
    {0x04, CtrlHeld, 0, 0x0433, "Ctrl+3 has no entry: the plain keystroke"},
    {0x1C, 0, 0x0D, 0x1C0D, "Enter"},
    {0x1C, CtrlHeld, 0, 0x1C0A, "Ctrl+Enter is LF"},
    {0x39, 0, ' ', 0x3920, "Space"},
    {0x39, ShiftHeld | CtrlHeld, ' ', 0x3920, "Space under every shift"},
    {0x01, 0, 0x1B, 0x011B, "Esc"},
    {0x3B, 0, 0, 0x3B00, "F1"},
    {0x3B, ShiftHeld, 0, 0x5400, "Shift+F1"},
    {0x44, AltHeld, 0, 0x7100, "Alt+F10"},
    {0x57, 0, 0, 0x8500, "F11"},
    {0x58, AltHeld, 0, 0x8C00, "Alt+F12"},
    {0xE048, 0, 0, 0x48E0, "grey Up"},
    {0xE048, CtrlHeld, 0, 0x8DE0, "Ctrl+grey Up"},
    {0xE053, AltHeld, 0, 0xA300, "Alt+grey Delete"},
    {0x48, NumLockOn, '8', 0x4838, "keypad 8 under Num Lock"},
    {0x48, 0, 0, 0x4800, "keypad 8 without Num Lock: Up"},
    {0x48, NumLockOn | ShiftHeld, 0, 0x4800, "Shift swaps Num Lock back"},
    {0x48, CtrlHeld, 0, 0x8D00, "Ctrl+keypad Up"},
    {0x53, NumLockOn, '.', 0x532E, "keypad point under Num Lock"},
    {0xE01C, 0, 0x0D, 0xE00D, "keypad Enter"},
    {0xE035, 0, '/', 0xE02F, "keypad /"},
    {0x37, 0, '*', 0x372A, "keypad *"},
    {ScanNone, 0, '#', 0x0023, "a key the PC lacks, with a character"},
    {ScanNone, 0, 0, 0xFF00, "a key the PC lacks, without one"},
};

class KeystrokeTest : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(KeystrokeTest, IsWhatTheBiosStores)
{
    const KeystrokeCase &c = GetParam();
    // ShiftOf turns the table's flag byte into the shift state that ActOnPcKey takes.
    KeyAction action = ActOnPcKey(c.Scan, ShiftOf(c.State), c.Character);
    EXPECT_EQ(action.Effect, KeyEffect::Keystroke) << c.What;
    EXPECT_EQ(action.Keystroke, c.Keystroke) << c.What << ": got " << std::hex << action.Keystroke;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeystrokeTest, testing::ValuesIn(KeystrokeCases));

// Presses that must leave no keystroke: Effect is either None or CtrlBreak.
struct NoKeystrokeCase {
    uint16_t Scan;
    uint8_t State;
    KeyEffect Effect;
    const char *What;
};

// Modifier and lock rows carry their own flag where there is one, as left Shift does with
// ShiftHeld, because the state already includes the key being pressed. Pause and Scroll Lock
// appear with and without Ctrl, which is what turns them from nothing into a break.
const NoKeystrokeCase NoKeystrokeCases[] = {
    {ScanLeftShift, ShiftHeld, KeyEffect::None, "left Shift"},
    {ScanRightShift, ShiftHeld, KeyEffect::None, "right Shift"},
    {ScanLeftCtrl, CtrlHeld, KeyEffect::None, "left Ctrl"},
    {ScanRightCtrl, CtrlHeld, KeyEffect::None, "right Ctrl"},
    {ScanLeftAlt, AltHeld, KeyEffect::None, "left Alt"},
    {ScanRightAlt, AltHeld, KeyEffect::None, "right Alt (AltGr)"},
    {ScanLeftGui, 0, KeyEffect::None, "a Windows key"},
    {ScanCapsLock, CapsLockOn, KeyEffect::None, "Caps Lock"},
    {ScanNumLock, NumLockOn, KeyEffect::None, "Num Lock"},
    {ScanScrollLock, 0, KeyEffect::None, "Scroll Lock"},
    {ScanPause, 0, KeyEffect::None, "a plain Pause"},
    {ScanPause, CtrlHeld, KeyEffect::CtrlBreak, "Ctrl+Pause is Break"},
    {ScanPause, CtrlHeld | ShiftHeld, KeyEffect::CtrlBreak, "Ctrl+Shift+Pause"},
    {ScanScrollLock, CtrlHeld, KeyEffect::CtrlBreak, "Ctrl+Scroll Lock, the 83-key Break"},
};

class NoKeystrokeTest : public testing::TestWithParam<NoKeystrokeCase> {};

TEST_P(NoKeystrokeTest, StoresNothingOrBreaks)
{
    const NoKeystrokeCase &c = GetParam();
    // The character is 0 throughout, and the Keystroke field is left unchecked because it has no
    // meaning for these effects.
    EXPECT_EQ(ActOnPcKey(c.Scan, ShiftOf(c.State), 0).Effect, c.Effect) << c.What;
}

INSTANTIATE_TEST_SUITE_P(Keys, NoKeystrokeTest, testing::ValuesIn(NoKeystrokeCases));

} // namespace
