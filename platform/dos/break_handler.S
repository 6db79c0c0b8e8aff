// The INT 1Bh handler: the BIOS calls it on Ctrl-Break, with DS still the interrupted code's.
    .code16
    .text
    .globl BreakHandler
BreakHandler:
    pushw %bx
    movw %cs:BreakFlagAddress, %bx   // CS is the program's segment, the flag's offset is in it
    movb $1, %cs:(%bx)
    popw %bx
    iret

// The INT 23h handler while the notification is armed: DOS's Ctrl-C exit is refused, so that
// DOS never ends the program with INT 1Bh still hooked. DOS restores INT 23h itself at the exit.
    .globl IgnoreHandler
IgnoreHandler:
    iret
