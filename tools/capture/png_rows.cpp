#include "png_rows.h"

namespace capture {

// The best level, its matches searched along chains of at most MatchChain strings: the
// recordings' rows are runs of few colours, which the longest chains make slow and little
// smaller (1.1 s and 292 KB for the show to frame 565 against 0.2 s and 346 KB).
constexpr int MatchChain = 8;

PngRows::PngRows()
{
    // A window of 32 KiB, the most that PNG allows, and the most memory for speed.
    deflateInit2(&zlib_, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
}

PngRows::~PngRows() { deflateEnd(&zlib_); }

uint8_t *PngRows::Add(uint32_t width)
{
    size_t at = used_;
    used_ += 1 + size_t(width);
    if (rows_.size() < used_)
        rows_.resize(used_);
    rows_[at] = 0;
    return &rows_[at + 1];
}

void PngRows::Finish(std::vector<uint8_t> &out)
{
    deflateReset(&zlib_); // which sets the level's own tuning again
    deflateTune(&zlib_, 32, 258, 258, MatchChain);
    size_t head = out.size();
    out.resize(head + deflateBound(&zlib_, uLong(used_)));
    zlib_.next_in = rows_.data();
    zlib_.avail_in = uInt(used_);
    zlib_.next_out = out.data() + head;
    zlib_.avail_out = uInt(out.size() - head);
    deflate(&zlib_, Z_FINISH);
    out.resize(head + zlib_.total_out);
}

} // namespace capture
