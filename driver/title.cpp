#include "intro.h"

#include "lines.h"

static const TextLine TitleLines[] = {
    {"gl0x productions proudly present", 5},
    {"another megamighty production by drelk ja zintrap", 15},
    {"zambrelloquintex intro", 30},
    {"coding       drelk and zintrap", 45},
    {"graphics     drelk and zintrap", 60},
    {"muzak        drelk and zintrap", 75},
    {"Watch this following routine", 100},
};

void WriteTitle()
{
    WriteLines(TitleLines, sizeof TitleLines / sizeof TitleLines[0]);
}
