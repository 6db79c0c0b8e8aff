#include "window.h"

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <thread>

#include <SDL.h>

#include "keymap.h"
#include "pace.h"
#include "palette.h"

// The 320 x 200 picture fills a 4:3 area: each pixel is shown 1.2 times taller than wide.
enum { PictureWidth = 320, PictureHeight = 200, AreaHeight = 240 };
enum { StartWidth = 960, StartHeight = 720 };
static const char Title[] = "Zambrelloquintex Intro";

struct Screen {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    SDL_Texture *Texture = nullptr;
};

static Screen Shown;           // all null while the PC is not in mode 13h
static uint32_t Colours[256];  // the default palette as XRGB8888
static uint8_t ShownPicture[VisibleBytes];
static bool Stale;             // the window needs drawing even if the picture is unchanged
static Pacer Pace;
static WindowEnd Ending = WindowEnd::None;
static volatile sig_atomic_t InterruptPending;

// The one line said where there is no window, with SDL's reason.
static void ReportNoWindow()
{
    std::fprintf(stderr, "intro: cannot open a window: %s\n", SDL_GetError());
}

// Each colour index as the VGA DAC shows it, its 6-bit values widened to 8 bits.
static void LoadColours()
{
    for (int i = 0; i < 256; i++) {
        Rgb8 c = Widen(DefaultPalette[i]);
        Colours[i] = uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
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
    LoadColours();
    return true;
}

// Destroy whatever of the window is open; the PC is back in text mode.
static void CloseWindow()
{
    if (Shown.Texture != nullptr)
        SDL_DestroyTexture(Shown.Texture);
    if (Shown.Renderer != nullptr)
        SDL_DestroyRenderer(Shown.Renderer);
    if (Shown.Window != nullptr)
        SDL_DestroyWindow(Shown.Window);
    Shown = Screen{};
}

void StopVideo()
{
    CloseWindow();
    SDL_Quit();
}

// SIGINT's handler: only notes it; the next frame types the Ctrl-Break.
static void NoteInterrupt(int) { InterruptPending = 1; }

void CatchTerminalInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

// True for an OpenGL renderer whose GL draws on the CPU (Mesa's llvmpipe under Xvfb, say):
// SDL's own software renderer does the same work for a seventh of the CPU time.
static bool DrawsGlOnCpu(SDL_Renderer *renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const char *(*)(unsigned name);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned GlRenderer = 0x1F01; // GL_RENDERER; the renderer's context is current
    const char *name = getString != nullptr ? getString(GlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    for (const char *cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, cpu) != nullptr)
            return true;
    return false;
}

// The best renderer for the window: accelerated where there is a GPU, else SDL's software one.
static SDL_Renderer *CreateRenderer(SDL_Window *window)
{
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr || !DrawsGlOnCpu(renderer))
        return renderer;
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the window's own X framebuffer
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The window, its renderer and the streaming texture the picture goes through; false on failure.
static bool OpenWindow()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest neighbour: sharp pixels
    Shown.Window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    StartWidth, StartHeight, SDL_WINDOW_RESIZABLE);
    if (Shown.Window == nullptr)
        return false;
    SDL_SetWindowMinimumSize(Shown.Window, PictureWidth, AreaHeight);
    Shown.Renderer = CreateRenderer(Shown.Window);
    if (Shown.Renderer == nullptr)
        return false;
    SDL_RenderSetLogicalSize(Shown.Renderer, PictureWidth, AreaHeight); // black borders
    SDL_SetRenderDrawColor(Shown.Renderer, 0, 0, 0, 255);
    Shown.Texture = SDL_CreateTexture(Shown.Renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
    return Shown.Texture != nullptr;
}

// The run ends, for this reason: a callback returns the false this gives.
static bool EndRun(WindowEnd ending)
{
    Ending = ending;
    return false;
}

bool WindowFront::VideoMode(uint8_t mode)
{
    if (mode == ModeText) {
        CloseWindow();
    } else if (mode == ModeGraphics && Shown.Window == nullptr) {
        if (!OpenWindow()) {
            ReportNoWindow();
            CloseWindow();
            return EndRun(WindowEnd::Failed);
        }
        Stale = true;
        Pace.Started = false; // the time taken to open the window is not caught up with
    }
    return true;
}

// Alt+Enter: between the window and the desktop's full screen.
static void ToggleFullscreen()
{
    bool full = (SDL_GetWindowFlags(Shown.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Shown.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Stale = true;
}

// A key-down: a keystroke into the BIOS buffer, a Ctrl-Break, or the window's own business.
static void TakeKey(const SDL_KeyboardEvent &event)
{
    KeyAction action = ActOnKeyDown(event.keysym, event.repeat != 0);
    switch (action.Effect) {
    case KeyEffect::Keystroke:
        host::Pc.Type(action.Keystroke);
        break;
    case KeyEffect::CtrlBreak:
        host::Pc.CtrlBreak();
        break;
    case KeyEffect::ToggleFullscreen:
        if (Shown.Window != nullptr)
            ToggleFullscreen();
        break;
    case KeyEffect::None:
        break;
    }
}

// Closing ends the run (false); anything that may have spoiled the picture has it drawn again.
static bool TakeWindowEvent(const SDL_WindowEvent &event)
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
static bool TakeEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            return EndRun(WindowEnd::Closed);
        if (event.type == SDL_WINDOWEVENT && !TakeWindowEvent(event.window))
            return false;
        if (event.type == SDL_KEYDOWN)
            TakeKey(event.key);
    }
    return true;
}

// Draw the picture through the default palette, unless the window already shows it.
static void Present(const uint8_t *picture)
{
    if (!Stale && std::memcmp(ShownPicture, picture, sizeof ShownPicture) == 0)
        return;
    std::memcpy(ShownPicture, picture, sizeof ShownPicture);
    Stale = false;
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Shown.Texture, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < PictureHeight; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + y * pitch);
        for (int x = 0; x < PictureWidth; x++)
            row[x] = Colours[picture[y * PictureWidth + x]];
    }
    SDL_UnlockTexture(Shown.Texture);
    SDL_Rect area = {0, 0, PictureWidth, AreaHeight};
    SDL_RenderClear(Shown.Renderer);
    SDL_RenderCopy(Shown.Renderer, Shown.Texture, nullptr, &area);
    SDL_RenderPresent(Shown.Renderer);
}

bool WindowFront::Frame(uint32_t number, const uint8_t *picture)
{
    WallClock::time_point due = FrameDue(Pace, number, WallClock::now());
    std::this_thread::sleep_until(due);
    if (!TakeEvents())
        return false;
    if (InterruptPending != 0) {
        InterruptPending = 0;
        host::Pc.CtrlBreak();
    }
    if (Shown.Window != nullptr)
        Present(picture);
    return true;
}

WindowEnd WindowEnding() { return Ending; }
