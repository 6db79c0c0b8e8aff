#include "video_painter.h"

#include <algorithm>
#include <cstring>

#include "changed_rect.h"

namespace capture {

VideoPainter::VideoPainter(uint32_t width, uint32_t height)
    : Width(width), Height(height), Column(width)
{
    for (uint32_t x = 0; x < width; x++)
        Column[x] = uint16_t(x / (width / ScreenWidth));
}

// Chroma row `row`, columns first..end - 1, and the two luma rows it covers. Neighbouring
// blocks mostly show the same colours (a VGA pixel is wider than a block), so a block repeats
// the last one's look-up.
void VideoPainter::PaintChromaRow(const uint8_t *picture, uint32_t row, uint32_t first,
                                  uint32_t end, const YuvPlanes &planes)
{
    uint32_t scale = Height / ScreenHeight;
    const uint8_t *top = picture + (2 * row / scale) * ScreenWidth;
    const uint8_t *bottom = picture + ((2 * row + 1) / scale) * ScreenWidth;
    uint8_t *lumaTop = planes.Plane[0] + size_t(2 * row) * planes.Stride[0];
    uint8_t *lumaBottom = lumaTop + planes.Stride[0];
    uint8_t *cb = planes.Plane[1] + size_t(row) * planes.Stride[1];
    uint8_t *cr = planes.Plane[2] + size_t(row) * planes.Stride[2];
    uint32_t last = ~0u;
    const YuvBlock *block = nullptr;
    for (uint32_t i = first; i < end; i++) {
        uint32_t left = Column[2 * i], right = Column[2 * i + 1];
        uint32_t key =
            top[left] | top[right] << 8 | bottom[left] << 16 | uint32_t(bottom[right]) << 24;
        if (key != last || block == nullptr)
            block = &Colours.For(top[left], top[right], bottom[left], bottom[right]), last = key;
        lumaTop[2 * i] = block->Y[0];
        lumaTop[2 * i + 1] = block->Y[1];
        lumaBottom[2 * i] = block->Y[2];
        lumaBottom[2 * i + 1] = block->Y[3];
        cb[i] = block->Cb;
        cr[i] = block->Cr;
    }
}

// A chroma row that covers the same two VGA rows as the one above it is a copy of it, here
// in columns first..end - 1.
static void CopyChromaRow(uint32_t row, uint32_t first, uint32_t end, const YuvPlanes &planes)
{
    uint8_t *luma = planes.Plane[0] + size_t(2 * row) * planes.Stride[0];
    std::memcpy(luma + 2 * first, luma - 2 * planes.Stride[0] + 2 * first, 2 * (end - first));
    std::memcpy(luma + planes.Stride[0] + 2 * first, luma - planes.Stride[0] + 2 * first,
                2 * (end - first));
    for (int p = 1; p < 3; p++) {
        uint8_t *chroma = planes.Plane[p] + size_t(row) * planes.Stride[p];
        std::memcpy(chroma + first, chroma - planes.Stride[p] + first, end - first);
    }
}

// Which runs of Chunk VGA columns differ between two rows of pictures, as bits.
uint64_t VideoPainter::ChangedChunks(const uint8_t *picture, uint32_t vgaRow) const
{
    if (Painted.empty())
        return ~uint64_t(0);
    size_t at = size_t(vgaRow) * ScreenWidth;
    uint64_t chunks = 0;
    for (uint32_t c = 0; c < ScreenWidth / Chunk; c++)
        if (std::memcmp(picture + at + c * Chunk, Painted.data() + at + c * Chunk, Chunk) != 0)
            chunks |= uint64_t(1) << c;
    return chunks;
}

// Marks the 16 x 16 blocks of the planes that the VGA rows changed (chunks, by row) reach and
// in which some VGA pixel differs from the last picture painted.
void VideoPainter::MarkChangedBlocks(const uint8_t *picture, const uint64_t *chunks,
                                     std::vector<uint8_t> &changed) const
{
    uint32_t across = (Width + 15) / 16, down = (Height + 15) / 16;
    changed.assign(size_t(across) * down, Painted.empty() ? 1 : 0);
    if (Painted.empty())
        return;
    uint32_t scaleX = Width / ScreenWidth, scaleY = Height / ScreenHeight;
    for (uint32_t by = 0; by < down; by++) {
        uint32_t top = 16 * by / scaleY;
        uint32_t bottom = std::min<uint32_t>(ScreenHeight - 1, (16 * by + 15) / scaleY);
        bool any = false;
        for (uint32_t row = top; row <= bottom; row++)
            any = any || chunks[row] != 0;
        if (!any)
            continue;
        for (uint32_t bx = 0; bx < across; bx++) {
            uint32_t left = 16 * bx / scaleX;
            uint32_t right = std::min<uint32_t>(ScreenWidth - 1, (16 * bx + 15) / scaleX);
            for (uint32_t row = top; row <= bottom && !changed[by * across + bx]; row++) {
                size_t at = size_t(row) * ScreenWidth + left;
                changed[by * across + bx] =
                    chunks[row] != 0 &&
                    std::memcmp(picture + at, Painted.data() + at, right - left + 1) != 0;
            }
        }
    }
}

void VideoPainter::Paint(const uint8_t *picture, const YuvPlanes &planes,
                         std::vector<uint8_t> *changedBlocks)
{
    uint32_t scale = Height / ScreenHeight;
    uint32_t chunkWidth = Chunk * (Width / ScreenWidth) / 2; // in chroma columns
    uint64_t changed[ScreenHeight];
    for (uint32_t row = 0; row < ScreenHeight; row++)
        changed[row] = ChangedChunks(picture, row);
    if (changedBlocks != nullptr)
        MarkChangedBlocks(picture, changed, *changedBlocks);
    for (uint32_t row = 0; row < Height / 2; row++) {
        uint32_t top = 2 * row / scale, bottom = (2 * row + 1) / scale;
        uint64_t chunks = changed[top] | changed[bottom];
        bool sameAsAbove =
            row > 0 && (2 * row - 2) / scale == top && (2 * row - 1) / scale == bottom;
        while (chunks != 0) {
            // A run of neighbouring changed chunks goes in one piece.
            uint32_t first = uint32_t(__builtin_ctzll(chunks));
            uint32_t end = first;
            while (end < 64 && (chunks >> end & 1))
                end++;
            chunks &= end < 64 ? ~((uint64_t(1) << end) - 1) : 0;
            uint32_t from = first * chunkWidth, to = std::min(end * chunkWidth, Width / 2);
            if (sameAsAbove)
                CopyChromaRow(row, from, to, planes);
            else
                PaintChromaRow(picture, row, from, to, planes);
        }
    }
    Painted.assign(picture, picture + VisibleBytes);
}

} // namespace capture
