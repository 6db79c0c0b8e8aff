// PALOFF.COM: what a program run before the intro may leave behind. It turns the VGA BIOS's
// default palette loading off (INT 10h AH=12h BL=31h AL=01h: a mode switch then keeps the DAC as
// it is) and sets all 256 DAC entries to one colour, 3Fh 00h 3Fh, then ends with exit code 0.
#include "../../pc/pc.h"
#include "ports.h"

enum : uint16_t { DacWriteIndex = 0x3C8, DacData = 0x3C9 };

extern "C" [[noreturn]] void DosMain()
{
    uint16_t ax = 0x1201, bx = 0x0031;
    asm volatile("pushal\n\tint $0x10\n\tpopal" : : "a"(ax), "b"(bx) : "cc", "memory");
    PortOut(DacWriteIndex, 0);
    for (int entry = 0; entry < 256; entry++) {
        PortOut(DacData, 0x3F);
        PortOut(DacData, 0x00);
        PortOut(DacData, 0x3F);
    }
    PcExit(0);
}
