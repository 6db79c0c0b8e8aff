// REPORT.TXT of PROBE.COM, read back.
#ifndef TESTS_DOS_PROBE_REPORT_H
#define TESTS_DOS_PROBE_REPORT_H

#include <stdint.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct PhaseTicks {
    int First = 0, Last = 0; // the ticks of the run at which the phase was first and last seen
    int Count() const { return Last - First + 1; }
};

// The screen as the BIOS has it: its video mode, the cursor, the text.
struct ScreenState {
    int Mode = -1;
    int CursorRow = -1, CursorColumn = -1;
    std::map<int, std::string> Text; // the text screen's rows that are not blank, right-trimmed
};

// What PROBE.COM saw of an interrupt vector at the ticks of the run.
struct VectorTicks {
    int Hooked = -1;        // ticks at which it held another vector than before the run
    int UnhookedShown = -1; // ticks that showed mode 13h while it held the one from before
};

struct ProbeReport {
    std::vector<std::string> Queued; // "ok" or "full" for each keystroke queued before the run
    int FreeParagraphs = -1;         // with the F option: the largest free block before the run
    int StackBytes = -1;             // and how deep the program's stack went in it
    int RunError = -1;               // DOS's error for the run, 0 when it ran
    int ExitCode = -1, Termination = -1; // INT 21h AH=4Dh: AL and AH
    ScreenState Before, After;       // the screen before and after the run
    std::vector<uint16_t> Keys;      // the BIOS keyboard buffer afterwards, oldest first
    bool BreakVectorKept = false;    // INT 1Bh holds the vector it held before the run
    bool CtrlCVectorKept = false;    // and INT 23h
    std::map<std::string, VectorTicks> Hooks; // "1b" and "23"
    int Ticks = -1;                  // timer ticks the run lasted
    std::map<std::string, PhaseTicks> Phases; // the phases seen: text, title, pause...
    std::vector<std::pair<int, std::string>> Breaks; // tick and phase of each Ctrl-Break made
    int Midnights = -1;
    int WrapTick = -1; // the last tick at which the tick count's low word came to 0; 0: none
    std::vector<std::array<int, 3>> Palette; // the DAC after mode 13h, when asked for
};

// The report in text, or nothing when a line does not read as the probe writes it.
std::optional<ProbeReport> ParseProbeReport(const std::string &text);

#endif
