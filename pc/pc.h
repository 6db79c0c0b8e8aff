// The PC services the show relies on: the one seam between the show and a machine.
//
// Every function here is named after what it is on an IBM PC with a VGA under DOS. Each
// platform folder (platform/dos/, platform/host/) defines them; the build picks the folder.
// Nothing above this header knows which machine it runs on.
#ifndef PLATFORM_PC_H
#define PLATFORM_PC_H

#include <stdint.h>

#include "pc_facts.h"

// C linkage: a platform may define a service in assembly under its plain name (platform/dos).
extern "C" {

// Video BIOS INT 10h AH=00h: set the video mode (13h: 320x200x256, 03h: 80x25 text).
// With bit 7 clear the BIOS clears display memory and loads the mode's default palette.
void PcSetVideoMode(uint8_t mode);

// Load the byte at this offset of the 64 KiB display window at segment A000h.
static inline uint8_t PcLoadVideo(uint16_t offset);
// Store a byte at this offset of the A000h window.
static inline void PcStoreVideo(uint16_t offset, uint8_t value);
// Store a 16-bit word at this offset of the A000h window, low byte at the offset.
static inline void PcStoreVideoWord(uint16_t offset, uint16_t value);

// Read VGA Input Status #1 (port 3DAh) afresh; bit 3 (PcRetraceBit) is 1 during vertical retrace.
static inline uint8_t PcReadInputStatus(void);

// Keyboard BIOS INT 16h AH=01h: true while a keystroke waits in the buffer; never waits, never removes.
bool PcKeyWaiting(void);
// Keyboard BIOS INT 16h AH=00h: remove and return the oldest keystroke (scan code << 8 | ASCII).
// Waits for one if the buffer is empty.
uint16_t PcReadKey(void);

// From now on a Ctrl-Break (INT 1Bh on the PC) only stores 1 in *flag, asynchronously.
void PcArmBreak(volatile bool *flag);
// Give the Ctrl-Break notification back to whoever had it before PcArmBreak.
void PcDisarmBreak(void);

// A free-running count of the PC timer's 1,193,182 Hz input clock (PcTimerHz), modulo 2^32.
// It never runs backwards, also not at midnight; differences in unsigned arithmetic are elapsed clocks.
uint32_t PcTimerClocks(void);

// Write a NUL-terminated text at the console's cursor (DOS/BIOS teletype: CR and LF act as such).
void PcWriteConsole(const char *text);

// DOS INT 21h AH=4Ch: end the process with this exit code. Never returns.
[[noreturn]] void PcExit(uint8_t code);

} // extern "C"

// The platform's inline services: the window access and the status register, the hot ones.
#include "pc_inline.h"

#endif
