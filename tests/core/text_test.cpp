// The font and the line writer: every glyph as painted, the pen, upper-casing, missing glyphs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "font_table.h"
#include "fresh_pc.h"
#include "text/writer.h"

namespace {

using host::Pc;

constexpr uint8_t Marker = 0xEE; // what the window holds where nothing was painted

ShortString S(const char *text) { return ShortString::From(text); }

// The 6 x 5 cell whose top left is (x, y) shows glyph g: every code of each row at its column,
// and the columns right of a row's last code still hold untouched.
void ExpectCell(int x, int y, const GlyphPattern &g, uint8_t untouched)
{
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 6; c++) {
            int expected = c < PatternWidth(g.Rows[r]) ? PatternCode(g.Rows[r], c) : untouched;
            EXPECT_EQ(Pc.VideoRam[Offset(x + c, y + r)], expected)
                << "glyph \"" << g.Key << "\" row " << r + 1 << " column " << c;
        }
}

// Set the cell at (x, y) back to the marker, so that what remains painted lies elsewhere.
void Unpaint(int x, int y)
{
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 6; c++)
            Pc.VideoRam[Offset(x + c, y + r)] = Marker;
}

const GlyphPattern &PatternOf(char key)
{
    if (const GlyphPattern *g = FindGlyph(key))
        return *g;
    throw std::invalid_argument("no such glyph");
}

class Glyph : public testing::TestWithParam<int> {
  protected:
    void SetUp() override
    {
        FreshPc();
        FillWindow(Marker);
        PenX = 10;
    }
    const GlyphPattern &Pattern() const { return GlyphPatterns[GetParam()]; }
};

std::string GlyphName(const testing::TestParamInfo<int> &info)
{
    return GlyphPatterns[info.param].Name;
}

TEST_P(Glyph, WriteLinePaintsExactlyItsPatternInTheFirstCell)
{
    char text[2] = {Pattern().Key, 0};
    WriteLine(S(text), 20);
    ExpectCell(10, 20, Pattern(), Marker);
    Unpaint(10, 20);
    EXPECT_EQ(CountNot(Marker), 0) << "painted outside its cell";
}

TEST_P(Glyph, LookupGlyphCopiesItsFiveRowPatterns)
{
    char text[2] = {Pattern().Key, 0};
    CurrentChar = S(text);
    LookupGlyph();
    for (int r = 0; r < 5; r++)
        EXPECT_EQ(Text(GlyphRows[r]), Pattern().Rows[r]) << "row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(EveryKey, Glyph, testing::Range(0, FontGlyphs), GlyphName);

class Letter : public Glyph {};

TEST_P(Letter, InLowerCasePaintsTheCapitalsGlyph)
{
    char text[2] = {char(Pattern().Key + 0x20), 0};
    WriteLine(S(text), 20);
    ExpectCell(10, 20, Pattern(), Marker);
}

INSTANTIATE_TEST_SUITE_P(AToZ, Letter, testing::Range(0, 26), GlyphName);

TEST(WriteLine, PaintsCharacterKInTheCellAtColumn10Plus6TimesKMinus1)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 10;
    const char *keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890!-.:()";
    WriteLine(S(keys), 100);
    for (int k = 0; keys[k] != 0; k++)
        ExpectCell(10 + 6 * k, 100, PatternOf(keys[k]), Marker);
    for (int r = 0; r < 5; r++)
        for (int x = 0; x < 320; x++) {
            int v = Pc.VideoRam[Offset(x, 100 + r)];
            EXPECT_TRUE(v == Marker || v == 0 || v == 71 + r) << "(" << x << ", " << 100 + r << ")";
        }
    for (int k = 0; keys[k] != 0; k++)
        Unpaint(10 + 6 * k, 100);
    EXPECT_EQ(CountNot(Marker), 0);
}

TEST(WriteLine, TwoLinesBothStartAtColumn10)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 10;
    WriteLine(S("ab"), 5);
    WriteLine(S("c"), 15);
    ExpectCell(10, 5, PatternOf('A'), Marker);
    ExpectCell(16, 5, PatternOf('B'), Marker);
    ExpectCell(10, 15, PatternOf('C'), Marker);
}

struct MissingCase {
    const char *Before; // a line written first, at row 60, or nullptr
    const char *Text;   // written at row 20
    const char *Cells;  // the glyph each cell shows, '_' for a cell left alone
};

// A character without a glyph paints, at its own cell, whatever glyph was looked up last,
// also one looked up on an earlier line; before any lookup has found a key it paints nothing.
const MissingCase MissingCases[] = {
    {nullptr, "A?", "AA"},
    {nullptr, "Z\x80", "ZZ"},
    {nullptr, "K\xFF?", "KKK"},
    {nullptr, "B\xC1", "BB"}, // 0xC1 is not lowered, and is not "A" with its top bit set
    {nullptr, "B\xE1", "BB"}, // nor is 0xE1 "a" with its top bit set
    {nullptr, "?", "_"},
    {nullptr, "\x80", "_"},
    {nullptr, "??A?", "__AA"},
    {"q", "?", "Q"},
    {"(", "\xFE" "1", "(1"},
};

TEST(WriteLine, CharacterWithoutGlyphRepeatsTheGlyphLastLookedUp)
{
    for (const MissingCase &c : MissingCases) {
        SCOPED_TRACE(c.Text);
        FreshPc();
        FillWindow(Marker);
        PenX = 10;
        if (c.Before != nullptr)
            WriteLine(S(c.Before), 60);
        WriteLine(S(c.Text), 20);
        for (int k = 0; c.Cells[k] != 0; k++) {
            if (c.Cells[k] != '_')
                ExpectCell(10 + 6 * k, 20, PatternOf(c.Cells[k]), Marker);
            Unpaint(10 + 6 * k, 20);
        }
        if (c.Before != nullptr)
            Unpaint(10, 60);
        EXPECT_EQ(CountNot(Marker), 0);
        EXPECT_EQ(PenX, 10);
    }
}

struct CaseCase {
    uint8_t Byte, Written; // a one-character text and its CurrentChar afterwards
};

// Only "a" to "z" are lowered by 0x20; their neighbours and every byte from 0x80 are kept.
const CaseCase CaseCases[] = {
    {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'},
    {'`', '`'}, {'{', '{'}, {'@', '@'}, {'[', '['},
    {'0', '0'}, {'1', '1'}, {'9', '9'}, {' ', ' '}, {'!', '!'}, {'?', '?'},
    {0x80, 0x80}, {0xC1, 0xC1}, {0xE1, 0xE1}, {0xFA, 0xFA}, {0xFF, 0xFF},
};

TEST(WriteLine, UpperCasesOnlyTheLettersAToZ)
{
    for (const CaseCase &c : CaseCases) {
        SCOPED_TRACE(testing::Message() << "byte " << int(c.Byte));
        FreshPc();
        PenX = 10;
        char text[2] = {char(c.Byte), 0};
        WriteLine(S(text), 50);
        ASSERT_EQ(CurrentChar.Length, 1);
        EXPECT_EQ(uint8_t(CurrentChar.Chars[0]), c.Written);
    }
}

TEST(WriteLine, LeavesThePenAt10AndPenYAtTheRowWithTheLastCharacterCurrent)
{
    FreshPc();
    PenX = 10;
    WriteLine(S("Hello"), 33);
    EXPECT_EQ(PenX, 10);
    EXPECT_EQ(PenY, 33);
    EXPECT_EQ(Text(CurrentChar), "O");
    for (int r = 0; r < 5; r++)
        EXPECT_EQ(Text(GlyphRows[r]), PatternOf('O').Rows[r]);
}

TEST(WriteLine, EmptyLinePaintsNothingKeepsPenYAndSetsPenXTo10)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 40;
    PenY = 77;
    WriteLine(S(""), 120);
    EXPECT_EQ(PenX, 10);
    EXPECT_EQ(PenY, 77);
    EXPECT_EQ(CurrentChar.Length, 0);
    EXPECT_EQ(CountNot(Marker), 0);
}

TEST(WriteLine, StartsAtThePenAndAdvancesSixColumnsACharacter)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 100;
    WriteLine(S("LI"), 20);
    ExpectCell(100, 20, PatternOf('L'), Marker);
    ExpectCell(106, 20, PatternOf('I'), Marker);
    EXPECT_EQ(PenX, 10);
}

// The row is taken as an unsigned byte: 250 is row 250, whose offsets wrap past 65,535.
TEST(WriteLine, RowIsZeroExtendedAndNotClipped)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 10;
    WriteLine(S("A"), 250);
    EXPECT_EQ(PenY, 250);
    const int row1 = 14474; // (10 + 320 * 250) mod 65,536
    const int row2 = 14794; // (10 + 320 * 251) mod 65,536
    EXPECT_EQ(Pc.VideoRam[row1], 71);
    EXPECT_EQ(Pc.VideoRam[row1 + 2], 71);
    EXPECT_EQ(Pc.VideoRam[row2], 72);
    EXPECT_EQ(Pc.VideoRam[row2 + 1], 0);
    EXPECT_EQ(Pc.VideoRam[row2 + 2], 72);
}

// Cell 52 starts at x = 316; a five-pixel glyph there reaches x = 320, column 0 of the row below.
TEST(WriteLine, FiveWideGlyphInCell52EndsInColumn0OfTheNextRow)
{
    FreshPc();
    FillWindow(Marker);
    PenX = 10;
    std::string text(51, ' ');
    text += 'W';
    WriteLine(S(text.c_str()), 50);
    const GlyphPattern &w = PatternOf('W');
    for (int r = 0; r < 5; r++) {
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(Pc.VideoRam[Offset(316 + c, 50 + r)], PatternCode(w.Rows[r], c));
        EXPECT_EQ(Pc.VideoRam[Offset(0, 51 + r)], PatternCode(w.Rows[r], 4)) << "row " << r + 1;
    }
    EXPECT_EQ(Pc.VideoRam[Offset(0, 51)], 71);
    EXPECT_EQ(Pc.VideoRam[Offset(0, 55)], 75);
    EXPECT_EQ(Pc.VideoRam[Offset(0, 50)], Marker);
    EXPECT_EQ(Pc.VideoRam[Offset(1, 51)], Marker);
}

TEST(DrawGlyph, PaintsEveryCodeOfGlyphRowsAtThePen)
{
    FreshPc();
    FillWindow(Marker);
    const char *rows[5] = {"99", "", "000102", "7x75", "7575"};
    for (int r = 0; r < 5; r++)
        GlyphRows[r] = S(rows[r]);
    PenX = 200;
    PenY = 150;
    DrawGlyph();
    EXPECT_EQ(Pc.VideoRam[Offset(200, 150)], 99);
    EXPECT_EQ(Pc.VideoRam[Offset(200, 152)], 0);
    EXPECT_EQ(Pc.VideoRam[Offset(201, 152)], 1);
    EXPECT_EQ(Pc.VideoRam[Offset(202, 152)], 2);
    EXPECT_EQ(Pc.VideoRam[Offset(200, 153)], 0); // "7x" is not a number
    EXPECT_EQ(Pc.VideoRam[Offset(201, 153)], 75);
    EXPECT_EQ(Pc.VideoRam[Offset(200, 154)], 75);
    EXPECT_EQ(Pc.VideoRam[Offset(201, 154)], 75);
    EXPECT_EQ(CountNot(Marker), 8);
    EXPECT_EQ(PenX, 200);
    EXPECT_EQ(PenY, 150);
}

struct ParseCase {
    const char *Text;
    int32_t Value;
};

const ParseCase ParseCases[] = {
    {"00", 0}, {"75", 75}, {"71", 71}, {"07", 7}, {"99", 99}, {"", 0},
    {"7x", 0}, {"x7", 0}, {" 7", 0}, {"7 ", 0}, {"-7", 0}, {"/0", 0}, {"0/", 0},
    {":9", 0}, {"9:", 0}, {"\xB7" "5", 0}, {"7\xB5", 0},
};

TEST(ParseColourCode, GivesTheDecimalValueOrZero)
{
    for (const ParseCase &c : ParseCases)
        EXPECT_EQ(ParseColourCode(S(c.Text)), c.Value) << "\"" << c.Text << "\"";
}

// DrawGlyph paints each two-character code as ParseColourCode reads it, the characters just
// below "0" and just above "9" included, and an odd last character not at all.
TEST(DrawGlyph, PaintsEachCodeAsParseColourCodeReadsIt)
{
    for (const ParseCase &c : ParseCases) {
        if (std::string(c.Text).size() != 2)
            continue;
        FreshPc();
        FillWindow(Marker);
        GlyphRows[0] = S((std::string(c.Text) + "7").c_str());
        for (int r = 1; r < 5; r++)
            GlyphRows[r] = S("");
        PenX = 30;
        PenY = 40;
        DrawGlyph();
        EXPECT_EQ(Pc.VideoRam[Offset(30, 40)], c.Value) << "\"" << c.Text << "\"";
        EXPECT_EQ(CountNot(Marker), 1) << "\"" << c.Text << "\"";
    }
}

} // namespace
