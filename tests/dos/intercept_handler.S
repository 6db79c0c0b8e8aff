// PROBE.COM's INT 15h hook: the keyboard intercept (AH=4Fh, AL the scan code, called by the
// keyboard interrupt for every scan code) drops F5's make and break codes (3Fh, BFh). The tests
// take DOSBox's screenshots with Ctrl+F5, which DOSBox keeps to itself; under a loaded machine
// one may reach the PC without its Ctrl (DOSBox reads the modifiers afresh when its window is
// made anew at a mode switch), and a plain F5 keystroke would then end the show. No test types
// F5 for the show. Everything else goes on to the earlier handler, probe.cpp's
// OldInterceptVector.
    .code16
    .text

    .globl InterceptHandler
InterceptHandler:
    cmpb $0x4F, %ah
    jne 1f
    cmpb $0x3F, %al
    je 2f
    cmpb $0xBF, %al
    je 2f
1:  ljmpw *%cs:OldInterceptVector
// Dropped: the scan code is not stored (CF clear in the flags that IRET gives back).
2:  pushw %bp
    movw %sp, %bp
    andw $0xFFFE, 6(%bp)
    popw %bp
    iret
