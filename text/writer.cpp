#include "writer.h"

#include "../display/display.h"

ShortString GlyphRows[GlyphHeight];
ShortString CurrentChar;
int16_t PenX;
int16_t PenY;

// The pattern text of a packed row of glyph row r (1..5): "7r" for a set column, "00" otherwise.
static ShortString UnpackRow(uint8_t packed, int r)
{
    ShortString pattern;
    pattern.Length = 0;
    for (int column = 0; column < packed >> 5; column++) {
        bool set = (packed >> column & 1) != 0;
        pattern.Chars[pattern.Length++] = set ? '7' : '0';
        pattern.Chars[pattern.Length++] = set ? char('0' + r) : '0';
    }
    return pattern;
}

static bool IsKey(const GlyphEntry &entry)
{
    return CurrentChar.Length == 1 && CurrentChar.At(1) == entry.Key;
}

void LookupGlyph()
{
    for (const GlyphEntry &entry : GlyphTable)
        if (IsKey(entry))
            for (int r = 1; r <= GlyphHeight; r++)
                GlyphRows[r - 1] = UnpackRow(entry.Rows[r - 1], r);
}

void DrawGlyph()
{
    for (int r = 1; r <= GlyphHeight; r++) {
        const ShortString &pattern = GlyphRows[r - 1];
        int w = pattern.Length / 2;
        for (int c = 1; c <= w; c++) {
            int32_t v = ParseColourCode(pattern.Sub(uint8_t(2 * c - 1), 2));
            PutPixel(int16_t(PenX + c - 1), int16_t(PenY + r - 1), uint8_t(v));
        }
    }
}

int32_t ParseColourCode(ShortString text)
{
    if (text.Length == 0)
        return 0;
    uint32_t value = 0;
    for (int i = 1; i <= text.Length; i++) {
        char digit = text.At(uint8_t(i));
        if (digit < '0' || digit > '9')
            return 0;
        value = value * 10 + uint32_t(digit - '0');
    }
    return int32_t(value);
}

static void UpperCase(ShortString &text)
{
    for (int i = 1; i <= text.Length; i++)
        if (text.At(uint8_t(i)) >= 'a' && text.At(uint8_t(i)) <= 'z')
            text.Set(uint8_t(i), char(text.At(uint8_t(i)) - 0x20));
}

void WriteLine(ShortString text, uint8_t row)
{
    UpperCase(text);
    for (int i = 1; i <= text.Length; i++) {
        CurrentChar = text.Sub(uint8_t(i), 1);
        PenY = row;
        LookupGlyph();
        DrawGlyph();
        PenX = int16_t(PenX + CellWidth);
    }
    PenX = LineStartX;
}
