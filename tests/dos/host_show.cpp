#include "host_show.h"

#include "headless.h"

std::vector<Picture> HostFrames(uint32_t last)
{
    std::vector<Picture> frames;
    host::Script script;
    script.UntilFrame = last;
    script.OnFrame = [&frames](uint32_t, const uint8_t *picture) {
        frames.emplace_back(picture, picture + host::VisiblePixels);
    };
    host::RunHeadless(script);
    return frames;
}
