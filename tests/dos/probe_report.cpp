/*
 * Reads the probe's text report into a ProbeReport, line by line. ParseProbeReport splits the text
 * and hands each line to ParseLine, which takes the first word as the key and offers the line to
 * ParseScreen before trying its own keys. Values go straight into the report, and one rejected
 * line discards it whole. A field whose line is absent keeps its default.
 */
#include "probe_report.h"

#include <sstream>

static std::array<int, 3> ParseColour(const std::string &hex)
{
    std::array<int, 3> colour{};
    // Two hex digits per component: 3F0015 gives 63, 0, 21.
    for (int i = 0; i < 3; i++)
        colour[i] = std::stoi(hex.substr(2 * i, 2), nullptr, 16);
    return colour;
}

static bool ParseText(std::istringstream &in, ScreenState &screen)
{
    int row;
    in >> row;
    std::string rest;
    std::getline(in, rest);
    // First and last quote, so quotes within the text survive. An unreadable row leaves rest
    // empty, which the next check rejects.
    size_t open = rest.find('"'), close = rest.rfind('"');
    if (open == std::string::npos || close <= open)
        return false;
    screen.Text[row] = rest.substr(open + 1, close - open - 1);
    return true;
}

// A "mode", "cursor" or "text" line after its key; false for another key.
static bool ParseScreen(const std::string &key, std::istringstream &in, ScreenState &screen)
{
    if (key == "mode")
        in >> std::hex >> screen.Mode >> std::dec;
    else if (key == "cursor")
        in >> screen.CursorRow >> screen.CursorColumn;
    else if (key == "text")
        return ParseText(in, screen);
    else
        return false;
    return !in.fail();
}

static bool ParseLine(const std::string &line, ProbeReport &report)
{
    std::istringstream in(line);
    std::string key, word;
    in >> key;
    if (key == "before")
        return in >> key && ParseScreen(key, in, report.Before);
    // For another key ParseScreen consumes nothing, so the branches below still find the values
    // unread.
    if (ParseScreen(key, in, report.After))
        return true;
    if (key == "queued")
        while (in >> word)
            report.Queued.push_back(word);
    else if (key == "free")
        in >> std::hex >> report.FreeParagraphs >> std::dec;
    else if (key == "stack")
        in >> report.StackBytes;
    else if (key == "run")
        in >> word >> report.RunError;
    else if (key == "exit")
        in >> report.ExitCode >> report.Termination;
    else if (key == "keys")
        while (in >> word)
            report.Keys.push_back(uint16_t(std::stoul(word, nullptr, 16)));
    else if (key == "int1b")
        report.BreakVectorKept = (in >> word, word == "kept");
    else if (key == "int23")
        report.CtrlCVectorKept = (in >> word, word == "kept");
    else if (key == "hooked") {
        VectorTicks ticks;
        in >> word >> ticks.Hooked >> ticks.UnhookedShown;
        report.Hooks[word] = ticks;
    }
    else if (key == "ticks")
        in >> report.Ticks;
    else if (key == "phase") {
        PhaseTicks ticks;
        // A phase without both numbers gets no entry, yet the line is accepted.
        if (in >> word >> ticks.First >> ticks.Last)
            report.Phases[word] = ticks;
        return true;
    } else if (key == "break") {
        int tick;
        in >> tick >> word;
        report.Breaks.push_back({tick, word});
    } else if (key == "midnights")
        in >> report.Midnights;
    else if (key == "wrap")
        in >> report.WrapTick;
    else if (key == "palette")
        while (in >> word)
            report.Palette.push_back(ParseColour(word));
    else
        return false;
    // Not fail(): the word loops above end by failing at the line's end.
    return !in.bad();
}

std::optional<ProbeReport> ParseProbeReport(const std::string &text)
{
    ProbeReport report;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Otherwise a blank CR LF line would count as one without a known key.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && !ParseLine(line, report))
            return std::nullopt;
    }
    return report;
}
