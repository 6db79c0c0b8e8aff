/*
 * Runs the show headless, copying each picture it is handed, and widens palette entries to 8 bits.
 */
#include "host_frames.h"

#include <cmath>

#include "palette.h"

HostRun RunOnHost(const host::Script &script)
{
    HostRun run;
    host::FrameFunction collect([&run](uint32_t number, const uint8_t *picture) {
        // Frames are stored by number, so a skipped number would leave an empty picture.
        run.Frames.resize(number + 1);
        run.Frames[number].assign(picture, picture + VisibleBytes);
        return true;
    });
    run.Outcome = host::RunHeadless(script, {&collect});
    return run;
}

std::vector<Picture> FramesUntil(uint32_t last)
{
    host::Script script;
    script.UntilFrame = last;
    return RunOnHost(script).Frames;
}

// 32 gives 129.52, rounded to 130; 63 gives 255.
static int Widened(uint8_t six) { return int(std::lround(255.0 * six / 63)); }

Rgb8Colour WidenedEntry(int index)
{
    const Dac6 &dac = DefaultPalette[index];
    return {Widened(dac.Red), Widened(dac.Green), Widened(dac.Blue)};
}
