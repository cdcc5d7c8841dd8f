// Rigwarden's group tree at the planned map size:
//   bench_group_tree_click  a click on the row of a group of all 15000 lights
//                           in a 15000-light map, the layout view connected;
//                           the selection handler runs twice (< 300 ms)
//   bench_group_tree_fill   2000 groups announced through newGroup (< 500 ms)
#include "benchsupport.h"
#include "groupview.h"
#include "groupviewgroup.h"
#include "layoutview.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

namespace {

void treeClick(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    SelectionEffect effect(model.get(), 0xFFFFFFFFu, nullptr);
    // Connected before any light is added so the selection effect hears every new light.
    QObject::connect(model.get(), &MapModel::newLight, &effect, &SelectionEffect::handleNewLight);
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 1800, 1200);
    // Built before the lights exist, so it picks them up through the model's signals; the selected
    // counter is read from it.
    LayoutView layout(model.get(), &effect, &scene, nullptr, "Layout View", Qt::WindowFlags());
    GroupView tree(model.get(), &effect, nullptr);
    tree.resize(300, 400);
    tree.show();
    const QList<quint64> lights = BenchSupport::addGridLights(*model, 150, 100);
    Group* all = BenchSupport::addGroup(*model, SynchronizedGroup, lights, QStringLiteral("All"));
    BenchSupport::addGroup(*model, SynchronizedGroup, lights.mid(0, 10), QStringLiteral("Few"));
    model->updateGroups();
    QWidget* viewport = tree.viewport();
    // Computed once after updateGroups, so the row position is final before the clicks.
    const QPoint allRow = tree.visualItemRect(tree.findGroupByUID(all->uid())).center();
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared untimed so each timed click selects the whole group again instead of hitting an
        // already selected row.
        tree.clearSelection();
        state.ResumeTiming();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press reports LeftButton as held and the release reports no buttons held, as a
            // real click does.
            QMouseEvent event(type, allRow, viewport->mapToGlobal(allRow), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
    // Counts the lights the layout shows as selected after the last click.
    state.counters["selected"] = layout.selectedLights().size();
}

void treeFill(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    const QList<quint64> lights = BenchSupport::addLights(*model, 10);
    for (auto _ : state) {
        state.PauseTiming();
        // Built untimed before the adds, so only its handling of the 2000 newGroup signals is
        // timed.
        GroupView tree(model.get(), nullptr, nullptr);
        QList<quint64> added;
        state.ResumeTiming();
        for (int i = 0; i < 2000; ++i) {
            Group* group = BenchSupport::addGroup(*model, i % 2 ? ChasingGroup : SynchronizedGroup,
                                                  lights, QStringLiteral("Group %1").arg(i));
            added << group->uid();
        }
        state.PauseTiming();
        // One top-level row per added group; the groups are then deleted untimed so each iteration
        // starts from the same ten-light model.
        if (tree.topLevelItemCount() != 2000)
            state.SkipWithError("rows missing");
        for (quint64 uid : added)
            model->deleteGroup(uid);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_group_tree_click", treeClick)->Unit(ms)->Iterations(10);
        benchmark::RegisterBenchmark("bench_group_tree_fill", treeFill)->Unit(ms)->Iterations(5);
    });
}
