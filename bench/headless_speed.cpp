// How fast the headless virtual PC runs the show: virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include "headless.h"

// A whole show, ended by a key at frame 450 (the starfield has been running for about 4 s).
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
        virtualSeconds += double(host::Pc.Now) / double(host::UnitsPerSecond);
    }
    state.counters["virtual_s_per_wall_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] = double(host::Pc.NextFrame);
}
BENCHMARK(WholeShowKeyAt450)->Unit(benchmark::kMillisecond)->UseRealTime();

// The show from program start to just past the end of the interference pattern (frame 141).
static void TitleAndInterference(benchmark::State &state)
{
    host::Script script;
    script.UntilFrame = 141;
    for (auto _ : state)
        benchmark::DoNotOptimize(host::RunHeadless(script).LastFrame);
    state.counters["virtual_s_per_wall_s"] = benchmark::Counter(
        double(state.iterations()) * 141 * 1796 / 125875, benchmark::Counter::kIsRate);
}
BENCHMARK(TitleAndInterference)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
