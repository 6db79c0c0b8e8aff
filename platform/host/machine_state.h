// The virtual VGA PC's state and clock: what the inline PC services (pc_inline.h) touch.
//
// Only <stdint.h>, so that the show's freestanding compile can include it through pc.h.
// One machine exists, as one PC does: the seam functions of pc/pc.h act on host::Pc.
#ifndef PLATFORM_HOST_MACHINE_STATE_H
#define PLATFORM_HOST_MACHINE_STATE_H

#include <stdint.h>

#include "../../pc/pc_facts.h"

namespace host {

// Virtual time, in units of 1/1,007,000,000 s: one fortieth of a period of the VGA's dot clock,
// so that both a microsecond and a frame are whole numbers of units.
using Time = uint64_t;
constexpr Time UnitsPerDot = 40;
constexpr Time UnitsPerSecond = DotClockHz * UnitsPerDot;
constexpr Time UnitsPerMicrosecond = UnitsPerSecond / 1'000'000;
static_assert(UnitsPerMicrosecond * 1'000'000 == UnitsPerSecond);
// A frame: every dot of every scan line of mode 13h, FrameRateDenominator/FrameRateNumerator s.
constexpr Time FrameUnits = Time(DotsPerLine) * LinesPerFrame * UnitsPerDot;
static_assert(FrameUnits * FrameRateNumerator == UnitsPerSecond * FrameRateDenominator);
// The retrace bit is 1 for the vertical sync at the start of each frame.
constexpr Time RetraceUnits = Time(RetraceLines) * DotsPerLine * UnitsPerDot;

constexpr Time Microseconds(uint64_t us) { return us * UnitsPerMicrosecond; }

// The start time of frame n.
constexpr Time FrameStart(uint64_t n) { return n * FrameUnits; }

// What each PC service costs in virtual time. A window load or store stands for the work of a
// 386 pixel routine around it: at 4 us each the 232,800 stores of the interference pattern take
// about 0.93 s, as on a 386 of its day, and a starfield step (at most 620 accesses) about 2.5 ms.
//
// Where the PC service itself is the work (the mode switch, the clear's word stores), the cost
// is what INTRO.COM measures in DOSBox at its shipped cycles (platform/dos/dosbox.conf). The
// text writer's string work between its stores is CPU time no service sees, so the title
// draws faster here than in DOSBox (bench/dos-figures.sh prints DOSBox's phase times, and
// dosbox.conf says what they are at its cycles); frame 35 is the finished title on both.
// At which frame each phase of the show falls with these costs: tests/support/schedule.h.
struct Costs {
    Time VideoLoad = Microseconds(4);
    Time VideoStore = Microseconds(4);
    Time VideoStoreWord = 1'661;           // 1.65 us, a clear loop's word store: a clear takes 53 ms
    Time ReadInputStatus = Microseconds(1);
    Time KeyboardCall = Microseconds(5);   // INT 16h AH=00h/01h
    Time TimerRead = Microseconds(5);
    Time SetVideoMode = Microseconds(500);  // the BIOS switching the mode and clearing the memory
    Time ConsoleChar = Microseconds(10);
    Time BreakVector = Microseconds(10);    // getting or setting the INT 1Bh vector
};

enum { KeyBufferSize = 15, ConsoleBytes = 4000 };
constexpr uint16_t BreakKeystroke = 0x0000; // what the BIOS stores for a Ctrl-Break

class Front;

struct Machine {
    Costs Cost;
    Time Now = 0;
    uint32_t NextFrame = 0;     // the number of the next frame to hand to the front
    Time NextFrameAt = 0;       // FrameStart(NextFrame)
    uint8_t VideoRam[WindowBytes] = {};
    uint8_t Mode = ModeText;    // a PC starts in 80 x 25 text

    uint16_t Keys[KeyBufferSize] = {}; // the BIOS keyboard buffer, oldest first
    int KeyCount = 0;
    volatile bool *BreakFlag = nullptr; // where an armed Ctrl-Break notification writes

    char Console[ConsoleBytes] = {};    // the console's text, as written; the rest is dropped
    uint16_t ConsoleLength = 0;

    Front *Attached = nullptr; // the front told of every frame and mode switch

    // Let time pass: every frame that starts by the new time is handed to the front.
    void Spend(Time cost)
    {
        Now += cost;
        if (Now >= NextFrameAt)
            FramesDue();
    }
    // The retrace bit: 1 for the first RetraceUnits of every frame. Now lies in the frame before
    // NextFrame, or at NextFrame's start while that frame waits to be handed over (at power on).
    bool InRetrace() const
    {
        return Now + FrameUnits - NextFrameAt < RetraceUnits || Now == NextFrameAt;
    }
    // Set the clock to now as if the PC had run there with no front: every frame that has begun
    // by then counts as handed over. For tests that start a procedure at a chosen moment.
    void SetClock(Time now)
    {
        Now = now;
        NextFrame = uint32_t(now / FrameUnits) + 1;
        NextFrameAt = FrameStart(NextFrame);
    }

    // The BIOS keyboard: a keystroke typed; false when the 15-entry buffer is full (dropped).
    bool Type(uint16_t keystroke);
    // Ctrl-Break as the PC BIOS does it: empty the buffer, store 0000h, raise INT 1Bh.
    void CtrlBreak();
    // INT 16h AH=00h's dequeue: remove and return the oldest keystroke; the buffer is not empty.
    uint16_t RemoveKey();
    // A video mode switch as the BIOS does it, the front told; the switch costs no time here.
    void SwitchMode(uint8_t mode);

  private:
    // Hand every frame that has started to the front; leave the show if it says stop.
    void FramesDue();
};

extern Machine Pc;

} // namespace host

#endif
