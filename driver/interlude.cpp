/*
 * Packs the closing lines at compile time and runs the show's middle part, clearing the screen
 * before each effect.
 */
#include "intro.h"

#include "../display/display.h"
#include "../effects/interference.h"
#include "../effects/starfield.h"
#include "lines.h"

static const uint8_t ClosingRows[] = {10, 20, 30, 40};
static constexpr auto ClosingTexts = PackLines("vau! vote us! three good reasons\0"
                                               " we have t shirts\0"
                                               " jx of wq is possibly our distro\0"
                                               " we do not have car");

void WriteClosingLines()
{
    WriteLines(ClosingRows, sizeof ClosingRows, ClosingTexts.Bytes);
}

void RunInterlude()
{
    ClearScreen();
    RunInterference();
    ClearScreen();
    // The text goes up first: the stars paint only on background pixels, so they pass behind it.
    WriteClosingLines();
    RunStarfield();
}
