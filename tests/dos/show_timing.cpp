// SHOWTIME.COM: how long the show's phases take on this PC (or at this DOSBox setting): the
// switch to mode 13h, the seven title lines, a ClearScreen and the interference pattern, each
// timed with PcTimerClocks, and the rate of the vertical retrace. Writes SHOWTIME.TXT, one line
// per phase in PIT clocks (1,193,182 a second), then "retraces <count> <clocks>". The same
// sources and flags as in INTRO.COM, so the same instructions run.
#include "../../display/display.h"
#include "../../driver/intro.h"
#include "../../effects/interference.h"
#include "../../text/writer.h"
#include "dos_calls.h"

// The title screen, from start-up's pen position.
static void WriteTitleFromStart()
{
    PenX = LineStartX;
    WriteTitle();
}

static ReportText Report;

// How many retraces WaitRetrace sees in a second, and the clocks they took exactly.
static void CountRetraces()
{
    WaitRetrace();
    uint32_t start = PcTimerClocks(), clocks = 0, retraces = 0;
    while (clocks < PcTimerHz) {
        WaitRetrace();
        retraces++;
        clocks = PcTimerClocks() - start;
    }
    Report.Add("retraces ").Decimal(retraces).Add(' ').Decimal(clocks).EndLine();
}

static void Time(const char *name, void (*phase)())
{
    uint32_t start = PcTimerClocks();
    phase();
    Report.Add(name).Add(' ').Decimal(PcTimerClocks() - start).EndLine();
}

extern "C" [[noreturn]] void DosMain()
{
    Time("mode13h", [] { SetVideoMode(ModeGraphics); });
    Time("title", WriteTitleFromStart);
    Time("clear", ClearScreen);
    Time("interference", RunInterference);
    CountRetraces();
    SetVideoMode(ModeText);
    WriteFile("SHOWTIME.TXT", Report.Data(), Report.Length());
    PcExit(0);
}
