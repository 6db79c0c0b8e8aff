// COUNT.COM: how many instructions the show's hot work takes on this processor, counted one by
// one with the trap flag (count_step.S): the seven title lines, the starfield's steps after the
// closing lines, and the twelve paintings of the interference pattern. The same sources and
// flags as in INTRO.COM, so the same instructions run. Writes COUNT.TXT:
//   title <instructions>            the seven WriteLine calls of WriteTitle
//   step <first> <largest>          a StepStars, over 20 steps, less the retrace wait's polls
//   interference <instructions>     RunInterference
// A retrace wait's poll is its IN from port 3DAh, its TEST and its branch: 3 instructions each.
#include "../../display/display.h"
#include "../../driver/intro.h"
#include "../../effects/interference.h"
#include "../../effects/starfield.h"
#include "../../text/writer.h"
#include "dos_calls.h"

extern "C" {
extern uint32_t InstructionCount, StatusPolls;
uint32_t CountInstructions(void (*function)());
void CountTrap();
}

enum { StepsCounted = 20, InstructionsPerPoll = 3 };

static StarLayer Layers[LayerCount];
static ReportText Report;

static void Nothing() {}

// The instructions of function's run, less those of an empty function's.
static uint32_t Count(void (*function)())
{
    static uint32_t empty = CountInstructions(Nothing);
    return CountInstructions(function) - empty;
}

static void CountSteps()
{
    uint32_t first = 0, largest = 0;
    for (int i = 0; i < StepsCounted; i++) {
        uint32_t n = Count([] { StepStars(Layers); });
        n -= InstructionsPerPoll * StatusPolls;
        first = i == 0 ? n : first;
        largest = n > largest ? n : largest;
    }
    Report.Add("step ").Decimal(first).Add(' ').Decimal(largest).EndLine();
}

extern "C" [[noreturn]] void DosMain()
{
    FarPointer oldTrap = GetVector(0x01);
    SetVector(0x01, CountTrap);
    SetVideoMode(ModeGraphics);
    PenX = LineStartX;
    Report.Add("title ").Decimal(Count(WriteTitle)).EndLine();
    ClearScreen();
    WriteClosingLines();
    PlaceStars(Layers);
    CountSteps();
    ClearScreen();
    Report.Add("interference ").Decimal(Count(RunInterference)).EndLine();
    SetVideoMode(ModeText);
    SetVector(0x01, oldTrap);
    WriteFile("COUNT.TXT", Report.Data(), Report.Length());
    PcExit(0);
}
