/*
 * Turns an SDL key press into what the window or the PC does with it. ActOnKeyDown keeps Alt+Enter
 * for the window; for other keys it gathers the PC scan code, the shift state and the layout's
 * character, and leaves the decision to ActOnPcKey. The scan code comes from the key's position
 * and the character from the layout, so the two can differ on a non-US keyboard.
 */
#include "keymap.h"

// SDL's keys (USB usages) as the PC keyboard's scan codes.
struct ScanRow {
    SDL_Scancode Key;
    // Keys that a PC keyboard sends with an E0 prefix carry it in the high byte: the main Enter is
    // 0x1C, the keypad's is 0xE01C.
    uint16_t Scan;
};

// Searched from the top by Key, so the order of rows matters only if a key is listed twice. Two
// keys may share a scan code, as SDL_SCANCODE_RALT and SDL_SCANCODE_MODE do. The grey cursor keys
// and the keypad differ by the prefix alone: Home is 0xE047, keypad 7 is 0x47.
static const ScanRow ScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},         {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},              {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},              {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},              {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},              {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},              {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},         {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},            {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},              {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},              {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},              {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},              {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},              {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},   {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},              {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},              {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},              {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},              {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},              {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},     {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},      {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},              {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},              {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},              {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},          {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},          {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},             {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},             {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},             {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},             {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},            {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},            {SDL_SCANCODE_HOME, 0xE047},
    {SDL_SCANCODE_UP, 0xE048},           {SDL_SCANCODE_PAGEUP, 0xE049},
    {SDL_SCANCODE_LEFT, 0xE04B},         {SDL_SCANCODE_RIGHT, 0xE04D},
    {SDL_SCANCODE_END, 0xE04F},          {SDL_SCANCODE_DOWN, 0xE050},
    {SDL_SCANCODE_PAGEDOWN, 0xE051},     {SDL_SCANCODE_INSERT, 0xE052},
    {SDL_SCANCODE_DELETE, 0xE053},       {SDL_SCANCODE_KP_DIVIDE, 0xE035},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E},        {SDL_SCANCODE_KP_ENTER, 0xE01C},
    {SDL_SCANCODE_KP_7, 0x47},           {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},           {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},           {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_1, 0x4F},           {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},           {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    // The shift, ctrl, alt, Windows and lock keys and Pause: keys that make no keystroke alone.
    // SDL_SCANCODE_MODE is AltGr, the right Alt of the PC keyboard.
    {SDL_SCANCODE_LCTRL, ScanLeftCtrl},        {SDL_SCANCODE_LSHIFT, ScanLeftShift},
    {SDL_SCANCODE_RSHIFT, ScanRightShift},     {SDL_SCANCODE_LALT, ScanLeftAlt},
    {SDL_SCANCODE_CAPSLOCK, ScanCapsLock},     {SDL_SCANCODE_NUMLOCKCLEAR, ScanNumLock},
    {SDL_SCANCODE_SCROLLLOCK, ScanScrollLock}, {SDL_SCANCODE_RCTRL, ScanRightCtrl},
    {SDL_SCANCODE_RALT, ScanRightAlt},         {SDL_SCANCODE_MODE, ScanRightAlt},
    {SDL_SCANCODE_LGUI, ScanLeftGui},          {SDL_SCANCODE_RGUI, ScanRightGui},
    {SDL_SCANCODE_PAUSE, ScanPause},
};

// The scan code of the first row for this key. A key without a row, such as F13, gives ScanNone,
// which ActOnKeyDown passes on like any other code.
uint16_t PcScanOf(SDL_Scancode scancode)
{
    for (const ScanRow &row : ScanTable)
        if (row.Key == scancode)
            return row.Scan;
    return ScanNone;
}

// True when at least one bit of mask is set. SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each join a
// left and a right bit, so either key of the pair counts.
static bool Held(const SDL_Keysym &key, int mask) { return (key.mod & mask) != 0; }

// SDL's modifier state as ShiftBits.
static uint8_t ShiftBitsOf(const SDL_Keysym &key)
{
    // Each row maps one SDL mask to one bit, and the bits are joined: left Shift held with Caps
    // Lock on gives ShiftHeld | CapsLockOn. A modifier without a row is dropped.
    static const struct {
        int Mask;
        uint8_t Bit;
    } Modifiers[] = {
        {KMOD_SHIFT, ShiftHeld}, {KMOD_CTRL, CtrlHeld},  {KMOD_ALT, AltHeld},
        {KMOD_CAPS, CapsLockOn}, {KMOD_NUM, NumLockOn},
    };
    uint8_t bits = 0;
    for (const auto &modifier : Modifiers)
        if (Held(key, modifier.Mask))
            bits |= modifier.Bit;
    return bits;
}

// The printable ASCII character SDL's key gives in the layout, 0 for none.
static uint8_t CharacterOf(const SDL_Keysym &key)
{
    // SDL's sym leaves the modifiers out: the A key gives 'a', 0x61, with Shift held as well, so
    // the shift state has to travel beside it. Enter (0x0D) and Delete (0x7F) fall outside the
    // range, as do letters beyond ASCII and SDL's codes for keys without a character, so the cast
    // loses nothing.
    return key.sym >= 0x20 && key.sym < 0x7F ? uint8_t(key.sym) : 0;
}

static bool IsEnter(SDL_Scancode scancode)
{
    // Tested by position, so both Enter keys count whatever the layout makes of them.
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

// Repeats matter only to Alt+Enter: the first press toggles, and later ones do nothing but are
// still kept from the PC. For other keys repeat is not looked at, so a key held down reaches
// ActOnPcKey each time.
WindowKeyAction ActOnKeyDown(const SDL_Keysym &key, bool repeat)
{
    // Just one of the two members is filled in below; the other keeps its default.
    WindowKeyAction action;
    // Alt+Enter is the window's; held down, it toggles once.
    if (Held(key, KMOD_ALT) && IsEnter(key.scancode))
        action.ToggleFullscreen = !repeat;
    else
        action.Pc = ActOnPcKey(PcScanOf(key.scancode), ShiftOf(ShiftBitsOf(key)), CharacterOf(key));
    return action;
}
