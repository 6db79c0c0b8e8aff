// intro-capture's command line: the fuzz bytes split at NUL into arguments. Whatever they are,
// an error is one line (a non-empty message of printable ASCII alone, whatever bytes the
// arguments hold), and a run's options are what its arguments say.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "options.h"

using capture::Parsed;

// Prints the broken rule and each argument in brackets, so that empty arguments show too, then
// aborts; the fuzzer takes the abort as a crash and keeps the input.
static void Check(bool holds, const char *what, const std::vector<std::string> &args)
{
    if (holds)
        return;
    std::fprintf(stderr, "does not hold: %s\narguments:", what);
    for (const std::string &arg : args)
        std::fprintf(stderr, " [%s]", arg.c_str());
    std::fputc('\n', stderr);
    std::abort();
}

// Each NUL starts a new argument, so n NULs give n + 1 of them: "a", NUL, NUL gives "a", "" and
// "". No bytes at all give an empty list, not one empty argument.
static std::vector<std::string> Arguments(const uint8_t *data, size_t size)
{
    std::vector<std::string> args;
    if (size == 0)
        return args;
    // The first argument must exist before the loop, as back() on an empty vector is undefined.
    args.emplace_back();
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    return args;
}

static bool IsOneLine(const std::string &message)
{
    return !message.empty() && std::none_of(message.begin(), message.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e;
    });
}

// A decimal frame number that the parser accepted: digits only, within 32 bits.
static uint32_t Decimal(const std::string &text)
{
    // Checks no digit itself, so it may only see values from a parse that succeeded: "450" goes 4,
    // 45, 450.
    uint64_t value = 0;
    for (char digit : text)
        value = value * 10 + uint64_t(digit - '0');
    return uint32_t(value);
}

// What a parse that succeeded must give: the arguments are option and value pairs.
static void CheckRun(const Parsed &parsed, const std::vector<std::string> &args)
{
    const capture::Options &opts = parsed.Opts;
    // named starts as the stills' frames; the keys and breaks join it further down, for the
    // default bound.
    std::vector<uint32_t> keys, breaks, named = opts.Frames;
    bool untilGiven = false, untilIsValue = false;
    // Steps by pairs, so a value that looks like an option is not taken for one. An odd last
    // argument is never read here and fails the size check after the loop.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string &name = args[i], &value = args[i + 1];
        if (name == "--out")
            Check(opts.OutDir == value, "the directory is --out's value", args);
        if (name == "--key")
            keys.push_back(Decimal(value));
        if (name == "--break")
            breaks.push_back(Decimal(value));
        if (name == "--until-frame") {
            untilGiven = true;
            untilIsValue = Decimal(value) == opts.UntilFrame;
        }
    }
    Check(args.size() % 2 == 0, "a run's arguments are option and value pairs", args);
    bool recording = capture::WantsRecording(parsed.Files);
    if (!recording || !opts.OutDir.empty()) {
        Check(!opts.OutDir.empty(), "a run of stills has a directory", args);
        Check(!opts.Frames.empty(), "a run of stills lists frames", args);
    } else {
        Check(opts.Frames.empty(), "a recording alone lists no stills", args);
        Check(untilGiven || !keys.empty() || !breaks.empty(), "a recording has an end", args);
    }
    // Looks for a neighbour pair that does not rise, so 3, 3 and 5, 3 both fail, while an empty
    // list passes.
    Check(std::adjacent_find(opts.Frames.begin(), opts.Frames.end(),
                             [](uint32_t a, uint32_t b) { return a >= b; }) == opts.Frames.end(),
          "the frames ascend, each once", args);
    Check(opts.KeyFrames == keys, "the keys are the --key values in order", args);
    Check(opts.BreakFrames == breaks, "the breaks are the --break values in order", args);
    if (untilGiven) {
        Check(untilIsValue, "the bound is --until-frame's value", args);
        return;
    }
    named.insert(named.end(), keys.begin(), keys.end());
    named.insert(named.end(), breaks.begin(), breaks.end());
    // max_element needs a non-empty list: the checks above leave at least one still, key or break
    // when no --until-frame was given. The sum is made in 64 bits, so that a frame near
    // 4,294,967,295 is held at that limit instead of wrapping to a small bound.
    uint64_t bound = *std::max_element(named.begin(), named.end()) + uint64_t(capture::UntilMargin);
    Check(opts.UntilFrame == std::min<uint64_t>(bound, UINT32_MAX),
          "without --until-frame the bound is the largest frame named plus the margin", args);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> args = Arguments(data, size);
    Parsed parsed = capture::ParseArguments(args);
    switch (parsed.What) {
    case Parsed::Error:
        Check(IsOneLine(parsed.Message), "an error is one line of text", args);
        break;
    case Parsed::Help:
        // The option may stand anywhere in the list; what surrounds it is not checked.
        Check(std::find(args.begin(), args.end(), "--help") != args.end() ||
                  std::find(args.begin(), args.end(), "-h") != args.end(),
              "help is asked for", args);
        break;
    case Parsed::Version:
        Check(std::find(args.begin(), args.end(), "--version") != args.end(),
              "the version is asked for", args);
        break;
    case Parsed::Run:
        CheckRun(parsed, args);
        break;
    }
    return 0;
}
