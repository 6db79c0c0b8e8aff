// A screen's lines of text, each with the row of its glyphs' top.
#ifndef DRIVER_LINES_H
#define DRIVER_LINES_H

#include <stdint.h>

struct TextLine {
    const char *Text;
    uint8_t Row;
};

// WriteLine each line in order, with no pause between them.
void WriteLines(const TextLine *lines, unsigned count);

#endif
