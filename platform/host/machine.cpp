#include "machine.h"

#include <csetjmp>
#include <cstring>

#include "../../driver/intro.h"
#include "../../effects/random.h"
#include "../../text/writer.h"

namespace host {

Machine Pc;

// Where PcExit and Stop leave the show. Only trivially destructible frames lie between
// RunShow and them (the show, the seam, Spend, a front's callback), so a jump is sound.
static std::jmp_buf ShowExit;
static uint8_t ExitCode;

enum JumpReason { Started = 0, Exited = 1, Stopped = 2 };

void Machine::Spend(Time cost)
{
    Now += cost;
    while (FrameStart(NextFrame) <= Now) {
        uint32_t number = NextFrame++;
        if (Watcher != nullptr)
            Watcher->Frame(number, VideoRam);
    }
}

bool Machine::Type(uint16_t keystroke)
{
    if (KeyCount == KeyBufferSize)
        return false; // the PC BIOS beeps and drops it
    Keys[KeyCount++] = keystroke;
    return true;
}

void Machine::CtrlBreak()
{
    KeyCount = 0;
    Type(BreakKeystroke);
    if (BreakFlag != nullptr)
        *BreakFlag = true;
}

uint16_t Machine::TakeKey()
{
    uint16_t key = Keys[0];
    std::memmove(Keys, Keys + 1, sizeof Keys[0] * size_t(KeyCount - 1));
    KeyCount--;
    return key;
}

void Reset(const Costs &costs)
{
    Pc = Machine{};
    Pc.Cost = costs;
}

// What a program loader gives the show: every program-wide variable zero or empty, as DOS
// start-up code clearing the BSS does. Lists the state of every subsystem of the show.
static void LoadProgram()
{
    BreakPending = false;
    for (ShortString &row : GlyphRows)
        row = ShortString{};
    CurrentChar = ShortString{};
    PenX = 0;
    PenY = 0;
    RandomState = 0;
}

Outcome RunShow(Front &front)
{
    Pc.Watcher = &front;
    LoadProgram();
    Outcome outcome;
    switch (setjmp(ShowExit)) {
    case Started:
        Pc.Spend(0); // frame 0: program start
        RunIntro();
    case Exited:
        outcome.Ended = true;
        outcome.ExitCode = ExitCode;
        break;
    case Stopped:
        break;
    }
    outcome.LastFrame = Pc.NextFrame == 0 ? 0 : Pc.NextFrame - 1;
    outcome.Console = Pc.Console;
    Pc.Watcher = nullptr;
    return outcome;
}

void Stop()
{
    std::longjmp(ShowExit, Stopped);
}

[[noreturn]] void Exit(uint8_t code)
{
    ExitCode = code;
    std::longjmp(ShowExit, Exited);
}

} // namespace host
