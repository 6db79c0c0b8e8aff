// How a run of intro-capture behaves: what it refuses, several outputs at once, signals, full
// disks, a result line it cannot write, progress on a terminal, the pHYs of stills.
#include <gtest/gtest.h>

#include <signal.h>

#include "apng_reader.h"
#include "run_program.h"

namespace {

// "DIR" in an argument stands for a fresh empty folder.
Args InFolder(Args args, const TempDir &folder)
{
    // Only the first "DIR" in each argument is replaced, and an argument without one passes
    // through as it is: "DIR/a.gif" with the folder at /tmp/x becomes /tmp/x/a.gif. The list is
    // taken by value, so the constant tables below keep their placeholders for the next case.
    for (std::string &arg : args)
        if (size_t at = arg.find("DIR"); at != std::string::npos)
            arg.replace(at, 3, folder.Path());
    return args;
}

bool OneLine(const std::string &text)
{
    // The first newline must also be the last character: "a\n" passes, while "a" and "a\nb\n"
    // fail. The check for empty text is needed because there size() - 1 wraps round to npos, which
    // is also what find returns, and the comparison would hold.
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// A command line that must be refused, and a piece of text its message must contain. Says may hold
// "DIR" too, which the test replaces in the same way as in the arguments.
struct Refused {
    Args Line;
    const char *Says;
};

// GoogleTest finds this by the type's namespace and prints the parameter with it, so a failing
// case is named by its expected message rather than by raw bytes.
void PrintTo(const Refused &r, std::ostream *out)
{
    *out << r.Says;
}

// The first two lines give no end and are refused for that. The others carry --key 5, so a missing
// end cannot be what stops them. The sizes sit just outside what is accepted: 321 is no multiple
// of 320, 1201 is no multiple of 200, and 4160 is 13 times 320 where 12 is the most.
const Refused RefusedLines[] = {
    {{"--gif", "DIR/a.gif"}, "a recording needs an end"},
    {{"--video", "DIR/a.mp4", "--apng", "DIR/a.png"}, "a recording needs an end"},
    {{"--video", "DIR/a.mp4", "--frames", "3", "--key", "5"}, "missing --out"},
    {{"--out", "DIR", "--gif", "DIR/a.gif", "--key", "5"}, "missing --frames LIST"},
    {{"--gif", "DIR/a.gif", "--video-size", "320x200", "--key", "5"}, "without --video"},
    {{"--video", "DIR/a.mp4", "--video-size", "321x200", "--key", "5"}, "'321x200'"},
    {{"--video", "DIR/a.mp4", "--video-size", "1600x1201", "--key", "5"}, "'1600x1201'"},
    {{"--video", "DIR/a.mp4", "--video-size", "0x0", "--key", "5"}, "'0x0'"},
    {{"--video", "DIR/a.mp4", "--video-size", "4160x200", "--key", "5"}, "1 to 12"},
    {{"--video", "DIR/a.mp4", "--video-size", "1600", "--key", "5"}, "not WIDTHxHEIGHT"},
    {{"--video", "DIR/a.mp4", "--video-size", "1600x1200", "--video-size", "320x200", "--key",
      "5"}, "--video-size is given more than once"},
    {{"--gif", "DIR/a.gif", "--gif", "DIR/b.gif", "--key", "5"}, "--gif is given more than once"},
    {{"--apng", "", "--key", "5"}, "--apng: the file name is empty"},
    {{"--gif", "DIR/a", "--apng", "DIR/a", "--key", "5"}, "are one file"},
    {{"--gif", "DIR/missing/a.gif", "--key", "5"}, "DIR/missing/a.gif: cannot write there"},
    {{"--video", "DIR/missing/a.mp4", "--key", "5"}, "DIR/missing/a.mp4: cannot write there"},
    {{"--apng", "/proc/a.png", "--key", "5"}, "/proc/a.png: cannot write there"},
    {{"--video", "DIR/", "--key", "5"}, "not a file name"},
};

class RefusedTest : public testing::TestWithParam<Refused> {};

TEST_P(RefusedTest, ExitsWith2AndOneLineAndLeavesNothing)
{
    TempDir folder;
    Finished run = RunCapture(InFolder(GetParam().Line, folder));
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("intro-capture: ")) << run.Err;
    // The expected text goes through InFolder as a list of one, so that "DIR/missing/a.gif" is
    // looked for under the folder's real path.
    EXPECT_NE(run.Err.find(InFolder({GetParam().Says}, folder)[0]), std::string::npos) << run.Err;
    EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    // Several of these lines name an output that could have been created, so an empty folder shows
    // that the refusal leaves no file behind, not even for the valid part of the line.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedTest, testing::ValuesIn(RefusedLines));

// A command line with bytes that must not reach the terminal as they are. Unlike Refused::Says,
// Shows is searched for as written, so it cannot use "DIR".
struct Escaped {
    Args Line;
    const char *Shows; // how the argument appears in the message
};

void PrintTo(const Escaped &e, std::ostream *out)
{
    *out << e.Shows;
}

const Escaped EscapedLines[] = {
    {{"--gif", "DIR/a.gif", "--key", "1\n2"}, "'1\\x0a2'"},
    {{"--gif", "DIR/a\x1b[2J.gif", "--gif", "x", "--key", "1"}, "--gif is given more than once"},
    {{"--gif", "DIR/no\r\tdir/a.gif", "--key", "1"}, "no\\x0d\\x09dir/a.gif: cannot write there"},
    {{"--bogus\x1b]0;title\x07"}, "'--bogus\\x1b]0;title\\x07'"},
    {{"--video", "DIR/\xc2\x9b" "31m/a.mp4", "--key", "1"}, "\\u{9b}31m/a.mp4"},
    {{"--key", "1\xe2\x80\xa8" "2"}, "'1\\u{2028}2'"},
    {{"--gif", "DIR/\xe2\x80\xae" "fig.exe/a.gif", "--key", "1"}, "\\u{202e}fig.exe/a.gif"},
    {{"--frames", "1\xff\xc0\xaf", "--out", "DIR"}, "'1\\xff\\xc0\\xaf'"},
    // A backslash is doubled, once: the name does not read as an escaped 'A' or byte.
    {{"--gif", "DIR/\\x41/a.gif", "--key", "1"}, "/\\\\x41/a.gif: cannot write there"},
    {{"--key", "\\x41"}, "--key: '\\\\x41' is not a frame number"},
    {{"--gif", "DIR/caf\xc3\xa9\\/a.gif", "--key", "1"}, "/caf\\u{e9}\\\\/a.gif: cannot"},
};

class EscapedTest : public testing::TestWithParam<Escaped> {};

TEST_P(EscapedTest, AllButPrintableAsciiIsWrittenOutAndTheMessageStaysOneLine)
{
    TempDir folder;
    Finished run = RunCapture(InFolder(GetParam().Line, folder));
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    EXPECT_NE(run.Err.find(GetParam().Shows), std::string::npos) << run.Err;
    // The final newline is left out of the range. Where char is signed, bytes from 0x80 up are
    // negative and fail the lower bound; where it is unsigned, they fail the upper one.
    for (char c : run.Err.substr(0, run.Err.size() - 1))
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c) << " in " << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Lines, EscapedTest, testing::ValuesIn(EscapedLines));

TEST(Run, WritesStillsAndThreeRecordingsInOneRunAndNothingElse)
{
    TempDir folder;
    Finished run = RunCapture(InFolder({"--out", "DIR", "--frames", "35", "--video", "DIR/a.mp4",
                                        "--apng", "DIR/a.png", "--gif", "DIR/a.gif", "--key",
                                        "150"},
                                       folder));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "exit code: 0\nlast frame: 150\n");
    EXPECT_EQ(run.Err, ""); // not a terminal: no progress
    // The whole list is compared, so a temporary or scratch file left in the folder would fail the
    // test as surely as a missing output.
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"a.gif", "a.mp4", "a.png", "frame-00035.png"}));
}

TEST(Run, StillsCarryAPhysOf6AcrossAnd5DownAndStayPaletted)
{
    TempDir folder;
    Finished run = RunCapture(InFolder({"--out", "DIR", "--frames", "35", "--until-frame", "35"},
                                       folder));
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::string error;
    std::vector<PngChunk> chunks = ReadPngChunks(folder / "frame-00035.png", error);
    ASSERT_EQ(error, "");
    // chunks[0] is read next, so an empty list has to end the test here.
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].Type, "IHDR");
    // IHDR holds width and height in 4 bytes each, then the bit depth at offset 8 and the colour
    // type at offset 9.
    EXPECT_EQ(chunks[0].Data[9], 3); // colour type: palette
    auto phys = std::find_if(chunks.begin(), chunks.end(),
                             [](const PngChunk &c) { return c.Type == "pHYs"; });
    ASSERT_NE(phys, chunks.end());
    // Two big-endian 32-bit numbers, 6 across and 5 down, then unit 0, which means that only their
    // ratio counts. For 320x200 that gives 320/6 to 200/5, or 53.3 to 40, which is 4:3.
    EXPECT_EQ(phys->Data, (std::vector<uint8_t>{0, 0, 0, 6, 0, 0, 0, 5, 0}));
    auto data = std::find_if(chunks.begin(), chunks.end(),
                             [](const PngChunk &c) { return c.Type == "IDAT"; });
    EXPECT_LT(phys, data); // pHYs must come before the image data
}

// A run far longer than any test: 4,000,000,000 frames, 1.8 years of show.
const Args Endless = {"--until-frame", "4000000000"};

// One recording option with its file name, the signal to send, and the status expected afterwards.
// A handled signal gives 128 plus its number, so SIGINT, which is 2, gives 130.
struct Stopped {
    const char *Option;
    const char *Name;
    int Signal;
    int Status;
};

void PrintTo(const Stopped &s, std::ostream *out)
{
    *out << s.Option << " " << strsignal(s.Signal);
}

// Status -1: the process ended by the signal itself, as its default action does.
const Stopped StoppedRuns[] = {
    {"--video", "a.mp4", SIGINT, 130},  {"--video", "a.mp4", SIGTERM, 143},
    {"--video", "a.mp4", SIGHUP, 129},  {"--video", "a.mp4", SIGQUIT, 131},
    {"--video", "a.mp4", SIGPIPE, 141}, {"--video", "a.mp4", SIGABRT, -1},
    {"--video", "a.mp4", SIGALRM, -1},  {"--video", "a.mp4", SIGSEGV, -1},
    {"--apng", "a.png", SIGINT, 130},   {"--apng", "a.png", SIGTERM, 143},
    {"--apng", "a.png", SIGHUP, 129},   {"--apng", "a.png", SIGQUIT, 131},
    {"--apng", "a.png", SIGPIPE, 141},  {"--apng", "a.png", SIGXFSZ, -1},
    {"--gif", "a.gif", SIGINT, 130},    {"--gif", "a.gif", SIGTERM, 143},
    {"--gif", "a.gif", SIGHUP, 129},    {"--gif", "a.gif", SIGQUIT, 131},
    {"--gif", "a.gif", SIGPIPE, 141},   {"--gif", "a.gif", SIGUSR1, -1},
};

class StoppedTest : public testing::TestWithParam<Stopped> {};

TEST_P(StoppedTest, ExitsWith128PlusTheSignalAndLeavesNoFile)
{
    const Stopped &s = GetParam();
    TempDir folder;
    HowToRun how;
    how.Signal = s.Signal;
    // The signal should come only once the output file exists. Sent earlier, it would find nothing
    // to remove, and the empty folder checked at the end would prove nothing.
    how.Ready = [&folder](const std::string &) { return !folder.Names().empty(); };
    Args args = {s.Option, folder / s.Name};
    // With this end the run cannot finish by itself before the signal arrives, so the status can
    // only come from the signal.
    args.insert(args.end(), Endless.begin(), Endless.end());
    Finished run = RunCapture(args, how);
    EXPECT_EQ(run.Status, s.Status) << run.Err;
    EXPECT_EQ(run.Out, "");
    // This holds for the rows with status -1 as well: the file must be gone even when the process
    // dies by the signal's default action.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedTest, testing::ValuesIn(StoppedRuns));

struct Full {
    const char *Option;
    const char *Name;
};

void PrintTo(const Full &f, std::ostream *out)
{
    *out << f.Option;
}

// Each of these grows past 100,000 bytes before the show's end.
const Full FullDisks[] = {{"--video", "a.mp4"}, {"--apng", "a.png"}, {"--gif", "a.gif"}};

class FullDiskTest : public testing::TestWithParam<Full> {};

TEST_P(FullDiskTest, ExitsWith1AndOneLineNamingTheFileAndLeavesNoFile)
{
    const Full &f = GetParam();
    TempDir folder;
    HowToRun how;
    how.MaxFileBytes = 100000;
    // The key gives the run an ordinary end, so without the size limit it would finish; the
    // failure has to come from the write that goes past 100,000 bytes.
    Finished run = RunCapture({f.Option, folder / f.Name, "--key", "565"}, how);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    // The / binds tighter than the +, so the path is put together first and then placed between
    // the two strings.
    EXPECT_TRUE(run.Err.starts_with("intro-capture: " + folder / f.Name + ": ")) << run.Err;
    EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest, testing::ValuesIn(FullDisks));

TEST(Run, AResultLineThatCannotBeWrittenEndsWithStatus1AndAMessage)
{
    // One line makes only stills and the other only a recording, so the result line is tested
    // after both kinds of run. The outputs themselves have room; only standard output is full.
    for (const Args &line : {Args{"--out", "DIR", "--frames", "0", "--until-frame", "0"},
                             Args{"--gif", "DIR/a.gif", "--until-frame", "10"}}) {
        TempDir folder;
        HowToRun how;
        how.StdoutFull = true;
        Finished run = RunCapture(InFolder(line, folder), how);
        EXPECT_EQ(run.Status, 1) << line[0];
        EXPECT_TRUE(run.Err.starts_with("intro-capture: ")) << run.Err;
        // This is the system's text for ENOSPC, so the message must carry the real reason and not
        // just say that writing failed.
        EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
        EXPECT_TRUE(OneLine(run.Err)) << run.Err;
    }
}

struct Progressing {
    Args Line;         // "DIR" for the run's folder
    const char *Total; // the frame the run ends at, as the line says it
    int Signal;
    Args Leaves; // the files in the folder after the signal: complete stills, no recording
};

void PrintTo(const Progressing &p, std::ostream *out)
{
    *out << p.Total << " " << strsignal(p.Signal);
}

// The total is the earliest of what ends the run: the bound, the first key or break (the show
// runs until a key, and a break counts as one). A still named is no end.
const Progressing ProgressingRuns[] = {
    {{"--gif", "DIR/a.gif", "--until-frame", "4000000000"}, "4000000000", SIGINT, {}},
    {{"--gif", "DIR/a.gif", "--until-frame", "4000000000"}, "4000000000", SIGTERM, {}},
    {{"--gif", "DIR/a.gif", "--until-frame", "4000000000"}, "4000000000", SIGHUP, {}},
    {{"--out", "DIR", "--frames", "35", "--until-frame", "4000000000"}, "4000000000", SIGINT,
     {"frame-00035.png"}},
    {{"--gif", "DIR/a.gif", "--key", "3500000000", "--until-frame", "4000000000", "--key",
      "3000000000"},
     "3000000000", SIGINT, {}},
    // Without --until-frame the bound is 3,000,010,000.
    {{"--gif", "DIR/a.gif", "--key", "3000000000", "--break", "2000000000"}, "2000000000",
     SIGINT, {}},
};

class ProgressTest : public testing::TestWithParam<Progressing> {};

// A signal leaves the line as it was and ends it: the shell's prompt starts on a line of its
// own (the terminal turns the newline into "\r\n").
TEST_P(ProgressTest, OnATerminalALongRunShowsItsProgressOnOneLineEndedWhenStopped)
{
    const Progressing &p = GetParam();
    TempDir folder;
    HowToRun how;
    how.StderrTerminal = true;
    how.Signal = p.Signal;
    // Two progress lines: the run has been shown to move on.
    how.Ready = [](const std::string &err) {
        return std::count(err.begin(), err.end(), '%') >= 2;
    };
    Finished run = RunCapture(InFolder(p.Line, folder), how);
    EXPECT_EQ(run.Status, 128 + p.Signal);
    EXPECT_EQ(folder.Names(), p.Leaves);
    size_t lines = 0, totals = 0;
    for (size_t at = 0; (at = run.Err.find("\r\033[Kframe ", at)) != std::string::npos; at++)
        lines++;
    std::string total = std::string(" of ") + p.Total + ", ";
    for (size_t at = 0; (at = run.Err.find(total, at)) != std::string::npos; at++)
        totals++;
    EXPECT_GE(lines, 2u) << run.Err;
    EXPECT_EQ(totals, lines) << run.Err; // each line says the total
    EXPECT_TRUE(run.Err.ends_with(" left\r\n")) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err; // one line
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgressTest, testing::ValuesIn(ProgressingRuns));

} // namespace
