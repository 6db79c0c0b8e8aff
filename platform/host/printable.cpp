#include "printable.h"

#include <stdint.h>

#include <cstdio>

namespace host {

// The length of the well-formed UTF-8 sequence at text[at] of a code point from U+0080 up
// (shortest form, no surrogate, at most U+10FFFF), with that code point; 0 if there is none.
static size_t Utf8Sequence(const std::string &text, size_t at, uint32_t &code)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                    : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    code = lead & (0x7f >> length);
    for (size_t i = 1; i < length; i++) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3f);
    }
    static const uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code >= 0xd800 && code <= 0xdfff;
    return code < Smallest[length] || surrogate || code > 0x10ffff ? 0 : length;
}

std::string Printable(const std::string &text)
{
    std::string out;
    char escape[16];
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += char(byte);
        } else if (size_t length = byte >= 0x80 ? Utf8Sequence(text, i, code) : 0) {
            std::snprintf(escape, sizeof escape, "\\u{%x}", unsigned(code));
            out += escape;
            i += length - 1;
        } else {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
    }
    return out;
}

} // namespace host
