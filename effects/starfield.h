// The parallax starfield: five layers of white stars drifting left behind the screen's text.
#ifndef EFFECTS_STARFIELD_H
#define EFFECTS_STARFIELD_H

#include <stdint.h>

enum { LayerCount = 5, StarsPerLayer = 31, WrapColumn = 320, LowestColumn = 3 };

// Layer k (1..5) moves k columns left per step. Star i is at (X[i], Y[i]); Y never changes.
struct StarLayer {
    int16_t X[StarsPerLayer];
    int16_t Y[StarsPerLayer];
};

// Place the 155 stars, then step once per vertical retrace until a keystroke is waiting.
// Paints only on colour 0 and erases only colour 15; the keystroke is left in the buffer.
void RunStarfield();

// Place every star: star index outermost, then layer, x (below 320) before y (below 200).
void PlaceStars(StarLayer layers[LayerCount]);

// One step: erase, move (wrapping below column 3 to column 320), draw, wait for the retrace.
void StepStars(StarLayer layers[LayerCount]);

// True while a keystroke waits in the keyboard buffer; never waits, never removes it.
bool KeyWaiting();

#endif
