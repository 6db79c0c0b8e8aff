// PROBE.COM's INT 8 hook: the phases of the show, timed Ctrl-Breaks, midnight, the tick count's
// wraps and the vectors that the program hooks.
#include "probe_state.h"

#include "pc_inline.h"
#include "ports.h"

ProbeRun Run;
uint16_t OldTickVector[2];

const char *const PhaseNames[PhaseCount] = {"text",  "graphics",     "title",
                                            "pause", "interference", "closing"};

// The pixel at (x, y) of the mode 13h window.
static uint8_t Pixel(int x, int y)
{
    return PcLoadVideo(uint16_t(x + 320 * y));
}

// The latest phase on the screen, each told by a pixel: the title's first ("G" at row 5, colour
// 71) and last (the "E" of "routine", row 5 of the glyph, colour 75 at (174, 104)), the strip's
// top left (colour 18 in every frame), the closing text's first ("V" at row 10, colour 71).
static Phase SamplePhase()
{
    if (LowMemoryByte(0x449) != 0x13)
        return PhaseText;
    if (Pixel(10, 10) == 71)
        return PhaseClosing;
    if (Pixel(112, 0) == 18)
        return PhaseInterference;
    if (Pixel(174, 104) == 75)
        return PhasePause;
    if (Pixel(10, 5) == 71)
        return PhaseTitle;
    return PhaseGraphics;
}

// Ctrl-Break as the PC BIOS makes it: empty the buffer, set bit 7 of 0040:0071h, INT 1Bh,
// then store the 0000h keystroke.
static void MakeBreak()
{
    LowMemoryWord(0x41A) = LowMemoryWord(0x41C);
    LowMemoryByte(0x471) = uint8_t(LowMemoryByte(0x471) | 0x80);
    asm volatile("int $0x1B" : : : "memory");
    uint16_t tail = LowMemoryWord(0x41C);
    uint16_t next = uint16_t(tail + 2 == LowMemoryWord(0x482) ? LowMemoryWord(0x480) : tail + 2);
    if (next == LowMemoryWord(0x41A))
        return;
    LowMemoryWord(uint16_t(0x400 + tail)) = 0x0000;
    LowMemoryWord(0x41C) = next;
}

// DOSBox never passes midnight itself: wrap the count as a PC BIOS does, and say so at 0040:0070h.
static void PassMidnight()
{
    if (LowMemoryLong(BiosTickCount) < TicksPerDay)
        return;
    LowMemoryLong(BiosTickCount) = LowMemoryLong(BiosTickCount) - TicksPerDay;
    LowMemoryByte(BiosMidnight) = 1;
    Run.Midnights++;
}

void SetTickCountIn(uint32_t count, uint16_t ticks)
{
    uint32_t flags = DisableInterrupts();
    LowMemoryLong(BiosTickCount) = count - ticks;
    RestoreInterrupts(flags);
}

static void Watch(VectorWatch &watch, Phase phase)
{
    if (!(GetVector(watch.Vector) == watch.Before))
        watch.Hooked++;
    else if (phase != PhaseText)
        watch.UnhookedShown++;
}

static void Note(Phase phase, uint16_t tick)
{
    PhaseSpan &span = Run.Phases[phase];
    if (!span.Seen)
        span = {true, tick, tick};
    span.Last = tick;
}

void OnTick()
{
    if (!Run.Active)
        return;
    uint16_t tick = ++Run.Ticks;
    if (Run.Given.MidnightTick != 0)
        PassMidnight();
    if (LowMemoryWord(BiosTickCount) == 0) // a multiple of 65,536 ticks: about hourly
        Run.WrapTick = tick;
    Phase phase = SamplePhase();
    Note(phase, tick);
    for (VectorWatch &watch : Run.Watched)
        Watch(watch, phase);
    for (int i = 0; i < Run.Given.BreakCount; i++)
        if (Run.Given.BreakTicks[i] == tick && Run.BreaksMade < MaxBreaks) {
            MakeBreak();
            Run.Breaks[Run.BreaksMade++] = {tick, phase};
        }
}

uint16_t ParseDecimal(const char *&text)
{
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        value = uint16_t(value * 10 + (*text - '0'));
    return value;
}

void ParseName(const char *&text, char *name)
{
    int length = 0;
    for (; *text != 0 && *text != ' '; text++)
        if (length < 12)
            name[length++] = *text;
    name[length] = 0;
}
