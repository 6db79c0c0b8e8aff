/*
 * Decodes a recording with ffmpeg and checks its frames against the VGA pictures they should show.
 * DecodeYuvFrames hands each raw 4:2:0 frame to a callback, where MatchFrame or WrongCentres can
 * compare it with 320x200 palette indices. Both turn the decoded Y, Cb and Cr into RGB and accept
 * a pixel when no palette colour lies nearer than the expected one. MatchFrame visits every output
 * pixel and counts blocks of mixed colours apart, while WrongCentres samples one output pixel for
 * each VGA pixel. The colour lookups are kept in static tables that last for the whole process.
 */
#include "video_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "host_frames.h"

// Returns what the command writes to standard output; its stderr is included only if the command
// redirects it. The exit status is dropped, and a command that cannot be started gives "", just
// like one that prints nothing.
std::string Shell(const std::string &command)
{
    std::FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pipe != nullptr)
        pclose(pipe);
    return out;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::vector<uint8_t> bytes;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    char buffer[1 << 16];
    for (size_t n; file != nullptr && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    if (file != nullptr)
        std::fclose(file);
    return bytes;
}

bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail only when they are flushed here.
    return std::fclose(file) == 0 && whole;
}

// Returns the number of frames, or -1 if ffmpeg cannot be started or ends with an error; by then
// the callback may already have seen some frames. The path is put between single quotes for the
// shell, so it must not contain one.
long DecodeYuvFrames(const std::string &path, uint32_t width, uint32_t height,
                     const std::function<void(long index, const uint8_t *yuv)> &frame,
                     std::string *complaints)
{
    std::string log = path + ".ffmpeg-log";
    std::string command = "ffmpeg -v error -nostdin -i '" + path +
                          "' -f rawvideo -pix_fmt yuv420p - 2>'" + log + "'";
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    // A full-size luma plane, then Cb and Cr at a quarter of its size each: 320x200 takes 64,000 +
    // 16,000 + 16,000 = 96,000 bytes.
    std::vector<uint8_t> yuv(size_t(width) * height * 3 / 2);
    long count = 0;
    while (std::fread(yuv.data(), 1, yuv.size(), pipe) == yuv.size())
        frame(count++, yuv.data());
    // pclose waits for ffmpeg to end, so the log is complete before it is read and removed.
    bool ran = pclose(pipe) == 0;
    if (complaints != nullptr)
        *complaints = Shell("cat '" + log + "'");
    std::remove(log.c_str());
    return ran ? count : -1;
}

namespace {

struct Rgb {
    double R, G, B;
};

// The squared distance is enough for comparing and saves the root.
double Distance2(const Rgb &a, const Rgb &b)
{
    return (a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B);
}

Rgb PaletteColour(int index)
{
    Rgb8Colour wide = WidenedEntry(index);
    return {double(wide.R), double(wide.G), double(wide.B)};
}

// Decoded values can leave the RGB range: Y 16 with Cb 128 and Cr 240 gives a green of about -91,
// which becomes 0.
double Clamp(double v)
{
    return std::fmin(255, std::fmax(0, std::round(v)));
}

// ITU-R BT.601, luma 16..235, chroma 16..240.
Rgb Decode(int y, int cb, int cr)
{
    double l = 255.0 / 219 * (y - 16), u = 255.0 / 224 * (cb - 128), v = 255.0 / 224 * (cr - 128);
    return {Clamp(l + 1.402 * v), Clamp(l - 0.344136 * u - 0.714136 * v), Clamp(l + 1.772 * u)};
}

double Luma(const Rgb &c)
{
    return 0.299 * c.R + 0.587 * c.G + 0.114 * c.B;
}

// The colour nearest to a decoded (Y, Cb, Cr), as its lowest palette index: worked out once for
// each, since a recording decodes to few distinct values.
int NearestColour(int y, int cb, int cr)
{
    // One entry for each 24-bit (Y, Cb, Cr), 32 MiB in all, with -1 for a value not worked out
    // yet.
    static std::vector<int16_t> known(1 << 24, -1);
    int16_t &nearest = known[size_t(y) << 16 | size_t(cb) << 8 | size_t(cr)];
    if (nearest < 0) {
        Rgb decoded = Decode(y, cb, cr);
        int best = 0;
        // The strict comparison keeps the lower index on a tie, which is what lets the result be
        // compared with ColourOf.
        for (int i = 1; i < 256; i++)
            if (Distance2(decoded, PaletteColour(i)) < Distance2(decoded, PaletteColour(best)))
                best = i;
        nearest = int16_t(best);
    }
    return nearest;
}

// The lowest index of index's colour (15 for 31: both are white).
int ColourOf(int index)
{
    static std::vector<int> first = [] {
        std::vector<int> lowest(256);
        for (int i = 0; i < 256; i++) {
            lowest[i] = i;
            for (int j = 0; j < i; j++)
                if (Distance2(PaletteColour(i), PaletteColour(j)) == 0) {
                    lowest[i] = j;
                    break;
                }
        }
        return lowest;
    }();
    return first[index];
}

// A decoded luma this near its colour's (in 8-bit RGB units) keeps an edge where it belongs.
constexpr double LumaTolerance = 12;

} // namespace

FrameMatch MatchFrame(const uint8_t *yuv, uint32_t width, uint32_t height,
                      const uint8_t *picture)
{
    FrameMatch match;
    const uint8_t *lumaPlane = yuv, *cbPlane = yuv + width * height;
    const uint8_t *crPlane = cbPlane + width * height / 4;
    // Whole output pixels per VGA pixel, so the size must be a multiple of 320x200. At 640x400
    // both are 2, and output pixel (5, 3) shows VGA column 2 of row 1, index 322 in the picture.
    uint32_t across = width / 320, down = height / 200;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            int index = picture[(y / down) * 320 + x / across];
            bool whole = true;
            for (uint32_t dy = 0; dy < 2; dy++)
                for (uint32_t dx = 0; dx < 2; dx++) {
                    // Clearing the lowest bit gives the corner of the 2x2 block that shares one
                    // chroma sample. At three times the size, columns 2 and 3 share a block but
                    // show VGA columns 0 and 1, so the block is split if their colours differ.
                    uint32_t bx = (x & ~1u) + dx, by = (y & ~1u) + dy;
                    whole = whole && picture[(by / down) * 320 + bx / across] == index;
                }
            size_t c = (y / 2) * (width / 2) + x / 2;
            int luma = lumaPlane[y * width + x];
            Rgb decoded = Decode(luma, cbPlane[c], crPlane[c]);
            int nearest = NearestColour(luma, cbPlane[c], crPlane[c]);
            bool right = nearest == ColourOf(index) ||
                         Distance2(decoded, PaletteColour(index)) <=
                             Distance2(decoded, PaletteColour(nearest));
            // In a split block the chroma is a mix of several colours, so a pixel that fails by
            // colour may still pass by its brightness alone.
            if (!whole && !right) {
                double own = (255.0 / 219) * (luma - 16);
                right = std::fabs(own - Luma(PaletteColour(index))) <= LumaTolerance;
            }
            (whole ? match.WholeBlockPixels : match.SplitBlockPixels)++;
            if (!right) {
                (whole ? match.WholeBlockWrong : match.SplitBlockWrong)++;
                if (match.FirstWrong.empty()) {
                    char text[160];
                    std::snprintf(text, sizeof text, "pixel (%u, %u) of index %d decodes as "
                                  "(%.0f, %.0f, %.0f)", x, y, index, decoded.R, decoded.G,
                                  decoded.B);
                    match.FirstWrong = text;
                }
            }
        }
    }
    return match;
}

long WrongCentres(const uint8_t *yuv, uint32_t width, uint32_t height, const uint8_t *picture)
{
    const uint8_t *lumaPlane = yuv, *cbPlane = yuv + width * height;
    const uint8_t *crPlane = cbPlane + width * height / 4;
    uint32_t across = width / 320, down = height / 200;
    long wrong = 0;
    for (uint32_t vy = 0; vy < 200; vy++)
        for (uint32_t vx = 0; vx < 320; vx++) {
            // The middle of the VGA pixel's area: at three times the size, VGA column 1 covers 3
            // to 5 and is sampled at 4, whose chroma block, 4 and 5, lies wholly inside it.
            uint32_t x = vx * across + across / 2, y = vy * down + down / 2;
            int index = picture[vy * 320 + vx];
            size_t c = (y / 2) * (width / 2) + x / 2;
            int luma = lumaPlane[size_t(y) * width + x];
            int nearest = NearestColour(luma, cbPlane[c], crPlane[c]);
            Rgb decoded = Decode(luma, cbPlane[c], crPlane[c]);
            // Only a strictly nearer colour counts as wrong, and there is no second chance by luma
            // as in MatchFrame.
            wrong += nearest != ColourOf(index) &&
                     Distance2(decoded, PaletteColour(index)) >
                         Distance2(decoded, PaletteColour(nearest));
        }
    return wrong;
}
