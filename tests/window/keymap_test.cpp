// Key presses against the IBM PC keyboard BIOS's own table of keystrokes.
#include "keymap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// A case's name as a test name: its letters and digits, the rest as underscores.
std::string TestName(const char *name)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "Shift+a"
    // becomes Shift_a.
    std::string out;
    // The cast keeps a negative char out of isalnum, whose argument must fit an unsigned char.
    for (const char *c = name; *c != 0; c++)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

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

// A press and the BIOS word expected for it; Mod is a set of SDL's KMOD flags.
struct KeystrokeCase {
    const char *Name;
    SDL_Scancode Scancode;
    int Mod;
    uint16_t Keystroke; // scan code << 8 | ASCII
};

// Left and right modifiers both appear, since SDL has a flag for each while the BIOS word is the
// same: either Shift turns 1E61h into 1E41h. Shift also undoes Caps Lock on a letter and Num Lock
// on the keypad, so keypad 1 with Num Lock and Shift is End, 4F00h, not '1', 4F31h.
const KeystrokeCase KeystrokeCases[] = {
    {"space", SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C0A},
    {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},
    {"a", SDL_SCANCODE_A, KMOD_NONE, 0x1E61},
    {"Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
    {"right Shift+a", SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E41},
    {"Caps Lock a", SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
    {"Caps Lock Shift+a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, 0x1E61},
    {"Num Lock a", SDL_SCANCODE_A, KMOD_NUM, 0x1E61},
    {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
    {"right Ctrl+Shift+C", SDL_SCANCODE_C, KMOD_RCTRL | KMOD_LSHIFT, 0x2E03},
    {"Alt+X", SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
    {"q", SDL_SCANCODE_Q, KMOD_NONE, 0x1071},
    {"m", SDL_SCANCODE_M, KMOD_NONE, 0x326D},
    {"z", SDL_SCANCODE_Z, KMOD_NONE, 0x2C7A},
    {"Ctrl+Z", SDL_SCANCODE_Z, KMOD_LCTRL, 0x2C1A},
    {"1", SDL_SCANCODE_1, KMOD_NONE, 0x0231},
    {"Shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, 0x0221},
    {"Ctrl+2", SDL_SCANCODE_2, KMOD_LCTRL, 0x0300},
    {"Alt+0", SDL_SCANCODE_0, KMOD_LALT, 0x8100},
    {"Shift+=", SDL_SCANCODE_EQUALS, KMOD_LSHIFT, 0x0D2B},
    {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
    {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09},
    {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
    {"/", SDL_SCANCODE_SLASH, KMOD_NONE, 0x352F},
    {"F1", SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0x4400},
    {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, 0x5400},
    {"Ctrl+F1", SDL_SCANCODE_F1, KMOD_LCTRL, 0x5E00},
    {"Alt+F10", SDL_SCANCODE_F10, KMOD_LALT, 0x7100},
    {"F12", SDL_SCANCODE_F12, KMOD_NONE, 0x8600},
    {"grey Up", SDL_SCANCODE_UP, KMOD_NONE, 0x48E0},
    {"grey Delete", SDL_SCANCODE_DELETE, KMOD_NONE, 0x53E0},
    {"keypad 1, Num Lock", SDL_SCANCODE_KP_1, KMOD_NUM, 0x4F31},
    {"keypad 1 (End)", SDL_SCANCODE_KP_1, KMOD_NONE, 0x4F00},
    {"keypad 1, Num Lock and Shift (End)", SDL_SCANCODE_KP_1, KMOD_NUM | KMOD_LSHIFT, 0x4F00},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0xE00D},
    {"keypad +", SDL_SCANCODE_KP_PLUS, KMOD_NONE, 0x4E2B},
    // Combinations for which the BIOS stores nothing still end the show: the plain keystroke.
    {"Ctrl+1", SDL_SCANCODE_1, KMOD_LCTRL, 0x0231},
    {"Ctrl+;", SDL_SCANCODE_SEMICOLON, KMOD_LCTRL, 0x273B},
};

void PrintTo(const KeystrokeCase &c, std::ostream *os) { *os << c.Name; }

class Keystrokes : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(Keystrokes, AreWhatTheBiosStores)
{
    const KeystrokeCase &c = GetParam();
    // The second argument says whether the press is an automatic repeat; here it is a first press.
    WindowKeyAction action = ActOnKeyDown(Key(c.Scancode, c.Mod), false);
    // A keystroke for the PC must not switch the window to or from full screen as well.
    EXPECT_FALSE(action.ToggleFullscreen) << c.Name;
    EXPECT_EQ(action.Pc.Effect, KeyEffect::Keystroke) << c.Name;
    EXPECT_EQ(action.Pc.Keystroke, c.Keystroke)
        << c.Name << ": got " << std::hex << action.Pc.Keystroke;
}

// Names must stay distinct after TestName, which maps all punctuation to underscores: "Ctrl+;" is
// already Ctrl__, so a "Ctrl+=" row would clash with it.
INSTANTIATE_TEST_SUITE_P(Table, Keystrokes, testing::ValuesIn(KeystrokeCases),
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

// The other side of the check: Pause is included because it is no modifier, although pressed alone
// it stores nothing.
TEST(ModifierKeys, OrdinaryKeysAreNone)
{
    for (SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN,
                             SDL_SCANCODE_F1, SDL_SCANCODE_KP_0, SDL_SCANCODE_PAUSE})
        EXPECT_FALSE(IsModifierScan(PcScanOf(key))) << SDL_GetScancodeName(key);
}

// SDL's keys as the make codes of scan code set 1 that the PC keyboard sends for them: E0xxh
// after an E0h prefix, E11Dh for Pause (E1h 1Dh 45h).
struct ScanCase {
    // Several SDL keys may share one Scan, so the translation cannot be reversed: right Alt and
    // SDL_SCANCODE_MODE both give E038h.
    SDL_Scancode Scancode;
    uint16_t Scan;
};

// The prefix separates keys with the same last byte, as keypad 7 (47h) from Home (E047h) and left
// Ctrl (1Dh) from right Ctrl (E01Dh). A key without a PC counterpart, such as F13, gives 0.
const ScanCase ScanCases[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_A, 0x1E},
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

// Alt+Enter belongs to the window, so the PC sees None. When it repeats, Fullscreen is false but
// Effect is still None: holding the keys neither flips the window back and forth nor sends the PC
// a keystroke. Ctrl+C is an ordinary keystroke here, not a break.
const EffectCase EffectCases[] = {
    {"Ctrl+Pause", SDL_SCANCODE_PAUSE, KMOD_LCTRL, false, false, KeyEffect::CtrlBreak},
    {"right Ctrl+Pause", SDL_SCANCODE_PAUSE, KMOD_RCTRL, false, false, KeyEffect::CtrlBreak},
    {"Ctrl+Shift+Pause", SDL_SCANCODE_PAUSE, KMOD_LCTRL | KMOD_LSHIFT, false, false,
     KeyEffect::CtrlBreak},
    {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, KMOD_LCTRL, false, false, KeyEffect::CtrlBreak},
    {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, false, false, KeyEffect::None},
    {"Shift+Pause", SDL_SCANCODE_PAUSE, KMOD_LSHIFT, false, false, KeyEffect::None},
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
