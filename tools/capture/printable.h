// Text from the user, made safe to echo in a one-line message.
#ifndef TOOLS_CAPTURE_PRINTABLE_H
#define TOOLS_CAPTURE_PRINTABLE_H

#include <string>

namespace capture {

// text with everything but printable ASCII (0x20..0x7e) written out: each code point of a
// well-formed UTF-8 sequence as \u{X} (lower-case hex, such as \u{2028}), every other byte,
// ASCII controls and DEL included, as \xNN. The result is printable ASCII only, so it prints
// on one line, moves no cursor and turns no text around; and Printable of it is itself.
std::string Printable(const std::string &text);

} // namespace capture

#endif
