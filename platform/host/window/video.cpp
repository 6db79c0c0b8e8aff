#include "video.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include <SDL.h>

#include "printable.h"

// The one line said where there is no window: what is wrong.
static bool NoWindow(const std::string &reason)
{
    std::fprintf(stderr, "intro: cannot open a window: %s\n", reason.c_str());
    return false;
}

// True when the environment variable is set and not empty.
static bool Named(const char *variable)
{
    const char *value = SDL_getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Where a display server (some, the one) that the variable names could not be reached: "the one
// at NAME=value" (the value safe to print), or "some (NAME is not set)".
static std::string NotReached(const char *some, const char *theOne, const char *variable)
{
    std::string said = "cannot connect to ";
    if (!Named(variable))
        return said + some + " (" + variable + " is not set)";
    return said + theOne + " at " + variable + "=" + host::Printable(SDL_getenv(variable));
}

// True when SDL has a video driver of this name.
static bool SdlHasDriver(const std::string &name)
{
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++)
        if (name == SDL_GetVideoDriver(i))
            return true;
    return false;
}

// libwayland finds its compositor at WAYLAND_SOCKET (a descriptor), at WAYLAND_DISPLAY when that
// is a path, or at WAYLAND_DISPLAY in XDG_RUNTIME_DIR; short of these it says a line on stderr.
static bool WaylandNamed()
{
    if (Named("WAYLAND_SOCKET"))
        return true;
    const char *display = SDL_getenv("WAYLAND_DISPLAY");
    const char *runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return display != nullptr && display[0] != '\0' &&
           (display[0] == '/' || (runtime != nullptr && runtime[0] == '/'));
}

// SDL's video drivers, in its own order, that have a display named: its list for the hint.
static std::string DriversWithDisplay()
{
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char *name = SDL_GetVideoDriver(i);
        if ((SDL_strcmp(name, "x11") == 0 && Named("DISPLAY")) ||
            (SDL_strcmp(name, "wayland") == 0 && WaylandNamed()))
            drivers += (drivers.empty() ? "" : ",") + std::string(name);
    }
    return drivers;
}

// True when an X server answers at DISPLAY (and lets this program in).
static bool XServerAnswers()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

// Bits a pixel of the X server's default screen at DISPLAY, or 0.
static int XScreenDepth()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    return depth;
}

// Why the driver of this name did not start: the display it could not reach (x11, wayland), a
// name SDL does not know, or nothing known.
static std::string DriverReason(const std::string &name)
{
    if (name == "x11")
        return XServerAnswers() ? "" : NotReached("an X server", "the X server", "DISPLAY");
    if (name == "wayland")
        return NotReached("a Wayland compositor", "the Wayland compositor",
                          Named("WAYLAND_SOCKET") ? "WAYLAND_SOCKET" : "WAYLAND_DISPLAY");
    if (!SdlHasDriver(name))
        return "SDL has no video driver '" + host::Printable(name) + "' (SDL_VIDEODRIVER)";
    return "";
}

// Why SDL's video did not start, offered these drivers (a comma-separated list): each driver's
// reason, or SDL's own where none is known.
static std::string NoVideoReason(const std::string &drivers, const std::string &sdlReason)
{
    std::string reasons;
    for (size_t start = 0; start <= drivers.size();) {
        size_t end = drivers.find(',', start);
        if (end == std::string::npos)
            end = drivers.size();
        std::string reason = DriverReason(drivers.substr(start, end - start));
        if (!reason.empty())
            reasons += (reasons.empty() ? "" : "; ") + reason;
        start = end + 1;
    }
    return reasons.empty() ? host::Printable(sdlReason) : reasons;
}

// What is wrong with the display's pixels for the window: empty when they are true colour.
static std::string ColourShortfall()
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return "";
    if (!SDL_ISPIXELFORMAT_INDEXED(mode.format) && mode.format != SDL_PIXELFORMAT_UNKNOWN)
        return "";
    int bits = int(SDL_BITSPERPIXEL(mode.format));
    if (bits == 0 && SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        bits = XScreenDepth();
    if (bits <= 0 || bits > 16)
        return "the display's pixels are not true colour, which intro needs";
    return "the display has " + std::to_string(1 << bits) + " colours (" + std::to_string(bits) +
           " bits a pixel, from a colour map); intro needs true colour";
}

bool StartVideo()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT is a Ctrl-Break, not SDL_QUIT
    // The window's own X framebuffer, not a renderer's texture: no OpenGL is ever loaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string drivers = Named("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "";
    if (drivers.empty()) {
        drivers = DriversWithDisplay();
        if (drivers.empty())
            return NoWindow("no display (neither DISPLAY nor WAYLAND_DISPLAY names one)");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return NoWindow(NoVideoReason(drivers, SDL_GetError()));
    std::string shortfall = ColourShortfall();
    if (!shortfall.empty()) {
        SDL_Quit();
        return NoWindow(shortfall);
    }
    return true;
}

void StopVideo() { SDL_Quit(); }
