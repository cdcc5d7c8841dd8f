// Committing a layout move in Rigwarden's main window at the planned map
// size: 15000 lights on a 150 x 100 grid of 12 units (each with the
// single-light group the model gives it), all selected.
//   bench_layout_commit   the whole selection moved by one grid step and
//                         committed as one undo step (< 1 s)
//   bench_layout_undo     Undo of that step (< 1 s)
#include "benchsupport.h"
#include "layoutview.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"
#include "undomanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100;

struct WindowFixture
{
    WindowFixture()
    {
        window.show();
        QCoreApplication::processEvents();
        MapModel& model = *window.mapModel();
        window.layoutView()->setUpdatePaused(true);
        // Each light comes with its single-light group, as in a map.
        BenchSupport::addGridLights(model, Columns, Rows);
        window.layoutView()->setUpdatePaused(false);
        window.layoutView()->setSnapToGrid(true);
        window.selectionEffect()->selectAll();
        QCoreApplication::processEvents();
    }

    RezoRiza window;
};

void commit(benchmark::State& state)
{
    WindowFixture f;
    LayoutView* view = f.window.layoutView();
    int step = 12;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view->moveSelectedItems(step, 0);
        const bool committed = view->updateSelectedLightPositions();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!committed)
            state.SkipWithError("the move was rejected");
        step = -step;
    }
    state.counters["steps"] = f.window.undoManager()->undoCount();
}

void undo(benchmark::State& state)
{
    WindowFixture f;
    LayoutView* view = f.window.layoutView();
    for (auto _ : state) {
        state.PauseTiming();
        view->moveSelectedItems(12, 0);
        view->updateSelectedLightPositions();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        f.window.undoManager()->undo();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_layout_commit", commit)->Unit(ms)->UseManualTime()->Iterations(5);
        benchmark::RegisterBenchmark("bench_layout_undo", undo)->Unit(ms)->UseManualTime()->Iterations(5);
    });
}
