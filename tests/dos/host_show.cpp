/*
 * Collects the show's pictures by running it headless with a callback that copies the first
 * VisibleBytes of each frame.
 */
#include "host_show.h"

#include "headless.h"

std::vector<Picture> HostFrames(uint32_t last)
{
    std::vector<Picture> frames;
    host::Script script;
    script.UntilFrame = last;
    host::FrameFunction collect([&frames](uint32_t, const uint8_t *picture) {
        frames.emplace_back(picture, picture + VisibleBytes);
        return true;
    });
    host::RunHeadless(script, {&collect});
    return frames;
}
