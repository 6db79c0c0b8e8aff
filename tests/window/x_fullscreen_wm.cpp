// A window manager that knows fullscreen and nothing else, for the window tests. It says so as
// EWMH asks (a live _NET_SUPPORTING_WM_CHECK window; _NET_WM_STATE_FULLSCREEN in
// _NET_SUPPORTED), maps and configures windows as their clients ask, and on a _NET_WM_STATE
// request puts a window over the whole screen, or back where it was, logging
// "fullscreen WINDOW" or "windowed WINDOW" (decimal ids) on stdout.
// Usage: x-fullscreen-wm   (says "managing" once it manages the screen, then runs until killed)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

struct Atoms {
    Atom State, Fullscreen, Check, Supported;
};

// The place of each window in fullscreen before it went there.
std::map<Window, XRectangle> Windowed;

bool Refused = false;

int NoteRefusal(Display *, XErrorEvent *) { return Refused = true, 0; }

// A check window that names itself, named from the root, and the one state known.
void Announce(Display *display, Window root, const Atoms &atoms)
{
    Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    unsigned char *named = reinterpret_cast<unsigned char *>(&check);
    XChangeProperty(display, check, atoms.Check, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(display, root, atoms.Check, XA_WINDOW, 32, PropModeReplace, named, 1);
    Atom supported[] = {atoms.State, atoms.Fullscreen};
    XChangeProperty(display, root, atoms.Supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(supported), 2);
}

// As the client asks, except that a window in fullscreen keeps the screen.
void Configure(Display *display, const XConfigureRequestEvent &request)
{
    if (Windowed.count(request.window) != 0)
        return;
    XWindowChanges changes = {};
    changes.x = request.x;
    changes.y = request.y;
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

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-fullscreen-wm: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    Atoms atoms = {XInternAtom(display, "_NET_WM_STATE", False),
                   XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                   XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                   XInternAtom(display, "_NET_SUPPORTED", False)};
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
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest)
            XMapWindow(display, event.xmaprequest.window);
        else if (event.type == ConfigureRequest)
            Configure(display, event.xconfigurerequest);
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.State)
            ChangeState(display, atoms, event.xclient);
    }
}
