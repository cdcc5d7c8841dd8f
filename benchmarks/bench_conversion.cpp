// Colour to fixture channels: the solver runs for every light whose DMX
// result is not cached, so its cost per call bounds the frame.
#include "colorutils.h"
#include "nchannelsolver.h"
#include "vtcolor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Targets are cycled, so one pass covers 100000 distinct colours before repeating.
constexpr size_t TargetCount = 100000;

struct Target
{
    // Luminance Y first, then x and y; callers pass them to the solvers as x, y, Y.
    double Yxy[3];
};

// Deterministic targets over and beyond the gamuts, so that the clamp works too.
const std::vector<Target>& targets()
{
    // Built once on first use, before any timed loop begins.
    static const std::vector<Target> list = [] {
        std::vector<Target> result;
        result.reserve(TargetCount);
        quint32 seed = 987654321u;
        auto next = [&seed] {
            // A linear congruential step; the top 24 bits of the 32-bit state divided by 2^24 give
            // a value in [0, 1).
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1u << 24);
        };
        for (size_t i = 0; i < TargetCount; ++i)
            result.push_back({{next(), 0.05 + 0.65 * next(), 0.03 + 0.77 * next()}});
        return result;
    }();
    return list;
}

void solve(benchmark::State& state, ColorUtils::ChannelConfiguration configuration, int profile)
{
    const std::vector<Target>& list = targets();
    double channels[8];
    size_t i = 0;
    for (auto _ : state) {
        Target t = list[i];
        ColorUtils::convertYxyToNChannel(t.Yxy, channels, configuration, ColorUtils::TintlockProfileID(profile), true,
                                         0);
        benchmark::DoNotOptimize(channels);
        // Wraps back to 0 after the last target instead of taking a modulo each round.
        i = i + 1 == list.size() ? 0 : i + 1;
    }
}

void BM_SolveThreeChannels(benchmark::State& state)
{
    solve(state, ColorUtils::ConfigRGB, 0);
}
BENCHMARK(BM_SolveThreeChannels);

void BM_SolveFourChannels(benchmark::State& state)
{
    solve(state, ColorUtils::ConfigRGBW, 12);
}
BENCHMARK(BM_SolveFourChannels);

void BM_SolveFiveChannels(benchmark::State& state)
{
    solve(state, ColorUtils::ConfigRGBAW, 1);
}
BENCHMARK(BM_SolveFiveChannels);

void BM_SolveEightChannelCore(benchmark::State& state)
{
    // Eight fixed channel columns handed straight to NChannelSolver::solve, bypassing
    // convertYxyToNChannel and its configuration and profile.
    const double X[8] = {0.64, 0.30, 0.15, 0.3127, 0.45, 0.38, 0.25, 0.5};
    const double Y[8] = {0.33, 0.60, 0.06, 0.3290, 0.41, 0.50, 0.30, 0.4};
    const double Z[8] = {0.03, 0.10, 0.79, 0.3583, 0.14, 0.12, 0.45, 0.1};
    const std::vector<Target>& list = targets();
    double channels[8];
    size_t i = 0;
    for (auto _ : state) {
        const Target& t = list[i];
        benchmark::DoNotOptimize(NChannelSolver::solve(X, Y, Z, 8, t.Yxy[1], t.Yxy[2], t.Yxy[0], channels));
        benchmark::DoNotOptimize(channels);
        i = i + 1 == list.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_SolveEightChannelCore);

void BM_YxyToRgb16(benchmark::State& state)
{
    std::vector<VtColor> colours;
    colours.reserve(TargetCount);
    // Colours are built before the loop, so only toRgb16 is timed.
    for (const Target& t : targets())
        colours.push_back(VtColor::fromxyY(t.Yxy[1], t.Yxy[2], t.Yxy[0]));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colours[i].toRgb16(true));
        i = i + 1 == colours.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_YxyToRgb16);

} // namespace

BENCHMARK_MAIN();
