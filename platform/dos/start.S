// Start-up of a .COM: DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment.
// Everything before the processor test runs on an 8086 too: no 186, 286 or 386 instruction.
    .code16
    .section .start, "ax"
    .globl _start
_start:
    // FLAGS bits 12-15 (IOPL, NT, reserved) with all four set: an 8086/88 or 186 keeps them all
    // set, a 286 in real mode keeps them all clear, a 386 or later keeps bit 15 clear and lets
    // IOPL and NT be set.
    pushfw                      // the caller's flags, given back below
    movb $0xF0, %ah
    pushw %ax
    popfw
    pushfw
    popw %ax
    popfw
    andb $0xF0, %ah
    jz NeedsA386                // a 286
    js NeedsA386                // an 8086, 8088, 186 or 188
    cld
    movw $__bss_start, %di      // DOS does not clear the BSS; the show relies on it being zero
    movw $__bss_end, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movzwl %sp, %esp            // -m16 code addresses the stack through ESP
    jmp DosMain                 // which never returns

NeedsA386:
    movw $Needs386Text, %ax

// DosRefuse(what): "This intro needs a " and the '$'-terminated text at what (AX), CR LF
// included, written the DOS way (INT 21h AH=09h), and the end with exit code 1. 8086 code.
    .globl DosRefuse
DosRefuse:
    pushw %ax
    movw $NeedsText, %dx
    movb $0x09, %ah
    int $0x21
    popw %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21

NeedsText:
    .ascii "This intro needs a $"
Needs386Text:
    .ascii "386 or better.\r\n$"
