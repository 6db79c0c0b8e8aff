#include "keys.h"

// lParam of a key message: the scan code in bits 16-23; bit 24 marks the enhanced keyboard's
// grey keys (sent after E0h), bit 29 a key pressed with Alt, bit 30 a typematic repeat.
enum : uint32_t { ExtendedBit = 1u << 24, AltBit = 1u << 29, RepeatBit = 1u << 30 };

uint16_t PcScanOfMessage(WPARAM key, LPARAM flags)
{
    // Pause comes as 45h, the make code of Num Lock, which in turn comes as E045h. With Ctrl
    // held the keyboard sends Break (E046h), which Windows names VK_CANCEL (wine: scan 45h).
    if (key == VK_PAUSE || key == VK_CANCEL)
        return ScanPause;
    if (key == VK_NUMLOCK)
        return ScanNumLock;
    uint16_t scan = uint16_t((uint32_t(flags) >> 16) & 0xFF);
    return (uint32_t(flags) & ExtendedBit) != 0 ? uint16_t(0xE000 | scan) : scan;
}

// The ASCII the key gives in the keyboard layout, 0 for none.
static uint8_t CharacterOf(WPARAM key)
{
    UINT character = MapVirtualKeyW(UINT(key), MAPVK_VK_TO_CHAR) & 0x7FFF;
    return character >= 0x20 && character < 0x7F ? uint8_t(character) : 0;
}

Win32KeyAction ActOnKeyMessage(WPARAM key, LPARAM flags, uint8_t shiftBits)
{
    Win32KeyAction action;
    // Alt+Enter is the window's; held down, it toggles once.
    if (key == VK_RETURN && (uint32_t(flags) & AltBit) != 0)
        action.ToggleFullscreen = (uint32_t(flags) & RepeatBit) == 0;
    else
        action.Pc = ActOnPcKey(PcScanOfMessage(key, flags), ShiftOf(shiftBits), CharacterOf(key));
    return action;
}

uint8_t ShiftBitsNow()
{
    static const struct {
        int Key;
        bool Toggle; // a lock: its state, not whether it is held
        uint8_t Bit;
    } Keys[] = {
        {VK_SHIFT, false, ShiftHeld},  {VK_CONTROL, false, CtrlHeld}, {VK_MENU, false, AltHeld},
        {VK_CAPITAL, true, CapsLockOn}, {VK_NUMLOCK, true, NumLockOn},
    };
    uint8_t bits = 0;
    for (const auto &k : Keys) {
        SHORT state = GetKeyState(k.Key);
        if (k.Toggle ? (state & 1) != 0 : state < 0)
            bits |= k.Bit;
    }
    return bits;
}
