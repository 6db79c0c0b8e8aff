// SDL's key presses as the PC's: SDL's keys as PC scan codes, its modifier state as the PC's
// shift state, and Alt+Enter, which is the window's own. What the PC then stores for a key is
// the keys library's, tested once in tests/keys/.
#include "keymap.h"
#include "test_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Builds the key record SDL would deliver with a press, from a scancode, the modifiers held and,
// if given, a key symbol.
SDL_Keysym Key(SDL_Scancode scancode, int mod = KMOD_NONE, SDL_Keycode sym = SDLK_UNKNOWN)
{
    SDL_Keysym key = {};
    key.scancode = scancode;
    // Without a symbol the key gets its scancode with SDL's bit 30 set, which is no character:
    // SDL_SCANCODE_A (4) becomes 40000004h, not 'a'. The table rows therefore have to be answered
    // from the scancode and modifiers alone.
    key.sym = sym == SDLK_UNKNOWN ? SDL_SCANCODE_TO_KEYCODE(scancode) : sym;
    key.mod = uint16_t(mod);
    return key;
}

// SDL's modifier state as ShiftBits, worked out by hand: the window's answer for each probe key
// is the keys library's for these bits. The probes tell every shift state apart that the BIOS
// does: a letter (Shift, Caps Lock, Ctrl, Alt), a digit (Shift, Alt) and the keypad's 1 (Num
// Lock, Shift, Ctrl).
struct BitsCase {
    const char *Name;
    int Mod;
    uint8_t Bits;
};

const BitsCase BitsCases[] = {
    {"none", KMOD_NONE, 0},
    {"left Shift", KMOD_LSHIFT, ShiftHeld},
    {"right Shift", KMOD_RSHIFT, ShiftHeld},
    {"left Ctrl", KMOD_LCTRL, CtrlHeld},
    {"right Ctrl", KMOD_RCTRL, CtrlHeld},
    {"left Alt", KMOD_LALT, AltHeld},
    {"right Alt", KMOD_RALT, AltHeld},
    {"Caps Lock", KMOD_CAPS, CapsLockOn},
    {"Num Lock", KMOD_NUM, NumLockOn},
    {"Caps Lock and left Shift", KMOD_CAPS | KMOD_LSHIFT, CapsLockOn | ShiftHeld},
    {"Num Lock and right Shift", KMOD_NUM | KMOD_RSHIFT, NumLockOn | ShiftHeld},
    {"right Ctrl and left Shift", KMOD_RCTRL | KMOD_LSHIFT, CtrlHeld | ShiftHeld},
    {"Windows keys, AltGr's mode and Scroll Lock", KMOD_GUI | KMOD_MODE | KMOD_SCROLL, 0},
};

void PrintTo(const BitsCase &c, std::ostream *os) { *os << c.Name; }

class ModifierBits : public testing::TestWithParam<BitsCase> {};

TEST_P(ModifierBits, AreThePcsShiftState)
{
    const BitsCase &c = GetParam();
    const struct {
        SDL_Scancode Scancode;
        uint16_t Scan;
    } Probes[] = {{SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_KP_1, 0x4F}};
    for (const auto &probe : Probes) {
        KeyAction window = ActOnKeyDown(Key(probe.Scancode, c.Mod), false).Pc;
        KeyAction pc = ActOnPcKey(probe.Scan, ShiftOf(c.Bits), 0);
        const char *key = SDL_GetScancodeName(probe.Scancode);
        EXPECT_EQ(window.Effect, pc.Effect) << c.Name << ", " << key;
        EXPECT_EQ(window.Keystroke, pc.Keystroke) << c.Name << ", " << key << ": got " << std::hex
                                                  << window.Keystroke << ", want " << pc.Keystroke;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModifierBits, testing::ValuesIn(BitsCases),
                         [](const auto &info) { return TestName(info.param.Name); });

// As a plain TEST this runs in the suite Keystrokes, apart from the table's Table/Keystrokes.
TEST(Keystrokes, TypematicRepeatIsAKeystrokeToo)
{
    KeyAction action = ActOnKeyDown(Key(SDL_SCANCODE_SPACE), true).Pc;
    EXPECT_EQ(action.Effect, KeyEffect::Keystroke);
    EXPECT_EQ(action.Keystroke, 0x3920);
}

// A key the PC keyboard lacks: its character with scan code 0, or FF00h without one.
TEST(Keystrokes, ForeignKeysStillEndTheShow)
{
    // With no usable scancode the symbol decides: SDLK_LESS is the character 3Ch, so the word is
    // 003Ch.
    KeyAction withChar = ActOnKeyDown(Key(SDL_SCANCODE_UNKNOWN, KMOD_NONE, SDLK_LESS), false).Pc;
    EXPECT_EQ(withChar.Effect, KeyEffect::Keystroke);
    EXPECT_EQ(withChar.Keystroke, 0x003C);
    // Key gives F13 a symbol with bit 30 set, which must not be taken for a character.
    KeyAction without = ActOnKeyDown(Key(SDL_SCANCODE_F13), false).Pc;
    EXPECT_EQ(without.Effect, KeyEffect::Keystroke);
    EXPECT_EQ(without.Keystroke, 0xFF00);
    // E9h is an accented letter in Latin-1 and lies beyond ASCII, so it counts as having no
    // character and gives FF00h instead of 00E9h.
    KeyAction accented = ActOnKeyDown(Key(SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0xE9), false).Pc;
    EXPECT_EQ(accented.Effect, KeyEffect::Keystroke);
    EXPECT_EQ(accented.Keystroke, 0xFF00);
}

// A modifier or lock key pressed by itself.
struct ModifierCase {
    SDL_Scancode Scancode;
    int Mod; // the modifier state SDL reports with the key's own press
};

// Mod includes the key's own flag, as if the modifier were already held. The last two rows add a
// second modifier, so left Shift and right Alt occur twice.
const ModifierCase ModifierCases[] = {
    {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT},   {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT},
    {SDL_SCANCODE_LCTRL, KMOD_LCTRL},     {SDL_SCANCODE_RCTRL, KMOD_RCTRL},
    {SDL_SCANCODE_LALT, KMOD_LALT},       {SDL_SCANCODE_RALT, KMOD_RALT},
    {SDL_SCANCODE_LGUI, KMOD_LGUI},       {SDL_SCANCODE_RGUI, KMOD_RGUI},
    {SDL_SCANCODE_MODE, KMOD_MODE},       {SDL_SCANCODE_CAPSLOCK, KMOD_CAPS},
    {SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM}, {SDL_SCANCODE_SCROLLLOCK, KMOD_SCROLL},
    {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_LCTRL},
    {SDL_SCANCODE_RALT, KMOD_RALT | KMOD_LSHIFT},
};

void PrintTo(const ModifierCase &c, std::ostream *os) { *os << SDL_GetScancodeName(c.Scancode); }

class ModifierKeys : public testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierKeys, AloneAreNoKeystroke)
{
    const ModifierCase &c = GetParam();
    // PcScanOf translates the SDL scancode first, so this checks the translation and the
    // classification together.
    EXPECT_TRUE(IsModifierScan(PcScanOf(c.Scancode))) << SDL_GetScancodeName(c.Scancode);
    // A modifier held down long enough repeats, and the repeats must store nothing either;
    // otherwise holding Shift would count as a key typed.
    for (bool repeat : {false, true}) {
        WindowKeyAction action = ActOnKeyDown(Key(c.Scancode, c.Mod), repeat);
        EXPECT_FALSE(action.ToggleFullscreen) << SDL_GetScancodeName(c.Scancode);
        EXPECT_EQ(action.Pc.Effect, KeyEffect::None)
            << SDL_GetScancodeName(c.Scancode) << (repeat ? " repeated" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModifierKeys, testing::ValuesIn(ModifierCases),
                         [](const auto &info) {
                             // The index keeps the names apart, because two scancodes are listed
                             // twice and would otherwise give the same test name.
                             return TestName(SDL_GetScancodeName(info.param.Scancode)) + "_" +
                                    std::to_string(info.index);
                         });

// SDL's keys as the make codes of scan code set 1 that the PC keyboard sends for them: E0xxh
// after an E0h prefix, E11Dh for Pause (E1h 1Dh 45h).
struct ScanCase {
    // Several SDL keys may share one Scan, so the translation cannot be reversed: right Alt and
    // SDL_SCANCODE_MODE both give E038h.
    SDL_Scancode Scancode;
    uint16_t Scan;
};

const ScanCase ScanCases[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},   {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_SEMICOLON, 0x27},   {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},           {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_M, 0x32},           {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_SPACE, 0x39},       {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F10, 0x44},         {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_1, 0x4F},        {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_UP, 0xE048},        {SDL_SCANCODE_DELETE, 0xE053},
    {SDL_SCANCODE_F11, 0x57},         {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_7, 0x47},        {SDL_SCANCODE_HOME, 0xE047},
    {SDL_SCANCODE_KP_DIVIDE, 0xE035}, {SDL_SCANCODE_KP_ENTER, 0xE01C},
    {SDL_SCANCODE_LSHIFT, 0x2A},      {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_LCTRL, 0x1D},       {SDL_SCANCODE_RCTRL, 0xE01D},
    {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_RALT, 0xE038},
    {SDL_SCANCODE_MODE, 0xE038},      {SDL_SCANCODE_LGUI, 0xE05B},
    {SDL_SCANCODE_RGUI, 0xE05C},      {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_PAUSE, 0xE11D},     {SDL_SCANCODE_F13, 0x00},
    {SDL_SCANCODE_UNKNOWN, 0x00},
};

void PrintTo(const ScanCase &c, std::ostream *os) { *os << SDL_GetScancodeName(c.Scancode); }

class ScanCodes : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanCodes, AreWhatThePcKeyboardSends)
{
    const ScanCase &c = GetParam();
    EXPECT_EQ(PcScanOf(c.Scancode), c.Scan)
        << SDL_GetScancodeName(c.Scancode) << ": got " << std::hex << PcScanOf(c.Scancode);
}

// Numbered, since SDL's name for SDL_SCANCODE_UNKNOWN is an empty string.
INSTANTIATE_TEST_SUITE_P(Table, ScanCodes, testing::ValuesIn(ScanCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// A press with the two results it can have: one for the window, one for the PC.
struct EffectCase {
    const char *Name;
    SDL_Scancode Scancode;
    int Mod;
    bool Repeat;
    bool Fullscreen;  // the window's own
    KeyEffect Effect; // the PC's
};

// Alt+Enter is the window's; every other key goes to the PC, a Break as much as a keystroke.
const EffectCase EffectCases[] = {
    {"Ctrl+Pause", SDL_SCANCODE_PAUSE, KMOD_LCTRL, false, false, KeyEffect::CtrlBreak},
    {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, false, false, KeyEffect::None},
    {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, false, true, KeyEffect::None},
    {"right Alt+Enter", SDL_SCANCODE_RETURN, KMOD_RALT, false, true, KeyEffect::None},
    {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_LALT, false, true, KeyEffect::None},
    {"Alt+Enter held", SDL_SCANCODE_RETURN, KMOD_LALT, true, false, KeyEffect::None},
    {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, false, false, KeyEffect::Keystroke},
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, false, false, KeyEffect::Keystroke},
};

void PrintTo(const EffectCase &c, std::ostream *os) { *os << c.Name; }

class KeyEffects : public testing::TestWithParam<EffectCase> {};

TEST_P(KeyEffects, AreTheWindowsOrTheMachines)
{
    const EffectCase &c = GetParam();
    // Both results are compared for each row, so a key taken by the window and also passed on to
    // the PC fails.
    WindowKeyAction action = ActOnKeyDown(Key(c.Scancode, c.Mod), c.Repeat);
    EXPECT_EQ(action.ToggleFullscreen, c.Fullscreen) << c.Name;
    EXPECT_EQ(action.Pc.Effect, c.Effect) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyEffects, testing::ValuesIn(EffectCases),
                         [](const auto &info) { return TestName(info.param.Name); });

} // namespace
