// What the Windows program's tests read off the X screen (wine draws a window's frame itself,
// so its picture is found on the screen rather than at a known place in an X window):
//   x-screen-probe [--within S] [--while PID] find PNG [--stars]
//       the PNG's picture somewhere on the screen: prints its top-left corner, "X Y"
//   x-screen-probe [--within S] [--while PID] at PNG X Y [--stars] [--alone]
//       the PNG's picture with its top-left corner at X Y (--alone: the rest of the screen black)
//   x-screen-probe [--within S] [--while PID] any X Y W H RRGGBB
//       some pixel of the rectangle at X Y, W x H, has that colour
// --stars: a pixel that is a star (white) on the screen or in the PNG is not compared, so that
// a starfield frame matches any other of the same screen. The screen is read again and again
// until it shows what is asked, for up to S seconds (default 20) and while process PID lives.
// Exit 0 when it shows it, 1 when it did not within the time (the last difference said),
// 2 on a usage error, 3 when process PID ended first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "png_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t Black = 0x000000, Star = 0xFFFFFF;

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0xRRGGBB, rows top first
    uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

struct Request {
    std::string Mode;
    Picture Wanted;
    int X = 0, Y = 0, W = 0, H = 0;
    uint32_t Colour = 0;
    bool Stars = false, Alone = false;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: x-screen-probe [--within S] [--while PID] find PNG [--stars]\n"
                 "       x-screen-probe [--within S] [--while PID] at PNG X Y [--stars] [--alone]\n"
                 "       x-screen-probe [--within S] [--while PID] any X Y W H RRGGBB\n");
    return 2;
}

// A paletted or RGB PNG of 8 bits a sample as 0xRRGGBB pixels; false if it is neither.
bool Load(const std::string &path, Picture &picture)
{
    PngFile png = ReadPng(path);
    bool paletted = png.ColourType == 3, rgb = png.ColourType == 2;
    if (!png.Error.empty() || png.BitDepth != 8 || (!paletted && !rgb)) {
        std::fprintf(stderr, "x-screen-probe: %s is no 8-bit paletted or RGB PNG %s\n",
                     path.c_str(), png.Error.c_str());
        return false;
    }
    picture.Width = int(png.Width);
    picture.Height = int(png.Height);
    for (size_t i = 0; i < size_t(picture.Width) * size_t(picture.Height); i++) {
        PngColour c = {};
        if (paletted && png.Samples[i] < png.Palette.size())
            c = png.Palette[png.Samples[i]];
        else if (rgb)
            c = {png.Samples[3 * i], png.Samples[3 * i + 1], png.Samples[3 * i + 2]};
        picture.Pixels.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | uint32_t(c.Blue));
    }
    return true;
}

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return unsigned(pixel & mask);
}

bool ReadScreen(Display *display, Picture &screen)
{
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage *image = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    screen.Width = attributes.width;
    screen.Height = attributes.height;
    screen.Pixels.clear();
    for (int y = 0; y < screen.Height; y++)
        for (int x = 0; x < screen.Width; x++) {
            unsigned long p = XGetPixel(image, x, y);
            screen.Pixels.push_back(Channel(p, image->red_mask) << 16 |
                                    Channel(p, image->green_mask) << 8 |
                                    Channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// The first pixel where the screen at (x0, y0) differs from the wanted picture; false if none.
bool Differs(const Picture &screen, const Request &r, int x0, int y0, std::string *said)
{
    const Picture &want = r.Wanted;
    if (x0 < 0 || y0 < 0 || x0 + want.Width > screen.Width || y0 + want.Height > screen.Height) {
        if (said != nullptr)
            *said = "the picture would not lie on the screen";
        return true;
    }
    for (int y = 0; y < want.Height; y++)
        for (int x = 0; x < want.Width; x++) {
            uint32_t got = screen.At(x0 + x, y0 + y), wanted = want.At(x, y);
            if (got == wanted || (r.Stars && (got == Star || wanted == Star)))
                continue;
            if (said != nullptr) {
                char line[96];
                std::snprintf(line, sizeof line, "picture pixel (%d, %d) is %06X, not %06X", x, y,
                              got, wanted);
                *said = line;
            }
            return true;
        }
    return false;
}

// Outside the picture at (x0, y0) the screen is black.
bool BlackAround(const Picture &screen, const Request &r, std::string &said)
{
    for (int y = 0; y < screen.Height; y++)
        for (int x = 0; x < screen.Width; x++) {
            bool inside = x >= r.X && x < r.X + r.Wanted.Width && y >= r.Y &&
                          y < r.Y + r.Wanted.Height;
            if (!inside && screen.At(x, y) != Black) {
                said = "screen pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") outside the picture is not black";
                return false;
            }
        }
    return true;
}

// Where the picture lies: every place whose pixel at the picture's first pixel that is neither
// black nor a star has that pixel's colour is tried.
bool Find(const Picture &screen, Request &r, std::string &said)
{
    int ax = -1, ay = -1;
    for (int i = 0; ax < 0 && i < r.Wanted.Width * r.Wanted.Height; i++) {
        uint32_t c = r.Wanted.Pixels[size_t(i)];
        if (c != Black && c != Star)
            ax = i % r.Wanted.Width, ay = i / r.Wanted.Width;
    }
    if (ax < 0) {
        said = "the picture has no pixel to find it by";
        return false;
    }
    for (int y = ay; y < screen.Height; y++)
        for (int x = ax; x < screen.Width; x++)
            if (screen.At(x, y) == r.Wanted.At(ax, ay) &&
                !Differs(screen, r, x - ax, y - ay, nullptr)) {
                r.X = x - ax, r.Y = y - ay;
                return true;
            }
    said = "the picture is nowhere on the screen";
    return false;
}

bool AnyOf(const Picture &screen, const Request &r, std::string &said)
{
    for (int y = r.Y; y < r.Y + r.H && y < screen.Height; y++)
        for (int x = r.X; x < r.X + r.W && x < screen.Width; x++)
            if (x >= 0 && y >= 0 && screen.At(x, y) == r.Colour)
                return true;
    char line[64];
    std::snprintf(line, sizeof line, "no pixel of the rectangle is %06X", r.Colour);
    said = line;
    return false;
}

// Whether the process is gone or only a zombie that its parent has yet to wait for.
bool Ended(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    size_t paren = line.rfind(')');
    return paren == std::string::npos || line.compare(paren, 3, ") Z") == 0;
}

bool Shows(const Picture &screen, Request &r, std::string &said)
{
    if (r.Mode == "find")
        return Find(screen, r, said);
    if (r.Mode == "any")
        return AnyOf(screen, r, said);
    return !Differs(screen, r, r.X, r.Y, &said) && (!r.Alone || BlackAround(screen, r, said));
}

// The request's arguments after the mode; false on a usage error.
bool Parse(int argc, char **argv, Request &r)
{
    std::vector<std::string> args(argv, argv + argc);
    for (const std::string &flag : {std::string("--stars"), std::string("--alone")})
        for (size_t i = 0; i < args.size(); i++)
            if (args[i] == flag) {
                (flag == "--stars" ? r.Stars : r.Alone) = true;
                args.erase(args.begin() + long(i));
                break;
            }
    if (r.Mode == "any" && args.size() == 5 && !r.Stars && !r.Alone) {
        r.X = std::atoi(args[0].c_str()), r.Y = std::atoi(args[1].c_str());
        r.W = std::atoi(args[2].c_str()), r.H = std::atoi(args[3].c_str());
        r.Colour = uint32_t(std::strtoul(args[4].c_str(), nullptr, 16));
        return true;
    }
    if (r.Mode == "find" && args.size() == 1 && !r.Alone)
        return Load(args[0], r.Wanted);
    if (r.Mode == "at" && args.size() == 3) {
        r.X = std::atoi(args[1].c_str()), r.Y = std::atoi(args[2].c_str());
        return Load(args[0], r.Wanted);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    double within = 20;
    long watched = 0;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--within") == 0)
            within = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--while") == 0)
            watched = std::atol(argv[i + 1]);
        else
            return Usage();
    }
    Request request;
    if (i >= argc)
        return Usage();
    request.Mode = argv[i];
    if (!Parse(argc - i - 1, argv + i + 1, request))
        return Usage();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-screen-probe: cannot open the display\n");
        return 2;
    }
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(within));
    std::string said = "the screen cannot be read";
    Picture screen;
    int result = 1;
    for (;;) {
        if (ReadScreen(display, screen) && Shows(screen, request, said)) {
            result = 0;
            break;
        }
        if (watched > 0 && Ended(watched)) {
            said = "the program ended first; " + said;
            result = 3;
            break;
        }
        if (Clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    if (result == 0 && request.Mode == "find")
        std::printf("%d %d\n", request.X, request.Y);
    if (result != 0)
        std::printf("not shown within %g s: %s\n", within, said.c_str());
    return result;
}
