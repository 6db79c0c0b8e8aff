// Video BIOS: the mode switch and the teletype.
#include "../../pc/pc.h"

void PcSetVideoMode(uint8_t mode)
{
    // Some BIOSes lose BP, SI and DI, or upper register halves, in a mode switch: all are kept.
    asm volatile("pushal\n\tint $0x10\n\tpopal" : : "a"(uint16_t(mode)) : "cc", "memory");
    LoadVideoSegment();
}

void PcWriteConsole(const char *text)
{
    // BIOS teletype (INT 10h AH=0Eh) on page 0: CR and LF move the cursor, the screen scrolls.
    for (; *text != 0; text++)
        asm volatile("pushal\n\tmovb $0x0E, %%ah\n\txorw %%bx, %%bx\n\tint $0x10\n\tpopal"
                     : : "a"(*text) : "cc", "memory");
}
