/*
 * Times the two white-point conversions of CCTUtils over one shared table of 100,000 points: from
 * xy to CCT and tint, and from CCT and tint to xy. The table is built once, with its x and y
 * computed by getxyFromCCTAndTint. Each benchmark walks the table in order and wraps back to the
 * start.
 */
#include <benchmark/benchmark.h>

#include "cctutils.h"

#include <vector>

namespace {

// 100,000 white points from 2000 K to 10000 K, spread over the tint range.
struct WhitePoint
{
    int cct;
    int tint;
    double x;
    double y;
};

const std::vector<WhitePoint> &whitePoints()
{
    // A static local, so the table is built on the first call, before either timing loop starts,
    // and then shared by both benchmarks.
    static const std::vector<WhitePoint> points = [] {
        std::vector<WhitePoint> result;
        result.reserve(100000);
        unsigned int seed = 12345u;
        for (int i = 0; i < 100000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 800, so cct runs from 2000 to 10000 in steps of 10; e.g. 800
            // gives 10000.
            const int cct = 2000 + 10 * int((seed >> 8) % 801u);
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 65534, and taking away 32767 gives a tint from -32767 to
            // 32767.
            const int tint = int((seed >> 8) % 65535u) - 32767;
            WhitePoint point{cct, tint, 0.0, 0.0};
            CCTUtils::getxyFromCCTAndTint(cct, tint, point.x, point.y);
            result.push_back(point);
        }
        return result;
    }();
    return points;
}

void BM_getCCTAndTintFromxy(benchmark::State &state)
{
    const std::vector<WhitePoint> &points = whitePoints();
    size_t i = 0;
    for (auto _ : state) {
        const WhitePoint &point = points[i];
        int cct = 0;
        int tint = 0;
        // The result and both outputs go through DoNotOptimize, so the compiler cannot drop the
        // conversion as unused.
        benchmark::DoNotOptimize(CCTUtils::getCCTAndTintFromxy(point.x, point.y, cct, tint));
        benchmark::DoNotOptimize(cct);
        benchmark::DoNotOptimize(tint);
        if (++i == points.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_getCCTAndTintFromxy);

void BM_getxyFromCCTAndTint(benchmark::State &state)
{
    const std::vector<WhitePoint> &points = whitePoints();
    size_t i = 0;
    for (auto _ : state) {
        const WhitePoint &point = points[i];
        double x = 0.0;
        double y = 0.0;
        benchmark::DoNotOptimize(CCTUtils::getxyFromCCTAndTint(point.cct, point.tint, x, y));
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        if (++i == points.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_getxyFromCCTAndTint);

} // namespace

BENCHMARK_MAIN();
