#include "starfield.h"

#include "../display/display.h"
#include "random.h"

bool KeyWaiting()
{
    return PcKeyWaiting();
}

void PlaceStars(StarLayer layers[LayerCount])
{
    for (int i = 0; i < StarsPerLayer; i++)
        for (int k = 1; k <= LayerCount; k++) {
            layers[k - 1].X[i] = int16_t(RandomBelow(ScreenWidth));
            layers[k - 1].Y[i] = int16_t(RandomBelow(ScreenHeight));
        }
}

// Where a star's pixel holds from, it becomes to; any other colour is left alone.
static void Repaint(StarLayer layers[LayerCount], uint8_t from, uint8_t to)
{
    for (int i = 0; i < StarsPerLayer; i++)
        for (int k = 1; k <= LayerCount; k++) {
            const StarLayer &layer = layers[k - 1];
            if (GetPixel(layer.X[i], layer.Y[i]) == from)
                PutPixel(layer.X[i], layer.Y[i], to);
        }
}

static void MoveStars(StarLayer layers[LayerCount])
{
    for (int i = 0; i < StarsPerLayer; i++) {
        for (int k = 1; k <= LayerCount; k++)
            layers[k - 1].X[i] = int16_t(layers[k - 1].X[i] - k);
        for (int k = 1; k <= LayerCount; k++)
            if (layers[k - 1].X[i] < LowestColumn)
                layers[k - 1].X[i] = WrapColumn;
    }
}

void StepStars(StarLayer layers[LayerCount])
{
    Repaint(layers, ColourStar, ColourBackground);
    MoveStars(layers);
    Repaint(layers, ColourBackground, ColourStar);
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
