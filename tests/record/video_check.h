// An H.264 recording decoded by Debian's ffmpeg and held against the machine's frames.
#ifndef TESTS_RECORD_VIDEO_CHECK_H
#define TESTS_RECORD_VIDEO_CHECK_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// What the shell command writes on stdout (ffprobe's reports).
std::string Shell(const std::string &command);

// The bytes of the file at path; empty if it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string &path);

// Write bytes to a new file at path; false if it cannot be written whole.
bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes);

// Decode path (an MP4, or a raw H.264 byte stream) to raw yuv420p with `ffmpeg` and hand each
// frame's planes over in order (Y: width x height, then Cb and Cr: width/2 x height/2).
// Returns the number of frames, or -1 when ffmpeg fails; complaints, when given, gets what
// ffmpeg wrote on stderr.
long DecodeYuvFrames(const std::string &path, uint32_t width, uint32_t height,
                     const std::function<void(long index, const uint8_t *yuv)> &frame,
                     std::string *complaints = nullptr);

// How one decoded frame compares with the VGA picture it shows.
struct FrameMatch {
    long WholeBlockPixels = 0;  // pixels whose 2x2 chroma block lies inside one VGA pixel
    long WholeBlockWrong = 0;   // of those, decoded nearer another palette colour than its own
    long SplitBlockPixels = 0;  // pixels whose chroma block spans two VGA pixels' colours
    long SplitBlockWrong = 0;   // of those, neither nearest its own colour nor of its own luma
    std::string FirstWrong;     // where the first wrong pixel is and what it shows
};

// Compare a decoded frame of width x height with picture (320 x 200 colour indices), each VGA
// pixel a block of width/320 x height/200, decoded as BT.601 limited range, nearest chroma.
FrameMatch MatchFrame(const uint8_t *yuv, uint32_t width, uint32_t height,
                      const uint8_t *picture);

// How many VGA pixels of picture (320 x 200 colour indices) a decoded frame of width x height
// shows nearer another palette colour than their own at their centre: at the sample
// (x * width/320 + width/640, y * height/200 + height/400), decoded as above. A tie counts as
// their own.
long WrongCentres(const uint8_t *yuv, uint32_t width, uint32_t height, const uint8_t *picture);

#endif
