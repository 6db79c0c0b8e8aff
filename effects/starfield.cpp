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

// The byte of the window under star i of this layer.
static uint16_t StarOffset(const StarLayer &layer, uint8_t i)
{
    return PixelOffset(layer.X[i], layer.Y[i]);
}

// Each star erased where its pixel is still white, then moved k columns left (layer k),
// wrapping below column 3 to column 320: every erase comes before every draw, and the moves
// touch no pixel, so this is the erase pass followed by the move.
static void EraseAndMove(StarLayer layers[LayerCount])
{
    for (uint8_t i = 0; i < StarsPerLayer; i++)
        for (uint8_t k = 1; k <= LayerCount; k++) {
            StarLayer &layer = layers[k - 1];
            uint16_t offset = StarOffset(layer, i);
            if (LoadPixelAt(offset) == ColourStar)
                StorePixelAt(offset, ColourBackground);
            int16_t x = int16_t(layer.X[i] - k);
            layer.X[i] = x < LowestColumn ? int16_t(WrapColumn) : x;
        }
}

// Each star drawn where its pixel is background.
static void Draw(const StarLayer layers[LayerCount])
{
    for (uint8_t i = 0; i < StarsPerLayer; i++)
        for (uint8_t k = 0; k < LayerCount; k++) {
            uint16_t offset = StarOffset(layers[k], i);
            if (LoadPixelAt(offset) == ColourBackground)
                StorePixelAt(offset, ColourStar);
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
