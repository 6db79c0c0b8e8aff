// SHOWTIME.COM: how long the show's phases take on this PC (or at this DOSBox setting), one after
// the other as INTRO.COM runs them: the switch to mode 13h, the seven title lines, the pause, a
// ClearScreen, the interference pattern, the second clear, the closing lines and the starfield's
// placing and first step (which ends at a retrace, as every step does). Each is timed with
// PcTimerClocks. Then the rate of the vertical retrace, and the title once more after a switch,
// followed by a WaitRetrace: how long from the switch's end to the first retrace after the title.
// Writes SHOWTIME.TXT, one line per phase in PIT clocks (1,193,182 a second), then
// "retraces <count> <clocks>" and "titleretrace <clocks>". The same sources and flags as in
// INTRO.COM, so the same instructions run.
#include "../../display/display.h"
#include "../../driver/intro.h"
#include "../../effects/interference.h"
#include "../../effects/starfield.h"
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

// The title after a fresh switch to mode 13h, and the first retrace after it.
static void TimeTitleToRetrace()
{
    SetVideoMode(ModeGraphics);
    uint32_t start = PcTimerClocks();
    WriteTitleFromStart();
    WaitRetrace();
    Report.Add("titleretrace ").Decimal(PcTimerClocks() - start).EndLine();
}

extern "C" [[noreturn]] void DosMain()
{
    Time("mode13h", [] { SetVideoMode(ModeGraphics); });
    Time("title", WriteTitleFromStart);
    Time("pause", [] { WaitMilliseconds(1000); });
    Time("clear", ClearScreen);
    Time("interference", RunInterference);
    Time("clear2", ClearScreen);
    Time("closing", WriteClosingLines);
    Time("firststep", [] {
        StarLayer layers[LayerCount];
        PlaceStars(layers);
        StepStars(layers);
    });
    CountRetraces();
    TimeTitleToRetrace();
    SetVideoMode(ModeText);
    WriteFile("SHOWTIME.TXT", Report.Data(), Report.Length());
    PcExit(0);
}
