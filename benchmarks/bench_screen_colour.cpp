/*
 * Times the screen-colour model in four ways: its one-off construction (a single iteration, timed
 * by hand), then the conversion of a VtColor to its screen colour for 1000 RGB colours, for 100
 * Yxy whites that have been converted once before timing starts, and for one white whose Y changes
 * on every call. The three conversion benchmarks step through their inputs with an index that
 * wraps round. They all call the same VtColorPickerUtils::getScreenRepresentationColor.
 */
#include <benchmark/benchmark.h>

#include "cctutils.h"
#include "colorscreenrepresentation.h"
#include "colourpickerresources.h"
#include "vtcolorpickerutils.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <vector>

using VtColorPickerLib::ColorScreenRepresentation;
using VtColorPickerLib::VtColorPickerUtils;

namespace {

// CCTUtils turns the colour temperature and tint into chromaticity x and y, and these are stored
// with luminance Y as a Yxy colour.
VtColor whiteAt(int cct, int tint, double Y)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    VtColor colour;
    colour.setYxyF(Y, x, y);
    return colour;
}

// The model is built once per process: the first run times it, with the
// gamut image of the colour-picker bundle.
void BM_BuildModelWithGamutImage(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(ColorScreenRepresentation::instance());
        // With UseManualTime, only the instance() call is counted; the timer's nanoseconds are
        // converted to the seconds that SetIterationTime expects.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
// One iteration only: any later call would get back the model that is already built and would time
// nothing.
BENCHMARK(BM_BuildModelWithGamutImage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScreenColourRgb(benchmark::State &state)
{
    std::vector<VtColor> colours;
    // The channels step by 1, 7 and 13 modulo 256, so i = 300 gives (44, 52, 60).
    for (int i = 0; i < 1000; ++i)
        colours.push_back(VtColor::fromRgb8(i % 256, (i * 7) % 256, (i * 13) % 256));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VtColorPickerUtils::getScreenRepresentationColor(colours[i]));
        i = (i + 1) % colours.size();
    }
}
BENCHMARK(BM_ScreenColourRgb);

// 100 whites, all served from the cache after the first round.
void BM_ScreenColourYxyCached(benchmark::State &state)
{
    std::vector<VtColor> colours;
    // i = 10 gives 2800 K, tint -10000 and Y 0.28; i = 99 gives 9920 K, tint 10000 and Y 0.992.
    for (int i = 0; i < 100; ++i)
        colours.push_back(whiteAt(2000 + 80 * i, (i % 5) * 5000 - 10000, 0.2 + 0.008 * i));
    // This untimed pass converts every colour once, so the timed loop sees only colours it has
    // already converted.
    for (const VtColor &colour : colours)
        VtColorPickerUtils::getScreenRepresentationColor(colour);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VtColorPickerUtils::getScreenRepresentationColor(colours[i]));
        i = (i + 1) % colours.size();
    }
}
BENCHMARK(BM_ScreenColourYxyCached);

// A fade: a new Y every call, so every colour is computed.
void BM_ScreenColourYxyFade(benchmark::State &state)
{
    VtColor colour = whiteAt(3200, 4000, 0.0);
    quint64 step = 0;
    for (auto _ : state) {
        // Y goes up by one millionth each call and wraps after a million calls: step 1500000 gives
        // Y 0.5.
        colour.ct.yxy.Y = double(step++ % 1000000) / 1000000.0;
        benchmark::DoNotOptimize(VtColorPickerUtils::getScreenRepresentationColor(colour));
    }
}
BENCHMARK(BM_ScreenColourYxyFade);

} // namespace

int main(int argc, char **argv)
{
    // The application object and the colour-picker resources exist before any benchmark runs, so
    // the model built by the first benchmark can load its gamut image.
    QGuiApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
