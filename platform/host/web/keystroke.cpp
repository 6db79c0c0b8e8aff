/*
 * Unpacks the page's shift byte into the ShiftState that the shared key decision takes, and hands
 * the key on to it.
 */
#include "keystroke.h"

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

KeyAction ActOnPcKey(uint16_t scan, uint8_t state, uint8_t character)
{
    // The ShiftState argument picks the pc_keys.h overload, so this does not call itself.
    return ActOnPcKey(scan, ShiftOf(state), character);
}
