// The virtual VGA PC that the host build runs the show on.
//
// A deterministic model of a PC of the show's day: a virtual clock, the 64 KiB A000h window,
// the VGA's frame timing and retrace bit, the BIOS keyboard buffer with its Ctrl-Break rule,
// the PC timer, a console and the exit code. Every PC service costs a fixed amount of virtual
// time, and frames start at fixed virtual times, so every run is the same frame for frame.
// One machine exists, as one PC does: the seam functions of platform/pc.h act on it.
#ifndef PLATFORM_HOST_MACHINE_H
#define PLATFORM_HOST_MACHINE_H

#include <stdint.h>

#include <string>

namespace host {

// Virtual time, in units of 1/1,007,000,000 s: one fortieth of a period of the VGA's
// 25.175 MHz dot clock, so that both a microsecond and a frame are whole numbers of units.
using Time = uint64_t;
constexpr Time UnitsPerSecond = 1'007'000'000;
constexpr Time UnitsPerMicrosecond = 1'007;
// Mode 13h scans 449 lines of 800 dots: 125875/1796 Hz, about 70.086 frames a second.
constexpr Time FrameUnits = 800 * 449 * 40;
// The retrace bit is 1 for the vertical sync at the start of each frame: two scan lines.
constexpr Time RetraceUnits = 2 * 800 * 40;

constexpr Time Microseconds(uint64_t us) { return us * UnitsPerMicrosecond; }

// The start time of frame n.
constexpr Time FrameStart(uint64_t n) { return n * FrameUnits; }

// What each PC service costs in virtual time. A window load or store stands for the work of a
// 386 pixel routine around it: at 4 us each the 232,800 stores of the interference pattern take
// about 0.93 s, as on a 386 of its day, and a starfield step (at most 620 accesses) about 2.5 ms.
//
// Where the PC service itself is the work (the mode switch, the clear's word stores), the cost
// is what INTRO.COM measures in DOSBox at its shipped cycles (platform/dos/dosbox.conf). The
// text writer's string work between its stores is CPU time no service sees: the title takes
// 15 ms to draw here and about 0.22 s in DOSBox; frame 35 is the finished title on both.
//
// With these defaults the show's phases fall on these frames (frame n starts at n / 70.086 s):
//   title complete        at 15.45 ms (frame 1.08): frame 2 is the first whole title
//   pause ends            at frame 71.17: frame 71 is the last title frame, 72 shows the clear
//   interference          from frame 74.87 to 140.13, 5.44 frames a painting; first seen in 75
//   first starfield step  drawn within frame 144, shown in frame 145; step n in frame 144 + n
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

enum { VideoRamBytes = 65536, VisiblePixels = 64000, KeyBufferSize = 15 };
constexpr uint16_t BreakKeystroke = 0x0000; // what the BIOS stores for a Ctrl-Break

// Whoever watches the machine: the SDL window, the headless runner, a test.
class Front {
  public:
    virtual ~Front() = default;
    // The start of frame number's retrace, with the first 64,000 bytes of the window as they
    // are then. Keystrokes and breaks given here are in the buffer from that moment on.
    virtual void Frame(uint32_t number, const uint8_t *picture) = 0;
    // A BIOS video mode switch has just happened.
    virtual void VideoMode(uint8_t mode) { (void)mode; }
};

struct Outcome {
    bool Ended = false;    // the show ended through PcExit; false when the front stopped it
    uint8_t ExitCode = 0;  // valid when Ended
    uint32_t LastFrame = 0; // the last frame handed to the front
    std::string Console;   // everything written at the console
};

struct Machine {
    Costs Cost;
    Time Now = 0;
    uint8_t VideoRam[VideoRamBytes] = {};
    uint8_t Mode = 0x03; // a PC starts in 80 x 25 text
    uint32_t NextFrame = 0;

    uint16_t Keys[KeyBufferSize] = {}; // oldest first
    int KeyCount = 0;
    volatile bool *BreakFlag = nullptr; // where an armed Ctrl-Break notification writes

    std::string Console;
    Front *Watcher = nullptr;

    // Let time pass: every frame that starts by the new time is handed to the front.
    void Spend(Time cost);
    bool InRetrace() const { return Now % FrameUnits < RetraceUnits; }

    // The BIOS keyboard: a keystroke typed; false when the 15-entry buffer is full (dropped).
    bool Type(uint16_t keystroke);
    // Ctrl-Break as the PC BIOS does it: empty the buffer, store 0000h, raise INT 1Bh.
    void CtrlBreak();
    uint16_t TakeKey();
};

extern Machine Pc;

// Power on: time 0, window zero, text mode, empty keyboard, default costs or these.
void Reset(const Costs &costs = Costs{});

// Load the show (its program-wide state zero) and run it from program start, watched by front,
// until it ends or the front calls Stop. Frame 0 (time 0) is handed over before its first step.
// The machine goes on from where it is: Reset it first for a run from power on.
Outcome RunShow(Front &front);

// From inside a Front callback: end the run now; RunShow returns with Ended false. The frames
// between are left by a jump, so the callback holds nothing that needs destroying when it calls.
[[noreturn]] void Stop();

} // namespace host

#endif
