// The Ctrl-Break notification: INT 1Bh hooked for the run, the earlier vector put back at the end.
#include "../pc.h"

extern "C" {
void BreakHandler();
void IgnoreHandler();
uint16_t BreakFlagAddress; // read by BreakHandler through CS
}

enum : uint8_t { BreakVector = 0x1B, CtrlCVector = 0x23 };

static uint16_t OldOffset, OldSegment;
static bool Armed;

// DOS INT 21h AH=25h: point vector at handler, an offset in this program's segment.
static void SetVector(uint8_t vector, void (*handler)())
{
    asm volatile("int $0x21"
                 : : "a"(uint16_t(0x2500 | vector)), "d"(uint16_t(uintptr_t(handler)))
                 : "cc", "memory");
}

void PcArmBreak(volatile bool *flag)
{
    BreakFlagAddress = uint16_t(uintptr_t(flag));
    // DOS INT 21h AH=35h: the vector as ES:BX.
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%cx\n\tpopw %%es"
                 : "=b"(OldOffset), "=c"(OldSegment)
                 : "a"(uint16_t(0x3500 | BreakVector))
                 : "cc");
    Armed = true;
    SetVector(BreakVector, BreakHandler);
    SetVector(CtrlCVector, IgnoreHandler);
}

void PcDisarmBreak(void)
{
    if (!Armed)
        return;
    Armed = false;
    asm volatile("pushw %%ds\n\tmovw %%cx, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x2500 | BreakVector)), "d"(OldOffset), "c"(OldSegment)
                 : "cc", "memory");
}

void PcExit(uint8_t code)
{
    PcDisarmBreak(); // no way out leaves INT 1Bh hooked
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | code)));
    __builtin_unreachable();
}
