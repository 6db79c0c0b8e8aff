// Start-up of a .COM: DOS enters at offset 100h with CS = DS = ES = SS = the PSP segment.
    .code16
    .section .start, "ax"
    .globl _start
_start:
    cld
    movw $__bss_start, %di      // DOS does not clear the BSS; the show relies on it being zero
    movw $__bss_end, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movzwl %sp, %esp            // -m16 code addresses the stack through ESP
    movw $0xA000, %ax           // FS: the VGA window, for PcLoadVideo and PcStoreVideo
    movw %ax, %fs
    xorw %ax, %ax               // GS: the interrupt vectors and the BIOS data area
    movw %ax, %gs
    calll DosMain
