#include "intro.h"

#include "../display/display.h"
#include "../text/writer.h"

volatile bool BreakPending;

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
    WriteTitle();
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
