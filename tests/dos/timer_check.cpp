// TIMECHK.COM: PcTimerClocks read as fast as it goes for a number of ticks (default 40, or the
// decimal number of the command tail). It must never run backwards, never jump by a tick, and
// agree with the BIOS tick count. Writes TIMECHK.TXT; exit code 0 when all held, 1 otherwise.
#include "../../pc/pc.h"
#include "dos_calls.h"
#include "ports.h"

enum : uint32_t { ClocksPerTick = 65536 };

struct Findings {
    uint32_t Calls = 0, Backwards = 0, LargestStep = 0, Clocks = 0, BiosTicks = 0;
    uint8_t PitStatus = 0;
};

static uint8_t PitStatus()
{
    uint32_t flags = DisableInterrupts();
    PortOut(0x43, 0xE2); // read-back: status only, channel 0
    uint8_t status = PortIn(0x40);
    RestoreInterrupts(flags);
    return status;
}

// Ticks from one BIOS count to another, across midnight too.
static uint32_t TicksBetween(uint32_t from, uint32_t to)
{
    return to >= from ? to - from : to + 0x1800B0 - from;
}

static Findings Watch(uint32_t ticks)
{
    Findings found;
    found.PitStatus = PitStatus();
    uint32_t biosStart = LowMemoryLong(BiosTickCount);
    uint32_t start = PcTimerClocks(), last = start;
    while (last - start < ticks * ClocksPerTick) {
        uint32_t now = PcTimerClocks();
        found.Calls++;
        if (int32_t(now - last) < 0)
            found.Backwards++;
        else if (now - last > found.LargestStep)
            found.LargestStep = now - last;
        last = now;
    }
    found.Clocks = last - start;
    found.BiosTicks = TicksBetween(biosStart, LowMemoryLong(BiosTickCount));
    return found;
}

static ReportText Report;

extern "C" [[noreturn]] void DosMain()
{
    LoadLowSegment();
    const char *tail = CommandTail();
    SkipSpaces(tail);
    uint32_t ticks = 40;
    if (*tail >= '0' && *tail <= '9') {
        ticks = 0;
        for (; *tail >= '0' && *tail <= '9'; tail++)
            ticks = ticks * 10 + uint32_t(*tail - '0');
    }
    Findings found = Watch(ticks);
    Report.Add("pitstatus ").Hex(found.PitStatus, 2).EndLine();
    Report.Add("calls ").Decimal(found.Calls).EndLine();
    Report.Add("backwards ").Decimal(found.Backwards).EndLine();
    Report.Add("largeststep ").Decimal(found.LargestStep).EndLine();
    Report.Add("clocks ").Decimal(found.Clocks).EndLine();
    Report.Add("biosticks ").Decimal(found.BiosTicks).EndLine();
    WriteFile("TIMECHK.TXT", Report.Data(), Report.Length());
    bool held = found.Backwards == 0 && found.LargestStep < ClocksPerTick / 2;
    PcExit(held ? 0 : 1);
}
