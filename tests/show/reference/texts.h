// The reference's copy of the show's two screens of text.
#ifndef TESTS_SHOW_REFERENCE_TEXTS_H
#define TESTS_SHOW_REFERENCE_TEXTS_H

#include <stdint.h>

#include <span>

namespace reference {

struct ScreenLine {
    const char *Text; // as stored: the writer shows it in capitals
    uint8_t Row;      // the y of the glyphs' top row
};

std::span<const ScreenLine> TitleLines();
std::span<const ScreenLine> ClosingLines();

} // namespace reference

#endif
