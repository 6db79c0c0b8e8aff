// The hot PC services on the real PC: the A000h window, which FS holds from start-up on
// (start.S), and the VGA's status register.
#ifndef PLATFORM_DOS_PC_INLINE_H
#define PLATFORM_DOS_PC_INLINE_H

#include <stdint.h>

#include "ports.h"

// clang's address space 257 is FS: an access through such a pointer is one FS-relative move.
typedef volatile uint8_t __attribute__((address_space(257))) VideoByte;
typedef volatile uint16_t __attribute__((address_space(257))) VideoWord;

static inline uint8_t PcLoadVideo(uint16_t offset)
{
    return *(VideoByte *)(uint32_t)offset;
}

static inline void PcStoreVideo(uint16_t offset, uint8_t value)
{
    *(VideoByte *)(uint32_t)offset = value;
}

static inline void PcStoreVideoWord(uint16_t offset, uint16_t value)
{
    *(VideoWord *)(uint32_t)offset = value;
}

enum : uint16_t { InputStatus1 = 0x3DA }; // VGA Input Status #1 at its colour address

static inline uint8_t PcReadInputStatus(void)
{
    return PortIn(InputStatus1);
}

#endif
