/*
 * Measures the first creation of the colour factories, tristimulus lookups and curve application
 * under Google Benchmark. The global operator new is replaced so that every heap allocation bumps
 * an atomic counter, array forms included since by default they go through it. A benchmark reads
 * the counter before and after its loop and reports the difference.
 */
#include <benchmark/benchmark.h>

#include "colorutils.h"
#include "curvefactory.h"
#include "tintlockprofilefactory.h"
#include "tristimulusfactory.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

// Counts heap allocations, so that lookups can show they make none.
static std::atomic<long> allocations {0};

// A zero-size request asks malloc for one byte so that each call still gets its own non-null
// pointer; on failure it throws, as operator new must, instead of returning null.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Both delete forms hand memory back to free, matching the malloc in operator new.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Runs first and once: the factories exist only once per process.
void BM_createFactories(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TristimulusFactory::getInstance());
        benchmark::DoNotOptimize(TintlockProfileFactory::instance());
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CurveFactory::Instance());
        const auto end = std::chrono::steady_clock::now();
        // Only the two profile factories make up the reported time; the curve factory's creation
        // goes to the curves_ms counter, in milliseconds.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
        state.counters["curves_ms"] = std::chrono::duration<double, std::milli>(end - middle).count();
    }
}
// One iteration, since a second would only return the instances already built; UseManualTime makes
// the reported time the value set in the loop.
BENCHMARK(BM_createFactories)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_getTristimulus(benchmark::State& state)
{
    TristimulusFactory* factory = TristimulusFactory::getInstance();
    int id = 0;
    const long before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(factory->getTristimulus(ColorUtils::TintlockProfileID(id),
                                                         ColorUtils::ConfigRGBW, id & 1));
        // id runs from 0 to ProfileLast and wraps, and id & 1 alternates the last argument, so
        // consecutive calls ask for different entries.
        if (++id > ColorUtils::ProfileLast)
            id = 0;
    }
    state.counters["allocations"] = double(allocations - before);
}
BENCHMARK(BM_getTristimulus);

void BM_applyCurve(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int bytesPerChannel = int(state.range(1));
    // Builds the curve factory before the loop so that its creation is not timed.
    CurveFactory::Instance();
    double fractions[5] = {0.1, 0.35, 0.5, 0.72, 0.98};
    unsigned char out[10] = {};
    int curveType = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fractions);
        ColorUtils::applyCurve(5, bytesPerChannel, fractions, out, curveType, mode, true);
        benchmark::DoNotOptimize(out);
        // curveType cycles 0, 1, 2; out has room for five outputs at up to two bytes each.
        curveType = curveType == 2 ? 0 : curveType + 1;
    }
}
BENCHMARK(BM_applyCurve)
    ->ArgNames({"mode", "bytes"})
    ->Args({ColorUtils::CurveModeTable, 1})
    ->Args({ColorUtils::CurveModeTable, 2})
    ->Args({ColorUtils::CurveModeInverse, 1})
    ->Args({ColorUtils::CurveModeInverse, 2});

} // namespace

BENCHMARK_MAIN();
