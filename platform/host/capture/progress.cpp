/*
 * Keeps one status line on stderr up to date as frames arrive. Frame limits how often Show redraws
 * it, and Show marks it as shown so that the destructor wipes only a line that exists. Both report
 * the line's state through NoteOpenLine.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "stop_signals.h"

namespace capture {

// The run is quiet for its first second, then the line changes this often.
constexpr std::chrono::milliseconds QuietFor(1000), Every(200);

Progress::Progress(uint32_t earliestLast)
    : Terminal(isatty(STDERR_FILENO) == 1), Last(earliestLast), Start(Clock::now()),
      NextShow(Start + QuietFor)
{
}

Progress::~Progress()
{
    if (Shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        NoteOpenLine(false);
    }
}

// "3 h 20 min", "12 min 5 s", "42 s".
static std::string Duration(double seconds)
{
    // Rounded before the units are split, so 59.6 gives "1 min 00 s", not "60 s".
    long s = long(seconds + 0.5);
    char text[48];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld s", s);
    return text;
}

void Progress::Show(uint32_t number, double elapsed)
{
    if (number > Last) {
        std::fprintf(stderr, "\r\033[Kframe %u", unsigned(number));
    } else {
        // Frame 100 of 400 after 5 s gives 0.25 done and 5 / 0.25 - 5 = 15 s left. The two tests
        // avoid dividing by zero.
        double done = Last == 0 ? 1.0 : double(number) / double(Last);
        double left = done > 0 ? elapsed / done - elapsed : 0;
        std::fprintf(stderr, "\r\033[Kframe %u of %u, %.1f%%, about %s left", unsigned(number),
                     unsigned(Last), 100 * done, Duration(left).c_str());
    }
    std::fflush(stderr);
    NoteOpenLine(true);
    Shown = true;
}

bool Progress::Frame(uint32_t number, const uint8_t *picture)
{
    (void)picture;
    // The clock is read only on every 16th frame.
    if (!Terminal || (number & 15) != 0)
        return true;
    Clock::time_point now = Clock::now();
    if (now < NextShow)
        return true;
    NextShow = now + Every;
    Show(number, std::chrono::duration<double>(now - Start).count());
    return true;
}

} // namespace capture
