#include "show.h"

#include "font_table.h"
#include "screen_texts.h"
#include "stars.h"

namespace reference {

// Paint one line in capitals, a six-column cell per character from x = 10, every code of a
// glyph row painted, "00" too; a character without a glyph repeats the last glyph found.
static void WriteLine(TimedPc &pc, const ScreenLine &line, const GlyphPattern *&last)
{
    for (int i = 0; line.Text[i] != 0; i++) {
        char c = line.Text[i];
        if (const GlyphPattern *found = FindGlyph(c >= 'a' && c <= 'z' ? char(c - 32) : c))
            last = found;
        for (int r = 0; last != nullptr && r < 5; r++)
            for (int column = 0; column < PatternWidth(last->Rows[r]); column++)
                pc.Store(PixelByte(10 + 6 * i + column, line.Row + r),
                         uint8_t(PatternCode(last->Rows[r], column)));
    }
}

static void WriteScreen(TimedPc &pc, Phase phase, std::span<const ScreenLine> lines,
                        const GlyphPattern *&last)
{
    for (size_t n = 0; n < lines.size(); n++) {
        pc.Begin(phase, uint32_t(n + 1));
        WriteLine(pc, lines[n], last);
    }
}

// A busy wait on the PC timer: read it once, then poll until ms milliseconds of its clocks
// (1,193,182 a second) have gone by.
static void Pause(TimedPc &pc, uint32_t ms)
{
    uint32_t clocks = uint32_t(uint64_t(ms) * 1193182 / 1000);
    uint32_t start = pc.TimerClocks();
    while (pc.TimerClocks() - start < clocks) {
    }
}

// The 64,000 visible bytes set to 0 as 32,000 word stores, from offset 0 up.
static void Clear(TimedPc &pc, Phase phase)
{
    pc.Begin(phase, 1);
    for (uint32_t offset = 0; offset < 64000; offset += 2)
        pc.StoreWord(uint16_t(offset), 0);
}

static uint8_t Band(int r, int c, int d)
{
    return uint8_t((r * c / d) % 16 + 18);
}

// Twelve paintings of the strip x = 112..208: divisors 1..6 top row first, each row left to
// right, then 6..1 bottom row first, each row right to left.
static void Interference(TimedPc &pc)
{
    const int divisors[12] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1};
    for (int painting = 0; painting < 12; painting++) {
        pc.Begin(Phase::Interference, uint32_t(painting + 1));
        bool rising = painting < 6;
        for (int row = 0; row < 200; row++)
            for (int column = 0; column < 97; column++) {
                int r = rising ? row : 199 - row, c = rising ? column : 96 - column;
                pc.Store(PixelByte(112 + c, r), Band(r, c, divisors[painting]));
            }
    }
}

// After the starfield: text mode, and after a Ctrl-Break the buffer emptied and "^C\r\n".
static uint8_t Exit(TimedPc &pc)
{
    pc.Begin(Phase::Ending, 1);
    pc.SetVideoMode();
    uint8_t code = 0;
    if (pc.BreakNoted()) {
        while (pc.KeyWaiting())
            pc.ReadKey();
        for (int i = 0; i < 4; i++)
            pc.ConsoleChar();
        code = 255;
    }
    pc.DisarmBreak();
    return code;
}

static void Show(TimedPc &pc, Run &run)
{
    pc.ArmBreak();
    pc.SetVideoMode();
    const GlyphPattern *last = nullptr;
    WriteScreen(pc, Phase::Title, TitleLines(), last);
    pc.Begin(Phase::Pause, 1);
    Pause(pc, 1000);
    Clear(pc, Phase::FirstClear);
    Interference(pc);
    Clear(pc, Phase::SecondClear);
    WriteScreen(pc, Phase::Closing, ClosingLines(), last);
    Starfield(pc);
    run.ExitCode = Exit(pc);
    run.Ended = true;
}

Run RunShow(const Script &script, const host::Costs &costs)
{
    Run run;
    try {
        TimedPc pc(script, costs, run);
        Show(pc, run);
    } catch (const TimedPc::Stopped &) {
    }
    return run;
}

} // namespace reference
