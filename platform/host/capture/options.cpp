/*
 * Turns the command line into a Parsed: a run with its options and recording files, a request for
 * the help or the version, or an error with its message. ParseArguments reads the arguments left
 * to right as name and value pairs, and TakeOption hands each value to the parser for its kind,
 * which stores it or fills the shared error string and returns false. Given remembers which
 * single-use options have appeared. Only after the last pair does Complete check the options
 * against one another and set the default bound, so options may come in any order. The first error
 * ends the parsing.
 */
#include "options.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "pc/pc_facts.h"
#include "printable.h"

namespace capture {

// The figures are plain text, not built from the constants: a change to MaxScale (12 x 320 = 3840,
// 12 x 200 = 2400) or UntilMargin has to be made here too. main prints this with fputs, so a
// single percent sign is right.
const char Usage[] =
    "usage: intro-capture [--out DIR --frames LIST [--still-size WxH]]\n"
    "                     [--video FILE.mp4 [--video-size WxH]]\n"
    "                     [--apng FILE.png [--apng-size WxH]] [--gif FILE.gif [--gif-size WxH]]\n"
    "                     [--key N]... [--break N]... [--until-frame N]\n"
    "       intro-capture --help | --version\n"
    "\n"
    "Runs the intro from program start on the headless virtual PC, as fast as the CPU allows.\n"
    "Stills: each listed frame that the show reaches is written as DIR/frame-NNNNN.png: 320x200,\n"
    "8-bit paletted with the VGA default palette, pixel value = colour index, with a pHYs of\n"
    "6:5 so that viewers that honour it show the picture at 4:3.\n"
    "Stills, APNG and GIF take any size from 320x200 to 3840x2400: each VGA pixel is widened\n"
    "to whole pixels as intro's window widens it (at 640x480, 2 wide and 2 or 3 high), and the\n"
    "PNGs' pHYs still gives 4:3. 640x480 is 4:3 in square pixels, as every viewer shows it.\n"
    "Recordings cover the whole run, from program start to the show's exit or --until-frame,\n"
    "at the VGA's own rate of 125875/1796 (70.086) frames a second; any of them in one run.\n"
    "Frame 0 is program start; frame n is the picture at the start of the n-th retrace.\n"
    "\n"
    "  --out DIR         an existing directory that can be written\n"
    "  --frames LIST     frame numbers and ranges, comma-separated, such as 35,70-75\n"
    "  --still-size WxH  the stills' size (default 320x200)\n"
    "  --video FILE      H.264 in MP4, yuv420p, time base 1/125875, each frame 1796 ticks\n"
    "  --video-size WxH  1600x1200 (default: square pixels, each VGA pixel a 5x6 block), or\n"
    "                    any whole multiple of 320x200, 1 to 12 times each way, such as\n"
    "                    640x400 (2x2, sample aspect 5:6). From 2x2 up every VGA pixel shows\n"
    "                    its own colour. 320 across or 200 down is approximate: 4:2:0 gives\n"
    "                    two VGA pixels one chroma, and where blue meets grey some decode\n"
    "                    nearer another colour: up to 6% of a frame's VGA pixels (11% at\n"
    "                    320x200), 0.6% of the whole show's (1.1%)\n"
    "  --apng FILE       an animated PNG, paletted, looping, delays in whole milliseconds\n"
    "  --apng-size WxH   its size (default 320x200)\n"
    "  --gif FILE        an animated GIF, looping, a frame every 2 cs (the fastest that\n"
    "                    browsers play), each the VGA frame current at that moment\n"
    "  --gif-size WxH    its size (default 320x200)\n"
    "  --key N           a keystroke (space) at the start of frame N; repeat for more\n"
    "  --break N         a Ctrl-Break at the start of frame N\n"
    "  --until-frame N   stop as frame N begins if the show has not ended before (default:\n"
    "                    the largest frame named by --frames, --key or --break, plus 10000)\n"
    "\n"
    "A recording needs an end: --key, --break or --until-frame. The show ends at the first\n"
    "starfield step (frame 145) or later, so --key 565 records six seconds of starfield.\n"
    "Each output must be a regular file or none yet (a symbolic link is written through),\n"
    "and no two may be one file. Each is written as .NAME.intro-capture-XXXXXX beside it and\n"
    "renamed over it when complete, with the mode of the file it replaces. SIGHUP, SIGINT,\n"
    "SIGQUIT, SIGPIPE and SIGTERM remove the unfinished ones and exit with 128 + the signal\n"
    "(129, 130, 131, 141, 143); the next run of an output removes what a killed one left.\n"
    "On a terminal, a run longer than a second shows its progress on stderr.\n"
    "\n"
    "At the end it prints 'exit code: N' ('exit code: none' when stopped before the show\n"
    "ended) and 'last frame: N'. Exit status: 0 after a run; 2 for bad arguments or an output\n"
    "that cannot be made, before the run, with nothing written; 1 when a file cannot be\n"
    "written, as soon as a write fails. Messages show all but printable ASCII as \\xNN or\n"
    "\\u{X}, and a backslash as \\\\.\n";

// Which of the options that may be given once have been given.
struct Given {
    // The file options have no flag here, since a non-empty name already shows that they were
    // given; --key and --break may repeat.
    bool Out = false;
    bool Frames = false;
    // Any frame number, 0 included, is a valid bound, so UntilFrame alone could not tell Complete
    // whether to put the default in.
    bool Until = false;
    bool VideoSize = false;
    bool ApngSize = false;
    bool GifSize = false;
    bool StillSize = false;
};

// An argument quoted for a message, escaped (host::Printable): the message stays one line.
static std::string Shown(const std::string &text)
{
    // main prints a parse error without escaping it, so the user's text must be escaped here, and
    // only once: a second pass would double its backslashes.
    return "'" + host::Printable(text) + "'";
}

// A frame number: decimal digits only, at most 4,294,967,295.
static std::optional<uint32_t> ParseNumber(const std::string &text)
{
    // Without this an empty text would pass the loop and count as 0; it is what refuses "70-",
    // "x480" and the gap in "1,,2".
    if (text.empty())
        return std::nullopt;
    // At most 4,294,967,295 before each step, so ten times that plus 9 fits easily in 64 bits. The
    // limit is tested at every digit, so no length of input can wrap round to a small number.
    // Leading zeros are accepted: "007" is 7.
    uint64_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(digit - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return uint32_t(value);
}

// One item of a LIST, "7" or "70-75", appended to frames; false with error if ill-formed.
static bool AddListItem(const std::string &list, const std::string &item,
                        std::vector<uint32_t> &frames, std::string &error)
{
    // "70-75" splits at 2 into "70" and "75". Without a dash, substr(0, npos) is the whole item
    // and last equals first. Only the first dash splits, so "1-2-3" fails on its last part, "2-3",
    // and "-5" on its empty first part.
    size_t dash = item.find('-');
    std::optional<uint32_t> first = ParseNumber(item.substr(0, dash));
    std::optional<uint32_t> last =
        dash == std::string::npos ? first : ParseNumber(item.substr(dash + 1));
    if (!first || !last) {
        error = "--frames: " + Shown(item) + " in " + Shown(list) +
                " is not a frame number or a range A-B";
        return false;
    }
    // This comes before the count below, whose subtraction would wrap for a reversed range.
    if (*last < *first) {
        error = "--frames: the range " + Shown(item) + " ends before it begins";
        return false;
    }
    // last - first is one less than the frames in the range, hence >= rather than >: "70-75" gives
    // 5 for 6 frames. Testing before the loop keeps a huge range from filling memory. Frames named
    // twice count twice here, as duplicates go only once the whole list is read.
    if (uint64_t(*last) - *first + frames.size() >= MaxListedFrames) {
        error = "--frames: " + Shown(list) + " names more than " +
                std::to_string(MaxListedFrames) + " frames";
        return false;
    }
    // The counter has 64 bits because a 32-bit one could never pass a last of 4,294,967,295, and
    // the loop would not end.
    for (uint64_t frame = *first; frame <= *last; frame++)
        frames.push_back(uint32_t(frame));
    return true;
}

// A LIST: items separated by single commas; the frames come back ascending, each once.
static bool ParseFrameList(const std::string &list, std::vector<uint32_t> &frames,
                           std::string &error)
{
    if (list.empty()) {
        error = "--frames: the LIST is empty";
        return false;
    }
    // For "35,70-75" (8 characters) start goes 0, 3, 9: the item "35", then "70-75" up to the end.
    // The test is <= so that a trailing comma still yields an empty item, which AddListItem
    // refuses, instead of being ignored.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        if (!AddListItem(list, list.substr(start, comma - start), frames, error))
            return false;
        start = comma + 1;
    }
    // unique drops only neighbours that are equal, so the sort must come first. LargestNamedFrame
    // also relies on this order.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
}

// True the first time an option appears. The flag is set in either case, and error is written only
// for a repeat.
static bool TakeOnce(bool &given, const std::string &name, std::string &error)
{
    if (given)
        error = name + " is given more than once";
    return !std::exchange(given, true);
}

// On failure number becomes 0, which is also a valid frame, so callers must go by the result.
static bool TakeNumber(const std::string &name, const std::string &value, uint32_t &number,
                       std::string &error)
{
    std::optional<uint32_t> parsed = ParseNumber(value);
    if (!parsed)
        error = name + ": " + Shown(value) + " is not a frame number";
    number = parsed.value_or(0);
    return parsed.has_value();
}

// Returns the field itself, for TakeFileName to write into. Every name but --video and --apng
// gives Gif, so a new kind of recording needs its own case here.
static std::string &RecordingFile(RecordingFiles &files, const std::string &name)
{
    return name == "--video" ? files.Video : name == "--apng" ? files.Apng : files.Gif;
}

// The name doubles as the mark that the option was given, which works only because an empty value
// is refused.
static bool TakeFileName(const std::string &name, const std::string &value, std::string &file,
                         std::string &error)
{
    if (!file.empty()) {
        error = name + " is given more than once";
        return false;
    }
    if (value.empty()) {
        error = name + ": the file name is empty";
        return false;
    }
    file = value;
    return true;
}

// The largest picture a size option takes: 12 x 12 output pixels to one VGA pixel.
constexpr uint32_t MaxScale = 12;

// "WxH", both decimal numbers; false with error naming option when it is not.
static bool ParseWxH(const std::string &option, const std::string &text, uint32_t &width,
                     uint32_t &height, std::string &error)
{
    // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails on "480x2". A
    // zero passes, so the callers must check the range.
    size_t x = text.find('x');
    std::optional<uint32_t> w = ParseNumber(text.substr(0, x));
    std::optional<uint32_t> h =
        x == std::string::npos ? std::nullopt : ParseNumber(text.substr(x + 1));
    if (!w || !h) {
        error = option + ": " + Shown(text) + " is not WIDTHxHEIGHT, such as 640x480";
        return false;
    }
    width = *w;
    height = *h;
    return true;
}

// "WxH" with W a whole multiple of 320 and H of 200, so that every VGA pixel is a block of
// equal size.
static bool ParseVideoSize(const std::string &text, RecordingFiles &files, std::string &error)
{
    uint32_t width = 0, height = 0;
    if (!ParseWxH("--video-size", text, width, height, error))
        return false;
    // Zero needs its own test, since 0 is a multiple of everything. 1600x1200 passes as 5 by 6;
    // 4160x200 fails as 13 by 1.
    bool whole = width % ScreenWidth == 0 && height % ScreenHeight == 0 && width > 0 &&
                 height > 0;
    if (!whole || width / ScreenWidth > MaxScale || height / ScreenHeight > MaxScale) {
        error = "--video-size: " + Shown(text) + " is not 320x200 times 1 to " +
                std::to_string(MaxScale) + " in each direction";
        return false;
    }
    files.VideoWidth = width;
    files.VideoHeight = height;
    return true;
}

// "WxH" from 320x200 up to 12 times each, any whole pixels between: each VGA pixel at least
// one output pixel, widened as the window widens it.
static bool ParsePictureSize(const std::string &option, const std::string &text,
                             PictureSize &size, std::string &error)
{
    if (!ParseWxH(option, text, size.Width, size.Height, error))
        return false;
    // The two directions are checked apart, so the shape is free: 640x480 is 2 by 2.4 and passes.
    // size already holds the refused numbers by now, but ParseArguments drops everything taken so
    // far on an error.
    if (size.Width < ScreenWidth || size.Height < ScreenHeight ||
        size.Width > MaxScale * ScreenWidth || size.Height > MaxScale * ScreenHeight) {
        error = option + ": " + Shown(text) + " is not from 320x200 to " +
                std::to_string(MaxScale * ScreenWidth) + "x" +
                std::to_string(MaxScale * ScreenHeight);
        return false;
    }
    return true;
}

// The size options of the pictures: --apng-size, --gif-size, --still-size.
static bool TakePictureSize(const std::string &name, const std::string &value, Parsed &parsed,
                            Given &given, std::string &error)
{
    // This choice and the next must name the options alike, or a size would be stored under
    // another's flag. The last arm of both stands for --still-size.
    bool &once = name == "--apng-size" ? given.ApngSize
                 : name == "--gif-size" ? given.GifSize
                                        : given.StillSize;
    PictureSize &size = name == "--apng-size" ? parsed.Files.ApngSize
                        : name == "--gif-size" ? parsed.Files.GifSize
                                               : parsed.Opts.StillSize;
    return TakeOnce(once, name, error) && ParsePictureSize(name, value, size, error);
}

// Take one option's value into options; false with error when it is wrong.
static bool TakeOption(const std::string &name, const std::string &value, Parsed &parsed,
                       Given &given, std::string &error)
{
    uint32_t number = 0;
    Options &options = parsed.Opts;
    if (name == "--out") {
        if (!TakeOnce(given.Out, name, error))
            return false;
        options.OutDir = value;
        // main skips its directory check when OutDir is empty, so an empty value must not get that
        // far.
        if (value.empty())
            error = "--out: the directory name is empty";
        return !value.empty();
    }
    if (name == "--frames")
        return TakeOnce(given.Frames, name, error) && ParseFrameList(value, options.Frames, error);
    if (name == "--video" || name == "--apng" || name == "--gif")
        return TakeFileName(name, value, RecordingFile(parsed.Files, name), error);
    if (name == "--video-size")
        return TakeOnce(given.VideoSize, name, error) &&
               ParseVideoSize(value, parsed.Files, error);
    if (name == "--apng-size" || name == "--gif-size" || name == "--still-size")
        return TakePictureSize(name, value, parsed, given, error);
    if (name == "--until-frame")
        return TakeOnce(given.Until, name, error) &&
               TakeNumber(name, value, options.UntilFrame, error);
    // Only --key and --break come this far, as ParseArguments has already refused names that
    // IsOption does not know. Their numbers stay in the order given, repeats included.
    if (!TakeNumber(name, value, number, error))
        return false;
    (name == "--key" ? options.KeyFrames : options.BreakFrames).push_back(number);
    return true;
}

// An option added here also needs its branch in TakeOption; without one its value would be taken
// as a --break frame.
static bool IsOption(const std::string &arg)
{
    return arg == "--out" || arg == "--frames" || arg == "--key" || arg == "--break" ||
           arg == "--until-frame" || arg == "--video" || arg == "--video-size" ||
           arg == "--apng" || arg == "--gif" || arg == "--apng-size" || arg == "--gif-size" ||
           arg == "--still-size";
}

uint32_t LargestNamedFrame(const Options &options)
{
    // ParseFrameList leaves the list ascending, so its last entry is the largest. The keys and
    // breaks are unsorted and have to be searched.
    uint32_t largest = options.Frames.empty() ? 0 : options.Frames.back();
    for (uint32_t frame : options.KeyFrames)
        largest = std::max(largest, frame);
    for (uint32_t frame : options.BreakFrames)
        largest = std::max(largest, frame);
    return largest;
}

// The smallest of UntilFrame and every key and break frame: --key 565 with --until-frame 1000
// gives 565. It needs options that Complete has finished, because UntilFrame is the starting
// value.
uint32_t EarliestEnd(const Options &options)
{
    uint32_t earliest = options.UntilFrame;
    for (uint32_t frame : options.KeyFrames)
        earliest = std::min(earliest, frame);
    for (uint32_t frame : options.BreakFrames)
        earliest = std::min(earliest, frame);
    return earliest;
}

// The largest frame named anywhere plus UntilMargin, at most the largest frame number.
static uint32_t DefaultUntil(const Options &options)
{
    // The sum is made in 64 bits and then capped; in 32 bits a frame near the top would wrap to a
    // bound below the frames named.
    return uint32_t(std::min<uint64_t>(uint64_t(LargestNamedFrame(options)) + UntilMargin,
                                       UINT32_MAX));
}

// message: the program's words, and the user's only as Shown gives them.
static Parsed Failure(const std::string &message)
{
    // Starts from a fresh Parsed, so none of the options taken before the error travel with it.
    Parsed parsed;
    parsed.What = Parsed::Error;
    parsed.Message = message;
    return parsed;
}

// After every argument has been taken: what is required, and the default bound.
bool WantsRecording(const RecordingFiles &files)
{
    return !files.Video.empty() || !files.Apng.empty() || !files.Gif.empty();
}

static Parsed Complete(Parsed parsed, const Given &given)
{
    Options &options = parsed.Opts;
    const RecordingFiles &files = parsed.Files;
    bool recording = WantsRecording(files);
    // --out and --frames go together, and both may be left out only when there is a recording.
    // With no arguments at all, this is the message given.
    if (!given.Out && (given.Frames || !recording))
        return Failure("missing --out DIR");
    if (!given.Frames && (given.Out || !recording))
        return Failure("missing --frames LIST");
    if (given.VideoSize && files.Video.empty())
        return Failure("--video-size is given without --video FILE");
    if (given.ApngSize && files.Apng.empty())
        return Failure("--apng-size is given without --apng FILE");
    if (given.GifSize && files.Gif.empty())
        return Failure("--gif-size is given without --gif FILE");
    // Testing Out is enough, since the checks above have already refused --out without --frames.
    if (given.StillSize && !given.Out)
        return Failure("--still-size is given without --out DIR and --frames LIST");
    // --frames does not count as an end for a recording. Stills alone need none, as the default
    // bound below stops the run.
    bool ends = given.Until || !options.KeyFrames.empty() || !options.BreakFrames.empty();
    if (recording && !ends)
        return Failure("a recording needs an end: --key N, --break N or --until-frame N "
                       "(the show runs until a key is pressed)");
    // With the margin the usage text states, --key 565 alone gives 10565. It has to wait until
    // here because a later argument could still name a larger frame.
    if (!given.Until)
        options.UntilFrame = DefaultUntil(options);
    parsed.What = Parsed::Run;
    return parsed;
}

Parsed ParseArguments(const std::vector<std::string> &args)
{
    Parsed parsed;
    Given given;
    std::string error;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        // Answers at once and drops whatever was taken before. An earlier mistake still wins, and
        // right after an option that takes a value, "--help" is that value.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            Parsed answer;
            answer.What = arg == "--version" ? Parsed::Version : Parsed::Help;
            return answer;
        }
        if (!IsOption(arg))
            return Failure(arg.starts_with("-") ? "unknown option " + Shown(arg)
                                                : "unexpected argument " + Shown(arg));
        // Must come before args[++i] below, which would otherwise read past the end. The next
        // argument is the value whatever it looks like: in "--out --frames 35" the directory is
        // "--frames", and 35 is then refused as unexpected.
        if (i + 1 == args.size())
            return Failure("missing value after " + arg);
        if (!TakeOption(arg, args[++i], parsed, given, error))
            return Failure(error);
    }
    return Complete(std::move(parsed), given);
}

} // namespace capture
