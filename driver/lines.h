// A screen's lines of text, held as the rows of their glyphs' tops and their texts packed five
// bits a character (PackLines), back to back, each text ended by code 0.
#ifndef DRIVER_LINES_H
#define DRIVER_LINES_H

#include <stdint.h>

// Codes 1..26 are "a".."z"; then the space, "!", "0" and "W": every character the show writes.
enum : uint8_t { EndOfText = 0, FirstOtherCode = 27 };
constexpr char OtherCharacters[] = " !0W";

// Not constexpr: reaching it while packing makes the texts fail to compile.
void CharacterIsNotPackable();

constexpr uint8_t TextCode(char c)
{
    if (c == 0)
        return EndOfText;
    if (c >= 'a' && c <= 'z')
        return uint8_t(c - 'a' + 1);
    for (uint8_t i = 0; OtherCharacters[i] != 0; i++)
        if (OtherCharacters[i] == c)
            return uint8_t(FirstOtherCode + i);
    CharacterIsNotPackable();
    return EndOfText;
}

// Code i of a packed text is at bits 5i to 5i + 4 of the byte string, least significant first;
// one byte more than the codes fill, so that any code can be read as part of a 16-bit word.
template <unsigned Codes>
struct PackedText {
    uint8_t Bytes[Codes * 5 / 8 + 2];
};

// The lines, each NUL-terminated (one string literal with "\0" between them), packed.
template <unsigned Codes>
consteval PackedText<Codes> PackLines(const char (&lines)[Codes])
{
    PackedText<Codes> packed{};
    for (unsigned i = 0; i < Codes; i++) {
        unsigned bit = 5 * i, code = TextCode(lines[i]) << (bit % 8);
        packed.Bytes[bit / 8] = uint8_t(packed.Bytes[bit / 8] | code);
        packed.Bytes[bit / 8 + 1] = uint8_t(packed.Bytes[bit / 8 + 1] | code >> 8);
    }
    return packed;
}

// WriteLine each of the count lines in order, at rows[0], rows[1]..., with no pause between them.
void WriteLines(const uint8_t *rows, uint8_t count, const uint8_t *packed);

#endif
