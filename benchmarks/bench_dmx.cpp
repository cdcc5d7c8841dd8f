// One light's DMX bytes: the live output runs this for every light whose
// result is not cached, so with 15,000 lights missing the cache it must stay
// well under 25 ms / 15,000 per call.
#include "colorutils.h"
#include "vtcolor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts heap allocations, to show that the road allocates nothing.
static std::atomic<long> allocationCount {0};

void* operator new(std::size_t size)
{
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr size_t ColourCount = 100000;

quint32 nextRandom(quint32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Distinct colours, so that nothing is answered from a warm branch.
const std::vector<VtColor>& rgbColours()
{
    static const std::vector<VtColor> list = [] {
        std::vector<VtColor> result;
        result.reserve(ColourCount);
        quint32 seed = 12345u;
        for (size_t i = 0; i < ColourCount; ++i) {
            const quint32 v = nextRandom(seed);
            result.push_back(VtColor::fromRgb16(v >> 16, (v * 2654435761u) >> 16, (v ^ (v >> 7)) & 0xFFFF));
        }
        return result;
    }();
    return list;
}

// RGBW colours of profile 13, to be solved for a light of profile 12.
const std::vector<VtColor>& otherProfileColours()
{
    static const std::vector<VtColor> list = [] {
        std::vector<VtColor> result;
        result.reserve(ColourCount);
        quint32 seed = 67890u;
        QVector<unsigned int> values(5);
        for (size_t i = 0; i < ColourCount; ++i) {
            values[0] = 65535;
            for (int c = 1; c <= 4; ++c)
                values[c] = nextRandom(seed) >> 16;
            result.push_back(VtColor::fromNChannel16(values, ColorUtils::ConfigRGBW, ColorUtils::TintlockProfileID(13),
                                                     true));
        }
        return result;
    }();
    return list;
}

void run(benchmark::State& state, const std::vector<VtColor>& colours, int profile, int ioMode, bool tintlock,
         int channelCount)
{
    std::vector<VtColor> list = colours;
    unsigned char out[16];
    size_t i = 0;
    const long allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        ColorUtils::convertVtColorToDMX(list[i], tintlock, channelCount, 1, out, ColorUtils::CurveLinear,
                                        ColorUtils::CurveNormal, ColorUtils::TintlockProfileID(profile), ioMode);
        benchmark::DoNotOptimize(out);
        i = i + 1 == list.size() ? 0 : i + 1;
    }
    state.counters["allocations"] = double(allocationCount.load() - allocationsBefore);
}

void BM_DmxRgbThreeChannelSolve(benchmark::State& state)
{
    run(state, rgbColours(), 0, ColorUtils::IOModeRgb, true, 3);
}
BENCHMARK(BM_DmxRgbThreeChannelSolve);

void BM_DmxNChannelFourChannelSolve(benchmark::State& state)
{
    run(state, otherProfileColours(), 12, ColorUtils::IOModeRgbw, true, 4);
}
BENCHMARK(BM_DmxNChannelFourChannelSolve);

void BM_DmxRgbFiveChannelSolve(benchmark::State& state)
{
    run(state, rgbColours(), 1, ColorUtils::IOModeRgbaw, false, 5);
}
BENCHMARK(BM_DmxRgbFiveChannelSolve);

void BM_DmxRgbCrossfadeByTemperature(benchmark::State& state)
{
    run(state, rgbColours(), 40, ColorUtils::IOModeTallo4, false, 4);
}
BENCHMARK(BM_DmxRgbCrossfadeByTemperature);

} // namespace

BENCHMARK_MAIN();
