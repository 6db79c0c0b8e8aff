/*
 * Turns the command line into a Parsed value: a run with its Options, a request for help, or an
 * error message. ParseArguments walks the arguments once, pairing each option with the value after
 * it, and TakeOption stores that value, while Given remembers which single-use options have been
 * seen. The first problem stops the walk, its text passed up through the error parameters and
 * wrapped by Failure. Complete runs last, because the default bound depends on every frame named
 * anywhere on the line.
 */
#include "options.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace capture {

// The margin of 10000 and the exit statuses are written out here as plain text, so a change to
// UntilMargin or to main's statuses must be made here too.
const char Usage[] =
    "usage: intro-capture --out DIR --frames LIST [--key N]... [--break N]... [--until-frame N]\n"
    "\n"
    "Runs the intro from program start on the headless virtual PC, as fast as the CPU allows,\n"
    "and writes each listed frame that the show reaches as DIR/frame-NNNNN.png: 320x200,\n"
    "8-bit paletted with the VGA default palette, pixel value = colour index.\n"
    "Frame 0 is program start; frame n is the picture at the start of the n-th retrace.\n"
    "\n"
    "  --out DIR         an existing directory that can be written\n"
    "  --frames LIST     frame numbers and ranges, comma-separated, such as 35,70-75\n"
    "  --key N           a keystroke (space) at the start of frame N; repeat for more\n"
    "  --break N         a Ctrl-Break at the start of frame N\n"
    "  --until-frame N   stop as frame N begins if the show has not ended before (default:\n"
    "                    the largest frame named by --frames, --key or --break, plus 10000)\n"
    "\n"
    "At the end it prints 'exit code: N' ('exit code: none' when stopped before the show\n"
    "ended) and 'last frame: N'. Exit status: 0 after a run; 2 for bad arguments, with\n"
    "nothing written; 1 when a frame cannot be written.\n";

// Which of the options that may be given once have been given.
struct Given {
    bool Out = false;
    bool Frames = false;
    bool Until = false;
};

// An argument quoted for a message, control characters as \xNN: the message stays one line.
static std::string Shown(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string shown = "'";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied through unchanged.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            shown += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        else
            shown += c;
    }
    return shown + "'";
}

// A frame number: decimal digits only, at most 4,294,967,295.
static std::optional<uint32_t> ParseNumber(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(digit - '0');
        // Tested after every digit, so value is at most 4294967295 before the next step and the
        // 64-bit product cannot overflow, however long the text. Leading zeros are accepted: "007"
        // is 7.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return uint32_t(value);
}

// One item of a LIST, "7" or "70-75", appended to frames; false with error if ill-formed.
static bool AddListItem(const std::string &list, const std::string &item,
                        std::vector<uint32_t> &frames, std::string &error)
{
    // Splits at the first dash only. "-5" leaves an empty first number and "1-2-3" leaves "2-3" as
    // the last, and ParseNumber refuses both. Without a dash the whole item is the first number
    // and serves as the last too.
    size_t dash = item.find('-');
    std::optional<uint32_t> first = ParseNumber(item.substr(0, dash));
    std::optional<uint32_t> last =
        dash == std::string::npos ? first : ParseNumber(item.substr(dash + 1));
    if (!first || !last) {
        error = "--frames: " + Shown(item) + " in " + Shown(list) +
                " is not a frame number or a range A-B";
        return false;
    }
    if (*last < *first) {
        error = "--frames: the range " + Shown(item) + " ends before it begins";
        return false;
    }
    // The range holds last - first + 1 frames, hence >= rather than >: "70-75" gives a difference
    // of 5 and adds six. Testing before the loop keeps a huge range from filling memory. Frames
    // named twice count twice here, as duplicates are dropped only later.
    if (uint64_t(*last) - *first + frames.size() >= MaxListedFrames) {
        error = "--frames: " + Shown(list) + " names more than " +
                std::to_string(MaxListedFrames) + " frames";
        return false;
    }
    // A 64-bit counter, because a 32-bit one would wrap to 0 after 4294967295 and never pass a
    // range ending there.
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
    // The bound is <= so that a trailing comma still yields an item: for "35," start reaches 3,
    // the size, and the empty item is refused. After the last item start is size + 1, which ends
    // the loop.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        if (!AddListItem(list, list.substr(start, comma - start), frames, error))
            return false;
        start = comma + 1;
    }
    std::sort(frames.begin(), frames.end());
    // unique drops only neighbours that are equal, so the sort must come first: "5,3-5" gives
    // 5,3,4,5, then 3,4,5.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
}

static bool TakeOnce(bool &given, const std::string &name, std::string &error)
{
    if (given)
        error = name + " is given more than once";
    // Marks the option as given and succeeds only if it was not marked before.
    return !std::exchange(given, true);
}

static bool TakeNumber(const std::string &name, const std::string &value, uint32_t &number,
                       std::string &error)
{
    std::optional<uint32_t> parsed = ParseNumber(value);
    if (!parsed)
        error = name + ": " + Shown(value) + " is not a frame number";
    // number becomes 0 on failure, so the caller must go by the result.
    number = parsed.value_or(0);
    return parsed.has_value();
}

// Take one option's value into options; false with error when it is wrong.
static bool TakeOption(const std::string &name, const std::string &value, Options &options,
                       Given &given, std::string &error)
{
    uint32_t number = 0;
    if (name == "--out") {
        if (!TakeOnce(given.Out, name, error))
            return false;
        options.OutDir = value;
        if (value.empty())
            error = "--out: the directory name is empty";
        return !value.empty();
    }
    // A repeated option fails before its value is parsed, so the message about the repeat is not
    // overwritten.
    if (name == "--frames")
        return TakeOnce(given.Frames, name, error) && ParseFrameList(value, options.Frames, error);
    if (name == "--until-frame")
        return TakeOnce(given.Until, name, error) &&
               TakeNumber(name, value, options.UntilFrame, error);
    // Only --key and --break are left here, as ParseArguments passes on nothing that IsOption
    // rejects. Their frames are kept in the order given, duplicates included.
    if (!TakeNumber(name, value, number, error))
        return false;
    (name == "--key" ? options.KeyFrames : options.BreakFrames).push_back(number);
    return true;
}

static bool IsOption(const std::string &arg)
{
    return arg == "--out" || arg == "--frames" || arg == "--key" || arg == "--break" ||
           arg == "--until-frame";
}

// The largest frame named anywhere plus UntilMargin, at most the largest frame number.
static uint32_t DefaultUntil(const Options &options)
{
    // Frames is ascending and not empty once ParseFrameList has succeeded, so its last entry is
    // its largest.
    uint32_t largest = options.Frames.back();
    for (uint32_t frame : options.KeyFrames)
        largest = std::max(largest, frame);
    for (uint32_t frame : options.BreakFrames)
        largest = std::max(largest, frame);
    // Added in 64 bits so that a frame near the top is capped instead of wrapping to a small
    // bound.
    return uint32_t(std::min<uint64_t>(uint64_t(largest) + UntilMargin, UINT32_MAX));
}

static Parsed Failure(std::string message)
{
    Parsed parsed;
    parsed.What = Parsed::Error;
    parsed.Message = std::move(message);
    return parsed;
}

// After every argument has been taken: what is required, and the default bound.
static Parsed Complete(Options options, const Given &given)
{
    if (!given.Out)
        return Failure("missing --out DIR");
    // Must precede DefaultUntil, which reads the last entry of Frames.
    if (!given.Frames)
        return Failure("missing --frames LIST");
    if (!given.Until)
        options.UntilFrame = DefaultUntil(options);
    Parsed parsed;
    parsed.What = Parsed::Run;
    parsed.Opts = std::move(options);
    return parsed;
}

Parsed ParseArguments(const std::vector<std::string> &args)
{
    Options options;
    Given given;
    std::string error;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        // Help wins over whatever follows it, but not over an error already met. Straight after an
        // option, as in "--out --help", it is taken as that option's value.
        if (arg == "--help" || arg == "-h") {
            Parsed parsed;
            parsed.What = Parsed::Help;
            return parsed;
        }
        if (!IsOption(arg))
            return Failure(arg.starts_with("-") ? "unknown option " + Shown(arg)
                                                : "unexpected argument " + Shown(arg));
        if (i + 1 == args.size())
            return Failure("missing value after " + arg);
        // Steps past the value, which the test above has shown to exist.
        if (!TakeOption(arg, args[++i], options, given, error))
            return Failure(error);
    }
    return Complete(std::move(options), given);
}

} // namespace capture
