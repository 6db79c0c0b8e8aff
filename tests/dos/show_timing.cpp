// SHOWTIME.COM: how long the show's phases take on this PC (or at this DOSBox setting): the
// switch to mode 13h, the seven title lines, a ClearScreen and the interference pattern, each
// timed with PcTimerClocks, and the rate of the vertical retrace. Writes SHOWTIME.TXT, one line
// per phase in PIT clocks (1,193,182 a second), then "retraces <count> <clocks>". The same sources and flags as in INTRO.COM, so the same instructions run.
#include "../../display/display.h"
#include "../../effects/interference.h"
#include "../../text/writer.h"
#include "dos_calls.h"

// The title screen's lines as the show writes them.
static void WriteTitle()
{
    static const struct {
        const char *Text;
        uint8_t Row;
    } lines[] = {
        {"gl0x productions proudly present", 5},
        {"another megamighty production by drelk ja zintrap", 15},
        {"zambrelloquintex intro", 30},
        {"coding       drelk and zintrap", 45},
        {"graphics     drelk and zintrap", 60},
        {"muzak        drelk and zintrap", 75},
        {"Watch this following routine", 100},
    };
    PenX = LineStartX;
    for (const auto &line : lines)
        WriteLine(ShortString::From(line.Text), line.Row);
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
    Time("title", WriteTitle);
    Time("clear", ClearScreen);
    Time("interference", RunInterference);
    CountRetraces();
    SetVideoMode(ModeText);
    WriteFile("SHOWTIME.TXT", Report.Data(), Report.Length());
    PcExit(0);
}
