#include "desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

// An X error in one of these queries (the check window of a window manager that is gone) is
// an answer, not a fault: Xlib's default handler would end the program.
static int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// The 32-bit items (at most `most` of them) of window's property, when it has the given type.
static std::vector<unsigned long> PropertyItems(Display *display, Window window, Atom property,
                                                Atom type, long most)
{
    Atom got = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &got, &format,
                           &count, &left, &data) == Success &&
        got == type && format == 32) {
        const unsigned long *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

// The window named by property of window (a WINDOW property), or None.
static Window WindowProperty(Display *display, Window window, Atom property)
{
    std::vector<unsigned long> named = PropertyItems(display, window, property, XA_WINDOW, 1);
    return named.size() == 1 ? Window(named[0]) : None;
}

// True when root's _NET_SUPPORTED holds atom.
static bool Supported(Display *display, Window root, Atom atom)
{
    std::vector<unsigned long> atoms = PropertyItems(
        display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// EWMH: a window manager names a check window of its own on the root, and the check window
// names itself, which tells a live manager from a property left by one that has gone.
static bool ManagerDoesFullscreen(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);
    int (*previous)(Display *, XErrorEvent *) = XSetErrorHandler(IgnoreXError);
    Window manager = WindowProperty(display, attributes.root, check);
    bool live = manager != None && WindowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    return live && Supported(display, attributes.root, fullscreen);
}

// True, with its X display and window in info, when window is an X window.
static bool IsXWindow(SDL_Window *window, SDL_SysWMinfo &info)
{
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

bool DesktopDoesFullscreen(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!IsXWindow(window, info))
        return true;
    return ManagerDoesFullscreen(info.info.x11.display, info.info.x11.window);
}

SDL_Rect WindowPlace(SDL_Window *window)
{
    SDL_Rect place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
    SDL_SysWMinfo info;
    XWindowAttributes attributes;
    if (!IsXWindow(window, info) ||
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
        return place;
    Window child;
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window, attributes.root, 0, 0,
                          &place.x, &place.y, &child);
    place.w = attributes.width;
    place.h = attributes.height;
    return place;
}
