#include "window.h"

#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>

#include "desktop.h"
#include "keymap.h"
#include "placement.h"
#include "version.h"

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

// The window at its first size and place (FirstWindowPlace in the room the desktop gives it),
// shown, and drawn through its surface; false on failure.
bool WindowFront::Open()
{
    Window.reset(SDL_CreateWindow(IntroTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenWidth, ScreenHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
    if (Window == nullptr)
        return false;
    OwnFullscreen = false;
    WindowRoom room = RoomForWindow(Window.get());
    FirstPlace place = FirstWindowPlace(room.Usable, room.Frame);
    WindowSize least = MinimumWindowSize(place.Size);
    SDL_SetWindowMinimumSize(Window.get(), least.Width, least.Height);
    SDL_SetWindowMaximumSize(Window.get(), LargestWindowSide, LargestWindowSide);
    SDL_SetWindowSize(Window.get(), place.Size.Width, place.Size.Height);
    SDL_SetWindowPosition(Window.get(), place.X, place.Y);
    SDL_ShowWindow(Window.get());
    if (SDL_GetWindowSurface(Window.get()) == nullptr)
        return false;
    if (StartFullscreen)
        ToggleFullscreen();
    return true;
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

// Alt+Enter: between the window and the whole screen. The desktop does it where it can
// (DesktopDoesFullscreen); elsewhere the window itself covers the screen, and goes back.
void WindowFront::ToggleFullscreen()
{
    Stale = true;
    if (OwnFullscreen) {
        OwnFullscreen = false;
        SDL_SetWindowSize(Window.get(), Windowed.w, Windowed.h);
        SDL_SetWindowPosition(Window.get(), Windowed.x, Windowed.y);
        return;
    }
    bool full = (SDL_GetWindowFlags(Window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || DesktopDoesFullscreen(Window.get()))
        SDL_SetWindowFullscreen(Window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    else
        FillScreen();
}

// The window over the whole of its display, where a window manager puts a fullscreen window;
// Windowed keeps its place and size.
void WindowFront::FillScreen()
{
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Window.get()), &screen) != 0)
        return;
    Windowed = WindowPlace(Window.get());
    SDL_SetWindowPosition(Window.get(), screen.x, screen.y);
    SDL_SetWindowSize(Window.get(), screen.w, screen.h);
    SDL_RaiseWindow(Window.get());
    OwnFullscreen = true;
}

// A window made larger than can be drawn (by another program, or a desktop that ignores the
// largest size asked for) is brought back to the largest.
void WindowFront::KeepDrawable(int width, int height)
{
    if (width > LargestWindowSide || height > LargestWindowSide)
        SDL_SetWindowSize(Window.get(), DrawableSide(width), DrawableSide(height));
}

// A key-down: a keystroke into the BIOS buffer, a Ctrl-Break, or the window's own business.
void WindowFront::OnKeyDown(const SDL_KeyboardEvent &event)
{
    WindowKeyAction action = ActOnKeyDown(event.keysym, event.repeat != 0);
    if (action.ToggleFullscreen && Window != nullptr)
        ToggleFullscreen();
    host::Press(action.Pc);
}

// Closing ends the run (false); anything that may have spoiled the picture has it drawn again.
bool WindowFront::TakeWindowEvent(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return EndRun(WindowEnd::Closed);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        KeepDrawable(event.data1, event.data2);
        Stale = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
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
// window shows none of it before Present. A window that has no surface is said once.
void WindowFront::Draw(const uint8_t *picture)
{
    SDL_Surface *surface = SDL_GetWindowSurface(Window.get());
    if (surface == nullptr) {
        if (!NoSurfaceSaid)
            std::fprintf(stderr, "intro: cannot draw the window: %s\n", SDL_GetError());
        NoSurfaceSaid = true;
        return;
    }
    NoSurfaceSaid = false;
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
    if (InterruptPending != 0 && host::BreakArmed()) {
        InterruptPending = 0;
        host::PressCtrlBreak();
    }
    if (Window != nullptr) {
        if (Stale) // resized or exposed meanwhile
            Draw(picture);
        Present();
    }
    return true;
}
