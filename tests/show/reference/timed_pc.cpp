/*
 * Keeps a simulated PC's memory, keyboard and clock in step. An access takes effect at the current
 * time, then Pass moves the clock on by its cost and begins the frames now due. FrameBegins
 * applies the script's input and records the note and picture in the caller's Run. Reaching
 * UntilFrame throws Stopped out of whatever call was passing time.
 */
#include "timed_pc.h"

#include <algorithm>
#include <cstring>

namespace reference {

constexpr uint64_t TimerHz = 1193182; // the PC timer's input clock

TimedPc::TimedPc(const Script &script, const host::Costs &costs, Run &run)
    : Plan(script), Cost(costs), Outcome(run)
{
    Pass(0); // frame 0 is program start
}

void TimedPc::Begin(Phase doing, uint32_t step)
{
    Current = {doing, step, 0};
}

void TimedPc::Pass(host::Time cost)
{
    Now += cost;
    // A frame due exactly at the new time begins here, so a store starting at that instant misses
    // its picture. One long access may begin several frames.
    while (host::FrameStart(NextFrame) <= Now)
        FrameBegins(NextFrame++);
}

// The BIOS keyboard buffer holds 15 keystrokes; more are dropped.
void TimedPc::Type(uint32_t count)
{
    Keys = std::min<uint32_t>(Keys + count, host::KeyBufferSize);
}

void TimedPc::FrameBegins(uint32_t number)
{
    // A Ctrl-Break empties the buffer, stores its 0000h entry and raises the notification.
    if (std::count(Plan.BreakFrames.begin(), Plan.BreakFrames.end(), number) > 0) {
        // Emptying comes before this frame's keystrokes: a break and one key at the same frame
        // leave Keys at 2.
        Keys = 0;
        Type(1);
        BreakSeen = BreakSeen || Armed;
    }
    Type(uint32_t(std::count(Plan.KeyFrames.begin(), Plan.KeyFrames.end(), number)));
    Outcome.LastFrame = number;
    Outcome.Notes.push_back(Current);
    if (Plan.KeepPictures) {
        Outcome.Pictures.emplace_back();
        std::memcpy(Outcome.Pictures.back().data(), Ram.data(), VisibleBytes);
    }
    // Thrown after the note and picture are stored, so the last frame is kept; with UntilFrame 0
    // the constructor itself throws.
    if (number >= Plan.UntilFrame)
        throw Stopped{};
}

void TimedPc::SetVideoMode()
{
    Ram.fill(0);
    Pass(Cost.SetVideoMode);
}

void TimedPc::Store(uint16_t offset, uint8_t value)
{
    Ram[offset] = value;
    Current.Stores++;
    Pass(Cost.VideoStore);
}

void TimedPc::StoreWord(uint16_t offset, uint16_t value)
{
    Ram[offset] = uint8_t(value);
    Ram[uint16_t(offset + 1)] = uint8_t(value >> 8);
    Current.Stores++;
    Pass(Cost.VideoStoreWord);
}

uint8_t TimedPc::Load(uint16_t offset)
{
    uint8_t value = Ram[offset];
    Pass(Cost.VideoLoad);
    return value;
}

bool TimedPc::RetraceBit()
{
    // Sampled before the cost is added, so the answer belongs to the moment the read begins.
    bool set = Now % host::FrameUnits < host::RetraceUnits;
    Pass(Cost.ReadInputStatus);
    return set;
}

uint32_t TimedPc::TimerClocks()
{
    uint32_t clocks = uint32_t(Now * TimerHz / host::UnitsPerSecond);
    Pass(Cost.TimerRead);
    return clocks;
}

bool TimedPc::KeyWaiting()
{
    bool waiting = Keys > 0;
    Pass(Cost.KeyboardCall);
    return waiting;
}

void TimedPc::ReadKey()
{
    if (Keys > 0)
        Keys--;
    Pass(Cost.KeyboardCall);
}

void TimedPc::ArmBreak()
{
    Armed = true;
    Pass(Cost.BreakVector);
}

void TimedPc::DisarmBreak()
{
    Armed = false;
    Pass(Cost.BreakVector);
}

void TimedPc::ConsoleChar()
{
    Pass(Cost.ConsoleChar);
}

} // namespace reference
