// The PC services of platform/pc.h on the virtual PC.
#include "../pc.h"

#include <cstring>

#include "machine.h"

using host::Pc;

namespace host {
[[noreturn]] void Exit(uint8_t code);
}

void PcSetVideoMode(uint8_t mode)
{
    // Mode 13h (bit 7 clear) leaves the whole window at 0; so does the text mode's clear.
    std::memset(Pc.VideoRam, 0, sizeof Pc.VideoRam);
    Pc.Mode = mode;
    if (Pc.Watcher != nullptr)
        Pc.Watcher->VideoMode(mode);
    Pc.Spend(Pc.Cost.SetVideoMode);
}

uint8_t HostLoadVideo(uint16_t offset)
{
    uint8_t value = Pc.VideoRam[offset];
    Pc.Spend(Pc.Cost.VideoLoad);
    return value;
}

void HostStoreVideo(uint16_t offset, uint8_t value)
{
    Pc.VideoRam[offset] = value;
    Pc.Spend(Pc.Cost.VideoStore);
}

void HostStoreVideoWord(uint16_t offset, uint16_t value)
{
    // A word at FFFFh wraps its high byte to offset 0, as a 16-bit offset does in real mode.
    Pc.VideoRam[offset] = uint8_t(value);
    Pc.VideoRam[uint16_t(offset + 1)] = uint8_t(value >> 8);
    Pc.Spend(Pc.Cost.VideoStoreWord);
}

uint8_t HostReadInputStatus(void)
{
    uint8_t status = Pc.InRetrace() ? PcRetraceBit : 0;
    Pc.Spend(Pc.Cost.ReadInputStatus);
    return status;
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
    uint16_t key = Pc.TakeKey();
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
    // The PIT's input clock counted from power on; the host has no midnight.
    unsigned __int128 clocks = (unsigned __int128)Pc.Now * PcTimerHz / host::UnitsPerSecond;
    Pc.Spend(Pc.Cost.TimerRead);
    return uint32_t(clocks);
}

void PcWriteConsole(const char *text)
{
    for (; *text != 0; text++) {
        Pc.Console += *text;
        Pc.Spend(Pc.Cost.ConsoleChar);
    }
}

void PcExit(uint8_t code)
{
    host::Exit(code);
}
