// The show's bitmap font as the tests know it, written out by hand apart from text/font.cpp:
// the 43 glyphs in the font's order, each five row patterns, top row first. A pattern holds
// one two-digit decimal colour code per pixel column, left to right ("720072": 72, 0, 72).
#ifndef TESTS_SUPPORT_FONT_TABLE_H
#define TESTS_SUPPORT_FONT_TABLE_H

constexpr int FontGlyphs = 43;

struct GlyphPattern {
    char Key;
    const char *Name; // for test names
    const char *Rows[5];
};

extern const GlyphPattern GlyphPatterns[FontGlyphs];

// The glyph whose key is c, or nullptr when the font has none (lower case included).
const GlyphPattern *FindGlyph(char c);

// The colour index of the code at column c (from 0) of a pattern, "00" being 0.
constexpr int PatternCode(const char *pattern, int c)
{
    return (pattern[2 * c] - '0') * 10 + (pattern[2 * c + 1] - '0');
}

// How many pixel columns a pattern paints: one per two digits.
int PatternWidth(const char *pattern);

#endif
