// The show's two screens of text as the tests know them, written out by hand apart from
// driver/: each line as stored, with the row of its glyphs' top.
#ifndef TESTS_SUPPORT_SCREEN_TEXTS_H
#define TESTS_SUPPORT_SCREEN_TEXTS_H

#include <stdint.h>

#include <span>

struct ScreenLine {
    const char *Text; // as stored: the writer shows it in capitals
    uint8_t Row;      // the y of the glyphs' top row
};

// The seven lines of the title screen, in the order they are written.
std::span<const ScreenLine> TitleLines();
// The four lines of the closing screen, in the order they are written.
std::span<const ScreenLine> ClosingLines();

#endif
