// What the window tests ask of the X server beyond xdotool:
//   x-window-probe close WINDOW                          ask the window to close, as a window manager does
//   x-window-probe colour WINDOW X0 Y0 X1 Y1 RRGGBB...   every pixel of the rectangle has that colour
//                                                        (!RRGGBB: no pixel of it has that colour)
//   x-window-probe grab                                  grab the server (no other client is served,
//                                                        a new one cannot even connect), say "grabbed"
//                                                        on stdout, and hold it until stdin ends
// Exit 0 when done or when the colours hold, 1 otherwise, 2 on a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: x-window-probe close WINDOW\n"
                         "       x-window-probe colour WINDOW X0 Y0 X1 Y1 RRGGBB...\n"
                         "       x-window-probe grab\n");
    return 2;
}

// A ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW: what a window manager sends on its close button.
int Close(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return unsigned(pixel & mask);
}

unsigned long Rgb(XImage *image, int x, int y)
{
    unsigned long pixel = XGetPixel(image, x, y);
    return Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
           Channel(pixel, image->blue_mask);
}

// One rectangle of one colour (or of none of that colour, when unlike): prints each wrong pixel
// (the first few) and returns their count.
int CheckRectangle(XImage *image, int x0, int y0, int x1, int y1, unsigned long want, bool unlike)
{
    int wrong = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            unsigned long got = Rgb(image, x, y);
            if ((got != want) != unlike && wrong++ < 4)
                std::printf("(%d, %d) is %06lX, %s %06lX\n", x, y, got, unlike ? "the" : "not",
                            want);
        }
    return wrong;
}

int Colour(Display *display, Window window, int argc, char **argv)
{
    if (argc < 5 || argc % 5 != 0)
        return Usage();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return 1;
    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::printf("cannot read the window's picture\n");
        return 1;
    }
    int wrong = 0;
    for (int i = 0; i < argc; i += 5) {
        int x0 = std::atoi(argv[i]), y0 = std::atoi(argv[i + 1]);
        int x1 = std::atoi(argv[i + 2]), y1 = std::atoi(argv[i + 3]);
        if (x0 < 0 || y0 < 0 || x1 >= attributes.width || y1 >= attributes.height || x0 > x1 ||
            y0 > y1) {
            std::printf("rectangle %d,%d-%d,%d is not inside the %dx%d window\n", x0, y0, x1, y1,
                        attributes.width, attributes.height);
            wrong++;
            continue;
        }
        const char *colour = argv[i + 4];
        bool unlike = colour[0] == '!';
        wrong += CheckRectangle(image, x0, y0, x1, y1, std::strtoul(colour + unlike, nullptr, 16),
                                unlike);
    }
    XDestroyImage(image);
    return wrong == 0 ? 0 : 1;
}

// The server serves this client alone until stdin ends.
int Grab(Display *display)
{
    XGrabServer(display);
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    XUngrabServer(display);
    XSync(display, False);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool grab = argc == 2 && std::strcmp(argv[1], "grab") == 0;
    if (argc < 3 && !grab)
        return Usage();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-window-probe: cannot open the display\n");
        return 2;
    }
    if (grab) {
        int result = Grab(display);
        XCloseDisplay(display);
        return result;
    }
    Window window = Window(std::strtoul(argv[2], nullptr, 0));
    int result = 2;
    if (std::strcmp(argv[1], "close") == 0)
        result = Close(display, window);
    else if (std::strcmp(argv[1], "colour") == 0)
        result = Colour(display, window, argc - 3, argv + 3);
    else
        Usage();
    XCloseDisplay(display);
    return result;
}
