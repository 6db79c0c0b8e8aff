#include "front.h"

#include <cstdio>

#include "console.h"
#include "names.h"

// GetLastError's reason, as one line.
static void ReportNoWindow()
{
    char reason[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, reason, sizeof reason, nullptr);
    std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramName, reason);
}

bool Win32Front::VideoMode(uint8_t mode)
{
    if (mode == ModeText) {
        Window.Close();
    } else if (mode == ModeGraphics && !Window.IsOpen()) {
        if (!Window.Open(StartFullscreen)) {
            ReportNoWindow();
            OpenFailed = true;
            return false;
        }
        Pace.Started = false; // the time taken to open the window is not caught up with
    }
    return true;
}

bool Win32Front::Frame(uint32_t number, const uint8_t *picture)
{
    Wait.Until(FrameDue(Pace, number, PerformanceNow()));
    if (Window.CloseAsked())
        return false;
    // Typed before the show has armed its Ctrl-Break notification, the break would only be a
    // keystroke: it waits for it.
    BreakHeld = TakeConsoleBreak() || BreakHeld;
    if (BreakHeld && host::Pc.BreakFlag != nullptr) {
        BreakHeld = false;
        host::Pc.CtrlBreak();
    }
    if (Window.IsOpen())
        Window.Draw(picture);
    return true;
}
