#include <benchmark/benchmark.h>

#include "colourpickerresources.h"
#include "vtcolorlibrary.h"
#include "vtcolorpicker.h"
#include "vtcolorpickerwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// Building the first picker of a process, seeding of the library included:
// each round starts from an empty library and no earlier picker. Target:
// under 600 ms.
void BM_FirstPicker(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VtColorLibrary::cleanup();
        VtColorPickerLib::VtColorPickerWidget::resetClassStateForTesting();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        auto picker = std::make_unique<VtColorPickerLib::VtColorPicker>();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPicker)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A later picker: the library is seeded and the swatches are handed over.
// Target: under 300 ms.
void BM_SecondPicker(benchmark::State& state)
{
    VtColorPickerLib::VtColorPicker first;
    first.saveSettings();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto picker = std::make_unique<VtColorPickerLib::VtColorPicker>();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        state.PauseTiming();
        picker.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondPicker)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings stay in a temporary home, which holds no user colour file.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
