// The virtual VGA PC that the host build runs the show on.
//
// A deterministic model of a PC of the show's day: a virtual clock, the 64 KiB A000h window,
// the VGA's frame timing and retrace bit, the BIOS keyboard buffer with its Ctrl-Break rule,
// the PC timer, a console and the exit code. Every PC service costs a fixed amount of virtual
// time, and frames start at fixed virtual times, so every run is the same frame for frame.
//
// A front watches a run: it is told each frame and each mode switch and answers whether the run
// goes on. Fronts return; when one says stop, or the show ends, the machine alone leaves the show.
// A front reaches the machine through the functions here alone: it presses keys, asks whether a
// break is armed, and runs the show.
#ifndef PLATFORM_HOST_MACHINE_H
#define PLATFORM_HOST_MACHINE_H

#include <stdint.h>

#include <string>

#include "machine_state.h"

struct KeyAction; // pc_keys.h

namespace host {

// Whoever watches the machine: the SDL window, a recorder, the headless script, a test.
class Front {
  public:
    virtual ~Front() = default;
    // The start of frame number's retrace, with the first 64,000 bytes of the window as they are
    // then. Keystrokes and breaks given here are in the buffer from that moment on. Returns
    // whether the run goes on; false ends it before the show takes another step.
    virtual bool Frame(uint32_t number, const uint8_t *picture) = 0;
    // A BIOS video mode switch has just happened. Returns whether the run goes on.
    virtual bool VideoMode(uint8_t mode)
    {
        (void)mode;
        return true;
    }
};

struct Outcome {
    bool Ended = false;     // the show ended through PcExit; false when a front ended the run
    uint8_t ExitCode = 0;   // valid when Ended
    uint32_t LastFrame = 0; // the last frame handed to the front
    std::string Console;    // everything written at the console
};

// Power on: time 0, window zero, text mode, empty keyboard, default costs or these.
void Reset(const Costs &costs = Costs{});

// Load the show: every program-wide variable of the show zero or empty, as a program loader
// clearing the BSS leaves it. The show's writable data lies in one section, zeroed whole.
void LoadProgram();

// Load the show and run it from program start, watched by front, until it ends or the front
// says stop. Frame 0 (time 0) is handed over before its first step. The machine goes on from
// where it is: Reset it first for a run from power on.
Outcome RunShow(Front &front);

// The keyboard as a front's user works it, from the moment of the call (within Frame: from that
// frame on). A keystroke (scan code << 8 | ASCII) into the BIOS buffer; false when the 15-entry
// buffer is full and the BIOS drops it.
bool PressKey(uint16_t keystroke);
// Ctrl-Break as the PC BIOS does it: the buffer emptied, 0000h stored, INT 1Bh raised, which sets
// the show's flag if it is armed.
void PressCtrlBreak();
// Whether the show has armed its Ctrl-Break notification (PcArmBreak, not yet disarmed).
bool BreakArmed();
// What pc_keys.h decided for a key press: a keystroke, a Ctrl-Break, or nothing.
void Press(const KeyAction &action);

// The show's end (PcExit): leaves the running RunShow, whose outcome is this exit code.
[[noreturn]] void Exit(uint8_t code);

} // namespace host

#endif
