// The run-of-lights dialog's OK:
//   bench_create_lights   a run of 1000 "Generic 3-Ch" lights on a new interface, no view
//                         attached (< 1 s)
#include "createlights.h"
#include "mapmodel.h"
#include "pulsorkeeper.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

void createLights(benchmark::State& state)
{
    for (auto _ : state) {
        MapModel model;
        CreateLights dialog(&model, nullptr);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_countSpinBox"))->setValue(1000);
        QElapsedTimer timer;
        timer.start();
        dialog.handleOkButtonClicked();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (model.getLights().size() != 1000)
            state.SkipWithError("not every light was made");
    }
    PulsorKeeper::releaseAll();
}

} // namespace

int main(int argc, char** argv)
{
    // The progress dialog is not shown: the run is timed without a view.
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    benchmark::RegisterBenchmark("bench_create_lights", createLights)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
    return RigwardenBench::run(argc, argv);
}
