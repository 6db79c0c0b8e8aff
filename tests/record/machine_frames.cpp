/*
 * Runs the host once per distinct key frame, keeping its frames for later calls, and converts
 * between frames and milliseconds.
 */
#include "machine_frames.h"

#include <cmath>
#include <map>

const std::vector<Picture> &FramesWithKeyAt(uint32_t keyFrame)
{
    static std::map<uint32_t, std::vector<Picture>> runs;
    auto found = runs.find(keyFrame);
    if (found != runs.end())
        return found->second;
    host::Script script;
    script.KeyFrames = {keyFrame};
    script.UntilFrame = keyFrame + 1000;
    return runs[keyFrame] = RunOnHost(script).Frames;
}

int64_t FrameStartMs(uint32_t n)
{
    return std::llround(n * 1796.0 * 1000.0 / 125875.0);
}

uint32_t FrameAtMs(int64_t t)
{
    // Frame 1 starts at 14.27 ms, so t = 14 still gives 0.
    return uint32_t(std::floor(t * 125875.0 / (1796.0 * 1000.0)));
}
