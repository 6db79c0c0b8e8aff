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
    // Each frame as it starts, with the 64,000 visible bytes; may be empty.
    std::function<void(uint32_t number, const uint8_t *picture)> OnFrame;
};

// Power on and run the show from program start under the script.
Outcome RunHeadless(const Script &script, const Costs &costs = Costs{});

} // namespace host

#endif
