/*
 * Packs the title lines into bytes at compile time and has WriteLines unpack and draw them at
 * their rows.
 */
#include "intro.h"

#include "lines.h"

static const uint8_t TitleRows[] = {5, 15, 30, 45, 60, 75, 100};
static constexpr auto TitleTexts = PackLines("gl0x productions proudly present\0"
                                             "another megamighty production by drelk ja zintrap\0"
                                             "zambrelloquintex intro\0"
                                             "coding       drelk and zintrap\0"
                                             "graphics     drelk and zintrap\0"
                                             "muzak        drelk and zintrap\0"
                                             "Watch this following routine");

void WriteTitle()
{
    // A row is one byte, so sizeof is the line count; it must match the number of NUL-separated
    // texts.
    WriteLines(TitleRows, sizeof TitleRows, TitleTexts.Bytes);
}
