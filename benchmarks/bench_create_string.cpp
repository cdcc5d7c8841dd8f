// The string dialog's Add Right:
//   bench_create_string   a 250 x 260 tile (65000 "Generic 3-Ch" lights) on a new
//                         interface, no view attached (< 10 s); reports lights per second
#include "createstringdialog.h"
#include "mapmodel.h"
#include "pulsorkeeper.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 250;
constexpr int Columns = 260;

void createString(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        MapModel model;
        CreateStringDialog dialog(&model, nullptr);
        dialog.pressLayoutButton(CreateStringDialog::Tile);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_numColumnsSpinBox"))->setValue(1);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_numRowsSpinBox"))->setValue(Rows);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_numColumnsSpinBox"))->setValue(Columns);
        QElapsedTimer timer;
        timer.start();
        dialog.handleAddRightClicked();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (model.getLights().size() != Rows * Columns)
            state.SkipWithError("not every light was made");
    }
    if (seconds > 0)
        state.counters["lights_per_s"] = double(Rows * Columns) * double(state.iterations()) / seconds;
    PulsorKeeper::releaseAll();
}

} // namespace

int main(int argc, char** argv)
{
    // The progress dialog is not shown: the run is timed without a view.
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    benchmark::RegisterBenchmark("bench_create_string", createString)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    return RigwardenBench::run(argc, argv);
}
