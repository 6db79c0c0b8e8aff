// Mode 13h pictures painted into yuv420p planes, each VGA pixel a block of whole pixels.
#ifndef TOOLS_CAPTURE_VIDEO_PAINTER_H
#define TOOLS_CAPTURE_VIDEO_PAINTER_H

#include <stdint.h>

#include <vector>

#include "video_colour.h"

namespace capture {

struct YuvPlanes {
    uint8_t *Plane[3];  // Y, Cb, Cr
    int Stride[3];
};

class VideoPainter {
  public:
    // width and height: whole multiples of 320 and 200.
    VideoPainter(uint32_t width, uint32_t height);
    // Paint picture (320 x 200 colour indices): pixel (x, y) shows VGA pixel
    // (x / (width / 320), y / (height / 200)), nearest neighbour. Only the pieces of rows that
    // differ from the last picture painted are painted again, so planes must hold that one.
    // With changedBlocks, marks (1) there each 16 x 16 block of the planes, in raster order,
    // that this painting changed, and the rest 0 (every block at the first picture); blocks cut
    // by the planes' edge count with the VGA pixels that their inside shows.
    void Paint(const uint8_t *picture, const YuvPlanes &planes,
               std::vector<uint8_t> *changedBlocks = nullptr);

  private:
    static constexpr uint32_t Chunk = 8; // VGA columns compared and painted together
    void PaintChromaRow(const uint8_t *picture, uint32_t row, uint32_t first, uint32_t end,
                        const YuvPlanes &planes);
    uint64_t ChangedChunks(const uint8_t *picture, uint32_t vgaRow) const;
    void MarkChangedBlocks(const uint8_t *picture, const uint64_t *chunks,
                           std::vector<uint8_t> &changed) const;

    uint32_t Width, Height;
    std::vector<uint16_t> Column; // the VGA column of each output column
    std::vector<uint8_t> Painted; // the last picture painted; empty before the first
    BlockColours Colours;
};

} // namespace capture

#endif
