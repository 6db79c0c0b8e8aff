// H.264 decoded by Debian's libopenh264 (Cisco's decoder, not ffmpeg's), in this process.
#ifndef TESTS_RECORD_OPENH264_DECODER_H
#define TESTS_RECORD_OPENH264_DECODER_H

#include <stdint.h>

#include <string>
#include <vector>

// One decoded picture as yuv420p: Y of width x height, then Cb and Cr of half that each way.
struct YuvFrame {
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Samples;
};

// The pictures of an H.264 byte stream (start codes, as a raw .h264 file holds), fed NAL unit
// by NAL unit, each picture being one slice. Error concealment is off, so a picture the
// decoder cannot decode exactly is missing or the error is said. error is empty when every
// unit decoded.
std::vector<YuvFrame> DecodeWithOpenH264(const std::vector<uint8_t> &byteStream,
                                         std::string &error);

#endif
