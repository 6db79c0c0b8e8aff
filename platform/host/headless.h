// The virtual PC without a window: the show run as fast as the CPU goes, scripted by frame.
#ifndef PLATFORM_HOST_HEADLESS_H
#define PLATFORM_HOST_HEADLESS_H

#include <stdint.h>

#include <functional>
#include <vector>

#include "machine.h"

namespace host {

constexpr uint16_t SpaceKeystroke = 0x3920; // scan code 39h, ASCII 20h

struct Script {
    std::vector<uint32_t> KeyFrames;   // a space is typed at the start of each of these frames
    std::vector<uint32_t> BreakFrames; // a Ctrl-Break at the start of each of these frames
    uint32_t UntilFrame = 0;           // stop once this frame has been handed over
};

// Power on and run the show from program start under the script. Each frame, after the
// script's keystrokes and breaks for it, goes to every watcher in turn, and so does each mode
// switch; the run ends when the show does, at UntilFrame, or when a watcher says stop.
Outcome RunHeadless(const Script &script, const std::vector<Front *> &watchers = {},
                    const Costs &costs = Costs{});

// A front made of one function of the frame: for tests and small tools.
class FrameFunction final : public Front {
  public:
    using Function = std::function<bool(uint32_t number, const uint8_t *picture)>;
    explicit FrameFunction(Function function) : Call(std::move(function)) {}
    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        return Call(number, picture);
    }

  private:
    Function Call;
};

} // namespace host

#endif
