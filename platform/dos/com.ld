/* A DOS .COM: one 64 KiB segment, loaded at offset 100h after the PSP, entered at its first byte.
   Code, constants and data are the file; the BSS follows it and is cleared by start.S.
   Every section follows the one before it byte for byte (SUBALIGN(1), placed at "."): the 386
   needs no alignment, and 4-byte boundaries would cost a few bytes of padding per object. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : SUBALIGN(1) {
        KEEP(*(.start))
        *(.text .text.*)
    }
    .rodata . : SUBALIGN(1) {
        *(.rodata .rodata.*)
    }
    .data . : SUBALIGN(1) {
        *(.data .data.*)
    }
    .bss . (NOLOAD) : SUBALIGN(1) {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.debug*)
    }
}
