// The program's entry after start.S: the show, on a PC with a VGA (or an MCGA, which has
// mode 13h and port 3DAh too), which ends the process itself.
#include "../../driver/intro.h"

// "This intro needs " and the '$'-terminated text, written by DOS; exit code 1 (start.S).
extern "C" [[noreturn]] void DosRefuse(const char *what);

enum : uint8_t {
    DisplayCombinationKnown = 0x1A, // AL after INT 10h AX=1A00h on a VGA or MCGA BIOS
    VgaMono = 0x07,                 // display codes in BL: a VGA with a monochrome display,
    VgaColour = 0x08,               // a VGA with a colour one,
    McgaMono = 0x0B,                // an MCGA with a monochrome one,
    McgaColour = 0x0C,              // an MCGA with a colour one
};

// Video BIOS INT 10h AX=1A00h (read display combination): the active display is on a VGA or an
// MCGA. Other BIOSes leave AL as it was; none changes the video mode.
static bool HasVga()
{
    // AL: 1Ah where the function exists; BL: the active display's code, BH: the other's. The
    // four codes less 07h are 0, 1, 4 and 5: exactly the bytes with no bit but 0 and 2 set.
    static_assert(VgaColour - VgaMono == 1 && McgaMono - VgaMono == 4 && McgaColour - VgaMono == 5);
    uint16_t ax = 0x1A00;
    bool vga;
    asm volatile("int $0x10\n\t"
                 "cmpb %[known], %%al\n\t"
                 "jne 1f\n\t"
                 "subb %[first], %%bl\n\t"
                 "testb $0xFA, %%bl\n"
                 "1:"
                 : "+a"(ax), "=@ccz"(vga)
                 : [known] "i"(DisplayCombinationKnown), [first] "i"(VgaMono)
                 : "bx");
    return vga;
}

// Video BIOS INT 10h AH=12h BL=31h AL=00h: mode switches load the new mode's default palette,
// which the show draws in, even where an earlier program turned that off (AL=01h).
static void LoadDefaultPaletteAtModeSwitches()
{
    uint16_t ax = 0x1200, bx = 0x0031;
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx) : : "cc");
}

extern "C" [[noreturn]] void DosMain()
{
    if (!HasVga())
        DosRefuse("a VGA.\r\n$");
    LoadDefaultPaletteAtModeSwitches();
    RunIntro();
}
