// A command line written out as it would be typed, for test names and failure messages.
#ifndef TESTS_SHOW_TYPED_H
#define TESTS_SHOW_TYPED_H

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// The arguments joined by spaces, an empty one as ''; "(nothing)" for no arguments.
inline std::string Typed(const Args &line)
{
    std::string text;
    for (const std::string &arg : line)
        text += (text.empty() ? "" : " ") + (arg.empty() ? "''" : arg);
    return text.empty() ? "(nothing)" : text;
}

#endif
