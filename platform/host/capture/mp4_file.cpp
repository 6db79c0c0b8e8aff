#include "mp4_file.h"

#include <string>

namespace capture {

namespace {

class Boxes {
  public:
    void U8(uint32_t v) { Out.push_back(uint8_t(v)); }
    void U16(uint32_t v) { U8(v >> 8), U8(v); }
    void U32(uint32_t v) { U16(v >> 16), U16(v); }
    void U64(uint64_t v) { U32(uint32_t(v >> 32)), U32(uint32_t(v)); }
    void Type(const char *fourCc) { Out.insert(Out.end(), fourCc, fourCc + 4); }
    void Zeros(size_t n) { Out.insert(Out.end(), n, 0); }
    // Starts a box; End closes the innermost open one, filling in its size.
    void Begin(const char *fourCc)
    {
        Opened.push_back(Out.size());
        U32(0);
        Type(fourCc);
    }
    // A full box: version and flags after the type.
    void Begin(const char *fourCc, uint8_t version, uint32_t flags)
    {
        Begin(fourCc);
        U8(version);
        U8(flags >> 16), U16(flags);
    }
    void End()
    {
        size_t at = Opened.back(), size = Out.size() - at;
        Opened.pop_back();
        for (int i = 0; i < 4; i++)
            Out[at + size_t(i)] = uint8_t(size >> (24 - 8 * i));
    }
    size_t Size() const { return Out.size(); }
    void Patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            Out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
    std::vector<uint8_t> &Bytes() { return Out; }

  private:
    std::vector<uint8_t> Out;
    std::vector<size_t> Opened;
};

// Durations in version 0 boxes hold 32 bits; version 1 holds 64.
bool Long(uint64_t duration)
{
    return duration > 0xffffffffu;
}

void Duration(Boxes &b, uint64_t duration)
{
    if (Long(duration))
        b.U64(duration);
    else
        b.U32(uint32_t(duration));
}

void Times(Boxes &b, uint64_t duration) // creation and modification: unknown (0)
{
    if (Long(duration))
        b.U64(0), b.U64(0);
    else
        b.U32(0), b.U32(0);
}

void Matrix(Boxes &b) // unity
{
    for (uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u})
        b.U32(v);
}

void MovieHeader(Boxes &b, const Mp4Track &t, uint64_t duration)
{
    b.Begin("mvhd", Long(duration), 0);
    Times(b, duration);
    b.U32(t.TimeScale);
    Duration(b, duration);
    b.U32(0x10000); // rate 1.0
    b.U16(0x100);   // volume 1.0
    b.Zeros(10);
    Matrix(b);
    b.Zeros(24);
    b.U32(2); // next_track_ID
    b.End();
}

void TrackHeader(Boxes &b, const Mp4Track &t, uint64_t duration)
{
    b.Begin("tkhd", Long(duration), 3); // enabled, in the movie
    Times(b, duration);
    b.U32(1); // track_ID
    b.U32(0);
    Duration(b, duration);
    b.Zeros(8);
    b.U16(0), b.U16(0), b.U16(0), b.U16(0); // layer, alternate_group, volume, reserved
    Matrix(b);
    // The picture's shape as shown, in 16.16 fixed point: the samples' widths stretched.
    b.U32(uint32_t((uint64_t(t.Width) * t.SarWidth << 16) / t.SarHeight));
    b.U32(t.Height << 16);
    b.End();
}

void SampleEntry(Boxes &b, const Mp4Track &t)
{
    b.Begin("stsd", 0, 0);
    b.U32(1);
    b.Begin("avc1");
    b.Zeros(6);
    b.U16(1); // data_reference_index
    b.Zeros(16);
    b.U16(t.Width), b.U16(t.Height);
    b.U32(0x480000), b.U32(0x480000); // 72 dpi
    b.U32(0);
    b.U16(1); // frame_count
    b.Zeros(32); // compressorname: none
    b.U16(0x18); // depth: colour
    b.U16(0xffff);
    b.Begin("avcC");
    b.Bytes().insert(b.Bytes().end(), t.AvcConfiguration.begin(), t.AvcConfiguration.end());
    b.End();
    b.Begin("pasp");
    b.U32(t.SarWidth), b.U32(t.SarHeight);
    b.End();
    b.Begin("colr"); // BT.601 (SMPTE 170M) in every respect, limited range
    b.Type("nclx");
    b.U16(6), b.U16(6), b.U16(6), b.U8(0);
    b.End();
    b.End();
    b.End();
}

// The sample table: one duration for all, the key frames, one chunk of every sample, their
// sizes, and that chunk's offset (returned, to be filled in when the head's size is known).
size_t SampleTable(Boxes &b, const Mp4Track &t)
{
    uint32_t count = uint32_t(t.SampleSizes.size());
    b.Begin("stbl");
    SampleEntry(b, t);
    b.Begin("stts", 0, 0);
    b.U32(1), b.U32(count), b.U32(t.SampleTicks);
    b.End();
    b.Begin("stss", 0, 0);
    b.U32(uint32_t(t.KeySamples.size()));
    for (uint32_t k : t.KeySamples)
        b.U32(k);
    b.End();
    b.Begin("stsc", 0, 0);
    b.U32(1), b.U32(1), b.U32(count), b.U32(1);
    b.End();
    b.Begin("stsz", 0, 0);
    b.U32(0), b.U32(count);
    for (uint32_t size : t.SampleSizes)
        b.U32(size);
    b.End();
    b.Begin("stco", 0, 0);
    b.U32(1);
    size_t offset = b.Size();
    b.U32(0);
    b.End();
    b.End();
    return offset;
}

} // namespace

std::vector<uint8_t> Mp4Head(const Mp4Track &t, size_t size)
{
    uint64_t duration = uint64_t(t.SampleTicks) * t.SampleSizes.size(), payload = 0;
    for (uint32_t size : t.SampleSizes)
        payload += size;
    Boxes b;
    b.Begin("ftyp");
    for (const char *brand : {"isom", "", "isom", "iso2", "avc1", "mp41"}) {
        if (*brand == '\0')
            b.U32(0x200); // minor_version
        else
            b.Type(brand);
    }
    b.End();
    b.Begin("moov");
    MovieHeader(b, t, duration);
    b.Begin("trak");
    TrackHeader(b, t, duration);
    b.Begin("mdia");
    b.Begin("mdhd", Long(duration), 0);
    Times(b, duration);
    b.U32(t.TimeScale);
    Duration(b, duration);
    b.U16(0x55c4); // language "und"
    b.U16(0);
    b.End();
    b.Begin("hdlr", 0, 0);
    b.U32(0);
    b.Type("vide");
    b.Zeros(12);
    for (char c : std::string("VideoHandler"))
        b.U8(uint8_t(c));
    b.U8(0);
    b.End();
    b.Begin("minf");
    b.Begin("vmhd", 0, 1);
    b.Zeros(8);
    b.End();
    b.Begin("dinf");
    b.Begin("dref", 0, 0);
    b.U32(1);
    b.Begin("url ", 0, 1); // the data is in this file
    b.End();
    b.End();
    b.End();
    size_t chunkOffsetAt = SampleTable(b, t);
    b.End(); // minf
    b.End(); // mdia
    b.End(); // trak
    b.End(); // moov
    // mdat: a 64-bit size when the samples pass 4 GiB.
    bool large = payload + 8 > 0xffffffffu;
    size_t mdatHeader = large ? 16 : 8;
    if (size >= b.Size() + mdatHeader + 8) {
        b.Begin("free");
        b.Zeros(size - b.Size() - mdatHeader); // after the free box's own header
        b.End();
    }
    if (large) {
        b.U32(1);
        b.Type("mdat");
        b.U64(payload + 16);
    } else {
        b.U32(uint32_t(payload + 8));
        b.Type("mdat");
    }
    b.Patch32(chunkOffsetAt, uint32_t(b.Size()));
    return std::move(b.Bytes());
}

} // namespace capture
