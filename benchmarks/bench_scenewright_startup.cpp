// Scenewright's start up to the shown main window, without a map: the
// screen-colour model (built once per process, so measured once) and the
// window's construction and first show. Target: under 1 s together.
#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void buildAndShowWindow()
{
    DaroRaredodu window(QString(), QString(), false);
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.isVisible());
}

// The first start of a process: model plus window, once.
void BM_StartUpModelAndWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(VtColorPickerLib::ColorScreenRepresentation::instance());
        buildAndShowWindow();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StartUpModelAndWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window alone, with the model already there.
void BM_MainWindowConstruction(benchmark::State& state)
{
    for (auto _ : state)
        buildAndShowWindow();
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings in a folder of their own; protocol traffic on loopback.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    LoopbackNetwork::confine();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    initScenewrightResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
