// intro-capture's command line: what is refused, and what the accepted ones mean.
#include <gtest/gtest.h>

#include "options.h"
#include "printable.h"
#include "typed.h"

namespace {

// Hands argument lists to capture::ParseArguments and text to capture::Printable, within this
// process, and holds the results against tables worked out by hand. Each table feeds a
// parameterised suite, one test per row: refused lines are judged by What and a part of Message,
// accepted ones by What first and then by the fields of Opts and Files. The tests share no state
// and may run in any order. The closing ones check that help and version stop the parser where it
// meets them.
struct BadLine {
    Args Line;
    // Searched for as a substring, so the rest of the wording may change; a row that quotes the
    // bad text also demands that the message repeats it.
    const char *Says; // a part of the error message
};

const BadLine BadLines[] = {
    {{}, "missing --out"},
    {{"--frames", "35"}, "missing --out"},
    {{"--out", "d"}, "missing --frames"},
    {{"--out"}, "missing value after --out"},
    {{"--out", "d", "--frames"}, "missing value after --frames"},
    {{"--out", "d", "--frames", "1", "--key"}, "missing value after --key"},
    {{"--out", "d", "--frames", "1", "--bogus", "2"}, "unknown option '--bogus'"},
    {{"-o", "d", "--frames", "1"}, "unknown option '-o'"},
    {{"--out=d", "--frames", "1"}, "unknown option '--out=d'"},
    {{"--out", "d", "--frames", "1", "2"}, "unexpected argument '2'"},
    {{"--out", "d", "--frames", "1", "a\nb"}, "unexpected argument 'a\\x0ab'"},
    {{"--out", "d", "--frames", "1\t2\x1b"}, "'1\\x092\\x1b' in '1\\x092\\x1b'"},
    {{"--out", "d", "--frames", "1", "--key", "9\r\x7f"}, "--key: '9\\x0d\\x7f' is not"},
    {{"--out", "d", "--frames", "1", "--key", "\\x41"}, "--key: '\\\\x41' is not"},
    {{"--out", "d", "--frames", "1", "--key", "\xed\xbf\xbf"}, "--key: '\\xed\\xbf\\xbf' is not"},
    {{"--out", "", "--frames", "1"}, "directory name is empty"},
    {{"--out", "d", "--frames", ""}, "LIST is empty"},
    {{"--out", "d", "--frames", "7-3"}, "ends before it begins"},
    {{"--out", "d", "--frames", "1,,2"}, "'' in '1,,2'"},
    {{"--out", "d", "--frames", ",1"}, "'' in ',1'"},
    {{"--out", "d", "--frames", "1,"}, "'' in '1,'"},
    {{"--out", "d", "--frames", "-3"}, "'-3'"},
    {{"--out", "d", "--frames", "3-"}, "'3-'"},
    {{"--out", "d", "--frames", "1-2-3"}, "'1-2-3'"},
    {{"--out", "d", "--frames", "x"}, "'x'"},
    {{"--out", "d", "--frames", "1.5"}, "'1.5'"},
    {{"--out", "d", "--frames", "+1"}, "'+1'"},
    {{"--out", "d", "--frames", " 1"}, "' 1'"},
    {{"--out", "d", "--frames", "0x10"}, "'0x10'"},
    {{"--out", "d", "--frames", "4294967296"}, "'4294967296'"},
    {{"--out", "d", "--frames", "0-1000000"}, "names more than 1000000 frames"},
    {{"--out", "d", "--frames", "0-500000,500001-1000000"}, "names more than 1000000 frames"},
    {{"--out", "d", "--frames", "1", "--key", "ten"}, "--key: 'ten' is not a frame number"},
    {{"--out", "d", "--frames", "1", "--key", ""}, "--key: '' is not a frame number"},
    {{"--out", "d", "--frames", "1", "--break", "-1"}, "--break: '-1' is not a frame number"},
    {{"--out", "d", "--frames", "1", "--until-frame", "1e3"}, "--until-frame: '1e3'"},
    {{"--out", "d", "--out", "e", "--frames", "1"}, "--out is given more than once"},
    {{"--out", "d", "--frames", "1", "--frames", "2"}, "--frames is given more than once"},
    {{"--out", "d", "--frames", "1", "--until-frame", "5", "--until-frame", "6"},
     "--until-frame is given more than once"},
    // The pictures' sizes: from 320x200 to 3840x2400, any whole pixels between.
    {{"--apng", "a.png", "--key", "5", "--apng-size", "319x200"}, "'319x200' is not from 320x200"},
    {{"--apng", "a.png", "--key", "5", "--apng-size", "320x199"}, "'320x199' is not from"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "3841x2400"}, "to 3840x2400"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "3840x2401"}, "'3840x2401'"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "0x0"}, "'0x0' is not from"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "640"}, "--gif-size: '640' is not WIDTHx"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "640x"}, "'640x' is not WIDTHxHEIGHT"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", "640X480"}, "'640X480' is not WIDTHx"},
    {{"--gif", "a.gif", "--key", "5", "--gif-size", " 640x480"}, "' 640x480'"},
    {{"--out", "d", "--frames", "1", "--still-size", "640x-480"}, "'640x-480'"},
    {{"--apng", "a.png", "--key", "5", "--apng-size", "640x480", "--apng-size", "640x480"},
     "--apng-size is given more than once"},
    {{"--gif", "a.gif", "--key", "5", "--apng-size", "640x480"},
     "--apng-size is given without --apng FILE"},
    {{"--apng", "a.png", "--key", "5", "--gif-size", "640x480"},
     "--gif-size is given without --gif FILE"},
    {{"--gif", "a.gif", "--key", "5", "--still-size", "640x480"},
     "--still-size is given without --out DIR"},
    {{"--video", "a.mp4", "--key", "5", "--video-size", "640x480"},
     "'640x480' is not 320x200 times"},
    // The video's: whole multiples of 320x200, 1 to 12 times each way.
    {{"--video", "a.mp4", "--key", "5", "--video-size", "4160x2400"},
     "'4160x2400' is not 320x200 times 1 to 12 in each direction"},
    {{"--video", "a.mp4", "--key", "5", "--video-size", "320x2600"}, "'320x2600' is not"},
    {{"--video", "a.mp4", "--key", "5", "--video-size", "320x0"}, "'320x0' is not 320x200"},
    {{"--video", "a.mp4", "--key", "5", "--video-size", "0x200"}, "'0x200' is not 320x200"},
};

// gtest finds this through the namespace of BadLine, so the two must stay together; without it a
// row would be shown as raw bytes.
void PrintTo(const BadLine &line, std::ostream *out)
{
    *out << Typed(line.Line);
}

class BadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, IsRefusedWithOneLineSayingWhy)
{
    capture::Parsed parsed = capture::ParseArguments(GetParam().Line);
    EXPECT_EQ(parsed.What, capture::Parsed::Error);
    EXPECT_NE(parsed.Message.find(GetParam().Says), std::string::npos) << parsed.Message;
    // Even a closing newline is refused: Message is the bare text. The row with a newline inside
    // its argument fails here if that argument is quoted raw.
    EXPECT_EQ(parsed.Message.find('\n'), std::string::npos) << parsed.Message;
}

INSTANTIATE_TEST_SUITE_P(Capture, BadLineTest, testing::ValuesIn(BadLines));

struct GoodLine {
    Args Line;
    // Filled by position: OutDir, Frames, KeyFrames, BreakFrames, UntilFrame, then a member that
    // GivesTheseOptions does not compare. Moving a member of capture::Options shifts these values.
    capture::Options Means;
};

const GoodLine GoodLines[] = {
    {{"--out", "d", "--frames", "35"}, {"d", {35}, {}, {}, 10035, {}}},
    {{"--out", "d", "--frames", "35,70-75"},
     {"d", {35, 70, 71, 72, 73, 74, 75}, {}, {}, 10075, {}}},
    {{"--frames", "9,3-5,4,3", "--out", "out dir"}, {"out dir", {3, 4, 5, 9}, {}, {}, 10009, {}}},
    {{"--out", "d", "--frames", "5-5,007"}, {"d", {5, 7}, {}, {}, 10007, {}}},
    {{"--out", "d", "--frames", "0"}, {"d", {0}, {}, {}, 10000, {}}},
    {{"--out", "d", "--frames", "35", "--key", "450", "--key", "450", "--break", "10"},
     {"d", {35}, {450, 450}, {10}, 10450, {}}},
    {{"--out", "d", "--break", "900", "--frames", "1", "--key", "20", "--break", "30"},
     {"d", {1}, {20}, {900, 30}, 10900, {}}},
    {{"--out", "d", "--frames", "140-141", "--until-frame", "141"},
     {"d", {140, 141}, {}, {}, 141, {}}},
    {{"--out", "d", "--frames", "5", "--key", "450", "--until-frame", "0"},
     {"d", {5}, {450}, {}, 0, {}}},
    // A recording's end: a key, a break or a bound, any one alone.
    {{"--gif", "a.gif", "--break", "150"}, {"", {}, {}, {150}, 10150, {}}},
    {{"--video", "a.mp4", "--key", "150"}, {"", {}, {150}, {}, 10150, {}}},
    {{"--apng", "a.png", "--until-frame", "150"}, {"", {}, {}, {}, 150, {}}},
    {{"--out", "d", "--frames", "4294967290-4294967295"},
     {"d", {4294967290, 4294967291, 4294967292, 4294967293, 4294967294, 4294967295}, {}, {},
      4294967295, {}}},
};

void PrintTo(const GoodLine &line, std::ostream *out)
{
    *out << Typed(line.Line);
}

class GoodLineTest : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, GivesTheseOptions)
{
    capture::Parsed parsed = capture::ParseArguments(GetParam().Line);
    const capture::Options &want = GetParam().Means;
    // Stops at a refused line and shows the parser's message, as comparing its options would tell
    // nothing more.
    ASSERT_EQ(parsed.What, capture::Parsed::Run) << parsed.Message;
    EXPECT_EQ(parsed.Opts.OutDir, want.OutDir);
    EXPECT_EQ(parsed.Opts.Frames, want.Frames);
    EXPECT_EQ(parsed.Opts.KeyFrames, want.KeyFrames);
    EXPECT_EQ(parsed.Opts.BreakFrames, want.BreakFrames);
    EXPECT_EQ(parsed.Opts.UntilFrame, want.UntilFrame);
}

INSTANTIATE_TEST_SUITE_P(Capture, GoodLineTest, testing::ValuesIn(GoodLines));

// The size each picture option asks for; the others keep 320 x 200, the video 1600 x 1200.
struct SizeLine {
    Args Line;
    capture::PictureSize Still, Apng, Gif;
    capture::PictureSize Video = {1600, 1200};
};

const SizeLine SizeLines[] = {
    {{"--apng", "a.png", "--gif", "a.gif", "--key", "5"}, {320, 200}, {320, 200}, {320, 200}},
    {{"--apng", "a.png", "--apng-size", "640x480", "--key", "5"}, {320, 200}, {640, 480},
     {320, 200}},
    {{"--gif-size", "321x201", "--gif", "a.gif", "--key", "5"}, {320, 200}, {320, 200},
     {321, 201}},
    {{"--out", "d", "--frames", "35", "--still-size", "640x480"}, {640, 480}, {320, 200},
     {320, 200}},
    {{"--out", "d", "--frames", "35", "--still-size", "3840x2400", "--gif", "g", "--gif-size",
      "320x200", "--apng", "a", "--apng-size", "0960x0600", "--key", "5"},
     {3840, 2400}, {960, 600}, {320, 200}},
    // The video's largest, 12 times each way, and its smallest, once.
    {{"--video", "v.mp4", "--video-size", "3840x2400", "--key", "5"}, {320, 200}, {320, 200},
     {320, 200}, {3840, 2400}},
    {{"--video", "v.mp4", "--video-size", "320x200", "--key", "5"}, {320, 200}, {320, 200},
     {320, 200}, {320, 200}},
    {{"--video", "v.mp4", "--video-size", "3840x200", "--key", "5"}, {320, 200}, {320, 200},
     {320, 200}, {3840, 200}},
    {{"--video", "v.mp4", "--video-size", "320x2400", "--key", "5"}, {320, 200}, {320, 200},
     {320, 200}, {320, 2400}},
};

void PrintTo(const SizeLine &line, std::ostream *out)
{
    *out << Typed(line.Line);
}

class SizeLineTest : public testing::TestWithParam<SizeLine> {};

TEST_P(SizeLineTest, GivesThesePictureSizes)
{
    capture::Parsed parsed = capture::ParseArguments(GetParam().Line);
    ASSERT_EQ(parsed.What, capture::Parsed::Run) << parsed.Message;
    EXPECT_EQ(parsed.Opts.StillSize, GetParam().Still);
    EXPECT_EQ(parsed.Files.ApngSize, GetParam().Apng);
    EXPECT_EQ(parsed.Files.GifSize, GetParam().Gif);
    EXPECT_EQ((capture::PictureSize{parsed.Files.VideoWidth, parsed.Files.VideoHeight}),
              GetParam().Video);
}

INSTANTIATE_TEST_SUITE_P(Capture, SizeLineTest, testing::ValuesIn(SizeLines));

// Text as a message shows it, worked out by hand from the UTF-8 rules (RFC 3629).
struct Shown {
    const char *Text;
    const char *Shows;
};

const Shown ShownTexts[] = {
    {"plain ASCII ~!", "plain ASCII ~!"},
    {"a\nb\tc\x1b[2J\x7f", "a\\x0ab\\x09c\\x1b[2J\\x7f"},
    {"caf\xc3\xa9", "caf\\u{e9}"},                       // é
    {"\xc2\x9b" "31m", "\\u{9b}31m"},                    // C1 CSI
    {"a\xe2\x80\xa8" "b", "a\\u{2028}b"},                // LINE SEPARATOR
    {"\xe2\x80\xae" "gpj.exe", "\\u{202e}gpj.exe"},      // RIGHT-TO-LEFT OVERRIDE
    {"\xef\xbb\xbf", "\\u{feff}"},                       // BOM, invisible
    {"\xf0\x9f\x98\x80", "\\u{1f600}"},                  // four bytes
    {"\xf4\x8f\xbf\xbf", "\\u{10ffff}"},                 // the last code point
    {"\xff\xfe", "\\xff\\xfe"},                          // never in UTF-8
    {"\x80" "a", "\\x80a"},                              // a lone continuation byte
    {"\xc0\xaf", "\\xc0\\xaf"},                          // '/' overlong in two bytes
    {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},                 // '/' overlong in three
    {"\xed\x9f\xbf", "\\u{d7ff}"},                       // the last before the surrogates
    {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate, U+D800
    {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},                 // the last surrogate, U+DFFF
    {"\xee\x80\x80", "\\u{e000}"},                       // the first after them
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // U+110000, past the last
    {"\xe2\x80", "\\xe2\\x80"},                          // cut short at the end
    {"\xe2\x80" "a", "\\xe2\\x80a"},                     // cut short by ASCII
    {"\xc3\xa9\xc3", "\\u{e9}\\xc3"},
    {"C:\\intro", "C:\\\\intro"},                          // a backslash, doubled
    {"\\x41.mp4", "\\\\x41.mp4"},                        // not an escaped 'A'
    {"\\u{e9}\\\xc3\xa9", "\\\\u{e9}\\\\\\u{e9}"},     // an escape's look-alike, then é
};

// Shows the escaped form, since the raw Text could send control bytes to the terminal.
void PrintTo(const Shown &s, std::ostream *out)
{
    *out << s.Shows;
}

// What a reader makes of an escaped text: "\\" a backslash, "\xNN" a byte, "\u{X}" the code
// point's UTF-8; any other character itself.
std::string ReadBack(const std::string &shown)
{
    std::string text;
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown[i] != '\\' || i + 1 == shown.size()) {
            text += shown[i];
        } else if (shown[i + 1] == '\\') {
            text += shown[++i];
        } else if (shown[i + 1] == 'x') {
            text += char(std::stoul(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            size_t close = shown.find('}', i);
            unsigned long code = std::stoul(shown.substr(i + 3, close - i - 3), nullptr, 16);
            static const unsigned Lead[] = {0, 0xc0, 0xe0, 0xf0}; // by continuation bytes
            int extra = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
            text += char(Lead[extra] | (code >> (6 * extra)));
            for (int k = extra - 1; k >= 0; k--)
                text += char(0x80 | ((code >> (6 * k)) & 0x3f));
            i = close;
        }
    }
    return text;
}

class PrintableTest : public testing::TestWithParam<Shown> {};

TEST_P(PrintableTest, WritesOutAllButPrintableAsciiAndReadsBackAsTheText)
{
    std::string shown = host::Printable(GetParam().Text);
    EXPECT_EQ(shown, GetParam().Shows);
    for (char c : shown)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    EXPECT_EQ(ReadBack(shown), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Capture, PrintableTest, testing::ValuesIn(ShownTexts));

// The limit counts the frames of every range: a million across two is taken, one more is not
// (BadLines).
TEST(CaptureFrames, AListOfAMillionFramesInTwoRangesIsTaken)
{
    capture::Parsed parsed =
        capture::ParseArguments({"--out", "d", "--frames", "0-499999,500000-999999"});
    ASSERT_EQ(parsed.What, capture::Parsed::Run) << parsed.Message;
    ASSERT_EQ(parsed.Opts.Frames.size(), 1000000u);
    EXPECT_EQ(parsed.Opts.Frames.front(), 0u);
    EXPECT_EQ(parsed.Opts.Frames.back(), 999999u);
}

TEST(CaptureHelp, EndsTheParsingWhereItStands)
{
    // The third line ends with --frames and no value, an error if it were read; getting Help shows
    // that the parser stops before it.
    for (const Args &line : {Args{"--help"}, Args{"-h"}, Args{"--out", "d", "--help", "--frames"}})
        EXPECT_EQ(capture::ParseArguments(line).What, capture::Parsed::Help);
}

TEST(CaptureVersion, EndsTheParsingWhereItStands)
{
    for (const Args &line : {Args{"--version"}, Args{"--key", "5", "--version", "--bogus"}})
        EXPECT_EQ(capture::ParseArguments(line).What, capture::Parsed::Version);
    // With the unknown option in front, it is met first and wins: --version does not excuse what
    // stands before it.
    EXPECT_EQ(capture::ParseArguments({"--bogus", "--version"}).What, capture::Parsed::Error);
}

TEST(CaptureHelp, NamesTheDefaultBound)
{
    // The same 10000 that GoodLines adds to the latest frame, so the help text and that sum have
    // to change together.
    EXPECT_NE(std::string(capture::Usage).find("plus 10000"), std::string::npos);
}

} // namespace
