#include "window.h"

#include <signal.h>

#include <cstdio>
#include <thread>

#include "keymap.h"

// 960 x 720: mode 13h's 320 x 200 three times wide, at 4:3.
enum { StartWidth = 960, StartHeight = 720, MinimumWidth = ScreenWidth, MinimumHeight = 240 };
static const char Title[] = "Zambrelloquintex Intro";

// Set by SIGINT's handler, taken by the next frame: a handler can reach nothing else.
static volatile sig_atomic_t InterruptPending;

// The one line said where there is no window, with SDL's reason.
static void ReportNoWindow()
{
    std::fprintf(stderr, "intro: cannot open a window: %s\n", SDL_GetError());
}

// SIGINT's handler: only notes it; the next frame types the Ctrl-Break.
static void NoteInterrupt(int) { InterruptPending = 1; }

void CatchTerminalInterrupt()
{
    struct sigaction old = {};
    if (sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

// True when SDL fell back by itself to a video driver that shows nothing, for want of a display.
static bool FellBackToNoScreen()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || (asked != nullptr && SDL_strcasecmp(asked, driver) == 0))
        return false;
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

bool StartVideo()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT is a Ctrl-Break, not SDL_QUIT
    // The window's own X framebuffer, not a renderer's texture: no OpenGL is ever loaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ReportNoWindow();
        return false;
    }
    if (FellBackToNoScreen()) {
        SDL_SetError("no display (SDL has only its \"%s\" video driver)",
                     SDL_GetCurrentVideoDriver());
        ReportNoWindow();
        SDL_Quit();
        return false;
    }
    return true;
}

void StopVideo() { SDL_Quit(); }

// The window at its first size, drawn through its surface; false on failure.
bool WindowFront::Open()
{
    Window.reset(SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  StartWidth, StartHeight, SDL_WINDOW_RESIZABLE));
    if (Window == nullptr)
        return false;
    SDL_SetWindowMinimumSize(Window.get(), MinimumWidth, MinimumHeight);
    return SDL_GetWindowSurface(Window.get()) != nullptr;
}

// The run ends, for this reason: a callback returns the false this gives.
bool WindowFront::EndRun(WindowEnd ending)
{
    End = ending;
    return false;
}

bool WindowFront::VideoMode(uint8_t mode)
{
    if (mode == ModeText) {
        Window.reset();
    } else if (mode == ModeGraphics && Window == nullptr) {
        if (!Open()) {
            ReportNoWindow();
            Window.reset();
            return EndRun(WindowEnd::Failed);
        }
        Stale = true;
        Pace.Started = false; // the time taken to open the window is not caught up with
    }
    return true;
}

// Alt+Enter: between the window and the desktop's full screen.
void WindowFront::ToggleFullscreen()
{
    bool full = (SDL_GetWindowFlags(Window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Stale = true;
}

// A key-down: a keystroke into the BIOS buffer, a Ctrl-Break, or the window's own business.
void WindowFront::OnKeyDown(const SDL_KeyboardEvent &event)
{
    WindowKeyAction action = ActOnKeyDown(event.keysym, event.repeat != 0);
    if (action.ToggleFullscreen && Window != nullptr)
        ToggleFullscreen();
    PressOnPc(action.Pc);
}

// Closing ends the run (false); anything that may have spoiled the picture has it drawn again.
bool WindowFront::TakeWindowEvent(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return EndRun(WindowEnd::Closed);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        Stale = true;
        break;
    }
    return true;
}

// Every event SDL has queued since the last frame; false when one ends the run.
bool WindowFront::TakeEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            return EndRun(WindowEnd::Closed);
        if (event.type == SDL_WINDOWEVENT && !TakeWindowEvent(event.window))
            return false;
        if (event.type == SDL_KEYDOWN)
            OnKeyDown(event.key);
    }
    return true;
}

// Draw what changed of the picture into the window's surface (all of it when Stale): the
// window shows none of it before Present.
void WindowFront::Draw(const uint8_t *picture)
{
    SDL_Surface *surface = SDL_GetWindowSurface(Window.get());
    if (surface == nullptr)
        return;
    Drawn = &View.Draw(surface, picture, Stale);
    Stale = false;
}

// Show what Draw drew.
void WindowFront::Present()
{
    if (Drawn != nullptr && !Drawn->empty())
        SDL_UpdateWindowSurfaceRects(Window.get(), Drawn->data(), int(Drawn->size()));
    Drawn = nullptr;
}

// The frame is drawn at once, while the show's picture is fresh in the cache, and shown at its
// wall-clock time, after the events that came meanwhile.
bool WindowFront::Frame(uint32_t number, const uint8_t *picture)
{
    WallClock::time_point due = FrameDue(Pace, number, WallClock::now());
    if (Window != nullptr)
        Draw(picture);
    std::this_thread::sleep_until(due);
    if (!TakeEvents())
        return false;
    // A SIGINT before the show has armed its Ctrl-Break notification (at frame 0, say) waits
    // for it: typed earlier, the break would only be a keystroke.
    if (InterruptPending != 0 && host::Pc.BreakFlag != nullptr) {
        InterruptPending = 0;
        host::Pc.CtrlBreak();
    }
    if (Window != nullptr) {
        if (Stale) // resized or exposed meanwhile
            Draw(picture);
        Present();
    }
    return true;
}
