// PROBE.COM's V option: INT 10h as a video BIOS without function 1Ah (read display combination)
// answers AX=1A00h: AX as it was, and here BL = 08h, the code of a VGA with a colour display,
// as a caller may have left it there; only AL can tell that the function is missing. Every
// other call goes on to the earlier handler, probe.cpp's VideoVectorUnderV.
    .code16
    .text

    .globl NoCombinationVideoHandler
NoCombinationVideoHandler:
    cmpw $0x1A00, %ax
    je 1f
    ljmpw *%cs:VideoVectorUnderV
1:  movb $0x08, %bl
    iret
