/* A DOS .COM: one 64 KiB segment, loaded at offset 100h after the PSP, entered at its first byte.
   Code, constants and data are the file; the BSS follows it and is cleared by start.S.
   Every section follows the one before it byte for byte (SUBALIGN(1), placed at "."): the 386
   needs no alignment, and 4-byte boundaries would cost a few bytes of padding per object.
   The link writes an ELF file, so that --gc-sections drops what nothing reaches; objcopy then
   takes the file's bytes out of it. */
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
    /* start.S refuses to run in less than __memory_bytes from the PSP on. Of the 2 KB of
       stack, INTRO.COM's deepest call chain takes about 1 KB (RunIntro's frame, with the
       starfield's 620 bytes, and WriteLines' with its text): PROBE.COM finds 976 to 1,018
       bytes used in DOSBox, interrupts included. The rest is room for the BIOS's and TSRs'
       interrupts, which run on it. */
    ASSERT(__bss_end + 2048 <= __memory_bytes, "code, data, BSS and 2 KB of stack exceed MEMORY_KB")
    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.debug*)
    }
}
