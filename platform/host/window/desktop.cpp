#include "desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// What most window managers put around a window: a title bar and thin borders. Assumed where a
// manager does not say.
static const FrameSides GuessedFrame = {4, 4, 32, 4};

// How long a window manager that answers frame requests is given to answer: a guard, not a
// speed (managers answer at once).
static constexpr std::chrono::seconds FrameAnswerLimit{2};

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
static bool ManagerLives(Display *display, Window root)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);
    int (*previous)(Display *, XErrorEvent *) = XSetErrorHandler(IgnoreXError);
    Window manager = WindowProperty(display, root, check);
    bool live = manager != None && WindowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return live;
}

// The root window of window's screen, or None.
static Window RootOf(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 ? attributes.root : None;
}

static bool ManagerDoesFullscreen(Display *display, Window window)
{
    Window root = RootOf(display, window);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    return root != None && ManagerLives(display, root) && Supported(display, root, fullscreen);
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

// The current desktop's work area (_NET_WORKAREA holds x, y, width, height for each desktop,
// _NET_CURRENT_DESKTOP says which) within display, or display where there is none.
static SDL_Rect WorkArea(Display *display, Window root, const SDL_Rect &bounds)
{
    std::vector<unsigned long> current = PropertyItems(
        display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 1);
    unsigned long desktop = current.size() == 1 && current[0] < 1024 ? current[0] : 0;
    long wanted = long(desktop + 1) * 4;
    std::vector<unsigned long> areas = PropertyItems(
        display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, wanted);
    if (long(areas.size()) < wanted)
        return bounds;
    const unsigned long *area = &areas[desktop * 4];
    SDL_Rect work = {int(area[0]), int(area[1]), int(area[2]), int(area[3])}, usable;
    return SDL_IntersectRect(&work, &bounds, &usable) == SDL_TRUE ? usable : bounds;
}

// _NET_FRAME_EXTENTS of window (left, right, top, bottom), when it holds four plausible sides.
static bool FrameExtents(Display *display, Window window, FrameSides &frame)
{
    std::vector<unsigned long> sides = PropertyItems(
        display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
    if (sides.size() != 4 || *std::max_element(sides.begin(), sides.end()) > 4096)
        return false;
    frame = {int(sides[0]), int(sides[1]), int(sides[2]), int(sides[3])};
    return true;
}

// The frame the live manager will give window: asked for before the window is mapped, where the
// manager says it answers (_NET_REQUEST_FRAME_EXTENTS in _NET_SUPPORTED), else guessed.
static FrameSides ManagersFrame(Display *display, Window root, Window window)
{
    Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    FrameSides frame = GuessedFrame;
    if (!Supported(display, root, request))
        return frame;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    auto limit = std::chrono::steady_clock::now() + FrameAnswerLimit;
    while (!FrameExtents(display, window, frame) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return frame;
}

WindowRoom RoomForWindow(SDL_Window *window)
{
    int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds = {0, 0, 0, 0};
    SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds);
    SDL_SysWMinfo info;
    if (!IsXWindow(window, info)) {
        SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &bounds);
        return {{bounds.x, bounds.y, bounds.w, bounds.h}, GuessedFrame};
    }
    Display *display = info.info.x11.display;
    Window root = RootOf(display, info.info.x11.window);
    if (root == None || !ManagerLives(display, root))
        return {{bounds.x, bounds.y, bounds.w, bounds.h}, {0, 0, 0, 0}};
    SDL_Rect usable = WorkArea(display, root, bounds);
    return {{usable.x, usable.y, usable.w, usable.h},
            ManagersFrame(display, root, info.info.x11.window)};
}
