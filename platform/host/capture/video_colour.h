// Colours of mode 13h pictures in yuv420p, BT.601 limited range, as H.264 carries them.
//
// In yuv420p four pixels share one pair of chroma samples. Where a block of four holds pixels
// of different colours, the shared chroma is chosen, and each pixel's luma with it, so that
// every pixel decodes (BT.601, nearest chroma) as near as can be to its own palette colour and
// as far as can be from every other.
#ifndef TOOLS_CAPTURE_VIDEO_COLOUR_H
#define TOOLS_CAPTURE_VIDEO_COLOUR_H

#include <stdint.h>

#include <unordered_map>

namespace capture {

struct YuvBlock {
    uint8_t Y[4]; // top left, top right, bottom left, bottom right
    uint8_t Cb, Cr;
};

// For a pixel of one palette colour under one chroma: the luma that decodes nearest that
// colour, and how far inside the colour's region that decoding lies (negative: outside).
struct PixelChoice {
    uint8_t Y;
    float Margin;
};
// Those worked out so far, by colour << 16 | Cb << 8 | Cr.
using PixelChoices = std::unordered_map<uint32_t, PixelChoice>;

class BlockColours {
  public:
    BlockColours();
    // The block whose four pixels have these colour indices (same order as YuvBlock::Y).
    const YuvBlock &For(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
                        uint8_t bottomRight)
    {
        if (topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight)
            return Uniform[topLeft];
        return Mixed(topLeft, topRight, bottomLeft, bottomRight);
    }

  private:
    const YuvBlock &Mixed(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
                          uint8_t bottomRight);

    YuvBlock Uniform[256];
    std::unordered_map<uint32_t, YuvBlock> MixedBlocks;
    PixelChoices Choices; // the blocks of different colours share most of theirs
};

} // namespace capture

#endif
