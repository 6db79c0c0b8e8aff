// Text from the user, made safe to echo in a one-line message.
#ifndef TOOLS_CAPTURE_PRINTABLE_H
#define TOOLS_CAPTURE_PRINTABLE_H

#include <string>

namespace capture {

// text with every control character (C0, DEL and the UTF-8 forms of C1) written as \xNN, so
// that it prints on one line and moves no terminal's cursor.
std::string Printable(const std::string &text);

} // namespace capture

#endif
