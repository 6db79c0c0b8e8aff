// OLDCPU.COM's assembly side: a program entered at segment:0100h with the trap flag set, and
// the INT 1 handler that hands every step to OnStep on this program's own stack.
    .code16
    .text

// void RunTraced(uint16_t segment), regparm: AX. The program's PSP is at segment:0000h, its
// stack at segment:FFFEh (a 0 word there); it runs with IF and TF set until OnStep says stop.
// Then everything of ours comes back as it was.
    .globl RunTraced
RunTraced:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    pushfw
    movw %ss, %cs:OwnStack+4
    movl %esp, %cs:OwnStack
    movw $0x0100, %cs:ProgramEntry
    movw %ax, %cs:ProgramEntry+2
    movw %cs, %bx
    cli
    movw %ax, %ss
    movl $0xFFFE, %esp
    pushw $0x0302               // FLAGS: IF and TF set
    pushw %bx
    pushw $TraceEntry
    movw %ax, %ds
    movw %ax, %es
    xorl %eax, %eax             // as DOS starts a program: AX = 0 (both drives valid)
    xorl %ebx, %ebx
    xorl %ecx, %ecx
    xorl %edx, %edx
    iret

// The first trap comes after the first instruction that runs with TF set: this NOP, so that
// OnStep sees the program's first instruction before it runs.
TraceEntry:
    nop
    ljmpw *%cs:ProgramEntry

// INT 1, after each instruction of the program. Step (old_cpu.cpp's TraceStep: IP, CS, FLAGS,
// AX, DX, DS and the top word, 16 bits each, in this order) and OnStep see the next instruction's address,
// the program's FLAGS and the word on top of its stack, and may change those two.
    .globl TrapHandler
TrapHandler:
    pushw %bp
    movw %sp, %bp               // 2(%bp): IP, 4: CS, 6: FLAGS, 8: the program's top word
    pushw %ds
    pushw %ax
    movw %cs, %ax
    movw %ax, %ds
    popw %ax
    movw %ax, Step+6            // the program's AX, DX, DS
    movw %dx, Step+8
    popw Step+10
    movw 2(%bp), %ax
    movw %ax, Step
    movw 4(%bp), %ax
    movw %ax, Step+2
    movw 6(%bp), %ax
    movw %ax, Step+4
    movw 8(%bp), %ax
    movw %ax, Step+12
    pushal
    pushw %es
    pushw %fs
    pushw %gs
    movw %ss, InterruptedStack+4
    movl %esp, InterruptedStack
    movw %cs, %ax
    movw %ax, %ss
    movl $HandlerStackTop, %esp
    movw %ax, %es
    cld
    calll OnStep                // bool: go on
    testb %al, %al
    jz Stop
    movw InterruptedStack+4, %ss
    movl InterruptedStack, %esp
    popw %gs
    popw %fs
    popw %es
    popal
    movw Step+4, %ax
    movw %ax, 6(%bp)
    movw Step+12, %ax
    movw %ax, 8(%bp)
    movw Step+6, %ax
    movw Step+10, %ds
    popw %bp
    iret

// The end of the run: our own stack, registers and flags again, and back from RunTraced.
Stop:
    cli
    movw %cs:OwnStack+4, %ss
    movl %cs:OwnStack, %esp
    popfw
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    retl

    .bss
    .balign 4
OwnStack: .skip 6
ProgramEntry: .skip 4           // offset, segment
InterruptedStack: .skip 6
    .balign 4
HandlerStack: .skip 2048
HandlerStackTop:
