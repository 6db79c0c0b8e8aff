// What the window tests ask of the X server beyond xdotool:
//   x-window-probe close WINDOW                          ask the window to close, as a window manager does
//   x-window-probe colour WINDOW X0 Y0 X1 Y1 RRGGBB...   every pixel of the rectangle has that colour
//                                                        (!RRGGBB: no pixel of it has that colour)
//   x-window-probe changes WINDOW COUNT SECONDS          the window's picture changes COUNT times
//                                                        (each change a frame the program showed
//                                                        after the one before) within SECONDS
//   x-window-probe cover WINDOW                          cover the window with a white one, then
//                                                        take that away: the window is exposed
//   x-window-probe grab                                  grab the server (no other client is served,
//                                                        a new one cannot even connect), say "grabbed"
//                                                        on stdout, and hold it until stdin ends
// Exit 0 when done or when the colours hold, 1 otherwise, 2 on a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: x-window-probe close WINDOW\n"
                         "       x-window-probe colour WINDOW X0 Y0 X1 Y1 RRGGBB...\n"
                         "       x-window-probe changes WINDOW COUNT SECONDS\n"
                         "       x-window-probe cover WINDOW\n"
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

// A rectangle of window pixels, x0..x1 by y0..y1, and the colour it must (or must not) have.
struct Rectangle {
    int X0, Y0, X1, Y1;
    unsigned long Want;
    bool Unlike;
};

// One rectangle of one colour (or of none of that colour, when unlike) in an image of the
// window's pixels from (left, top) on: prints each wrong pixel (the first few), returns their
// count.
int CheckRectangle(XImage *image, int left, int top, const Rectangle &r)
{
    int wrong = 0;
    for (int y = r.Y0; y <= r.Y1; y++)
        for (int x = r.X0; x <= r.X1; x++) {
            unsigned long got = Rgb(image, x - left, y - top);
            if ((got != r.Want) != r.Unlike && wrong++ < 4)
                std::printf("(%d, %d) is %06lX, %s %06lX\n", x, y, got, r.Unlike ? "the" : "not",
                            r.Want);
        }
    return wrong;
}

// The rectangles of the command line that lie inside the window; those that do not are said.
std::vector<Rectangle> Rectangles(const XWindowAttributes &attributes, int argc, char **argv)
{
    std::vector<Rectangle> rectangles;
    for (int i = 0; i < argc; i += 5) {
        Rectangle r = {std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                       std::atoi(argv[i + 3]), 0, argv[i + 4][0] == '!'};
        r.Want = std::strtoul(argv[i + 4] + r.Unlike, nullptr, 16);
        if (r.X0 < 0 || r.Y0 < 0 || r.X1 >= attributes.width || r.Y1 >= attributes.height ||
            r.X0 > r.X1 || r.Y0 > r.Y1)
            std::printf("rectangle %d,%d-%d,%d is not inside the %dx%d window\n", r.X0, r.Y0,
                        r.X1, r.Y1, attributes.width, attributes.height);
        else
            rectangles.push_back(r);
    }
    return rectangles;
}

// Only the part of the window that holds the rectangles is read: a window larger than the
// screen can be read only where it is on the screen.
int Colour(Display *display, Window window, int argc, char **argv)
{
    if (argc < 5 || argc % 5 != 0)
        return Usage();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return 1;
    std::vector<Rectangle> rectangles = Rectangles(attributes, argc, argv);
    if (rectangles.size() != size_t(argc / 5))
        return 1;
    int left = attributes.width, top = attributes.height, right = 0, bottom = 0;
    for (const Rectangle &r : rectangles) {
        left = std::min(left, r.X0), top = std::min(top, r.Y0);
        right = std::max(right, r.X1), bottom = std::max(bottom, r.Y1);
    }
    XImage *image = XGetImage(display, window, left, top, unsigned(right - left + 1),
                              unsigned(bottom - top + 1), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::printf("cannot read the window's picture\n");
        return 1;
    }
    int wrong = 0;
    for (const Rectangle &r : rectangles)
        wrong += CheckRectangle(image, left, top, r);
    XDestroyImage(image);
    return wrong == 0 ? 0 : 1;
}

// The window's pixels as they are now, or nothing (and said) where they cannot be read.
std::vector<unsigned long> Pixels(Display *display, Window window)
{
    std::vector<unsigned long> pixels;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return pixels;
    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::printf("cannot read the window's picture\n");
        return pixels;
    }
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// The window's picture read again and again until it has differed from the last reading
// count times: the program has shown at least count frames since the first reading.
int Changes(Display *display, Window window, int argc, char **argv)
{
    if (argc != 2)
        return Usage();
    int count = std::atoi(argv[0]);
    double seconds = std::atof(argv[1]);
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    std::vector<unsigned long> last = Pixels(display, window);
    if (last.empty())
        return 1;
    int seen = 0;
    while (seen < count) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9 >
            seconds)
            break;
        std::vector<unsigned long> pixels = Pixels(display, window);
        if (pixels.empty())
            return 1;
        if (pixels != last)
            seen++;
        last.swap(pixels);
    }
    if (seen == count)
        return 0;
    std::printf("the picture changed %d times in %g s, not %d\n", seen, seconds, count);
    return 1;
}

// A white window over this one, mapped and gone again: what the window showed must be drawn anew.
int Cover(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return 1;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    XSetWindowAttributes cover = {};
    cover.override_redirect = True;
    cover.background_pixel = WhitePixel(display, DefaultScreen(display));
    Window over = XCreateWindow(display, attributes.root, x, y, unsigned(attributes.width),
                                unsigned(attributes.height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display, over);
    XSync(display, False);
    XDestroyWindow(display, over);
    XSync(display, False);
    return 0;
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
    else if (std::strcmp(argv[1], "changes") == 0)
        result = Changes(display, window, argc - 3, argv + 3);
    else if (std::strcmp(argv[1], "cover") == 0)
        result = Cover(display, window);
    else if (std::strcmp(argv[1], "colour") == 0)
        result = Colour(display, window, argc - 3, argv + 3);
    else
        Usage();
    XCloseDisplay(display);
    return result;
}
