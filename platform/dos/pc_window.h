// The A000h window on the real PC: FS holds segment A000h from start-up on (start.S).
#ifndef PLATFORM_DOS_PC_WINDOW_H
#define PLATFORM_DOS_PC_WINDOW_H

#include <stdint.h>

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

#endif
