// The boxes of an MP4 file (ISO/IEC 14496-12 and -15) that hold one H.264 video track whose
// samples all last as long, laid out index first ("fast start"), as players on the web want.
#ifndef TOOLS_CAPTURE_MP4_FILE_H
#define TOOLS_CAPTURE_MP4_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace capture {

struct Mp4Track {
    uint32_t Width = 0, Height = 0;        // in samples
    uint32_t SarWidth = 1, SarHeight = 1;  // the shape of one sample
    uint32_t TimeScale = 0;                // units a second
    uint32_t SampleTicks = 0;              // every sample's duration, in those units
    std::vector<uint8_t> AvcConfiguration; // the AVCDecoderConfigurationRecord
    std::vector<uint32_t> SampleSizes;     // in decoding order, at least one
    std::vector<uint32_t> KeySamples;      // numbers (from 1) of the samples that are key frames
};

// ftyp, moov and the mdat box's header: the file up to its samples, which follow, back to back
// in decoding order. With size, a free box before mdat makes the head that long, when that
// leaves it 8 bytes or more (a free box's own header); else the head is as short as it can be.
std::vector<uint8_t> Mp4Head(const Mp4Track &track, size_t size = 0);

} // namespace capture

#endif
