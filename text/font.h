// The show's built-in bitmap font: 43 glyphs, five rows each, row r drawn in colour 70 + r.
#ifndef TEXT_FONT_H
#define TEXT_FONT_H

#include <stdint.h>

enum { GlyphHeight = 5, GlyphCount = 43 };

// One GlyphTable entry: its key character and its five rows, packed. A packed row holds the
// row's width in pixels (3..5) in bits 5-7 and, in bits 0-4, a 1 for each column whose code is
// the row's colour (70 + r) and a 0 for each "00". UnpackRow gives back the row's pattern text.
struct GlyphEntry {
    char Key;
    uint8_t Rows[GlyphHeight];
};

// In table order: "A".."Z", " ", "1".."9", "0", "!", "-", ".", ":", "(", ")".
extern const GlyphEntry GlyphTable[GlyphCount];

#endif
