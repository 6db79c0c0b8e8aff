// Keyboard BIOS, INT 16h.
#include "../../pc/pc.h"

bool PcKeyWaiting(void)
{
    uint16_t ax = 0x0100; // AH=01h: ZF clear while a keystroke waits; it stays in the buffer
    bool empty;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "memory");
    LoadVideoSegment(); // the starfield's next step draws
    return !empty;
}

uint16_t PcReadKey(void)
{
    uint16_t ax = 0x0000; // AH=00h: remove the oldest keystroke, waiting for one if none is there
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    return ax;
}
