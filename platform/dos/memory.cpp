// The memory functions the compiler calls for struct copies and clears (the short string's 256
// bytes). DS = ES in a .COM, so the string instructions reach both operands.
#include <stddef.h>

extern "C" {

void *memcpy(void *to, const void *from, size_t count)
{
    void *start = to;
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return start;
}

void *memset(void *to, int value, size_t count)
{
    void *start = to;
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return start;
}

}
