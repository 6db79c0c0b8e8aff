#include "png_rows.h"

namespace capture {

// The best level, its matches searched along chains of at most MatchChain strings: the
// recordings' rows are runs of few colours, which the longest chains make slow and little
// smaller (1.1 s and 292 KB for the show to frame 565 against 0.2 s and 346 KB).
constexpr int MatchChain = 8;

PngRows::PngRows()
{
    // A window of 32 KiB, the most that PNG allows, and the most memory for speed.
    deflateInit2(&Zlib, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
}

PngRows::~PngRows() { deflateEnd(&Zlib); }

uint8_t *PngRows::Add(uint32_t width)
{
    size_t at = Used;
    Used += 1 + size_t(width);
    if (Rows.size() < Used)
        Rows.resize(Used);
    Rows[at] = 0;
    return &Rows[at + 1];
}

void PngRows::Finish(std::vector<uint8_t> &out)
{
    deflateReset(&Zlib); // which sets the level's own tuning again
    deflateTune(&Zlib, 32, 258, 258, MatchChain);
    size_t head = out.size();
    out.resize(head + deflateBound(&Zlib, uLong(Used)));
    Zlib.next_in = Rows.data();
    Zlib.avail_in = uInt(Used);
    Zlib.next_out = out.data() + head;
    Zlib.avail_out = uInt(out.size() - head);
    deflate(&Zlib, Z_FINISH);
    out.resize(head + Zlib.total_out);
}

} // namespace capture
