#include "gif_lzw.h"

#include <algorithm>

namespace capture {

// A code, least significant bit first; the code width grows by one once the next free code
// needs it, as giflib's and every decoder's counting has it.
void GifLzw::Put(uint32_t code)
{
    pending_ |= code << pendingBits_;
    pendingBits_ += codeBits_;
    for (; pendingBits_ >= 8; pendingBits_ -= 8, pending_ >>= 8)
        bytes_.push_back(uint8_t(pending_));
    if (next_ >= (1u << codeBits_) && codeBits_ < 12)
        codeBits_++;
}

// Every string after the single pixels forgotten: the table all 0 again.
void GifLzw::Forget()
{
    size_t used = size_t(next_) << bits_;
    std::fill(child_.begin(), child_.begin() + long(std::min(used, child_.size())), 0);
    next_ = clear_ + 2;
    codeBits_ = bits_ + 1;
}

// The clear code, and the table forgotten.
void GifLzw::Clear()
{
    Put(clear_);
    Forget();
}

void GifLzw::Begin(int bits)
{
    bits_ = bits;
    clear_ = 1u << bits;
    if (child_.size() < size_t(MaxCodes) << bits)
        child_.resize(size_t(MaxCodes) << bits); // all 0: Finish forgets what it used
    bytes_.clear();
    pending_ = 0;
    pendingBits_ = 0;
    started_ = false;
    next_ = clear_ + 2;
    codeBits_ = bits + 1;
    Put(clear_);
}

void GifLzw::Add(const uint8_t *pixels, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        uint8_t pixel = pixels[i];
        if (!started_) {
            prefix_ = pixel;
            started_ = true;
            continue;
        }
        uint16_t &child = child_[(size_t(prefix_) << bits_) | pixel];
        if (child != 0) {
            prefix_ = child;
            continue;
        }
        Put(prefix_);
        if (next_ >= MaxCodes - 1)
            Clear();
        else
            child = uint16_t(next_++);
        prefix_ = pixel;
    }
}

const std::vector<uint8_t> &GifLzw::Finish()
{
    if (started_)
        Put(prefix_);
    Put(clear_ + 1); // end of information
    if (pendingBits_ > 0)
        bytes_.push_back(uint8_t(pending_));
    Forget();
    blocks_.clear();
    for (size_t at = 0; at < bytes_.size(); at += 255) {
        size_t length = std::min<size_t>(255, bytes_.size() - at);
        blocks_.push_back(uint8_t(length));
        const uint8_t *block = bytes_.data() + at;
        blocks_.insert(blocks_.end(), block, block + length);
    }
    return blocks_;
}

} // namespace capture
