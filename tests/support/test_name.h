// A table case's name as a GoogleTest parameter name, for the tables that name their cases.
#ifndef TESTS_SUPPORT_TEST_NAME_H
#define TESTS_SUPPORT_TEST_NAME_H

#include <cctype>
#include <string>

// The name's letters and digits, the rest as underscores.
inline std::string TestName(const char *name)
{
    std::string out;
    for (const char *c = name; *c != 0; c++)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

#endif
