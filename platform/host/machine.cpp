#include "machine.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../driver/intro.h"
#include "pc_keys.h"
#include "show_state.h"

namespace host {

Machine Pc;

// Where the machine leaves the show, at PcExit or when a front says stop. Only trivially
// destructible frames lie between RunShow and the jump (the show, the seam, Spend): every
// front callback has returned before it.
static std::jmp_buf ShowExit;
static bool Running;
static uint8_t ExitCode;

enum JumpReason { Started = 0, Exited = 1, Stopped = 2 };

// Leave the show for RunShow, which must be under way; complaint is the line said if it is not.
[[noreturn]] static void JumpOut(JumpReason reason, const char *complaint)
{
    if (!Running) {
        std::fputs(complaint, stderr);
        std::abort();
    }
    std::longjmp(ShowExit, reason);
}

// A front said stop.
[[noreturn]] static void LeaveShow()
{
    JumpOut(Stopped, "host: a front ended a run outside RunShow\n");
}

void Machine::FramesDue()
{
    while (NextFrameAt <= Now) {
        uint32_t number = NextFrame++;
        NextFrameAt = FrameStart(NextFrame);
        if (Attached != nullptr && !Attached->Frame(number, VideoRam))
            LeaveShow();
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

uint16_t Machine::RemoveKey()
{
    uint16_t key = Keys[0];
    std::memmove(Keys, Keys + 1, sizeof Keys[0] * size_t(KeyCount - 1));
    KeyCount--;
    return key;
}

void Machine::SwitchMode(uint8_t mode)
{
    // Mode 13h (bit 7 clear) leaves the whole window at 0; so does the text mode's clear.
    std::memset(VideoRam, 0, sizeof VideoRam);
    Mode = mode;
    if (Attached != nullptr && !Attached->VideoMode(mode))
        LeaveShow();
}

bool PressKey(uint16_t keystroke)
{
    return Pc.Type(keystroke);
}

void PressCtrlBreak()
{
    Pc.CtrlBreak();
}

bool BreakArmed()
{
    return Pc.BreakFlag != nullptr;
}

void Press(const KeyAction &action)
{
    if (action.Effect == KeyEffect::Keystroke)
        PressKey(action.Keystroke);
    else if (action.Effect == KeyEffect::CtrlBreak)
        PressCtrlBreak();
}

void Reset(const Costs &costs)
{
    Pc = Machine{};
    Pc.Cost = costs;
}

// Byte by byte and unchecked: a sanitizer's guard zones between the show's variables lie in the
// section too, and belong to it as much as the variables do.
__attribute__((no_sanitize_address)) void LoadProgram()
{
    ShowStateRange state = ShowState();
    for (volatile char *byte = state.Begin; byte < state.End; byte++)
        *byte = 0;
}

Outcome RunShow(Front &front)
{
    Pc.Attached = &front;
    LoadProgram();
    Outcome outcome;
    Running = true;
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
    Running = false;
    outcome.LastFrame = Pc.NextFrame == 0 ? 0 : Pc.NextFrame - 1;
    outcome.Console.assign(Pc.Console, Pc.ConsoleLength);
    Pc.Attached = nullptr;
    return outcome;
}

[[noreturn]] void Exit(uint8_t code)
{
    ExitCode = code;
    JumpOut(Exited, "host: the show ended outside RunShow\n");
}

} // namespace host
