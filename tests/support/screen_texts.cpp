/*
 * Keeps the expected lines of both screens in static arrays and hands them out as spans, which
 * stay valid for the whole run because the arrays are never destroyed before exit.
 */
#include "screen_texts.h"

static const ScreenLine Title[] = {
    {"gl0x productions proudly present", 5},
    {"another megamighty production by drelk ja zintrap", 15},
    {"zambrelloquintex intro", 30},
    {"coding       drelk and zintrap", 45},
    {"graphics     drelk and zintrap", 60},
    {"muzak        drelk and zintrap", 75},
    {"Watch this following routine", 100},
};

static const ScreenLine Closing[] = {
    {"vau! vote us! three good reasons", 10},
    {" we have t shirts", 20},
    {" jx of wq is possibly our distro", 30},
    {" we do not have car", 40},
};

std::span<const ScreenLine> TitleLines() { return Title; }
std::span<const ScreenLine> ClosingLines() { return Closing; }
