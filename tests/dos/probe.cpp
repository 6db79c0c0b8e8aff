// PROBE.COM: runs a program (INTRO.COM unless told otherwise) in DOSBox the way a test needs it,
// and writes what it found afterwards to REPORT.TXT; its exit code is the program's.
//
// Command tail, any of:   K hhhh   queue this keystroke (INT 16h AH=05h) before the run
//                         B n      a Ctrl-Break, as the PC BIOS makes it, at tick n of the run
//                         M n      midnight n ticks into the run (the tick count wraps)
//                         H n      the tick count at 70000h n ticks into the run (the count of
//                                  timer clocks that it makes, ticks x 65,536, wraps at 32 bits)
//                         P        report the DAC after a mode 13h switch (INT 10h AX=1017h)
//                         S        during the run, INT 10h and 16h leave FS and GS changed
//                         V        during the run, INT 10h AX=1A00h answers as a BIOS without
//                                  the function: AL as it was, but BL = 08h
//                         F hhhh   leave the program a block of exactly this many paragraphs,
//                                  filled with CCh: the "stack" line says how far from its top
//                                  the program's stack went
//                         W        write STARTED.TXT first and wait for a keystroke (typed
//                                  by the test once it is ready), before anything else
//                         X name   run this program instead
// STARTED.TXT is written just before the run. The report: the video mode, the cursor and the
// text screen before the run ("before ..." lines) and after it, the exit code, the keyboard
// buffer, whether INT 1Bh and 23h hold their earlier vectors, and at which ticks of the run the
// show's phases were on the screen (sampled at every tick), the last tick at which the tick
// count's low word came to 0, and at how many ticks INT 1Bh and 23h held other vectors.
#include "../../pc/pc.h"
#include "dos_calls.h"
#include "ports.h"
#include "probe_state.h"

extern "C" {
void TickHandler();
void SpoilingVideoHandler();
void SpoilingKeyboardHandler();
void NoCombinationVideoHandler();
void InterceptHandler();
FarPointer OldVideoVector, OldKeyboardVector, OldInterceptVector;
}

enum : uint8_t {
    TimerVector = 0x08,
    VideoVector = 0x10,
    SystemVector = 0x15, // its AH=4Fh: the keyboard intercept
    KeyboardVector = 0x16,
    BreakVector = 0x1B,
    CtrlCVector = 0x23,
};

static Options Parse(const char *tail)
{
    Options options;
    for (SkipSpaces(tail); *tail != 0; SkipSpaces(tail)) {
        char what = char(*tail++ | 0x20);
        SkipSpaces(tail);
        if (what == 'k' && options.KeyCount < MaxKeys)
            options.Keys[options.KeyCount++] = uint16_t(ParseHex(tail));
        else if (what == 'b' && options.BreakCount < MaxBreaks)
            options.BreakTicks[options.BreakCount++] = uint16_t(ParseDecimal(tail));
        else if (what == 'm')
            options.MidnightTick = uint16_t(ParseDecimal(tail));
        else if (what == 'h')
            options.HourTick = uint16_t(ParseDecimal(tail));
        else if (what == 'p')
            options.Palette = true;
        else if (what == 's')
            options.Spoil = true;
        else if (what == 'v')
            options.NoCombination = true;
        else if (what == 'w')
            options.AwaitKey = true;
        else if (what == 'f')
            options.FreeParagraphs = uint16_t(ParseHex(tail));
        else if (what == 'x')
            ParseName(tail, options.Program);
    }
    return options;
}

static void QueueKeys(const Options &options, ReportText &report)
{
    report.Add("queued");
    for (int i = 0; i < options.KeyCount; i++) {
        uint16_t ax = 0x0500; // AL = 0 when stored, 1 when the buffer was full
        asm volatile("int $0x16" : "+a"(ax) : "c"(options.Keys[i]) : "cc", "memory");
        report.Add(' ').Add(uint8_t(ax) == 0 ? "ok" : "full");
    }
    report.EndLine();
}

static void ReportPalette(ReportText &report)
{
    static uint8_t dac[768];
    PcSetVideoMode(0x13);
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                 : : "a"(uint16_t(0x1017)), "b"(uint16_t(0)), "c"(uint16_t(256)),
                     "d"(uint16_t(uintptr_t(dac)))
                 : "si", "di", "cc", "memory");
    PcSetVideoMode(0x03);
    report.Add("palette");
    for (int i = 0; i < 768; i++)
        report.Add(i % 3 == 0 ? " " : "").Hex(dac[i], 2);
    report.EndLine();
}

// The video mode, the cursor and the text screen's rows that are not blank, each line after the
// prefix. The text is at B000h in the monochrome mode 07h (MDA, Hercules), at B800h otherwise.
static void ReportScreen(ReportText &report, const char *prefix)
{
    uint8_t mode = PeekByte(0x40, 0x49);
    uint16_t text = mode == 0x07 ? 0xB000 : 0xB800;
    uint16_t dx;
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "=d"(dx)
                 : "a"(uint16_t(0x0300)), "b"(uint16_t(0)) : "cx", "si", "di", "cc");
    report.Add(prefix).Add("mode ").Hex(mode, 2).EndLine();
    report.Add(prefix).Add("cursor ").Decimal(dx >> 8).Add(' ').Decimal(dx & 0xFF).EndLine();
    for (int row = 0; row < 25; row++) {
        int end = 80;
        while (end > 0 && PeekByte(text, uint16_t((row * 80 + end - 1) * 2)) == ' ')
            end--;
        if (end == 0)
            continue;
        report.Add(prefix).Add("text ").Decimal(row).Add(" \"");
        for (int column = 0; column < end; column++)
            report.Add(char(PeekByte(text, uint16_t((row * 80 + column) * 2))));
        report.Add('"').EndLine();
    }
}

static void ReportKeyboard(ReportText &report)
{
    // The BIOS ring: head and tail at 0040:001Ah/1Ch, its bounds at 0040:0080h/82h.
    uint16_t head = LowMemoryWord(0x41A), tail = LowMemoryWord(0x41C);
    uint16_t start = LowMemoryWord(0x480), end = LowMemoryWord(0x482);
    report.Add("keys");
    for (uint16_t at = head; at != tail; at = uint16_t(at + 2 == end ? start : at + 2))
        report.Add(' ').Hex(LowMemoryWord(uint16_t(0x400 + at)), 4);
    report.EndLine();
}

static void ReportPhases(ReportText &report)
{
    report.Add("ticks ").Decimal(Run.Ticks).EndLine();
    for (int p = 0; p < PhaseCount; p++) {
        const PhaseSpan &span = Run.Phases[p];
        report.Add("phase ").Add(PhaseNames[p]);
        if (span.Seen)
            report.Add(' ').Decimal(span.First).Add(' ').Decimal(span.Last);
        report.EndLine();
    }
    for (int i = 0; i < Run.BreaksMade; i++)
        report.Add("break ").Decimal(Run.Breaks[i].Tick).Add(' ').Add(PhaseNames[Run.Breaks[i].Seen])
            .EndLine();
    report.Add("midnights ").Decimal(Run.Midnights).EndLine();
    report.Add("wrap ").Decimal(Run.WrapTick).EndLine();
}

// For each watched vector: "int1b kept" or "changed" (after the run against before it), then
// "hooked 1b" with the ticks of the run at which it held another vector, and those that showed
// mode 13h while it held the one from before.
static void ReportVectors(ReportText &report)
{
    for (const VectorWatch &watch : Run.Watched) {
        report.Add("int").Hex(watch.Vector, 2).Add(' ')
            .Add(GetVector(watch.Vector) == watch.Before ? "kept" : "changed").EndLine();
        report.Add("hooked ").Hex(watch.Vector, 2).Add(' ').Decimal(watch.Hooked).Add(' ')
            .Decimal(watch.UnhookedShown).EndLine();
    }
}

// With the S option: INT 10h and 16h hooked by the spoiling handlers for the run, or given back.
static void Spoil(bool on)
{
    if (!Run.Given.Spoil)
        return;
    if (on) {
        OldVideoVector = GetVector(VideoVector);
        OldKeyboardVector = GetVector(KeyboardVector);
        SetVector(VideoVector, SpoilingVideoHandler);
        SetVector(KeyboardVector, SpoilingKeyboardHandler);
    } else {
        SetVector(VideoVector, OldVideoVector);
        SetVector(KeyboardVector, OldKeyboardVector);
    }
}

extern "C" FarPointer VideoVectorUnderV;
FarPointer VideoVectorUnderV; // the vector that NoCombinationVideoHandler passes the rest to

// With the V option: INT 10h hooked by NoCombinationVideoHandler for the run, or given back.
static void HideCombination(bool on)
{
    if (!Run.Given.NoCombination)
        return;
    if (on) {
        VideoVectorUnderV = GetVector(VideoVector);
        SetVector(VideoVector, NoCombinationVideoHandler);
    } else
        SetVector(VideoVector, VideoVectorUnderV);
}

enum : uint8_t { Untouched = 0xCC };

static uint16_t ProgramBlock; // the segment of the block left for the program, or 0

// With the F option: memory taken so that the largest free block, the one DOS gives a .COM, is
// that many paragraphs, and that block filled with Untouched. A hole of 1 KiB is left below it
// for the copy of the environment that DOS makes first. The "free" line says how large the
// largest block is afterwards.
static void LeaveFree(ReportText &report)
{
    uint16_t paragraphs = Run.Given.FreeParagraphs;
    if (paragraphs == 0)
        return;
    uint16_t hole = AllocateMemory(64);
    uint16_t largest = LargestFreeBlock();
    if (largest > paragraphs) {
        uint16_t filler = uint16_t(largest - paragraphs - 1); // and the program's block's MCB
        ProgramBlock = uint16_t(AllocateMemory(filler) + filler + 1);
        FillMemory(ProgramBlock, uint16_t(paragraphs * 16), Untouched);
    }
    FreeMemory(hole);
    report.Add("free ").Hex(LargestFreeBlock(), 4).EndLine();
}

// With the F option, after the run: how deep the program's stack went (with whatever interrupts
// ran on it), from the block's top down to the longest run of bytes that still hold Untouched,
// the gap between the end of its BSS and the stack (a frame's unused parts are shorter).
static void ReportStack(ReportText &report)
{
    if (ProgramBlock == 0)
        return;
    uint16_t top = uint16_t(Run.Given.FreeParagraphs * 16), run = 0, longest = 0, gapEnd = 0;
    for (uint16_t at = 0; at < top; at++) {
        run = PeekByte(ProgramBlock, at) == Untouched ? uint16_t(run + 1) : 0;
        if (run > longest) {
            longest = run;
            gapEnd = uint16_t(at + 1);
        }
    }
    report.Add("stack ").Decimal(uint16_t(top - gapEnd)).EndLine();
}

// With the W option: STARTED.TXT, then the keystroke that the test types once it is ready,
// taken from the buffer before any is queued.
static void AwaitKey()
{
    if (!Run.Given.AwaitKey)
        return;
    WriteFile("STARTED.TXT", "", 0);
    uint16_t ax = 0x0000; // INT 16h AH=00h: wait for a keystroke and take it
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
}

static ReportText Report;

extern "C" [[noreturn]] void DosMain()
{
    LoadLowSegment();
    Run.Given = Parse(CommandTail());
    KeepOwnSegmentOnly();
    AwaitKey();
    if (Run.Given.Palette)
        ReportPalette(Report);
    QueueKeys(Run.Given, Report);
    FarPointer oldTimer = GetVector(TimerVector);
    OldTickVector[0] = oldTimer.Offset;
    OldTickVector[1] = oldTimer.Segment;
    SetVector(TimerVector, TickHandler);
    OldInterceptVector = GetVector(SystemVector);
    SetVector(SystemVector, InterceptHandler);
    if (Run.Given.MidnightTick != 0)
        SetTickCountIn(TicksPerDay, Run.Given.MidnightTick);
    if (Run.Given.HourTick != 0)
        SetTickCountIn(SevenOClock, Run.Given.HourTick);
    LeaveFree(Report);
    ReportScreen(Report, "before ");
    WriteFile("STARTED.TXT", "", 0);
    Spoil(true);
    HideCombination(true);
    Run.Watched[0] = {BreakVector, GetVector(BreakVector), 0, 0};
    Run.Watched[1] = {CtrlCVector, GetVector(CtrlCVector), 0, 0};
    Run.Active = true;
    uint16_t error = RunProgram(Run.Given.Program);
    Run.Active = false;
    HideCombination(false);
    Spoil(false);
    SetVector(SystemVector, OldInterceptVector);
    SetVector(TimerVector, oldTimer);
    uint16_t status = LastExitStatus();
    Report.Add("run ").Add(Run.Given.Program).Add(' ').Decimal(error).EndLine();
    Report.Add("exit ").Decimal(status & 0xFF).Add(' ').Decimal(status >> 8).EndLine();
    ReportScreen(Report, "");
    ReportKeyboard(Report);
    ReportVectors(Report);
    ReportPhases(Report);
    ReportStack(Report);
    WriteFile("REPORT.TXT", Report.Data(), Report.Length());
    PcExit(error != 0 ? 254 : uint8_t(status));
}
