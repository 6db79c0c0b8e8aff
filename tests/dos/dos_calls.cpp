/*
 * Wraps the services of DOS's interrupt 21h that a small real-mode program needs: interrupt
 * vectors, memory blocks, running a child program and writing a file. Near pointers are handed
 * over as bare offsets, so these calls rely on DS holding the program's own segment.
 * KeepOwnSegmentOnly has to come before AllocateMemory or RunProgram when the program still owns
 * all free memory. The rest reads the command line, parses hex from it and builds report text in a
 * fixed buffer.
 */
#include "dos_calls.h"

#include "ports.h"

extern "C" uint16_t ExecProgram(const char *name, const void *parameters);

FarPointer GetVector(uint8_t vector)
{
    // A vector is four bytes from address 0, offset word first: vector 0x21 is read from 0x84 and
    // 0x86.
    return {LowMemoryWord(uint16_t(vector * 4)), LowMemoryWord(uint16_t(vector * 4 + 2))};
}

void SetVector(uint8_t vector, void (*handler)())
{
    asm volatile("int $0x21"
                 : : "a"(uint16_t(0x2500 | vector)), "d"(uint16_t(uintptr_t(handler)))
                 : "cc", "memory");
}

void SetVector(uint8_t vector, FarPointer to)
{
    // DOS takes the handler in DS:DX, so DS is borrowed for the call and restored before compiled
    // code touches data again.
    asm volatile("pushw %%ds\n\tmovw %%cx, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x2500 | vector)), "d"(to.Offset), "c"(to.Segment)
                 : "cc", "memory");
}

void KeepOwnSegmentOnly()
{
    // Shrinks the block at ES to 0x1000 paragraphs, 64 KB; ES must still hold the program's own
    // block.
    asm volatile("int $0x21" : : "a"(uint16_t(0x4A00)), "b"(uint16_t(0x1000)) : "cc", "memory");
}

uint16_t AllocateMemory(uint16_t paragraphs)
{
    uint16_t ax = 0x4800;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(paragraphs) : "memory");
    return failed ? 0 : ax;
}

void FreeMemory(uint16_t segment)
{
    asm volatile("pushw %%es\n\tmovw %%dx, %%es\n\tint $0x21\n\tpopw %%es"
                 : : "a"(uint16_t(0x4900)), "d"(segment) : "cc", "memory");
}

uint16_t LargestFreeBlock()
{
    uint16_t bx = 0xFFFF; // never there: DOS fails with the largest in BX
    asm volatile("int $0x21" : "+b"(bx) : "a"(uint16_t(0x4800)) : "cc", "memory");
    return bx;
}

// DOS EXEC's parameter block: environment, command tail and the two FCBs.
struct ExecParameters {
    uint16_t Environment;
    FarPointer Tail, Fcb1, Fcb2;
};

static uint16_t OwnSegment()
{
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

uint16_t RunProgram(const char *name)
{
    static const char emptyTail[] = {0, '\r'};
    uint16_t self = OwnSegment();
    // Environment 0 lets the child inherit this program's; the FCBs are those in its own PSP, at
    // 0x5C and 0x6C.
    ExecParameters parameters = {0, {uint16_t(uintptr_t(emptyTail)), self}, {0x5C, self},
                                 {0x6C, self}};
    return ExecProgram(name, &parameters);
}

uint16_t LastExitStatus()
{
    // The low byte returns the exit code, the high byte how the child ended; DOS hands it out once
    // per child.
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return ax;
}

uint8_t PeekByte(uint16_t segment, uint16_t offset)
{
    uint8_t value;
    asm volatile("pushw %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\tpopw %%es"
                 : "=q"(value) : "r"(segment), "b"(offset));
    return value;
}

void FillMemory(uint16_t segment, uint16_t count, uint8_t value)
{
    asm volatile("pushw %%es\n\tmovw %%dx, %%es\n\txorw %%di, %%di\n\trep stosb\n\tpopw %%es"
                 : "+c"(count) : "a"(value), "d"(segment) : "di", "memory");
}

bool WriteFile(const char *name, const char *data, uint16_t length)
{
    uint16_t handle = 0x3C00;
    bool failed;
    asm volatile("int $0x21" : "+a"(handle), "=@ccc"(failed)
                 : "c"(uint16_t(0)), "d"(uint16_t(uintptr_t(name))) : "memory");
    if (failed)
        return false;
    uint16_t written = 0x4000;
    asm volatile("int $0x21" : "+a"(written), "=@ccc"(failed)
                 : "b"(handle), "c"(length), "d"(uint16_t(uintptr_t(data))) : "memory");
    uint16_t closed = 0x3E00;
    asm volatile("int $0x21" : "+a"(closed) : "b"(handle) : "cc", "memory");
    // A full disk leaves carry clear but writes fewer bytes, so the count is compared too.
    return !failed && written == length;
}

const char *CommandTail()
{
    static char tail[128];
    auto *psp = reinterpret_cast<const uint8_t *>(0x80);
    // Capped at 127, so the terminator still fits in the last of the 128 bytes.
    uint8_t length = psp[0] < 127 ? psp[0] : 127;
    for (uint8_t i = 0; i < length; i++)
        tail[i] = char(psp[1 + i]);
    tail[length] = 0;
    return tail;
}

ReportText &ReportText::Add(char c)
{
    // Once the buffer is full, further characters are dropped.
    if (Used < sizeof Chars)
        Chars[Used++] = c;
    return *this;
}

ReportText &ReportText::Add(const char *text)
{
    for (; *text != 0; text++)
        Add(*text);
    return *this;
}

ReportText &ReportText::Decimal(uint32_t value)
{
    // Ten digits hold the largest value, 4294967295; they come out lowest first and are added in
    // reverse.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        Add(digits[--count]);
    return *this;
}

ReportText &ReportText::Hex(uint32_t value, int digits)
{
    // With 4 digits the shifts are 12, 8, 4, 0, so 0x12345 gives "2345".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        Add("0123456789abcdef"[(value >> shift) & 15]);
    return *this;
}

uint32_t ParseHex(const char *&text)
{
    uint32_t value = 0;
    // Leaves text at the first character that is not a hex digit: "1Fg" gives 31 and stops at "g".
    // Without digits the result is 0 and text stays put.
    for (;; text++) {
        char c = *text;
        if (c >= '0' && c <= '9')
            value = value * 16 + uint32_t(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            value = value * 16 + uint32_t((c | 0x20) - 'a' + 10);
        else
            return value;
    }
}

void SkipSpaces(const char *&text)
{
    while (*text == ' ')
        text++;
}
