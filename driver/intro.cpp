#include "intro.h"

#include "../display/display.h"
#include "../text/writer.h"
#include "lines.h"

volatile bool BreakPending;

static const TextLine TitleLines[] = {
    {"gl0x productions proudly present", 5},
    {"another megamighty production by drelk ja zintrap", 15},
    {"zambrelloquintex intro", 30},
    {"coding       drelk and zintrap", 45},
    {"graphics     drelk and zintrap", 60},
    {"muzak        drelk and zintrap", 75},
    {"Watch this following routine", 100},
};

// After a Ctrl-Break: drop every waiting keystroke and say "^C" on the fresh text screen.
static void ActOnBreak()
{
    BreakPending = false;
    while (PcKeyWaiting())
        PcReadKey();
    PcWriteConsole("^C\r\n");
}

void RunIntro()
{
    PcArmBreak(&BreakPending);
    PenX = LineStartX;
    SetVideoMode(ModeGraphics);
    WriteLines(TitleLines, sizeof TitleLines / sizeof TitleLines[0]);
    WaitMilliseconds(1000);
    RunInterlude();
    SetVideoMode(ModeText);
    uint8_t code = ExitNormal;
    if (BreakPending) {
        ActOnBreak();
        code = ExitBreak;
    }
    PcDisarmBreak();
    PcExit(code);
}
