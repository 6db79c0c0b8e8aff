// The PC timer: the BIOS tick count and the PIT channel 0 counter, as one count of PIT clocks.
//
// The BIOS programs PIT channel 0 to count 65,536 clocks per tick (IRQ 0, INT 8), and INT 8
// counts the ticks at 0040:006Ch from midnight: 1,573,040 (1800B0h) a day, then 0 again.
#include "../../pc/pc.h"

#include "ports.h"

enum : uint16_t { PitChannel0 = 0x40, PitControl = 0x43, PicCommand = 0x20 };
enum : uint8_t {
    ReadBackChannel0 = 0xC2, // 8254 read-back: latch channel 0's status and count
    StatusOut = 0x80,        // the status's OUT bit: the level of the channel's output
    StatusSquareWave = 0x06, // mode bits 2-1 both set: mode 3 (square wave)
    PicReadIrr = 0x0A,       // OCW3: the next read of port 20h gives the requested IRQs
    Irq0 = 0x01,
};
constexpr uint32_t TicksPerDay = 0x1800B0;

struct TimerSample {
    uint32_t Ticks;   // the BIOS tick count
    uint8_t Status;   // channel 0's mode and OUT
    uint16_t Count;   // channel 0's count, never 0
    bool TickPending; // IRQ 0 is raised but INT 8 has not run yet
};

// Latch and read everything at once, interrupts off so that the tick count cannot move (nor GS
// change between its load and its use). A count of 0 is read again: it is the moment of a
// reload (an emulator may show it at the end of the count instead of at its start), and a
// moment later the count tells which it was.
static TimerSample Sample()
{
    TimerSample s;
    do {
        uint32_t flags = DisableInterrupts();
        LoadLowSegment(); // whatever a BIOS call or a TSR left in GS
        s.Ticks = LowMemoryLong(BiosTickCount);
        PortOut(PitControl, ReadBackChannel0);
        s.Status = PortIn(PitChannel0);
        s.Count = PortIn(PitChannel0);
        s.Count = uint16_t(s.Count | PortIn(PitChannel0) << 8);
        PortOut(PicCommand, PicReadIrr);
        s.TickPending = (PortIn(PicCommand) & Irq0) != 0;
        RestoreInterrupts(flags);
    } while (s.Count == 0);
    return s;
}

// The clocks since the start of the current tick. In mode 2 the count runs down from 65,536
// once per tick; in mode 3 (square wave) twice, by twos, with OUT high the first time.
static uint16_t PhaseInTick(const TimerSample &s)
{
    uint16_t done = uint16_t(0 - s.Count);
    if ((s.Status & StatusSquareWave) != StatusSquareWave)
        return done;
    return uint16_t(done / 2 + ((s.Status & StatusOut) != 0 ? 0 : 0x8000));
}

static uint32_t LastTicks; // the tick count at the previous call
static uint32_t PastDays;  // ticks of every midnight passed since the first call
static uint32_t LastClocks;
static bool Started;

uint32_t PcTimerClocks(void)
{
    TimerSample s = Sample();
    uint16_t phase = PhaseInTick(s);
    // A tick that has begun but that INT 8 has not counted yet.
    if (s.TickPending && phase < 0x8000)
        s.Ticks++;
    if (s.Ticks < LastTicks) // midnight: the count went back to 0
        PastDays += TicksPerDay;
    LastTicks = s.Ticks;
    uint32_t clocks = (s.Ticks + PastDays) << 16 | phase;
    // Never backwards, whatever the timer hardware's timing at a tick's edge.
    if (Started && int32_t(clocks - LastClocks) < 0)
        clocks = LastClocks;
    Started = true;
    LastClocks = clocks;
    return clocks;
}
