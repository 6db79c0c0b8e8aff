#include "starfield.h"

#include "../display/display.h"
#include "random.h"

bool KeyWaiting()
{
    return PcKeyWaiting();
}

void PlaceStars(StarLayer layers[LayerCount])
{
    for (uint8_t i = 0; i < StarsPerLayer; i++)
        for (uint8_t k = 0; k < LayerCount; k++) {
            layers[k].X[i] = int16_t(RandomBelow(ScreenWidth));
            layers[k].Y[i] = int16_t(RandomBelow(ScreenHeight));
        }
}

// Each star erased where its pixel is still white, then moved k columns left (layer k),
// wrapping below column 3 to column 320. The moves touch no pixel, and an erase only turns
// white into black, in any order, so this is the erase pass followed by the move: layer by
// layer, star by star.
static void EraseAndMove(StarLayer layers[LayerCount])
{
    for (uint8_t k = 1; k <= LayerCount; k++) {
        int16_t *x = layers[k - 1].X;
        const int16_t *y = layers[k - 1].Y;
        uint8_t n = StarsPerLayer;
        do {
            int16_t column = *x;
            uint16_t offset = PixelOffset(column, *y++);
            if (LoadPixelAt(offset) == ColourStar)
                StorePixelAt(offset, ColourBackground);
            column = int16_t(column - k);
            if (__builtin_expect(column < LowestColumn, 0))
                column = WrapColumn; // once in 317 / k steps
            *x++ = column;
        } while (--n != 0);
    }
}

// Each star drawn where its pixel is background: a draw only turns black into white, so the
// order does not matter either.
static void Draw(const StarLayer layers[LayerCount])
{
    for (uint8_t k = 0; k < LayerCount; k++) {
        const int16_t *x = layers[k].X, *y = layers[k].Y;
        uint8_t n = StarsPerLayer;
        do {
            uint16_t offset = PixelOffset(*x++, *y++);
            if (LoadPixelAt(offset) == ColourBackground)
                StorePixelAt(offset, ColourStar);
        } while (--n != 0);
    }
}

void StepStars(StarLayer layers[LayerCount])
{
    EraseAndMove(layers);
    Draw(layers);
    WaitRetrace();
}

void RunStarfield()
{
    StarLayer layers[LayerCount];
    PlaceStars(layers);
    do
        StepStars(layers);
    while (!KeyWaiting());
}
