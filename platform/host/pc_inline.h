// The hot PC services on the virtual PC: the A000h window and the VGA's status register, each
// access costing virtual time. Inline, as on the PC each is one instruction.
#ifndef PLATFORM_HOST_PC_INLINE_H
#define PLATFORM_HOST_PC_INLINE_H

#include <stdint.h>

#include "machine_state.h"

static inline uint8_t PcLoadVideo(uint16_t offset)
{
    uint8_t value = host::Pc.VideoRam[offset];
    host::Pc.Spend(host::Pc.Cost.VideoLoad);
    return value;
}

static inline void PcStoreVideo(uint16_t offset, uint8_t value)
{
    host::Pc.VideoRam[offset] = value;
    host::Pc.Spend(host::Pc.Cost.VideoStore);
}

static inline void PcStoreVideoWord(uint16_t offset, uint16_t value)
{
    // A word at FFFFh wraps its high byte to offset 0, as a 16-bit offset does in real mode.
    host::Pc.VideoRam[offset] = uint8_t(value);
    host::Pc.VideoRam[uint16_t(offset + 1)] = uint8_t(value >> 8);
    host::Pc.Spend(host::Pc.Cost.VideoStoreWord);
}

static inline uint8_t PcReadInputStatus(void)
{
    uint8_t status = host::Pc.InRetrace() ? PcRetraceBit : 0;
    host::Pc.Spend(host::Pc.Cost.ReadInputStatus);
    return status;
}

#endif
