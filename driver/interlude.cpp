#include "intro.h"

#include "../display/display.h"
#include "../effects/interference.h"
#include "../effects/starfield.h"
#include "lines.h"

static const TextLine ClosingLines[] = {
    {"vau! vote us! three good reasons", 10},
    {" we have t shirts", 20},
    {" jx of wq is possibly our distro", 30},
    {" we do not have car", 40},
};

void RunInterlude()
{
    ClearScreen();
    RunInterference();
    ClearScreen();
    WriteLines(ClosingLines, sizeof ClosingLines / sizeof ClosingLines[0]);
    RunStarfield();
}
