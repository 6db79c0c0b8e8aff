// The intro driver: the program's entry, the fixed script of screens and the Ctrl-Break rule.
#ifndef DRIVER_INTRO_H
#define DRIVER_INTRO_H

#include <stdint.h>

// Set by the Ctrl-Break notification, at any moment; read once, at the exit.
extern volatile bool BreakPending;

enum : uint8_t { ExitNormal = 0, ExitBreak = 255 };

// The whole run: title screen, pause, interlude, text mode, exit. Called once by the platform
// with every program-wide variable zero; ends the process with 0, or 255 after a Ctrl-Break.
[[noreturn]] void RunIntro();

// Write the seven lines of the title screen, one WriteLine each, with no pause between them.
// PenX is 10 on entry: RunIntro sets it once, before the first line, and WriteLine keeps it.
void WriteTitle();

// Return after ms milliseconds of the PC timer; 0 returns at once. Reads no keys.
void WaitMilliseconds(uint16_t ms);

// Clear the title, play the interference pattern, write the closing lines, run the starfield.
void RunInterlude();

// Write the four closing lines, one WriteLine each, with no pause between them.
void WriteClosingLines();

#endif
