// The host's A000h window: the virtual PC's VideoRam, each access costing virtual time.
#ifndef PLATFORM_HOST_PC_INLINE_H
#define PLATFORM_HOST_PC_INLINE_H

#include <stdint.h>

uint8_t HostLoadVideo(uint16_t offset);
void HostStoreVideo(uint16_t offset, uint8_t value);
void HostStoreVideoWord(uint16_t offset, uint16_t value);
uint8_t HostReadInputStatus(void);

static inline uint8_t PcLoadVideo(uint16_t offset) { return HostLoadVideo(offset); }
static inline void PcStoreVideo(uint16_t offset, uint8_t value) { HostStoreVideo(offset, value); }
static inline void PcStoreVideoWord(uint16_t offset, uint16_t value)
{
    HostStoreVideoWord(offset, value);
}

static inline uint8_t PcReadInputStatus(void) { return HostReadInputStatus(); }

#endif
