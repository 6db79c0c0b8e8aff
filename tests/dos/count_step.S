// Instruction counting for COUNT.COM: a function of this program run with the trap flag set, and
// INT 1 after each of its instructions. Interrupts that come meanwhile run untraced (the
// processor clears TF for them).
    .code16
    .text

// uint32_t CountInstructions(void (*function)()), regparm: EAX. InstructionCount and
// StatusPolls from zero, then the function traced; returns InstructionCount. The count takes
// in the call and the return, and the PUSHF, AND and POPF that end the tracing: the same for
// every function, so that the difference of two counts is the difference of their runs.
    .globl CountInstructions
CountInstructions:
    movl $0, InstructionCount
    movl $0, StatusPolls
    pushfw
    popw %dx
    orw $0x0100, %dx            // TF
    pushw %dx
    popfw
    calll *%eax
    pushfw
    andw $0xFEFF, (%esp)
    popfw
    movl InstructionCount, %eax
    retl

// INT 1: one instruction more. An IN AL,DX from port 3DAh (the VGA status) about to run is a
// poll of a retrace wait, also counted in StatusPolls. The traced code is this program's: CS
// is its segment, and its DS may be anything.
    .globl CountTrap
CountTrap:
    pushw %bp
    movw %sp, %bp               // 2(%bp): IP of the next instruction
    pushw %si
    addl $1, %cs:InstructionCount
    movw 2(%bp), %si
    cmpb $0xEC, %cs:(%si)
    jne 1f
    cmpw $0x3DA, %dx
    jne 1f
    addl $1, %cs:StatusPolls
1:  popw %si
    popw %bp
    iret

    .bss
    .balign 4
    .globl InstructionCount, StatusPolls
InstructionCount: .skip 4
StatusPolls: .skip 4
