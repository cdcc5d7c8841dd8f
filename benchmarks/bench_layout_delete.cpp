// Delete Selection in Rigwarden's main window at the planned map size:
// 15000 lights on a 150 x 100 grid of 12 units (each with the single-light
// group the model gives it), all selected, the question answered Yes.
//   bench_layout_delete   the command from the answer to its end, the
//                         progress dialog and all views included (< 5 s)
#include "benchsupport.h"
#include "layoutview.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"
#include "shellhooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100;

void deleteSelection(benchmark::State& state)
{
    ShellHooks::setDialogRunner(
        [](QMessageBox* box) -> QAbstractButton* { return box->button(QMessageBox::Yes); });
    for (auto _ : state) {
        state.PauseTiming();
        RezoRiza window;
        window.show();
        QCoreApplication::processEvents();
        MapModel& model = *window.mapModel();
        window.layoutView()->setUpdatePaused(true);
        // Each light comes with its single-light group, as in a map.
        BenchSupport::addGridLights(model, Columns, Rows);
        window.layoutView()->setUpdatePaused(false);
        window.selectionEffect()->selectAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        window.layoutView()->handleDeleteSelection();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["left"] = model.getLights().size();
    }
    ShellHooks::reset();
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        benchmark::RegisterBenchmark("bench_layout_delete", deleteSelection)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
    });
}
