// Copy, equality and hashing of colours: the light output compares and hashes
// every light's colour on every frame.
#include "vtcolor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One million colours, built once and walked in a circle by every benchmark.
constexpr size_t ColourCount = 1000000;

// Deterministic mix of Rgb, Hsv, Yxy and N-channel colours.
const std::vector<VtColor>& colours()
{
    // The list is a function-local static, built on the first call; each benchmark fetches it
    // before its timed loop, so the build is never timed.
    static const std::vector<VtColor> list = [] {
        std::vector<VtColor> result;
        result.reserve(ColourCount);
        quint32 seed = 12345;
        auto next = [&seed] {
            // A linear congruential step from a fixed seed gives the same colours on every run;
            // the shift drops the low 8 bits.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (size_t i = 0; i < ColourCount; ++i) {
            // i % 4 rotates the four kinds, 250,000 of each.
            switch (i % 4) {
            case 0:
                result.push_back(VtColor::fromRgb16(next() & 0xFFFF, next() & 0xFFFF, next() & 0xFFFF, 65535,
                                                    ColorUtils::ProfileGenericRgb));
                break;
            case 1:
                result.push_back(VtColor::fromHsv16(int(next() % 360), next() & 0xFFFF, next() & 0xFFFF, 65535,
                                                    ColorUtils::ProfileGenericRgb));
                break;
            case 2:
                result.push_back(VtColor::fromxyY((next() % 1000) / 1000.0, (next() % 1000) / 1000.0,
                                                  (next() % 1000) / 1000.0, ColorUtils::TintlockProfileID(next() % 47)));
                break;
            default: {
                // Between 0 and 8 channels follow values[0], which is always 65535.
                const int count = int(next() % 9);
                QVector<unsigned int> values(count + 1);
                values[0] = 65535;
                for (int c = 1; c <= count; ++c)
                    values[c] = next() & 0xFFFF;
                result.push_back(VtColor::fromNChannel16(values, ColorUtils::ChannelConfiguration(1 + next() % 11),
                                                         ColorUtils::TintlockProfileID(next() % 47), true));
                break;
            }
            }
        }
        return result;
    }();
    return list;
}

inline size_t advance(size_t i)
{
    // Wraps after the last colour: 999999 gives 0.
    return ++i == ColourCount ? 0 : i;
}

void BM_Copy(benchmark::State& state)
{
    const std::vector<VtColor>& list = colours();
    VtColor target;
    size_t i = 0;
    for (auto _ : state) {
        target = list[i];
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        i = advance(i);
    }
}
BENCHMARK(BM_Copy);

void BM_EqualColours(benchmark::State& state)
{
    const std::vector<VtColor>& list = colours();
    // A copy of the list, so equality compares separate objects that hold equal colours.
    const std::vector<VtColor> copies = list;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list[i] == copies[i]);
        i = advance(i);
    }
}
BENCHMARK(BM_EqualColours);

void BM_UnequalColours(benchmark::State& state)
{
    const std::vector<VtColor>& list = colours();
    size_t i = 0;
    for (auto _ : state) {
        // Neighbours always differ in i % 4, so each comparison sets two different kinds side by
        // side, including at the wrap from 999999 to 0.
        const size_t j = advance(i);
        benchmark::DoNotOptimize(list[i] == list[j]);
        i = j;
    }
}
BENCHMARK(BM_UnequalColours);

void BM_Hash(benchmark::State& state)
{
    const std::vector<VtColor>& list = colours();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qHash(list[i]));
        i = advance(i);
    }
}
BENCHMARK(BM_Hash);

} // namespace

// No Qt application object is created; only colour values are used.
BENCHMARK_MAIN();
