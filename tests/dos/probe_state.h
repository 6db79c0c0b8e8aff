// PROBE.COM's options and what its INT 8 hook sees of a run.
#ifndef TESTS_DOS_PROBE_STATE_H
#define TESTS_DOS_PROBE_STATE_H

#include <stdint.h>

#include "dos_calls.h"

enum { MaxKeys = 16, MaxBreaks = 4 };

constexpr uint32_t TicksPerDay = 0x1800B0; // the BIOS tick count's midnight
constexpr uint32_t SevenOClock = 0x70000;  // 7 x 65,536 ticks: 7 h less 3 s

struct Options {
    uint16_t Keys[MaxKeys];
    int KeyCount = 0;
    uint16_t BreakTicks[MaxBreaks];
    int BreakCount = 0;
    uint16_t MidnightTick = 0; // 0: none
    uint16_t HourTick = 0;     // 0: none
    bool Palette = false;
    bool Spoil = false;        // INT 10h and 16h leave FS and GS changed during the run
    bool NoCombination = false; // INT 10h AX=1A00h answers as a BIOS without it, BL = 08h
    uint16_t FreeParagraphs = 0; // 0: the program gets all the memory there is
    bool AwaitKey = false;       // a keystroke typed by the test before anything else
    char Program[13] = "INTRO.COM";
};

// What the screen shows at a tick, the later phases first: each is told by one pixel of it.
enum Phase : uint8_t {
    PhaseText,         // not mode 13h
    PhaseGraphics,     // mode 13h, nothing else yet
    PhaseTitle,        // the title being written
    PhasePause,        // the title complete
    PhaseInterference, // the interference pattern
    PhaseClosing,      // the closing text, with the starfield
    PhaseCount
};
extern const char *const PhaseNames[PhaseCount];

// The ticks of the run at which a phase was on the screen: the first and the last.
struct PhaseSpan {
    bool Seen;
    uint16_t First, Last;
};

struct BreakMade {
    uint16_t Tick;
    Phase Seen;
};

// An interrupt vector watched at every tick of the run.
struct VectorWatch {
    uint8_t Vector;
    FarPointer Before;      // what it held before the run
    uint16_t Hooked;        // ticks at which it held another vector
    uint16_t UnhookedShown; // ticks that showed mode 13h while it held the one from before
};
enum { WatchedVectors = 2 }; // INT 1Bh (Ctrl-Break) and INT 23h (DOS's Ctrl-C)

struct ProbeRun {
    Options Given;
    volatile bool Active;  // the program runs: OnTick counts and samples
    uint16_t Ticks;        // ticks since it started
    PhaseSpan Phases[PhaseCount];
    BreakMade Breaks[MaxBreaks];
    int BreaksMade;
    uint16_t Midnights;    // times the hook wrapped the tick count
    uint16_t WrapTick;     // the last tick at which the count's low word became 0, or 0
    VectorWatch Watched[WatchedVectors];
};
extern ProbeRun Run;

// The BIOS's INT 8, called by TickHandler before OnTick.
extern "C" uint16_t OldTickVector[2];

// At every timer tick, after the BIOS's own INT 8 (TickHandler).
extern "C" void OnTick();

// Set the tick count so that it reaches this count ticks from now.
void SetTickCountIn(uint32_t count, uint16_t ticks);

// Parse a decimal number at *text, moving past it.
uint16_t ParseDecimal(const char *&text);
// Copy an 8.3 file name at *text into name (13 bytes), moving past it.
void ParseName(const char *&text, char *name);

#endif
