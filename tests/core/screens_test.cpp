// The driver's two screens of text: the title and the closing lines, each character's glyph in
// its cell and nothing else painted.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "font_table.h"
#include "fresh_pc.h"
#include "headless.h"
#include "screen_texts.h"
#include "text/writer.h"

namespace {

using host::Pc;

constexpr uint8_t Marker = 0xEE; // what the window holds where nothing was painted
constexpr int Unpainted = -1;

char Capital(char c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : c; }

// What the lines paint at each byte of the picture: character i of a line in the cell at
// x = 10 + 6i, every code of each glyph row; Unpainted where they paint nothing.
std::vector<int> Painting(std::span<const ScreenLine> lines)
{
    std::vector<int> picture(VisibleBytes, Unpainted);
    for (const ScreenLine &line : lines)
        for (int i = 0; line.Text[i] != 0; i++) {
            const GlyphPattern *glyph = FindGlyph(Capital(line.Text[i]));
            EXPECT_NE(glyph, nullptr) << "\"" << line.Text << "\" character " << i + 1;
            for (int r = 0; glyph != nullptr && r < 5; r++)
                for (int c = 0; c < PatternWidth(glyph->Rows[r]); c++)
                    picture[Offset(10 + 6 * i + c, line.Row + r)] = PatternCode(glyph->Rows[r], c);
        }
    return picture;
}

// The bytes of the window that differ from what is expected of them, the first one described.
struct Mismatch {
    int Count = 0;
    std::string First;
    void Add(int offset, int expected)
    {
        if (Count++ == 0)
            First = "(" + std::to_string(offset % 320) + ", " + std::to_string(offset / 320) +
                    "): expected " + std::to_string(expected) + ", got " +
                    std::to_string(Pc.VideoRam[offset]);
    }
};

TEST(Screens, TitleIsItsSevenLinesInTheFontAndNothingElse)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 10;
    WriteTitle();
    std::vector<int> title = Painting(TitleLines());
    Mismatch wrong;
    for (int offset = 0; offset < int(WindowBytes); offset++) {
        bool painted = offset < VisibleBytes && title[offset] != Unpainted;
        int expected = painted ? title[offset] : Marker;
        if (Pc.VideoRam[offset] != expected)
            wrong.Add(offset, expected);
    }
    EXPECT_EQ(wrong.Count, 0) << wrong.First;
    EXPECT_EQ(PenX, 10);
    EXPECT_EQ(PenY, 100) << "the last line written is the one at row 100";
    EXPECT_EQ(Text(CurrentChar), "E") << "the last character written ends \"routine\"";
}

// With a key waiting, the interlude clears, plays the pattern, clears, writes the closing lines
// and returns after one star step: the picture is the closing lines on black, with stars only
// where the background was, and the 1,536 bytes never shown untouched by either clear.
TEST(Screens, ClosingScreenIsItsFourLinesWithStarsOnlyOnTheBackground)
{
    FreshPc();
    FillWindow(Marker);
    Pc.Type(host::SpaceKeystroke);
    PenX = 10;
    RunInterlude();
    std::vector<int> closing = Painting(ClosingLines());
    Mismatch wrong;
    int stars = 0;
    for (int offset = 0; offset < int(WindowBytes); offset++) {
        bool visible = offset < VisibleBytes;
        int expected = !visible ? Marker : closing[offset] != Unpainted ? closing[offset] : 0;
        bool star = visible && expected == 0 && Pc.VideoRam[offset] == 15;
        stars += star;
        if (Pc.VideoRam[offset] != expected && !star)
            wrong.Add(offset, expected);
    }
    EXPECT_EQ(wrong.Count, 0) << wrong.First;
    EXPECT_GT(stars, 0);
    EXPECT_LE(stars, 155);
    EXPECT_EQ(PenX, 10);
    EXPECT_EQ(PenY, 40) << "the last line written is the one at row 40";
    EXPECT_EQ(Text(CurrentChar), "R") << "the last character written ends \"car\"";
}

} // namespace
