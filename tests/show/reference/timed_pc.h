// The virtual PC as its documented cost model describes it, on the reference's own clock.
//
// Every access begins at the current time and lasts its cost (host::Costs). Frame n begins at
// FrameStart(n) and shows the 64,000 visible bytes with every store that began before then.
// A status read that begins in the first RetraceUnits of a frame sees the retrace bit. What
// the script types at frame n is in the keyboard buffer for every check beginning at
// FrameStart(n) or later.
#ifndef TESTS_SHOW_REFERENCE_TIMED_PC_H
#define TESTS_SHOW_REFERENCE_TIMED_PC_H

#include <stdint.h>

#include <array>
#include <vector>

#include "machine.h"

namespace reference {

using Picture = std::array<uint8_t, VisibleBytes>;

// The byte of (x, y) in the 64 KiB window: x + 320 y in 16 bits, nothing clipped.
inline uint16_t PixelByte(int x, int y)
{
    return uint16_t(x + 320 * y);
}

// What the show is doing, in the order in which it does it.
enum class Phase {
    Starting, Title, Pause, FirstClear, Interference, SecondClear, Closing, Starfield, Ending
};

// What the show was doing when a frame began. Step: the line being written (1..), the
// interference painting (1..12) or the starfield step (1..); Stores: the stores begun in it.
struct FrameNote {
    Phase Doing;
    uint32_t Step;
    uint32_t Stores;
};

struct Script {
    std::vector<uint32_t> KeyFrames;   // a keystroke at the start of each
    std::vector<uint32_t> BreakFrames; // a Ctrl-Break at the start of each
    uint32_t UntilFrame = 0;           // stop once this frame has begun
    bool KeepPictures = true;
};

struct Run {
    bool Ended = false;     // the show ended by itself, before UntilFrame
    uint8_t ExitCode = 0;
    uint32_t LastFrame = 0; // the last frame that began
    std::vector<FrameNote> Notes;  // by frame number
    std::vector<Picture> Pictures; // by frame number, when kept
};

class TimedPc {
  public:
    TimedPc(const Script &script, const host::Costs &costs, Run &run);

    // The stage of the show from now on; its store count starts at 0.
    void Begin(Phase doing, uint32_t step);

    void SetVideoMode(); // either mode: the BIOS leaves the whole window at 0
    void Store(uint16_t offset, uint8_t value);
    void StoreWord(uint16_t offset, uint16_t value);
    uint8_t Load(uint16_t offset);
    bool RetraceBit();
    uint32_t TimerClocks(); // the PC timer's 1,193,182 Hz count since power on
    bool KeyWaiting();
    void ReadKey();
    void ArmBreak();        // getting or setting the INT 1Bh vector
    void DisarmBreak();
    void ConsoleChar();
    bool BreakNoted() const { return BreakSeen; }

    struct Stopped {}; // thrown when UntilFrame begins

  private:
    void Pass(host::Time cost);
    void FrameBegins(uint32_t number);
    void Type(uint32_t count);

    const Script &Plan;
    host::Costs Cost;
    Run &Outcome;
    host::Time Now = 0;
    uint32_t NextFrame = 0;
    std::array<uint8_t, WindowBytes> Ram{};
    uint32_t Keys = 0;
    bool Armed = false;
    bool BreakSeen = false;
    FrameNote Current{Phase::Starting, 0, 0};
};

} // namespace reference

#endif
