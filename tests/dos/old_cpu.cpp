// OLDCPU.COM: runs a program's first instructions as an 8086 or a 286 would run them, as far as
// its processor test can tell: traced one instruction at a time (INT 1), every PUSHF's FLAGS
// image is made what that processor pushes (bits 12-15 all set on an 8086/88, all clear on a
// 286 in real mode), and the run stops at the first instruction that neither has (a 186, 286
// or 386 opcode or prefix), at the program's exit (INT 21h AH=4Ch, not carried out), or at its
// first other interrupt call but the DOS string output (INT 21h AH=09h, carried out). "386"
// changes nothing and checks no opcode: the program runs on to its first such call. "8086ops"
// gives a 386's FLAGS and checks the opcodes as for an 8086: the first instruction that an
// 8086 would meet if the processor test let it through.
//
// Command tail: 8086|286|386|8086ops NAME.COM. Writes OLDCPU.TXT:
//   model <m> / steps <n> / pushf <n> / printed "<text, CR and LF as \r and \n>" /
//   then one of: exit <code> | int <nn> <ax> | newer <opcode> <ip> | limit
#include "../../pc/pc.h"
#include "dos_calls.h"

// What TrapHandler (trace_step.S) hands OnStep, and takes back: FLAGS and the top word.
struct TraceStep {
    uint16_t Ip, Cs, Flags, Ax, Dx, Ds; // the next instruction's address; the program's registers
    uint16_t Top;                       // the word on top of the program's stack
};

extern "C" {
TraceStep Step;
void TrapHandler();
void RunTraced(uint16_t segment);
bool OnStep();
}

enum Model { Cpu8086, Cpu286, Cpu386 };
enum : uint16_t { TrapFlag = 0x0100, Flags12To15 = 0xF000 };
enum : uint32_t { StepLimit = 200000 };

static Model Emulated;      // whose FLAGS PUSHF pushes
static bool Only8086Opcodes; // the run stops at an opcode that the 8086 does not have
static bool AfterPushf;
static uint32_t Steps, Pushfs;
static ReportText Printed, Outcome;

// An opcode or prefix that the 8086/88 does not have: 0Fh (POP CS there), 60h-6Fh (PUSHA, BOUND,
// the FS, GS, operand and address size prefixes, PUSH and IMUL immediate, INS, OUTS), C0h/C1h
// (shifts by an immediate), C8h/C9h (ENTER, LEAVE).
static bool NewerThan8086(uint8_t opcode)
{
    return opcode == 0x0F || (opcode >= 0x60 && opcode <= 0x6F) || opcode == 0xC0 ||
           opcode == 0xC1 || opcode == 0xC8 || opcode == 0xC9;
}

// The '$'-terminated text at segment:offset, as INT 21h AH=09h writes it.
static void NotePrinted(uint16_t segment, uint16_t offset)
{
    for (uint8_t c; (c = PeekByte(segment, offset)) != '$'; offset++)
        c == '\r' ? Printed.Add("\\r") : c == '\n' ? Printed.Add("\\n") : Printed.Add(char(c));
}

// What the emulated processor pushes for these FLAGS.
static uint16_t PushedFlags(uint16_t flags)
{
    if (Emulated == Cpu8086)
        return uint16_t(flags | Flags12To15);
    if (Emulated == Cpu286)
        return uint16_t(flags & ~Flags12To15);
    return flags;
}

// An INT instruction: true when the program goes on.
static bool OnInterrupt(uint8_t number)
{
    uint8_t ah = uint8_t(Step.Ax >> 8);
    if (number == 0x21 && ah == 0x09) {
        NotePrinted(Step.Ds, Step.Dx);
        return true;
    }
    if (number == 0x21 && ah == 0x4C)
        Outcome.Add("exit ").Decimal(Step.Ax & 0xFF);
    else
        Outcome.Add("int ").Hex(number, 2).Add(' ').Hex(Step.Ax, 4);
    return false;
}

bool OnStep()
{
    if (AfterPushf) {
        Step.Top = PushedFlags(Step.Top);
        Pushfs++;
        AfterPushf = false;
    }
    if (++Steps > StepLimit) {
        Outcome.Add("limit");
        return false;
    }
    uint8_t opcode = PeekByte(Step.Cs, Step.Ip);
    if (Only8086Opcodes && NewerThan8086(opcode)) {
        Outcome.Add("newer ").Hex(opcode, 2).Add(' ').Hex(Step.Ip, 4);
        return false;
    }
    if (opcode == 0x9C) // PUSHF
        AfterPushf = true;
    else if (opcode == 0x9D) // POPF: the tracing goes on whatever the program pops
        Step.Top = uint16_t(Step.Top | TrapFlag);
    else if (opcode == 0xCD)
        return OnInterrupt(PeekByte(Step.Cs, uint16_t(Step.Ip + 1)));
    return true;
}

// The program's file at segment:0100h, after a PSP of zeros with INT 20h at its start and the
// end of its 64 KiB at offset 2, and a 0 word at the top of the stack. False when the file
// cannot be read.
static bool LoadProgram(const char *name, uint16_t segment)
{
    asm volatile("pushw %%es\n\tmovw %0, %%es\n\txorw %%di, %%di\n\tmovw $0x100, %%cx\n\t"
                 "xorb %%al, %%al\n\trep stosb\n\tmovw $0x20CD, %%es:0\n\tmovw %1, %%es:2\n\t"
                 "movw $0, %%es:0xFFFE\n\tpopw %%es"
                 : : "r"(segment), "r"(uint16_t(segment + 0x1000)) : "ax", "cx", "di", "cc", "memory");
    uint16_t handle = 0x3D00; // open for reading
    bool failed;
    asm volatile("int $0x21" : "+a"(handle), "=@ccc"(failed)
                 : "d"(uint16_t(uintptr_t(name))) : "memory");
    if (failed)
        return false;
    uint16_t read = 0x3F00;
    asm volatile("pushw %%ds\n\tmovw %4, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(read), "=@ccc"(failed)
                 : "b"(handle), "c"(uint16_t(0xFE00)), "r"(segment), "d"(uint16_t(0x100))
                 : "memory");
    uint16_t closed = 0x3E00;
    asm volatile("int $0x21" : "+a"(closed) : "b"(handle) : "cc", "memory");
    return !failed && read > 0;
}

static ReportText Report;

extern "C" [[noreturn]] void DosMain()
{
    const char *tail = CommandTail();
    SkipSpaces(tail);
    static char model[8];
    for (int i = 0; *tail != 0 && *tail != ' '; tail++)
        if (i < 7)
            model[i++] = *tail;
    bool opcodesOnly = model[4] == 'o'; // "8086ops"
    Emulated = opcodesOnly ? Cpu386 : model[0] == '8' ? Cpu8086 : model[0] == '2' ? Cpu286 : Cpu386;
    Only8086Opcodes = opcodesOnly || Emulated != Cpu386;
    SkipSpaces(tail);
    static char name[13];
    int length = 0;
    for (; *tail != 0 && *tail != ' ' && length < 12; tail++)
        name[length++] = *tail;
    KeepOwnSegmentOnly();
    uint16_t segment = AllocateMemory(0x1000); // 64 KiB for the program
    if (segment == 0 || !LoadProgram(name, segment))
        PcExit(2);
    FarPointer oldTrap = GetVector(0x01);
    SetVector(0x01, TrapHandler);
    RunTraced(segment);
    SetVector(0x01, oldTrap);
    Report.Add("model ").Add(model).EndLine();
    Report.Add("steps ").Decimal(Steps).EndLine();
    Report.Add("pushf ").Decimal(Pushfs).EndLine();
    Printed.Add('\0');
    Report.Add("printed \"").Add(Printed.Data()).Add('"').EndLine();
    Outcome.Add('\0');
    Report.Add(Outcome.Data()).EndLine();
    WriteFile("OLDCPU.TXT", Report.Data(), Report.Length());
    PcExit(0);
}
