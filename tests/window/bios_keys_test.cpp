// PC keys against the IBM enhanced keyboard BIOS's own table of keystrokes, with no SDL.
#include "bios_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Key is a scan code, with a second member set to true for the grey keys and the keypad's / and
// Enter, which share their code with another key.
struct BiosCase {
    const char *Name;
    PcKey Key;
    ShiftState Shift;
    bool Stored;
    uint16_t Keystroke; // scan code << 8 | ASCII, when Stored
};

// The five flags stand in the order Shift, Ctrl, Alt, Caps Lock, Num Lock; each constant below
// sets one of them.
const ShiftState None{};
const ShiftState WithShift{true, false, false, false, false};
const ShiftState WithCtrl{false, true, false, false, false};
const ShiftState WithAlt{false, false, true, false, false};
const ShiftState Caps{false, false, false, true, false};
const ShiftState Num{false, false, false, false, true};

// Pairs show what the second member of Key changes: 35h gives 352Fh alone and E02Fh with it, and
// 47h under Num Lock gives 4737h or 47E0h.
const BiosCase BiosCases[] = {
    {"q, the first letter of the top row", {0x10}, None, true, 0x1071},
    {"p, its last", {0x19}, None, true, 0x1970},
    {"Shift+l", {0x26}, WithShift, true, 0x264C},
    {"Caps Lock m", {0x32}, Caps, true, 0x324D},
    {"Ctrl+m is a carriage return", {0x32}, WithCtrl, true, 0x320D},
    {"Alt+z", {0x2C}, WithAlt, true, 0x2C00},
    {"F11 is scan code 85h to the BIOS", {0x57}, None, true, 0x8500},
    {"Alt+F12", {0x58}, WithAlt, true, 0x8C00},
    {"keypad 7 under Num Lock", {0x47}, Num, true, 0x4737},
    {"keypad 7 without: Home", {0x47}, None, true, 0x4700},
    {"grey Home, Num Lock or not", {0x47, true}, Num, true, 0x47E0},
    {"keypad /", {0x35, true}, None, true, 0xE02F},
    {"the main / beside it", {0x35}, None, true, 0x352F},
    {"keypad Enter", {0x1C, true}, WithCtrl, true, 0xE00A},
    {"Ctrl+3: nothing stored, the plain 3 stands in", {0x04}, WithCtrl, true, 0x0433},
    {"left Shift alone", {0x2A}, None, false, 0},
    {"Caps Lock alone", {0x3A}, None, false, 0},
    {"a grey letter code is no letter", {0x10, true}, None, false, 0},
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const BiosCase &c, std::ostream *os) { *os << c.Name; }

class BiosKeys : public testing::TestWithParam<BiosCase> {};

TEST_P(BiosKeys, AreWhatTheBiosStores)
{
    const BiosCase &c = GetParam();
    uint16_t keystroke = 0;
    // An assertion that stops the case, so a wrong answer here is not followed by a comparison
    // with a keystroke that may never have been set.
    ASSERT_EQ(BiosKeystroke(c.Key, c.Shift, keystroke), c.Stored) << c.Name;
    if (c.Stored) {
        EXPECT_EQ(keystroke, c.Keystroke) << c.Name << ": got " << std::hex << keystroke;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BiosKeys, testing::ValuesIn(BiosCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
