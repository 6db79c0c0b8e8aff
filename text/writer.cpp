#include "writer.h"

#include "../display/display.h"

ShortString GlyphRows[GlyphHeight];
ShortString CurrentChar;
int16_t PenX;
int16_t PenY;

// The two characters of a colour code as one 16-bit word, the first in the low byte: how
// they lie in a pattern's Chars on a little-endian machine, as the PC, x86-64 and WebAssembly
// all are.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
static constexpr uint16_t CodePair(char first, char second)
{
    return uint16_t(uint8_t(first) | uint8_t(second) << 8);
}

// Row r's pattern text from its packed form: setCode (the CodePair of "7r") for a set column,
// "00" otherwise, written straight into pattern, column by column without a loop.
static void UnpackRow(uint8_t packed, uint16_t setCode, ShortString &pattern)
{
    uint8_t width = packed >> 5;
    pattern.Length = uint8_t(2 * width);
    char *code = pattern.Chars;
    auto column = [&](uint8_t c) {
        uint16_t pair = (packed >> c & 1) != 0 ? setCode : CodePair('0', '0');
        __builtin_memcpy(code + 2 * c, &pair, 2);
    };
    // Every row of the table is 3 to 5 columns wide (font.cpp checks it).
    column(0);
    column(1);
    column(2);
    if (width > 3)
        column(3);
    if (width > 4)
        column(4);
}

void LookupGlyph()
{
    // Every key is one character long: no other length matches any entry. The keys are all
    // different, so the first match is the only one, and "A".."Z" are the first 26 (font.h):
    // a capital's entry is the one the search begins at, any other's is further on.
    if (CurrentChar.Length != 1)
        return;
    char c = CurrentChar.At(1);
    const GlyphEntry *entry = &GlyphTable[c >= 'A' && c <= 'Z' ? c - 'A' : 26];
    for (; entry != GlyphTable + GlyphCount; entry++)
        if (entry->Key == c) {
            for (uint8_t r = 0; r < GlyphHeight; r++)
                UnpackRow(entry->Rows[r], CodePair('7', char('1' + r)), GlyphRows[r]);
            return;
        }
}

// The value of a decimal digit, or 10 or more for any other character.
static uint8_t DigitValue(char c)
{
    return uint8_t(c - '0');
}

// ParseColourCode of a two-character text, given as its CodePair.
static uint8_t TwoDigitCode(uint16_t pair)
{
    uint8_t high = DigitValue(char(pair)), low = DigitValue(char(pair >> 8));
    return high <= 9 && low <= 9 ? uint8_t(high * 10 + low) : 0;
}

void DrawGlyph()
{
    // PutPixel(PenX + c, PenY + r) is c bytes on from (PenX, PenY + r), which is 320 r bytes on
    // from (PenX, PenY), all modulo 65,536 (display.h).
    uint16_t rowStart = PixelOffset(PenX, PenY);
    for (uint8_t r = 0; r < GlyphHeight; r++, rowStart = uint16_t(rowStart + ScreenWidth)) {
        const ShortString &pattern = GlyphRows[r];
        uint16_t offset = rowStart;
        const char *code = pattern.Chars;
        for (uint8_t c = pattern.Length / 2; c != 0; c--, code += 2, offset++) {
            uint16_t pair;
            __builtin_memcpy(&pair, code, 2);
            StorePixelAt(offset, pair == CodePair('0', '0') ? 0 : TwoDigitCode(pair));
        }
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
