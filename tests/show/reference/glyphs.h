// The reference's copy of the show's bitmap font, as its row patterns are written down.
#ifndef TESTS_SHOW_REFERENCE_GLYPHS_H
#define TESTS_SHOW_REFERENCE_GLYPHS_H

namespace reference {

// A glyph: its key and five row patterns, top row first. A pattern holds one two-digit
// decimal colour code per pixel column, left to right ("720072": 72, 0, 72).
struct Glyph {
    char Key;
    const char *Rows[5];
};

// The glyph whose key is c, or nullptr when the font has none.
const Glyph *FindGlyph(char c);

} // namespace reference

#endif
