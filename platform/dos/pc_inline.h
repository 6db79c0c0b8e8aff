// The hot PC services on the real PC: the A000h window through FS, and the VGA's status register.
//
// FS is loaded with A000h after every BIOS call after which the show touches the window: the
// mode switch (PcSetVideoMode) and the key check (PcKeyWaiting), for a video BIOS or a TSR
// hooking INT 10h or 16h may leave FS changed. The other calls need none: before the switch to
// mode 13h the window is not used (PcArmBreak), and after the switch back to mode 03h only the
// console, the keyboard and DOS are (PcReadKey, PcWriteConsole, PcDisarmBreak, PcExit).
// GS (the BIOS data area) is loaded by PcTimerClocks itself, at every call (ports.h).
// Interrupts that the BIOS runs between the calls (IRQ 0, 1, INT 1Ch and whatever hooks them)
// must give back FS and GS as they found them, as they must every register that they change:
// nothing here can reload a segment register under an interrupt.
#ifndef PLATFORM_DOS_PC_INLINE_H
#define PLATFORM_DOS_PC_INLINE_H

#include <stdint.h>

#include "ports.h"

// clang's address space 257 is FS: an access through such a pointer is one FS-relative move.
typedef volatile uint8_t __attribute__((address_space(257))) VideoByte;
typedef volatile uint16_t __attribute__((address_space(257))) VideoWord;

// FS := A000h, the window's segment.
static inline void LoadVideoSegment(void)
{
    asm volatile("pushw $0xA000\n\tpopw %%fs" : : : "memory");
}

// The window is reached with 16-bit addressing (an offset in BX), so that the offset wraps at
// 65,536 as the seam says, without a zero extension for a 32-bit address before each access.
static inline uint8_t PcLoadVideo(uint16_t offset)
{
    uint8_t value;
    asm volatile("movb %%fs:(%%bx), %0" : "=q"(value) : "b"(offset));
    return value;
}

static inline void PcStoreVideo(uint16_t offset, uint8_t value)
{
    asm volatile("movb %1, %%fs:(%%bx)" : : "b"(offset), "qi"(value));
}

static inline void PcStoreVideoWord(uint16_t offset, uint16_t value)
{
    asm volatile("movw %1, %%fs:(%%bx)" : : "b"(offset), "ri"(value));
}

enum : uint16_t { InputStatus1 = 0x3DA }; // VGA Input Status #1 at its colour address

static inline uint8_t PcReadInputStatus(void)
{
    return PortIn(InputStatus1);
}

#endif
