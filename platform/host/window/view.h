// The picture drawn into a window's surface: only what changed since the last frame.
#ifndef PLATFORM_HOST_WINDOW_VIEW_H
#define PLATFORM_HOST_WINDOW_VIEW_H

#include <stdint.h>

#include <vector>

#include <SDL.h>

#include "../../../pc/pc_facts.h"

// Mode 13h's picture scaled into an SDL surface through the default palette (AreaInWindow,
// nearest neighbour), with black around it.
class PictureView {
  public:
    // Draw picture (VisibleBytes colour indices) into surface. All of it, borders too, when
    // whole is true or the surface is not the one drawn last; else only the pixels that changed
    // since the last call. Returns the surface's rectangles that now differ from before.
    const std::vector<SDL_Rect> &Draw(SDL_Surface *surface, const uint8_t *picture, bool whole);

  private:
    void Prepare(SDL_Surface *surface);
    struct Span {
        int Y, X0, X1; // picture row Y, columns X0..X1-1
    };
    void FindSpans(const uint8_t *row, int y);
    void Prefetch(SDL_Surface *surface, const Span &span) const;
    void DrawSpan(SDL_Surface *surface, const uint8_t *row, int y, int x0, int x1);
    void Changed(const SDL_Rect &rect);

    uint8_t Shown[VisibleBytes] = {};
    uint32_t Colours[256] = {};        // the default palette as the surface's pixel values
    uint32_t ColoursFormat = 0;        // the SDL pixel format that Colours are for
    SDL_Surface *Surface = nullptr;    // the surface drawn last, at this size:
    int SurfaceWidth = 0, SurfaceHeight = 0;
    int ColumnStarts[ScreenWidth + 1] = {}; // ColumnStart and RowStart for that size
    int RowStarts[ScreenHeight + 1] = {};
    std::vector<Span> Spans;           // what this call draws
    std::vector<SDL_Rect> Rects;
};

#endif
