// PROBE.COM's INT 8 hook, the assembly side: registers, segments and a stack for OnTick.
    .code16
    .text

// INT 8: the BIOS's own tick first (it counts and acknowledges the interrupt), then OnTick on
// this program's own stack with DS = ES = SS = CS, FS = A000h, GS = 0, as its C++ expects.
    .globl TickHandler
TickHandler:
    pushfw
    lcallw *%cs:OldTickVector
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    cmpb $0, %cs:HandlerBusy        // OnTick may call the BIOS, which may let a tick in
    jne 1f
    movb $1, %cs:HandlerBusy
    movw %ss, %cs:InterruptedStack+4
    movl %esp, %cs:InterruptedStack
    movw %cs, %ax
    movw %ax, %ss
    movl $HandlerStackTop, %esp
    movw %ax, %ds
    movw %ax, %es
    movw $0xA000, %ax
    movw %ax, %fs
    xorw %ax, %ax
    movw %ax, %gs
    cld
    calll OnTick
    movw %cs:InterruptedStack+4, %ss
    movl %cs:InterruptedStack, %esp
    movb $0, %cs:HandlerBusy
1:  popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    iret

    .bss
    .balign 4
InterruptedStack: .skip 6
HandlerBusy: .skip 1
    .balign 4
HandlerStack: .skip 2048
HandlerStackTop:
