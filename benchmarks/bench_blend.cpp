// Blending and mixing: every light combines its effects' colours with these
// on every frame.
#include "colorutils.h"
#include "vtcolor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each list holds this many colours, and every loop index wraps at this count.
constexpr size_t ColourCount = 4096;

// The seed is fixed, so every call yields the same red, green and blue sequence, each value in [0,
// 1); only the alpha differs between lists.
std::vector<VtColor> rgbColours(double alpha)
{
    std::vector<VtColor> result;
    result.reserve(ColourCount);
    quint32 seed = 24680u;
    auto next = [&seed] {
        // The quint32 step wraps modulo 2^32, and the top 24 bits divided by 2^24 give a value in
        // [0, 1), e.g. seed >> 8 = 2^23 gives 0.5.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (size_t i = 0; i < ColourCount; ++i)
        result.push_back(VtColor::fromRgbF(next(), next(), next(), alpha));
    return result;
}

void BM_MixRgb(benchmark::State& state)
{
    const std::vector<VtColor> tops = rgbColours(0.5);
    const std::vector<VtColor> bottoms = rgbColours(1.0);
    size_t i = 0;
    for (auto _ : state) {
        // Pairs index i with its mirror, so the two colours differ even though both lists share
        // one channel sequence; e.g. i = 0 pairs with 4095.
        benchmark::DoNotOptimize(VtColor::mix(tops[i], bottoms[ColourCount - 1 - i]));
        i = (i + 1) % ColourCount;
    }
}
BENCHMARK(BM_MixRgb);

void BM_BlendRgb(benchmark::State& state)
{
    const std::vector<VtColor> a = rgbColours(1.0);
    const std::vector<VtColor> b = rgbColours(0.75);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VtColor::blend(a[i], b[ColourCount - 1 - i], 0.375));
        i = (i + 1) % ColourCount;
    }
}
BENCHMARK(BM_BlendRgb);

void BM_MixRgbOverFourChannels(benchmark::State& state)
{
    const std::vector<VtColor> tops = rgbColours(0.5);
    // One fixed bottom colour from five channel values in the RGBW configuration, so only the tops
    // vary from one iteration to the next.
    const VtColor bottom = VtColor::fromNChannelF({1.0, 0.2, 0.4, 0.6, 0.8}, ColorUtils::ConfigRGBW,
                                                  ColorUtils::TintlockProfileID(12), true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VtColor::mix(tops[i], bottom));
        i = (i + 1) % ColourCount;
    }
}
BENCHMARK(BM_MixRgbOverFourChannels);

} // namespace

BENCHMARK_MAIN();
