// The Ctrl-Break notification: INT 1Bh hooked for the run, the earlier vector put back at the
// end, and the end of the process. The C++ side calls these with -mregparm=3 (the first argument
// in EAX) and a 32-bit return address; EBX, ESI, EDI, EBP and the segment registers are kept.
    .code16
    .text

// void PcArmBreak(volatile bool *flag)
    .globl PcArmBreak
PcArmBreak:
    movw %ax, BreakFlagAddress
    pushw %bx
    pushw %es
    movw $0x351B, %ax           // DOS AH=35h: INT 1Bh's vector as ES:BX
    int $0x21
    movw %bx, OldBreakVector
    movw %es, OldBreakVector+2
    popw %es
    popw %bx
    movw $0x251B, %ax           // DOS AH=25h: INT 1Bh's vector := DS:DX
    movw $BreakHandler, %dx
    int $0x21
    movb $0x23, %al             // and INT 23h's
    movw $IgnoreHandler, %dx
    int $0x21
    retl

// void PcDisarmBreak(void): nothing before PcArmBreak, whose vector's segment is never 0 (no
// vector of the running DOS points into the interrupt vector table).
    .globl PcDisarmBreak
PcDisarmBreak:
    cmpw $0, OldBreakVector+2
    je 1f
    pushw %ds
    ldsw OldBreakVector, %dx
    movw $0x251B, %ax
    int $0x21
    popw %ds
1:  retl

// [[noreturn]] void PcExit(uint8_t code): DOS AH=4Ch. The driver disarms the notification
// before it (RunIntro), on its one way out.
    .globl PcExit
PcExit:
    movb $0x4C, %ah
    int $0x21

// The INT 1Bh handler: the BIOS calls it on Ctrl-Break, with DS still the interrupted code's.
// It stores 1 in the flag and changes nothing else.
BreakHandler:
    pushw %bx
    movw %cs:BreakFlagAddress, %bx   // CS is the program's segment, the flag's offset is in it
    movb $1, %cs:(%bx)
    popw %bx
    iret

// The INT 23h handler while the notification is armed: DOS's Ctrl-C exit is refused, so that
// DOS never ends the program with INT 1Bh still hooked. DOS restores INT 23h itself at the exit.
IgnoreHandler:
    iret

    .bss
BreakFlagAddress: .skip 2
OldBreakVector: .skip 4     // offset, segment
