#include "machine_frames.h"

#include <cmath>
#include <map>

#include "headless.h"
#include "palette.h"

const std::vector<Picture> &FramesWithKeyAt(uint32_t keyFrame)
{
    static std::map<uint32_t, std::vector<Picture>> runs;
    auto found = runs.find(keyFrame);
    if (found != runs.end())
        return found->second;
    std::vector<Picture> &frames = runs[keyFrame];
    host::Script script;
    script.KeyFrames = {keyFrame};
    script.UntilFrame = keyFrame + 1000;
    host::FrameFunction collect([&frames](uint32_t number, const uint8_t *picture) {
        frames.resize(number + 1);
        frames[number].assign(picture, picture + 64000);
        return true;
    });
    host::RunHeadless(script, {&collect});
    return frames;
}

int64_t FrameStartMs(uint32_t n)
{
    return std::llround(n * 1796.0 * 1000.0 / 125875.0);
}

uint32_t FrameAtMs(int64_t t)
{
    return uint32_t(std::floor(t * 125875.0 / (1796.0 * 1000.0)));
}

Rgb8Colour WidenedEntry(int index)
{
    const Dac6 &dac = DefaultPalette[index];
    return {int(std::lround(255.0 * dac.Red / 63)), int(std::lround(255.0 * dac.Green / 63)),
            int(std::lround(255.0 * dac.Blue / 63))};
}
