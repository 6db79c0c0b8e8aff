/*
 * Copies text byte by byte, replacing ASCII controls, DEL and the two-byte UTF-8 controls U+0080
 * to U+009F with \xNN escapes.
 */
#include "printable.h"

#include <cstdio>

namespace capture {

static std::string Escape(unsigned char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    return hex;
}

std::string Printable(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        // 0 at the end of the text, so a final 0xc2 matches no pair.
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7f) {
            out += Escape(byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) { // U+0080..U+009F
            out += Escape(byte) + Escape(next);
            // The second byte is already written.
            i++;
        } else {
            out += char(byte);
        }
    }
    return out;
}

} // namespace capture
