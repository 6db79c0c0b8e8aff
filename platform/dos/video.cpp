// Video BIOS: the mode switch and the teletype.
#include "../pc.h"

void PcSetVideoMode(uint8_t mode)
{
    // Some BIOSes lose BP, SI and DI in a mode switch.
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                 : : "a"(uint16_t(mode)) : "si", "di", "cc", "memory");
}

void PcWriteConsole(const char *text)
{
    // BIOS teletype (INT 10h AH=0Eh) on page 0: CR and LF move the cursor, the screen scrolls.
    for (; *text != 0; text++)
        asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                     : : "a"(uint16_t(0x0E00 | uint8_t(*text))), "b"(uint16_t(0))
                     : "si", "di", "cc", "memory");
}
