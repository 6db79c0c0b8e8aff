// Facts of an IBM PC with a VGA that the show, both platforms and the tools share.
//
// Only <stdint.h>: the show includes this, and the show compiles for real mode too.
#ifndef PLATFORM_PC_FACTS_H
#define PLATFORM_PC_FACTS_H

#include <stdint.h>

// The BIOS video modes the show uses.
enum : uint8_t {
    ModeText = 0x03,     // 80 x 25 colour text: what a PC starts in and DOS gives back
    ModeGraphics = 0x13, // 320 x 200, 256 colours, one byte a pixel at A000h
};

// Mode 13h's picture: row 0 first, 320 bytes a row, in the first 64,000 bytes of the 64 KiB
// window at segment A000h. The window's last 1,536 bytes are stored but never shown.
enum : uint16_t {
    ScreenWidth = 320,
    ScreenHeight = 200,
    VisibleBytes = 64000, // ScreenWidth * ScreenHeight
};
constexpr uint32_t WindowBytes = 65536;

// VGA Input Status #1 (port 3DAh in colour modes): this bit is 1 during vertical retrace.
enum : uint8_t { PcRetraceBit = 0x08 };

// The PC timer (8254 PIT) counts a 1,193,182 Hz input clock: 14.31818 MHz / 12.
constexpr uint32_t PcTimerHz = 1193182;

// Mode 13h's timing on a VGA: a 25.175 MHz dot clock, 800 dots a scan line (320 pixels drawn
// twice, and the blanking), 449 lines a frame, the first two of them the vertical sync.
constexpr uint32_t DotClockHz = 25175000;
constexpr uint32_t DotsPerLine = 800;
constexpr uint32_t LinesPerFrame = 449;
constexpr uint32_t RetraceLines = 2;

// The frame rate, exactly: 25,175,000 / (800 x 449) = 125875/1796 Hz, about 70.086 a second.
constexpr uint32_t FrameRateNumerator = 125875;
constexpr uint32_t FrameRateDenominator = 1796;
static_assert(uint64_t(FrameRateNumerator) * DotsPerLine * LinesPerFrame ==
              uint64_t(DotClockHz) * FrameRateDenominator);

#endif
