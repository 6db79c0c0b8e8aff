// Video BIOS and VGA registers.
#include "../pc.h"

#include "ports.h"

enum : uint16_t { InputStatus1 = 0x3DA }; // VGA Input Status #1 at its colour address

void PcSetVideoMode(uint8_t mode)
{
    // Some BIOSes lose BP, SI and DI in a mode switch.
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                 : : "a"(uint16_t(mode)) : "si", "di", "cc", "memory");
}

uint8_t PcReadInputStatus(void)
{
    return PortIn(InputStatus1);
}

void PcWriteConsole(const char *text)
{
    // BIOS teletype (INT 10h AH=0Eh) on page 0: CR and LF move the cursor, the screen scrolls.
    for (; *text != 0; text++)
        asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                     : : "a"(uint16_t(0x0E00 | uint8_t(*text))), "b"(uint16_t(0))
                     : "si", "di", "cc", "memory");
}
