// A window manager that knows fullscreen and little else, for the window tests. It says so as
// EWMH asks (a live _NET_SUPPORTING_WM_CHECK window; _NET_WM_STATE_FULLSCREEN in
// _NET_SUPPORTED), maps and configures windows as their clients ask, and on a _NET_WM_STATE
// request puts a window over the whole screen, or back where it was, logging
// "fullscreen WINDOW" or "windowed WINDOW" (decimal ids) on stdout.
// Usage: x-fullscreen-wm [OPTION...]   (says "managing" once it manages the screen, then runs
// until killed)
//   --workarea X,Y,W,H   the work area it leaves to windows (_NET_WORKAREA, one desktop), as if
//                        a panel took the rest
//   --frame L,R,T,B      a frame this wide on each side around every window: it answers
//                        _NET_REQUEST_FRAME_EXTENTS and sets _NET_FRAME_EXTENTS at each map, and
//                        places windows as a reparenting manager does by ICCCM's default gravity
//                        (where a window asks to be is its frame's corner; the window itself lies
//                        L, T further in). It draws no frame.
//   --no-fullscreen      leaves _NET_WM_STATE_FULLSCREEN out of _NET_SUPPORTED and does not
//                        act on it: a request logs "ignored WINDOW"
//   --gone               announces itself, says "managing", and ends: its check window goes
//                        with it, the root's properties stay, as after a manager that crashed
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

struct Atoms {
    Atom State, Fullscreen, Check, Supported, WorkArea, RequestExtents, Extents;
};

struct Settings {
    long WorkArea[4] = {0, 0, 0, 0};
    bool HasWorkArea = false;
    long Frame[4] = {0, 0, 0, 0}; // left, right, top, bottom
    bool HasFrame = false;
    bool Fullscreen = true;
    bool Gone = false;
};

Settings Given;

// The place of each window in fullscreen before it went there.
std::map<Window, XRectangle> Windowed;

// The windows mapped through this manager: their requests are read by ICCCM's gravity.
std::set<Window> Managed;

bool Refused = false;

int NoteRefusal(Display *, XErrorEvent *) { return Refused = true, 0; }

int Usage()
{
    std::fprintf(stderr, "usage: x-fullscreen-wm [--workarea X,Y,W,H] [--frame L,R,T,B] "
                         "[--no-fullscreen] [--gone]\n");
    return 2;
}

// Four numbers separated by commas.
bool FourNumbers(const char *text, long numbers[4])
{
    char end = 0;
    return std::sscanf(text, "%ld,%ld,%ld,%ld%c", &numbers[0], &numbers[1], &numbers[2],
                       &numbers[3], &end) == 4;
}

bool ReadSettings(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (std::strcmp(argv[i], "--workarea") == 0) {
            if (!FourNumbers(value, Given.WorkArea))
                return false;
            Given.HasWorkArea = true;
            i++;
        } else if (std::strcmp(argv[i], "--frame") == 0) {
            if (!FourNumbers(value, Given.Frame))
                return false;
            Given.HasFrame = true;
            i++;
        } else if (std::strcmp(argv[i], "--no-fullscreen") == 0) {
            Given.Fullscreen = false;
        } else if (std::strcmp(argv[i], "--gone") == 0) {
            Given.Gone = true;
        } else {
            return false;
        }
    }
    return true;
}

// A check window that names itself, named from the root, and what this manager supports.
void Announce(Display *display, Window root, const Atoms &atoms)
{
    Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    unsigned char *named = reinterpret_cast<unsigned char *>(&check);
    XChangeProperty(display, check, atoms.Check, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(display, root, atoms.Check, XA_WINDOW, 32, PropModeReplace, named, 1);
    Atom supported[5];
    int count = 0;
    supported[count++] = atoms.State;
    if (Given.Fullscreen)
        supported[count++] = atoms.Fullscreen;
    if (Given.HasWorkArea) {
        supported[count++] = atoms.WorkArea;
        XChangeProperty(display, root, atoms.WorkArea, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(Given.WorkArea), 4);
    }
    if (Given.HasFrame) {
        supported[count++] = atoms.RequestExtents;
        supported[count++] = atoms.Extents;
    }
    XChangeProperty(display, root, atoms.Supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(supported), count);
}

// The frame's sides on window, as EWMH has a manager say them.
void SetExtents(Display *display, const Atoms &atoms, Window window)
{
    XChangeProperty(display, window, atoms.Extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(Given.Frame), 4);
}

// The window mapped, L, T further in than it was (its frame's corner where it was).
void Map(Display *display, const Atoms &atoms, Window window)
{
    if (Given.HasFrame && Managed.count(window) == 0) {
        SetExtents(display, atoms, window);
        XWindowAttributes at;
        if (XGetWindowAttributes(display, window, &at) != 0)
            XMoveWindow(display, window, at.x + int(Given.Frame[0]), at.y + int(Given.Frame[2]));
    }
    Managed.insert(window);
    XMapWindow(display, window);
}

// As the client asks (its frame's corner where it asks for a managed window), except that a
// window in fullscreen keeps the screen.
void Configure(Display *display, const XConfigureRequestEvent &request)
{
    if (Windowed.count(request.window) != 0)
        return;
    bool framed = Given.HasFrame && Managed.count(request.window) != 0;
    XWindowChanges changes = {};
    changes.x = request.x + (framed ? int(Given.Frame[0]) : 0);
    changes.y = request.y + (framed ? int(Given.Frame[2]) : 0);
    changes.width = request.width;
    changes.height = request.height;
    changes.border_width = request.border_width;
    changes.sibling = request.above;
    changes.stack_mode = request.detail;
    XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
}

// _NET_WM_STATE: data.l[0] is remove (0), add (1) or toggle (2) of the states in l[1], l[2].
void ChangeState(Display *display, const Atoms &atoms, const XClientMessageEvent &message)
{
    if (Atom(message.data.l[1]) != atoms.Fullscreen && Atom(message.data.l[2]) != atoms.Fullscreen)
        return;
    Window window = message.window;
    if (!Given.Fullscreen) {
        std::printf("ignored %lu\n", window);
        std::fflush(stdout);
        return;
    }
    bool full = Windowed.count(window) != 0;
    bool wanted = message.data.l[0] == 1 || (message.data.l[0] == 2 && !full);
    if (wanted == full)
        return;
    if (wanted) {
        XWindowAttributes at;
        XGetWindowAttributes(display, window, &at);
        Windowed[window] = {short(at.x), short(at.y), static_cast<unsigned short>(at.width),
                            static_cast<unsigned short>(at.height)};
        int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0, unsigned(DisplayWidth(display, screen)),
                          unsigned(DisplayHeight(display, screen)));
        Atom state = atoms.Fullscreen;
        XChangeProperty(display, window, atoms.State, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&state), 1);
    } else {
        XRectangle was = Windowed[window];
        Windowed.erase(window);
        XMoveResizeWindow(display, window, was.x, was.y, was.width, was.height);
        XChangeProperty(display, window, atoms.State, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
    std::printf("%s %lu\n", wanted ? "fullscreen" : "windowed", window);
    std::fflush(stdout);
}

void TakeMessage(Display *display, const Atoms &atoms, const XClientMessageEvent &message)
{
    if (message.message_type == atoms.State)
        ChangeState(display, atoms, message);
    else if (message.message_type == atoms.RequestExtents && Given.HasFrame)
        SetExtents(display, atoms, message.window);
}

} // namespace

int main(int argc, char **argv)
{
    if (!ReadSettings(argc, argv))
        return Usage();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-fullscreen-wm: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    Atoms atoms = {XInternAtom(display, "_NET_WM_STATE", False),
                   XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                   XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                   XInternAtom(display, "_NET_SUPPORTED", False),
                   XInternAtom(display, "_NET_WORKAREA", False),
                   XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False),
                   XInternAtom(display, "_NET_FRAME_EXTENTS", False)};
    XSetErrorHandler(NoteRefusal);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (Refused) {
        std::fprintf(stderr, "x-fullscreen-wm: another window manager runs\n");
        return 1;
    }
    Announce(display, root, atoms);
    XSync(display, False);
    std::printf("managing\n");
    std::fflush(stdout);
    if (Given.Gone) {
        XCloseDisplay(display);
        return 0;
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest)
            Map(display, atoms, event.xmaprequest.window);
        else if (event.type == ConfigureRequest)
            Configure(display, event.xconfigurerequest);
        else if (event.type == ClientMessage)
            TakeMessage(display, atoms, event.xclient);
    }
}
