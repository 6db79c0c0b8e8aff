/*
 * Splits a byte stream at its start codes, feeds the units one at a time to a libopenh264 decoder
 * made for the call, and copies each finished picture into a tightly packed frame. Decoding stops
 * at the first unit that fails, and the frames before it are still returned. The error string
 * doubles as the stop flag, so the caller must pass it in empty.
 */
#include "openh264_decoder.h"

#include <algorithm>

#include <wels/codec_api.h>

namespace {

// Where each NAL unit of the byte stream starts (after its start code) and ends.
std::vector<std::pair<size_t, size_t>> NalUnits(const std::vector<uint8_t> &s)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 <= s.size(); i++)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1)
            starts.push_back(i + 3), i += 2;
    std::vector<std::pair<size_t, size_t>> units;
    for (size_t k = 0; k < starts.size(); k++) {
        size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : s.size();
        // This cannot eat into a unit, since the last byte of a NAL unit is never zero.
        while (end > starts[k] && s[end - 1] == 0) // the next start code's leading zero
            end--;
        units.emplace_back(starts[k], end);
    }
    return units;
}

YuvFrame Take(unsigned char *const planes[3], const SBufferInfo &info)
{
    const SSysMEMBuffer &buffer = info.UsrData.sSystemBuffer;
    YuvFrame frame;
    frame.Width = uint32_t(buffer.iWidth);
    frame.Height = uint32_t(buffer.iHeight);
    for (int p = 0; p < 3; p++) {
        uint32_t w = p == 0 ? frame.Width : frame.Width / 2;
        uint32_t h = p == 0 ? frame.Height : frame.Height / 2;
        // Cb and Cr share the second stride. Rows are copied one by one because a stride may be
        // wider than the picture.
        int stride = buffer.iStride[p == 0 ? 0 : 1];
        for (uint32_t y = 0; y < h; y++)
            frame.Samples.insert(frame.Samples.end(), planes[p] + size_t(y) * stride,
                                 planes[p] + size_t(y) * stride + w);
    }
    return frame;
}

} // namespace

std::vector<YuvFrame> DecodeWithOpenH264(const std::vector<uint8_t> &byteStream,
                                         std::string &error)
{
    std::vector<YuvFrame> frames;
    ISVCDecoder *decoder = nullptr;
    if (WelsCreateDecoder(&decoder) != 0 || decoder == nullptr) {
        error = "WelsCreateDecoder failed";
        return frames;
    }
    SDecodingParam param = {};
    param.eEcActiveIdc = ERROR_CON_DISABLE;
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    if (decoder->Initialize(&param) != 0)
        error = "Initialize failed";
    for (auto [begin, end] : NalUnits(byteStream)) {
        if (!error.empty())
            break;
        // Each unit goes with its start code, as the decoder wants it.
        std::vector<uint8_t> unit(4 + end - begin, 0);
        // The vector starts as zeros, so this completes the start code 00 00 00 01.
        unit[3] = 1;
        std::copy(byteStream.begin() + long(begin), byteStream.begin() + long(end),
                  unit.begin() + 4);
        unsigned char *planes[3] = {};
        SBufferInfo info = {};
        DECODING_STATE state = decoder->DecodeFrameNoDelay(unit.data(), int(unit.size()),
                                                           planes, &info);
        if (state != dsErrorFree)
            error = "unit at byte " + std::to_string(begin) + ": state " + std::to_string(state);
        else if (info.iBufferStatus == 1)
            frames.push_back(Take(planes, info));
    }
    // Also reached when Initialize failed: the loop then breaks before its first unit.
    decoder->Uninitialize();
    WelsDestroyDecoder(decoder);
    return frames;
}
