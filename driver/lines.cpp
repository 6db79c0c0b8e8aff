#include "lines.h"

#include "../text/writer.h"

// Code i of a packed text (lines.h).
static uint8_t CodeAt(const uint8_t *packed, uint16_t i)
{
    uint16_t bit = uint16_t(i * 5);
    const uint8_t *byte = packed + bit / 8;
    return uint8_t((byte[0] | byte[1] << 8) >> (bit % 8) & 31);
}

static char Character(uint8_t code)
{
    return code < FirstOtherCode ? char('a' - 1 + code) : OtherCharacters[code - FirstOtherCode];
}

// The text that starts at code *next, up to its end code; *next moves past that.
static ShortString Unpack(const uint8_t *packed, uint16_t &next)
{
    ShortString text;
    text.Length = 0;
    for (uint8_t code; (code = CodeAt(packed, next++)) != EndOfText;)
        text.Chars[text.Length++] = Character(code);
    return text;
}

void WriteLines(const uint8_t *rows, uint8_t count, const uint8_t *packed)
{
    uint16_t next = 0;
    for (uint8_t line = 0; line < count; line++)
        WriteLine(Unpack(packed, next), rows[line]);
}
