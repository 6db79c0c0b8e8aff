#include "writer.h"

#include "../display/display.h"

ShortString GlyphRows[GlyphHeight];
ShortString CurrentChar;
int16_t PenX;
int16_t PenY;

// Row r's pattern text (colour digit '0' + r) from its packed form: "7r" for a set column,
// "00" otherwise, written straight into pattern.
static void UnpackRow(uint8_t packed, char colourDigit, ShortString &pattern)
{
    uint8_t width = packed >> 5;
    pattern.Length = uint8_t(2 * width);
    char *code = pattern.Chars;
    for (; width != 0; width--, packed = uint8_t(packed >> 1), code += 2) {
        bool set = (packed & 1) != 0;
        code[0] = set ? '7' : '0';
        code[1] = set ? colourDigit : '0';
    }
}

void LookupGlyph()
{
    // Every key is one character long: no other length matches any entry.
    if (CurrentChar.Length != 1)
        return;
    char c = CurrentChar.At(1);
    for (const GlyphEntry &entry : GlyphTable)
        if (entry.Key == c)
            for (uint8_t r = 0; r < GlyphHeight; r++)
                UnpackRow(entry.Rows[r], char('1' + r), GlyphRows[r]);
}

// The value of a decimal digit, or 10 or more for any other character.
static uint8_t DigitValue(char c)
{
    return uint8_t(c - '0');
}

// ParseColourCode of the two characters at code.
static uint8_t TwoDigitCode(const char *code)
{
    uint8_t high = DigitValue(code[0]), low = DigitValue(code[1]);
    return high <= 9 && low <= 9 ? uint8_t(high * 10 + low) : 0;
}

void DrawGlyph()
{
    for (uint8_t r = 0; r < GlyphHeight; r++) {
        const ShortString &pattern = GlyphRows[r];
        // PutPixel(PenX + c, PenY + r): column c is c bytes on from column 0 (display.h).
        uint16_t offset = PixelOffset(PenX, int16_t(PenY + r));
        const char *code = pattern.Chars;
        for (uint8_t c = pattern.Length / 2; c != 0; c--, code += 2)
            StorePixelAt(offset++, TwoDigitCode(code));
    }
}

int32_t ParseColourCode(ShortString text)
{
    uint32_t value = 0;
    for (uint16_t i = 1; i <= text.Length; i++) {
        uint8_t digit = DigitValue(text.At(uint8_t(i)));
        if (digit > 9)
            return 0;
        value = value * 10 + digit;
    }
    return int32_t(value);
}

// ASCII "a".."z" as capitals; every other byte as it is.
static char UpperCase(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 0x20) : c;
}

void WriteLine(ShortString text, uint8_t row)
{
    // The copy upper-cased character by character, each just before it is written: nothing
    // else sees the copy.
    for (uint16_t i = 1; i <= text.Length; i++) {
        // text.Sub(i, 1), written in place.
        CurrentChar.Length = 1;
        CurrentChar.Set(1, UpperCase(text.At(uint8_t(i))));
        PenY = row;
        LookupGlyph();
        DrawGlyph();
        PenX = int16_t(PenX + CellWidth);
    }
    PenX = LineStartX;
}
