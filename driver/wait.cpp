#include "intro.h"

#include "../pc/pc.h"

void WaitMilliseconds(uint16_t ms)
{
    // ms * 1,193,182 / 1000 timer clocks, kept within 32 bits.
    uint32_t clocks = uint32_t(ms) * (PcTimerHz / 1000) + uint32_t(ms) * (PcTimerHz % 1000) / 1000;
    uint32_t start = PcTimerClocks();
    while (PcTimerClocks() - start < clocks) {
    }
}
