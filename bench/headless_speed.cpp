// How fast the headless virtual PC runs the show: virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "headless.h"
#include "record.h"
#include "still.h"

// The show's virtual seconds from power on to now, for the rate counters.
static double VirtualSeconds()
{
    return double(host::Pc.Now) / double(host::UnitsPerSecond);
}

// A whole show ended by a key at frame 450 (about 4 s of starfield), nothing written.
static void WholeShowKeyAt450(benchmark::State &state)
{
    host::Script script;
    script.KeyFrames = {450};
    script.UntilFrame = 100000;
    double virtualSeconds = 0;
    for (auto _ : state) {
        host::Outcome outcome = host::RunHeadless(script);
        benchmark::DoNotOptimize(outcome.LastFrame);
        if (!outcome.Ended || outcome.ExitCode != 0)
            state.SkipWithError("the show did not end normally");
        virtualSeconds += VirtualSeconds();
    }
    state.counters["virtual_s_per_wall_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] = double(host::Pc.NextFrame);
}
BENCHMARK(WholeShowKeyAt450)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `intro-capture --out DIR --frames 450 --key 450` does, in-process: the same show with
// frame 450 written as a PNG file.
static void WholeShowKeyAt450OneFrameWritten(benchmark::State &state)
{
    char dir[] = "/tmp/headless-speed-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    capture::Options options;
    options.OutDir = dir;
    options.Frames = {450};
    options.KeyFrames = {450};
    options.UntilFrame = 450 + capture::UntilMargin;
    double virtualSeconds = 0;
    for (auto _ : state) {
        capture::Recording recording = capture::Record(options);
        if (recording.WriteProblem || !recording.Outcome.Ended)
            state.SkipWithError("the frame was not written or the show did not end");
        virtualSeconds += VirtualSeconds();
    }
    std::string file = std::string(dir) + "/" + capture::FrameFileName(450);
    unlink(file.c_str());
    rmdir(dir);
    state.counters["virtual_s_per_wall_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(WholeShowKeyAt450OneFrameWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// The show from program start to just past the end of the interference pattern (frame 141).
static void TitleAndInterference(benchmark::State &state)
{
    host::Script script;
    script.UntilFrame = 141;
    for (auto _ : state)
        benchmark::DoNotOptimize(host::RunHeadless(script).LastFrame);
    state.counters["virtual_s_per_wall_s"] = benchmark::Counter(
        double(state.iterations()) * 141 * FrameRateDenominator / FrameRateNumerator,
        benchmark::Counter::kIsRate);
}
BENCHMARK(TitleAndInterference)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
