// Start-up of a .COM: DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment and
// SP = FFFEh, whether or not the memory it gave the program reaches that far.
// Everything before the processor test runs on an 8086 too: no 186, 286 or 386 instruction.
//
// MEMORY_KB (given by the build): the free memory the program needs, PSP included: its code,
// data, BSS and stack (com.ld checks that they fit in it). Below that it refuses to run.
    .code16
    .section .start, "ax"
    .globl _start
_start:
    // PSP offset 2: the segment just past the program's memory. The stack goes to its top, or
    // stays at FFFEh when the memory covers the whole 64 KiB segment.
    movw 2, %ax
    movw %cs, %bx
    subw %bx, %ax               // paragraphs from the PSP to the top
    cmpw $0x1000, %ax
    jae 1f
    movw %ax, %bx
    movb $4, %cl
    shlw %cl, %bx
    movw %bx, %sp               // the byte just past the memory: the first push goes below it
1:  cmpw $MEMORY_KB * 64, %ax
    jb NeedsMemory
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

NeedsMemory:
    movw $NeedsMemoryText, %ax
    jmp DosRefuse
NeedsA386:
    movw $Needs386Text, %ax

// DosRefuse(what): "This intro needs " and the '$'-terminated text at what (AX), CR LF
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

#define DECIMAL(n) #n
#define TEXT(n) DECIMAL(n)
NeedsText:
    .ascii "This intro needs $"
Needs386Text:
    .ascii "a 386 or better.\r\n$"
NeedsMemoryText:
    .ascii TEXT(MEMORY_KB), " KB of free memory.\r\n$"

    .globl __memory_bytes
    .set __memory_bytes, MEMORY_KB * 1024
