/*
 * Times the colour library singleton in two ways: lookups of id-and-value texts among 5,000
 * colours, and 2,000 named colours added to one user list with saves deferred. Before it fills the
 * library through fillLibrary, each benchmark resets the singleton with cleanup and installs the
 * thumbnail generator again. Manual time means only the span inside each QElapsedTimer is
 * reported.
 */
#include <benchmark/benchmark.h>

#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "vtcolorlibrary.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <vector>

namespace {

constexpr int ListCount = 20;
constexpr int ColourCount = 5000;
constexpr int LookupCount = 10000;
constexpr int AddCount = 2000;

// A library of 20 lists holding 5,000 colours in all; the texts are each
// colour's id followed by its text form.
std::vector<QString> fillLibrary()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    std::vector<QString> texts;
    texts.reserve(ColourCount);
    for (int i = 0; i < ColourCount; ++i) {
        const VtColor colour = VtColor::fromRgb8(i % 256, (i * 7) % 256, (i * 13) % 256);
        const QString list = QStringLiteral("List %1").arg(i % ListCount);
        // createColor returns the new colour's id, which begins the lookup text that is stored.
        const QString id = library->createColor(colour, QString(), list, QString(), QString());
        texts.push_back(id + colour.aName());
    }
    return texts;
}

// 10,000 lookups of id-and-value texts. Target: under 20 ms in all.
void BM_GetIdAndValue10000(benchmark::State& state)
{
    // Reset first, so the library holds only the colours added here.
    VtColorLibrary::cleanup();
    VtColorLibrary::Instance()->setThumbnailGenerator(VtColorPickerLib::ColorThumbnail::iconFromColor);
    const std::vector<QString> texts = fillLibrary();
    VtColorLibrary* library = VtColorLibrary::Instance();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < LookupCount; ++i)
            benchmark::DoNotOptimize(library->get(texts[size_t((i * 7919) % ColourCount)]));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_GetIdAndValue10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2,000 named colours into one user list with saves deferred. Target: under 1 s.
void BM_AddNamedColours2000(benchmark::State& state)
{
    for (auto _ : state) {
        // The reset, the refill and the new list run while timing is paused and before the manual
        // timer starts, so none of them is counted.
        state.PauseTiming();
        VtColorLibrary::cleanup();
        VtColorLibrary::Instance()->setThumbnailGenerator(VtColorPickerLib::ColorThumbnail::iconFromColor);
        fillLibrary();
        VtColorLibrary* library = VtColorLibrary::Instance();
        library->createColorList(QStringLiteral("Mine"), true);
        library->markUserColorsLoaded();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        // Editing mode stays on for all 2,000 adds and is turned off before the timer is read, so
        // whatever happens when it is turned off is timed too.
        library->setEditingMultipleColors(true);
        for (int i = 0; i < AddCount; ++i)
            library->createColorWithName(VtColor::fromRgb8(i % 256, 0, 0), QStringLiteral("Red %1").arg(i % 500),
                                         QString(), QStringLiteral("Mine"), QString());
        library->setEditingMultipleColors(false);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_AddNamedColours2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before the picker resources are set up and before any
    // benchmark runs.
    QGuiApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
