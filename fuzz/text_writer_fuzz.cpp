// The text writer on arbitrary text: the first byte chooses WriteLine, ParseColourCode or the
// short string. Two lines written one after the other from program start leave the window as the
// hand-written font's patterns painted at the cells of the writer's contract (offsets wrap at
// 65,536), and the pen and glyph state as that contract says.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "font_table.h"
#include "machine.h"
#include "text/writer.h"

static void Check(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "does not hold: %s\n", what);
    std::abort();
}

// The fuzz bytes, taken front to back; zeros once they run out.
struct Bytes {
    const uint8_t *Data;
    size_t Size;

    uint8_t Next()
    {
        if (Size == 0)
            return 0;
        Size--;
        return *Data++;
    }
    ShortString Text(size_t most)
    {
        ShortString s;
        s.Length = uint8_t(std::min({most, Size, size_t(255)}));
        std::memcpy(s.Chars, Data, s.Length);
        Data += s.Length;
        Size -= s.Length;
        return s;
    }
};

// What WriteLine's contract says the window and the writer's state are after each line.
struct Expected {
    uint8_t Window[WindowBytes];
    const GlyphPattern *Last = nullptr; // the glyph last found
    int16_t PenY = 0;
    ShortString Current = ShortString::From("");
};

static char UpperCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : c; }

static void Paint(Expected &e, const GlyphPattern &glyph, int cell, uint8_t row)
{
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < PatternWidth(glyph.Rows[r]); c++)
            e.Window[uint16_t(10 + 6 * cell + c + 320 * (row + r))] =
                uint8_t(PatternCode(glyph.Rows[r], c));
}

static void ExpectLine(Expected &e, const ShortString &text, uint8_t row)
{
    for (int k = 0; k < text.Length; k++) {
        char c = UpperCase(text.Chars[k]);
        if (const GlyphPattern *glyph = FindGlyph(c))
            e.Last = glyph;
        e.Current.Length = 1;
        e.Current.Chars[0] = c;
        e.PenY = row;
        if (e.Last != nullptr)
            Paint(e, *e.Last, k, row);
    }
}

static void CheckState(const Expected &e)
{
    if (std::memcmp(host::Pc.VideoRam, e.Window, WindowBytes) != 0) {
        size_t i = 0;
        while (host::Pc.VideoRam[i] == e.Window[i])
            i++;
        std::fprintf(stderr, "offset %zu: %u, expected %u\n", i, host::Pc.VideoRam[i],
                     e.Window[i]);
        Check(false, "the window holds the line's glyphs at its cells and nothing else changed");
    }
    Check(PenX == LineStartX, "PenX is 10 after a line");
    Check(PenY == e.PenY, "PenY is the row of the last line with characters");
    Check(CurrentChar == e.Current, "CurrentChar is the last character written, upper-cased");
    for (int r = 0; r < GlyphHeight; r++)
        Check(GlyphRows[r] == ShortString::From(e.Last ? e.Last->Rows[r] : ""),
              "GlyphRows hold the patterns of the glyph last found");
}

static void FuzzWriteLine(Bytes &in)
{
    static Expected e; // a window's worth: not on the stack
    e.Last = nullptr;
    e.PenY = 0;
    e.Current = ShortString::From("");
    host::Reset();
    host::LoadProgram();
    PenX = LineStartX; // as the driver sets it before the first line
    std::memset(host::Pc.VideoRam, 0xEE, sizeof host::Pc.VideoRam); // no glyph's colour
    std::memset(e.Window, 0xEE, sizeof e.Window);
    for (int line = 0; line < 2; line++) {
        uint8_t row = in.Next();
        ShortString text = in.Text(line == 0 ? in.Next() : 255);
        WriteLine(text, row);
        ExpectLine(e, text, row);
        CheckState(e);
    }
}

static void FuzzColourCode(Bytes &in)
{
    ShortString text = in.Text(255);
    bool digits = true;
    uint64_t value = 0; // capped just past the 32-bit range
    for (int i = 0; i < text.Length; i++) {
        char c = text.Chars[i];
        digits = digits && c >= '0' && c <= '9';
        value = std::min<uint64_t>(value * 10 + uint64_t(c - '0'), uint64_t(INT32_MAX) + 1);
    }
    int32_t got = ParseColourCode(text);
    if (text.Length == 0 || !digits)
        Check(got == 0, "the empty text and a text with a non-digit give 0");
    else if (value <= INT32_MAX)
        Check(got == int32_t(value), "a text of decimal digits gives its value");
}

static bool SameBytes(const ShortString &a, const char *chars, size_t length)
{
    return a.Length == length && std::memcmp(a.Chars, chars, length) == 0;
}

// Sub from a 1-based start: the count characters there, fewer where the string ends first.
static void CheckSub(const ShortString &s, uint8_t start, uint8_t count)
{
    ShortString sub = s.Sub(start, count);
    if (start == 0)
        return;
    size_t length = start > s.Length ? 0 : std::min<size_t>(count, s.Length - start + 1);
    Check(SameBytes(sub, s.Chars + start - 1, length), "Sub gives the characters from start");
}

static void FuzzShortString(Bytes &in)
{
    uint8_t start1 = in.Next(), count1 = in.Next(), start2 = in.Next(), count2 = in.Next();
    std::string rest(reinterpret_cast<const char *>(in.Data), in.Size);
    ShortString s = ShortString::From(rest.c_str());
    Check(SameBytes(s, rest.c_str(), std::min<size_t>(std::strlen(rest.c_str()), 255)),
          "From takes the text up to its NUL, at most 255 characters");
    CheckSub(s, start1, count1);
    CheckSub(s, start2, count2);

    ShortString a = s.Sub(start1, count1), b = s.Sub(start2, count2);
    bool same = a.Length == b.Length && std::memcmp(a.Chars, b.Chars, a.Length) == 0;
    Check((a == b) == same && (b == a) == same, "equal is same length and same bytes");
    ShortString copy(a), assigned = s;
    assigned = b;
    Check(SameBytes(copy, a.Chars, a.Length) && copy == a, "a copy is the same string");
    Check(SameBytes(assigned, b.Chars, b.Length) && assigned == b,
          "an assignment leaves the same string, whatever the destination held");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in{data, size};
    switch (in.Next() % 3) {
    case 0:
        FuzzWriteLine(in);
        break;
    case 1:
        FuzzColourCode(in);
        break;
    case 2:
        FuzzShortString(in);
        break;
    }
    return 0;
}
