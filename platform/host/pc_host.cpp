// The PC services of pc/pc.h on the virtual PC; the hot ones are inline in pc_inline.h.
#include "../../pc/pc.h"

#include "machine.h"

using host::Pc;

void PcSetVideoMode(uint8_t mode)
{
    Pc.SwitchMode(mode);
    Pc.Spend(Pc.Cost.SetVideoMode);
}

bool PcKeyWaiting(void)
{
    bool waiting = Pc.KeyCount > 0;
    Pc.Spend(Pc.Cost.KeyboardCall);
    return waiting;
}

uint16_t PcReadKey(void)
{
    while (Pc.KeyCount == 0) // the BIOS waits for a keystroke
        Pc.Spend(Pc.Cost.KeyboardCall);
    uint16_t key = Pc.RemoveKey();
    Pc.Spend(Pc.Cost.KeyboardCall);
    return key;
}

void PcArmBreak(volatile bool *flag)
{
    Pc.BreakFlag = flag;
    Pc.Spend(Pc.Cost.BreakVector);
}

void PcDisarmBreak(void)
{
    Pc.BreakFlag = nullptr;
    Pc.Spend(Pc.Cost.BreakVector);
}

uint32_t PcTimerClocks(void)
{
    // The PIT's input clock counted from power on (the host has no midnight): the whole
    // seconds and the rest apart, so that the product stays within 64 bits.
    host::Time seconds = Pc.Now / host::UnitsPerSecond, rest = Pc.Now % host::UnitsPerSecond;
    uint64_t clocks = seconds * PcTimerHz + rest * PcTimerHz / host::UnitsPerSecond;
    Pc.Spend(Pc.Cost.TimerRead);
    return uint32_t(clocks);
}

void PcWriteConsole(const char *text)
{
    for (; *text != 0; text++) {
        if (Pc.ConsoleLength < host::ConsoleBytes)
            Pc.Console[Pc.ConsoleLength++] = *text;
        Pc.Spend(Pc.Cost.ConsoleChar);
    }
}

void PcExit(uint8_t code)
{
    host::Exit(code);
}
