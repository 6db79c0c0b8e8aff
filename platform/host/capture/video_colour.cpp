#include "video_colour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "palette.h"

namespace capture {

namespace {

struct Colour {
    float Red, Green, Blue;
};

// The VGA default palette widened to 8 bits, as the picture's colours are defined.
struct PaletteColours {
    Colour Entry[256];
    PaletteColours()
    {
        for (int i = 0; i < 256; i++) {
            const Rgb8 &rgb = DefaultRgb[i];
            Entry[i] = {float(rgb.Red), float(rgb.Green), float(rgb.Blue)};
        }
    }
};

const PaletteColours Palette;

float Distance2(const Colour &a, const Colour &b)
{
    float r = a.Red - b.Red, g = a.Green - b.Green, b2 = a.Blue - b.Blue;
    return r * r + g * g + b2 * b2;
}

bool SameColour(const Colour &a, const Colour &b)
{
    return Distance2(a, b) == 0;
}

// The nearest code, halves away from zero, as lround would give them.
uint8_t Code(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

float Channel(float value)
{
    return float(Code(value));
}

// A player's decoding of one pixel: BT.601, luma 16..235 and chroma 16..240 for the full scale.
Colour Decode(int y, int cb, int cr)
{
    float luma = 1.164383f * float(y - 16);
    return {Channel(luma + 1.596027f * float(cr - 128)),
            Channel(luma - 0.391762f * float(cb - 128) - 0.812968f * float(cr - 128)),
            Channel(luma + 2.017232f * float(cb - 128))};
}

YuvBlock Encode(const Colour &c)
{
    uint8_t y = Code(16 + (65.481f * c.Red + 128.553f * c.Green + 24.966f * c.Blue) / 255);
    uint8_t cb = Code(128 + (-37.797f * c.Red - 74.203f * c.Green + 112.0f * c.Blue) / 255);
    uint8_t cr = Code(128 + (112.0f * c.Red - 93.786f * c.Green - 18.214f * c.Blue) / 255);
    return {{y, y, y, y}, cb, cr};
}

// For each palette colour, every other colour's bisecting plane: the unit normal from the
// colour towards the other, and half the gap between them.
struct Boundaries {
    struct Plane {
        float Red, Green, Blue, HalfGap;
    };
    std::vector<Plane> Of[256];
    Boundaries()
    {
        for (int t = 0; t < 256; t++)
            for (const Colour &other : Palette.Entry) {
                const Colour &target = Palette.Entry[t];
                if (SameColour(other, target))
                    continue;
                float gap = std::sqrt(Distance2(other, target));
                Of[t].push_back({(other.Red - target.Red) / gap, (other.Green - target.Green) / gap,
                                 (other.Blue - target.Blue) / gap, gap / 2});
            }
    }
};

// Built when the first block is painted, not when a run that records no video starts.
const Boundaries &Planes()
{
    static const Boundaries planes;
    return planes;
}

// How far decoded lies inside the region of colours nearer to palette colour `target` than to
// any other palette colour: its distance from the nearest bisecting plane, negative when outside.
float Margin(int target, const Colour &decoded)
{
    const Colour &t = Palette.Entry[target];
    float r = decoded.Red - t.Red, g = decoded.Green - t.Green, b = decoded.Blue - t.Blue;
    float worst = 1e9f;
    for (const Boundaries::Plane &plane : Planes().Of[target])
        worst = std::min(worst, plane.HalfGap - (r * plane.Red + g * plane.Green + b * plane.Blue));
    return worst;
}

// The luma that brings the pixel nearest to target with this chroma: near the one that would
// without clipping, or where clipping makes it another.
int BestLuma(const Colour &target, int cb, int cr)
{
    Colour offset = Decode(16, cb, cr);
    float mean = (target.Red + target.Green + target.Blue - offset.Red - offset.Green -
                  offset.Blue) / 3;
    int unclipped = std::clamp(int(16 + mean / 1.164383f), 0, 255);
    float red = 1.596027f * float(cr - 128);
    float green = -0.391762f * float(cb - 128) - 0.812968f * float(cr - 128);
    float blue = 2.017232f * float(cb - 128);
    int best = 0;
    float bestDistance = 1e9f;
    for (int y = std::max(0, unclipped - 48); y <= std::min(255, unclipped + 48); y++) {
        float luma = 1.164383f * float(y - 16);
        Colour decoded{Channel(luma + red), Channel(luma + green), Channel(luma + blue)};
        float distance = Distance2(decoded, target);
        if (distance < bestDistance)
            best = y, bestDistance = distance;
    }
    return best;
}


struct Trial {
    int Cb, Cr;
    int Y[4];
    float Score; // the smallest margin of the four pixels
};

const PixelChoice &Choose(PixelChoices &known, int target, int cb, int cr)
{
    uint32_t key = uint32_t(target) << 16 | uint32_t(cb) << 8 | uint32_t(cr);
    auto found = known.find(key);
    if (found != known.end())
        return found->second;
    int y = BestLuma(Palette.Entry[target], cb, cr);
    return known.emplace(key, PixelChoice{uint8_t(y), Margin(target, Decode(y, cb, cr))})
        .first->second;
}

Trial Try(PixelChoices &known, const uint8_t *targets, int cb, int cr)
{
    Trial trial{std::clamp(cb, 1, 254), std::clamp(cr, 1, 254), {}, 1e9f};
    for (int i = 0; i < 4; i++) {
        const PixelChoice &choice = Choose(known, targets[i], trial.Cb, trial.Cr);
        trial.Y[i] = choice.Y;
        trial.Score = std::min(trial.Score, choice.Margin);
    }
    return trial;
}

// Start from each pixel's own chroma and from their mean, then walk the chroma plane in
// shrinking steps while the smallest margin grows.
Trial Search(PixelChoices &known, const uint8_t *targets)
{
    Trial best{0, 0, {}, -1e9f};
    int sumCb = 0, sumCr = 0;
    for (int i = 0; i < 4; i++) {
        YuvBlock own = Encode(Palette.Entry[targets[i]]);
        sumCb += own.Cb, sumCr += own.Cr;
        Trial trial = Try(known, targets, own.Cb, own.Cr);
        if (trial.Score > best.Score)
            best = trial;
    }
    Trial mean = Try(known, targets, (sumCb + 2) / 4, (sumCr + 2) / 4);
    if (mean.Score > best.Score)
        best = mean;
    for (int step = 16; step >= 1; step /= 2) {
        for (bool moved = true; moved;) {
            moved = false;
            for (int d = 0; d < 8; d++) {
                static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
                static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
                Trial trial = Try(known, targets, best.Cb + dx[d] * step, best.Cr + dy[d] * step);
                if (trial.Score > best.Score + 0.01f)
                    best = trial, moved = true;
            }
        }
    }
    return best;
}

// Where no chroma lets every pixel decode nearest its own palette colour (a saturated blue
// beside a grey), the usual conversion: each pixel's own luma, the mean of their chroma.
Trial Solve(PixelChoices &known, const uint8_t *targets)
{
    Trial best = Search(known, targets);
    if (best.Score >= 0)
        return best;
    int sumCb = 0, sumCr = 0;
    for (int i = 0; i < 4; i++) {
        YuvBlock own = Encode(Palette.Entry[targets[i]]);
        best.Y[i] = own.Y[0];
        sumCb += own.Cb, sumCr += own.Cr;
    }
    best.Cb = (sumCb + 2) / 4, best.Cr = (sumCr + 2) / 4;
    return best;
}

// The codes next to the colour's own conversion that decode farthest inside its region: for a
// grey as near as 81 is to 85, rounding alone can take half of the room.
YuvBlock EncodeOne(int index)
{
    YuvBlock own = Encode(Palette.Entry[index]), best = own;
    float bestMargin = -1e9f;
    for (int y = own.Y[0] - 2; y <= own.Y[0] + 2; y++)
        for (int cb = own.Cb - 2; cb <= own.Cb + 2; cb++)
            for (int cr = own.Cr - 2; cr <= own.Cr + 2; cr++) {
                float margin = Margin(index, Decode(y, cb, cr));
                if (margin > bestMargin && y >= 0 && y <= 255) {
                    uint8_t code = uint8_t(y);
                    best = {{code, code, code, code}, uint8_t(cb), uint8_t(cr)};
                    bestMargin = margin;
                }
            }
    return best;
}

} // namespace

BlockColours::BlockColours()
{
    for (int i = 0; i < 256; i++)
        Uniform[i] = EncodeOne(i);
}

const YuvBlock &BlockColours::Mixed(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
                                    uint8_t bottomRight)
{
    uint32_t key = topLeft | topRight << 8 | bottomLeft << 16 | uint32_t(bottomRight) << 24;
    auto found = MixedBlocks.find(key);
    if (found != MixedBlocks.end())
        return found->second;
    const uint8_t indices[4] = {topLeft, topRight, bottomLeft, bottomRight};
    YuvBlock block = Uniform[topLeft];
    bool oneChroma = true;
    for (int i = 0; i < 4; i++) {
        const YuvBlock &own = Uniform[indices[i]];
        block.Y[i] = own.Y[0];
        oneChroma = oneChroma && own.Cb == block.Cb && own.Cr == block.Cr;
    }
    if (!oneChroma) {
        Trial best = Solve(Choices, indices);
        block = {{uint8_t(best.Y[0]), uint8_t(best.Y[1]), uint8_t(best.Y[2]), uint8_t(best.Y[3])},
                 uint8_t(best.Cb), uint8_t(best.Cr)};
    }
    return MixedBlocks.emplace(key, block).first->second;
}

} // namespace capture
