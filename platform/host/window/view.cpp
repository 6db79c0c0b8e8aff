#include "view.h"

#include <cstring>

#include "../palette.h"
#include "placement.h"

// Changed pixels of a row less than this far apart are drawn as one span: fewer, wider updates.
enum { MergeGap = 8 };

// One pixel value at p, in a surface of 1 to 3 bytes a pixel (4 is DrawSpan's own case).
static void StorePixel(uint8_t *p, uint32_t value, int bytes)
{
    switch (bytes) {
    case 2: {
        uint16_t value16 = uint16_t(value);
        std::memcpy(p, &value16, 2);
        break;
    }
    case 3: // SDL's 24-bit formats, byte by byte as a little-endian machine stores them
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
        break;
    default:
        p[0] = uint8_t(value);
        break;
    }
}

// The default palette, widened to 8 bits, as the surface's pixel values.
void PictureView::Prepare(SDL_Surface *surface)
{
    if (surface->format->format != ColoursFormat || surface != Surface) {
        for (int i = 0; i < 256; i++) {
            const Rgb8 &c = DefaultRgb[i];
            Colours[i] = SDL_MapRGB(surface->format, c.Red, c.Green, c.Blue);
        }
        ColoursFormat = surface->format->format;
    }
    Surface = surface;
    SurfaceWidth = surface->w;
    SurfaceHeight = surface->h;
    PictureArea area = AreaInWindow(surface->w, surface->h);
    for (int x = 0; x <= ScreenWidth; x++)
        ColumnStarts[x] = ColumnStart(area, x);
    for (int y = 0; y <= ScreenHeight; y++)
        RowStarts[y] = RowStart(area, y);
}

// A rectangle to present, joined to the one above it when they line up.
void PictureView::Changed(const SDL_Rect &rect)
{
    if (!Rects.empty()) {
        SDL_Rect &last = Rects.back();
        if (last.x == rect.x && last.w == rect.w && last.y + last.h == rect.y) {
            last.h += rect.h;
            return;
        }
    }
    Rects.push_back(rect);
}

// Picture columns x0..x1-1 of row y, scaled into the window pixels that show them: the first
// window row pixel by pixel, the others copies of it.
void PictureView::DrawSpan(SDL_Surface *surface, const uint8_t *row, int y, int x0, int x1)
{
    int left = ColumnStarts[x0], right = ColumnStarts[x1];
    int top = RowStarts[y], bottom = RowStarts[y + 1];
    if (right <= left || bottom <= top)
        return;
    int bytes = surface->format->BytesPerPixel;
    uint8_t *first = static_cast<uint8_t *>(surface->pixels) + top * surface->pitch + left * bytes;
    if (bytes == 4) {
        uint32_t *out = reinterpret_cast<uint32_t *>(first);
        for (int x = x0; x < x1; x++)
            for (int column = ColumnStarts[x]; column < ColumnStarts[x + 1]; column++)
                *out++ = Colours[row[x]];
    } else {
        uint8_t *out = first;
        for (int x = x0; x < x1; x++)
            for (int column = ColumnStarts[x]; column < ColumnStarts[x + 1]; column++, out += bytes)
                StorePixel(out, Colours[row[x]], bytes);
    }
    size_t length = size_t(right - left) * size_t(bytes);
    for (int windowRow = top + 1; windowRow < bottom; windowRow++)
        std::memcpy(first + (windowRow - top) * surface->pitch, first, length);
    Changed({left, top, right - left, bottom - top});
}

// The first column from x on where row and shown differ; ScreenWidth when there is none.
// Eight columns at a time where they agree.
static int NextChange(const uint8_t *row, const uint8_t *shown, int x)
{
    for (; x + 8 <= ScreenWidth; x += 8) {
        uint64_t now, before;
        std::memcpy(&now, row + x, 8);
        std::memcpy(&before, shown + x, 8);
        if (now != before)
            break;
    }
    for (; x < ScreenWidth; x++)
        if (row[x] != shown[x])
            return x;
    return ScreenWidth;
}

// The spans of row y where it differs from the row shown, which then takes its new value.
void PictureView::FindSpans(const uint8_t *row, int y)
{
    uint8_t *shown = Shown + y * ScreenWidth;
    if (std::memcmp(row, shown, ScreenWidth) == 0)
        return;
    for (int x = NextChange(row, shown, 0); x < ScreenWidth;) {
        int end = x + 1;
        int next = NextChange(row, shown, end);
        while (next < ScreenWidth && next < end + MergeGap) {
            end = next + 1;
            next = NextChange(row, shown, end);
        }
        Spans.push_back({y, x, end});
        x = next;
    }
    std::memcpy(shown, row, ScreenWidth);
}

// Ask for the window pixels a span will write, so that their memory comes in all at once.
void PictureView::Prefetch(SDL_Surface *surface, const Span &span) const
{
    int bytes = surface->format->BytesPerPixel;
    const uint8_t *pixels = static_cast<const uint8_t *>(surface->pixels);
    int left = ColumnStarts[span.X0] * bytes, last = ColumnStarts[span.X1] * bytes - 1;
    for (int windowRow = RowStarts[span.Y]; windowRow < RowStarts[span.Y + 1]; windowRow++) {
        __builtin_prefetch(pixels + windowRow * surface->pitch + left, 1);
        __builtin_prefetch(pixels + windowRow * surface->pitch + last, 1);
    }
}

const std::vector<SDL_Rect> &PictureView::Draw(SDL_Surface *surface, const uint8_t *picture,
                                               bool whole)
{
    Rects.clear();
    Spans.clear();
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
        return Rects;
    if (whole || surface != Surface || surface->w != SurfaceWidth || surface->h != SurfaceHeight) {
        Prepare(surface);
        whole = true;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        std::memcpy(Shown, picture, sizeof Shown);
        for (int y = 0; y < ScreenHeight; y++)
            Spans.push_back({y, 0, ScreenWidth});
    } else {
        for (int y = 0; y < ScreenHeight; y++)
            FindSpans(picture + y * ScreenWidth, y);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return Rects;
    if (!whole)
        for (const Span &span : Spans)
            Prefetch(surface, span);
    for (const Span &span : Spans)
        DrawSpan(surface, picture + span.Y * ScreenWidth, span.Y, span.X0, span.X1);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (whole)
        Rects.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    return Rects;
}
