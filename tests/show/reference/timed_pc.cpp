#include "timed_pc.h"

#include <algorithm>
#include <cstring>

namespace reference {

constexpr uint64_t TimerHz = 1193182; // the PC timer's input clock

TimedPc::TimedPc(const Script &script, const host::Costs &costs, Run &run)
    : script_(script), cost_(costs), run_(run)
{
    Pass(0); // frame 0 is program start
}

void TimedPc::Begin(Phase doing, uint32_t step)
{
    doing_ = {doing, step, 0};
}

void TimedPc::Pass(host::Time cost)
{
    now_ += cost;
    while (host::FrameStart(nextFrame_) <= now_)
        FrameBegins(nextFrame_++);
}

// The BIOS keyboard buffer holds 15 keystrokes; more are dropped.
void TimedPc::Type(uint32_t count)
{
    keys_ = std::min<uint32_t>(keys_ + count, host::KeyBufferSize);
}

void TimedPc::FrameBegins(uint32_t number)
{
    // A Ctrl-Break empties the buffer, stores its 0000h entry and raises the notification.
    if (std::count(script_.BreakFrames.begin(), script_.BreakFrames.end(), number) > 0) {
        keys_ = 0;
        Type(1);
        breakNoted_ = breakNoted_ || armed_;
    }
    Type(uint32_t(std::count(script_.KeyFrames.begin(), script_.KeyFrames.end(), number)));
    run_.LastFrame = number;
    run_.Notes.push_back(doing_);
    if (script_.KeepPictures) {
        run_.Pictures.emplace_back();
        std::memcpy(run_.Pictures.back().data(), ram_.data(), VisibleBytes);
    }
    if (number >= script_.UntilFrame)
        throw Stopped{};
}

void TimedPc::SetVideoMode()
{
    ram_.fill(0);
    Pass(cost_.SetVideoMode);
}

void TimedPc::Store(uint16_t offset, uint8_t value)
{
    ram_[offset] = value;
    doing_.Stores++;
    Pass(cost_.VideoStore);
}

void TimedPc::StoreWord(uint16_t offset, uint16_t value)
{
    ram_[offset] = uint8_t(value);
    ram_[uint16_t(offset + 1)] = uint8_t(value >> 8);
    doing_.Stores++;
    Pass(cost_.VideoStoreWord);
}

uint8_t TimedPc::Load(uint16_t offset)
{
    uint8_t value = ram_[offset];
    Pass(cost_.VideoLoad);
    return value;
}

bool TimedPc::RetraceBit()
{
    bool set = now_ % host::FrameUnits < host::RetraceUnits;
    Pass(cost_.ReadInputStatus);
    return set;
}

uint32_t TimedPc::TimerClocks()
{
    uint32_t clocks = uint32_t(now_ * TimerHz / host::UnitsPerSecond);
    Pass(cost_.TimerRead);
    return clocks;
}

bool TimedPc::KeyWaiting()
{
    bool waiting = keys_ > 0;
    Pass(cost_.KeyboardCall);
    return waiting;
}

void TimedPc::ReadKey()
{
    if (keys_ > 0)
        keys_--;
    Pass(cost_.KeyboardCall);
}

void TimedPc::ArmBreak()
{
    armed_ = true;
    Pass(cost_.BreakVector);
}

void TimedPc::DisarmBreak()
{
    armed_ = false;
    Pass(cost_.BreakVector);
}

void TimedPc::ConsoleChar()
{
    Pass(cost_.ConsoleChar);
}

} // namespace reference
