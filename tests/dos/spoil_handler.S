// PROBE.COM's S option: INT 10h and INT 16h hooks that do what a careless TSR or video BIOS may
// do, leave FS and GS changed. Each calls the earlier handler, then returns its results (the
// registers and the flags) with FS = GS = SpoiledSegment. The earlier vectors are probe.cpp's
// OldVideoVector and OldKeyboardVector.
    .code16
    .text

    .set SpoiledSegment, 0xB800   // the colour text screen: a wrong store there harms nothing

    .globl SpoilingVideoHandler
SpoilingVideoHandler:
    sti                           // as the caller had them: the INT cleared IF
    pushfw
    lcallw *%cs:OldVideoVector
    jmp Spoil

    .globl SpoilingKeyboardHandler
SpoilingKeyboardHandler:
    sti
    pushfw
    lcallw *%cs:OldKeyboardVector
Spoil:
    pushw %ax
    movw $SpoiledSegment, %ax
    movw %ax, %fs
    movw %ax, %gs
    popw %ax
    lret $2                       // the flags as the earlier handler left them
