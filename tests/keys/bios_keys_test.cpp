// The BIOS's table itself: the keys for which it holds no keystroke of their own (the
// keystrokes it does hold are in keystroke_test.cpp, asked as the fronts ask them).
#include "bios_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct UnstoredCase {
    const char *Name;
    PcKey Key;
};

const UnstoredCase UnstoredCases[] = {
    {"left Shift alone", {0x2A}},
    {"Caps Lock alone", {0x3A}},
    {"a grey letter code is no letter", {0x10, true}},
};

void PrintTo(const UnstoredCase &c, std::ostream *os) { *os << c.Name; }

class BiosKeys : public testing::TestWithParam<UnstoredCase> {};

TEST_P(BiosKeys, HoldNoKeystrokeForThese)
{
    const UnstoredCase &c = GetParam();
    uint16_t keystroke = 0;
    EXPECT_FALSE(BiosKeystroke(c.Key, ShiftState{}, keystroke)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, BiosKeys, testing::ValuesIn(UnstoredCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
