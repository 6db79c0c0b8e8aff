// The memory functions the compiler calls for struct copies and clears (the short string's 256
// bytes), with -mregparm=3: the arguments in EAX, EDX, ECX, the result in EAX. DS = ES in a .COM,
// so the string instructions reach both operands; SI and DI are 16-bit addresses in it, and their
// upper halves, like those of EBX and EBP, stay as they were.
    .code16
    .text

// void *memcpy(void *to, const void *from, size_t count): to.
    .globl memcpy
memcpy:
    pushw %si
    pushw %di
    movw %dx, %si
    movw %ax, %di
    rep movsb
    popw %di
    popw %si
    retl

// void *memset(void *to, int value, size_t count): to.
    .globl memset
memset:
    pushw %di
    xchgl %eax, %edx
    movw %dx, %di
    rep stosb
    xchgl %eax, %edx
    popw %di
    retl
