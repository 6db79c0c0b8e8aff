// I/O ports and the low memory of the real PC, for the DOS platform and its test programs.
#ifndef PLATFORM_DOS_PORTS_H
#define PLATFORM_DOS_PORTS_H

#include <stdint.h>

// Read an 8-bit I/O port afresh.
static inline uint8_t PortIn(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

// Write an 8-bit I/O port.
static inline void PortOut(uint16_t port, uint8_t value)
{
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// GS := 0, the segment of the interrupt vectors and the BIOS data area, for the accesses below.
// Whoever uses them loads it first, after any BIOS or DOS call (PcTimerClocks at every call).
static inline void LoadLowSegment(void)
{
    asm volatile("pushw $0\n\tpopw %%gs" : : : "memory");
}

typedef volatile uint8_t __attribute__((address_space(256))) LowByte;
typedef volatile uint16_t __attribute__((address_space(256))) LowWord;
typedef volatile uint32_t __attribute__((address_space(256))) LowLong;

// The byte, word or doubleword at this offset of segment 0.
static inline LowByte &LowMemoryByte(uint16_t offset) { return *(LowByte *)(uint32_t)offset; }
static inline LowWord &LowMemoryWord(uint16_t offset) { return *(LowWord *)(uint32_t)offset; }
static inline LowLong &LowMemoryLong(uint16_t offset) { return *(LowLong *)(uint32_t)offset; }

enum : uint16_t {
    BiosTickCount = 0x046C, // 0040:006Ch, 32 bits: timer ticks since midnight
    BiosMidnight = 0x0470,  // 0040:0070h: nonzero once the tick count has passed midnight
};

// The flags register saved and interrupts disabled; give it back to RestoreInterrupts.
static inline uint32_t DisableInterrupts()
{
    uint32_t flags;
    asm volatile("pushfl\n\tcli\n\tpopl %0" : "=r"(flags) : : "memory");
    return flags;
}

// Interrupts enabled again if they were before DisableInterrupts.
static inline void RestoreInterrupts(uint32_t flags)
{
    asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

#endif
