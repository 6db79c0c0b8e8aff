// The short string: a length byte and up to 255 characters, as every text of the show is held.
#ifndef TEXT_SHORT_STRING_H
#define TEXT_SHORT_STRING_H

#include <stdint.h>

// Positions are 1-based, as the show's algorithms count them. Assignment cuts to the capacity;
// a substring that starts beyond the end is empty; equality is same length and same bytes.
struct ShortString {
    uint8_t Length;
    char Chars[255];

    ShortString() = default;
    // A copy takes the length byte and the characters in use, as a Pascal string copy does.
    ShortString(const ShortString &other) { CopyFrom(other); }
    ShortString &operator=(const ShortString &other)
    {
        CopyFrom(other);
        return *this;
    }

    // Build from a NUL-terminated text, cut to 255 characters.
    static ShortString From(const char *text)
    {
        ShortString s;
        s.Length = 0;
        while (text[s.Length] != 0 && s.Length < 255) {
            s.Chars[s.Length] = text[s.Length];
            s.Length++;
        }
        return s;
    }

    // The character at 1-based position i (1..Length).
    char At(uint8_t i) const { return Chars[i - 1]; }
    void Set(uint8_t i, char c) { Chars[i - 1] = c; }

    // The count characters from 1-based position start, fewer where the string ends first.
    ShortString Sub(uint8_t start, uint8_t count) const
    {
        ShortString s;
        s.Length = 0;
        if (start == 0)
            start = 1;
        for (unsigned i = start; i < unsigned(start) + count && i <= Length; i++)
            s.Chars[s.Length++] = Chars[i - 1];
        return s;
    }

    void CopyFrom(const ShortString &other)
    {
        Length = other.Length;
        for (unsigned i = 0; i < Length; i++)
            Chars[i] = other.Chars[i];
    }

    bool operator==(const ShortString &other) const
    {
        if (Length != other.Length)
            return false;
        for (unsigned i = 0; i < Length; i++)
            if (Chars[i] != other.Chars[i])
                return false;
        return true;
    }
};

#endif
