// DOS EXEC for the test programs.
    .code16
    .text

// uint16_t ExecProgram(const char *name, const void *parameters), regparm: EAX, EDX.
// DOS INT 21h AX=4B00h; DOS 2 keeps no register but CS:IP, so everything is saved here.
// Returns 0, or the DOS error code.
    .globl ExecProgram
ExecProgram:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %ss, %cs:ExecStack+4
    movl %esp, %cs:ExecStack
    movw %dx, %bx
    movw %ax, %dx
    movw $0x4B00, %ax
    int $0x21
    jc 2f
    xorw %ax, %ax
2:  cli
    movw %cs:ExecStack+4, %ss
    movl %cs:ExecStack, %esp
    sti
    movw %ax, %cs:ExecResult
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    movzwl %cs:ExecResult, %eax
    retl

    .bss
    .balign 4
ExecStack: .skip 6
ExecResult: .skip 2
