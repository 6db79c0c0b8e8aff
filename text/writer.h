// The line writer: paints a line of text with the built-in font, six columns per character.
#ifndef TEXT_WRITER_H
#define TEXT_WRITER_H

#include <stdint.h>

#include "font.h"
#include "short_string.h"

// The writer's state, program-wide, zero or empty at program start.
// GlyphRows[r - 1] is the pattern of row r of the glyph last looked up (empty before any).
extern ShortString GlyphRows[GlyphHeight];
extern ShortString CurrentChar; // the character being written
extern int16_t PenX;            // left column of the next glyph cell; 10 between lines
extern int16_t PenY;            // top row of the current glyph

enum { LineStartX = 10, CellWidth = 6 };

// Paint text, upper-cased, from (10, row), one 6-column cell per character. On entry PenX is
// 10, and it is 10 again afterwards. A character with no glyph repeats the glyph last looked up.
void WriteLine(ShortString text, uint8_t row);

// Set GlyphRows from the GlyphTable entry whose key equals CurrentChar; keep them if none does.
void LookupGlyph();

// Paint GlyphRows at (PenX, PenY), every code of every row, "00" included.
void DrawGlyph();

// The value of a text of decimal digits; 0 for the empty text and for anything else.
int32_t ParseColourCode(ShortString text);

#endif
