// Text from the user, made safe to echo in a one-line message: the one escaper of intro's and
// intro-capture's messages.
#ifndef PLATFORM_HOST_PRINTABLE_H
#define PLATFORM_HOST_PRINTABLE_H

#include <string>

namespace host {

// text with everything but printable ASCII (0x20..0x7e) written out: each code point of a
// well-formed UTF-8 sequence as \u{X} (lower-case hex, such as \u{2028}), every other byte,
// ASCII controls and DEL included, as \xNN, and a backslash as \\. The result is printable
// ASCII only, so it prints on one line, moves no cursor and turns no text around; and it reads
// back one way only (a name that holds "\x41" shows as "\\x41", not as "A").
std::string Printable(const std::string &text);

} // namespace host

#endif
