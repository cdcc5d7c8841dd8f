// Rigwarden's main window and views, measured as the user meets them:
//   bench_rigwarden_window_show main-window construction with no map, up to the shown window,
//                               in an application already running with its resources loaded
//                               (< 1 s); the program's real start is bench_rigwarden_live's
//                               start step
//   bench_layout_frame          15000 lights fitted on a 1000 x 800 view: one engine frame
//                               (which paints nothing by itself), then a synchronous repaint
//                               of the whole view (median < 25 ms)
//   bench_layout_fill           15000 newLight with the update pause on, then updateCanvas (< 1 s)
//   bench_layout_clear          handleClearedMap with 15000 items (< 0.5 s)
//   bench_light_tree_fill       15000 lights on 30 interfaces announced with sorting off,
//                               then resetSorting(0) (< 2 s)
//   bench_light_tree_selection  all 15000 light rows selected at once (< 100 ms)
//   bench_compare_string        15000 generated group names sorted by natural order (< 200 ms)
//   bench_rigwarden_map_load    a map of 30 interfaces, 15000 lights, 100 chases opened through
//                               the load routine into the window with all its views (< 5 s)
//   bench_rigwarden_map_save    Save Map of the same map (< 3 s)
#include "benchsupport.h"
#include "effectengine.h"
#include "layoutview.h"
#include "lightview.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"
#include "shellhooks.h"
#include "vtitext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// 15000 lights over 30 interfaces gives 500 per interface in addInstallation.
constexpr int Lights = 15000;
constexpr int Interfaces = 30;

// Owns a layout view together with its model, selection effect and a 10000 by 10000 scene; the
// view is sized 1000 by 800.
struct LayoutFixture
{
    LayoutFixture()
    {
        model = std::make_unique<MapModel>();
        effect = std::make_unique<SelectionEffect>(model.get(), 0xFFFFFFFFu, nullptr);
        scene = std::make_unique<QGraphicsScene>();
        scene->setSceneRect(0, 0, 10000, 10000);
        view = std::make_unique<LayoutView>(model.get(), effect.get(), scene.get(), nullptr,
                                            "Layout View", Qt::WindowFlags());
        view->resize(1000, 800);
    }
    // Releases the view first, then the scene, effect and model it was built with.
    ~LayoutFixture()
    {
        view.reset();
        scene.reset();
        effect.reset();
        model.reset();
    }
    std::unique_ptr<MapModel> model;
    std::unique_ptr<SelectionEffect> effect;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<LayoutView> view;
};

// The window is built, shown and destroyed within each iteration, so the timing includes its
// teardown; processEvents lets the show be handled before visibility is read.
void windowShow(benchmark::State& state)
{
    for (auto _ : state) {
        RezoRiza window;
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}

void layoutFrame(benchmark::State& state)
{
    LayoutFixture f;
    // Lights are added with updates paused, and only the loop below is timed; 150 by 100 gives the
    // 15000 lights. autoZoom runs after the view is shown and its events are processed, so it fits
    // to the real viewport size.
    f.view->setUpdatePaused(true);
    BenchSupport::addGridLights(*f.model, 150, 100);
    f.view->setUpdatePaused(false);
    f.view->show();
    QCoreApplication::processEvents();
    f.view->autoZoom();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // handlePropertiesCompiled is the engine frame's handler, and repaint paints the viewport
        // synchronously, unlike update, so each iteration covers the whole paint.
        f.view->handlePropertiesCompiled();
        f.view->viewport()->repaint();
    }
}

void layoutFill(benchmark::State& state)
{
    for (auto _ : state) {
        // Manual time keeps the fixture's construction and destruction outside the timer, which
        // covers the fill, updateCanvas and the events they posted.
        LayoutFixture f;
        f.view->setUpdatePaused(true);
        QElapsedTimer timer;
        timer.start();
        BenchSupport::addGridLights(*f.model, 150, 100);
        f.view->setUpdatePaused(false);
        f.view->updateCanvas();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void layoutClear(benchmark::State& state)
{
    for (auto _ : state) {
        LayoutFixture f;
        // Updates stay paused and only handleClearedMap is timed; the fixture is destroyed after
        // the timer is read.
        f.view->setUpdatePaused(true);
        BenchSupport::addGridLights(*f.model, 150, 100);
        QElapsedTimer timer;
        timer.start();
        f.view->handleClearedMap();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// 30 interfaces of 500 lights on 4 ports, each light wired before the model
// announces it, as a map load does; the lights in order.
QList<quint64> addInstallation(MapModel& model)
{
    // Light i of interface c goes to port i % 4 at channel 3 * (i / 4), at x = 12 * (i % 50) + 700
    // * (c % 6) and y = 12 * (i / 50) + 150 * (c / 6). For c = 7 and i = 51 that gives port 3,
    // channel 36, x = 712 and y = 162. Each block of 50 by 10 lights fits within 600 by 120,
    // inside its 700 by 150 cell, so interfaces do not overlap.
    QList<quint64> uids;
    const int perInterface = Lights / Interfaces;
    for (int c = 0; c < Interfaces; ++c) {
        Controller* controller = model.createController(PulsorController);
        controller->setUID(model.getUniqueID());
        controller->setName(QStringLiteral("Interface %1").arg(c));
        controller->setVersion(2);
        controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.1")));
        controller->setPortCount(4);
        model.addController(controller);
        for (int i = 0; i < perInterface; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(model.getUniqueID());
            light->setName(QStringLiteral("Light %1").arg(c * perInterface + i));
            light->setControllerUID(controller->uid());
            light->setPortNumber(uchar(i % 4));
            light->setChannel(3 * (i / 4));
            Geometry g;
            g.x = 12.0 * (i % 50) + 700.0 * (c % 6);
            g.y = 12.0 * (i / 50) + 150.0 * (c / 6);
            light->setGeometry(g);
            model.addLight(light);
            uids << light->uid();
        }
    }
    return uids;
}

void lightTreeFill(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = std::make_unique<MapModel>();
        QList<Effect*> none;
        EffectEngine engine(model.get(), &none, 100);
        // The engine is paused so it runs no frames during the fill; sorting is off while rows
        // arrive and is applied once by resetSorting(0).
        engine.setPaused(true);
        LightView view(model.get(), &engine, nullptr, "Light View", Qt::WindowFlags());
        view.setSortingEnabled(false);
        QElapsedTimer timer;
        timer.start();
        addInstallation(*model);
        view.resetSorting(0);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Reports how many top-level rows the tree holds after the fill.
        state.counters["interfaces"] = view.topLevelItemCount();
    }
}

void lightTreeSelection(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    QList<Effect*> none;
    EffectEngine engine(model.get(), &none, 100);
    engine.setPaused(true);
    SelectionEffect effect(model.get(), 0xFFFFFFFFu, nullptr);
    // Connecting newLight before addInstallation lets the selection effect learn of every light as
    // it is added.
    QObject::connect(model.get(), &MapModel::newLight, &effect, &SelectionEffect::handleNewLight);
    LightView view(model.get(), &engine, nullptr, "Light View", Qt::WindowFlags());
    view.setSelectionEffect(&effect);
    addInstallation(*model);
    // Expanding before the loop keeps that cost out of the timing, and clearSelection also runs
    // before the timer starts.
    view.expandAll();
    for (auto _ : state) {
        view.clearSelection();
        QElapsedTimer timer;
        timer.start();
        view.selectAll();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = view.selectedItems().size();
}

void compareString(benchmark::State& state)
{
    QStringList names;
    // A fixed seed makes the 15000 names the same on every run.
    QRandomGenerator random(5);
    for (int i = 0; i < Lights; ++i) {
        names << QStringLiteral("Group %1 Row %2 Bay %3")
                     .arg(random.bounded(100))
                     .arg(random.bounded(1000))
                     .arg(random.bounded(100000));
    }
    for (auto _ : state) {
        // Each iteration sorts a fresh copy of the unsorted list, and the copy is inside the timed
        // loop.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return vti::compareString(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.first());
    }
}

QString& mapPath()
{
    // Set by main before any benchmark runs, and read by the map benchmarks.
    static QString path;
    return path;
}

void writeBigMap(const QString& path)
{
    MapModel model;
    const QList<quint64> uids = addInstallation(model);
    // This makes 100 chase groups of 150 consecutive lights: group g takes list entries g * 150 to
    // g * 150 + 149, so g = 3 takes 450 to 599. Every one of the 15000 lights falls in exactly one
    // chase.
    for (int g = 0; g < 100; ++g)
        BenchSupport::addGroup(model, ChasingGroup, uids.mid(g * 150, 150),
                               QStringLiteral("Chase %1").arg(g));
    model.saveToFile(path);
}

void mapLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<RezoRiza>();
        window->show();
        // The window is shown and its events handled before the timer starts, so only the load and
        // the events it posts are timed.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window->doLoadMap(mapPath());
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["lights"] = window->nodeCount();
    }
}

void mapSave(benchmark::State& state)
{
    RezoRiza window;
    window.doLoadMap(mapPath());
    for (auto _ : state) {
        // The window is marked dirty before each Save Map; the load above stays outside the loop.
        window.setDirty(true);
        window.handleSaveMapAction();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The map is written once into the temporary folder before registration, and every map
    // benchmark reads that same file; benchmarks run in the order they are registered.
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir& folder) {
        mapPath() = folder.filePath(QStringLiteral("big.map"));
        writeBigMap(mapPath());

        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_rigwarden_window_show", windowShow)->Unit(ms);
        // Ten repetitions, reported only as aggregates, give the median figure for a frame.
        benchmark::RegisterBenchmark("bench_layout_frame", layoutFrame)->Unit(ms)->Repetitions(10)
            ->ReportAggregatesOnly(true);
        // With manual time, only the interval each iteration measures with its QElapsedTimer is
        // reported.
        benchmark::RegisterBenchmark("bench_layout_fill", layoutFill)->Unit(ms)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark("bench_layout_clear", layoutClear)->Unit(ms)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark("bench_light_tree_fill", lightTreeFill)->Unit(ms)->UseManualTime()
            ->Iterations(2);
        benchmark::RegisterBenchmark("bench_light_tree_selection", lightTreeSelection)->Unit(ms)->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark("bench_compare_string", compareString)->Unit(ms);
        benchmark::RegisterBenchmark("bench_rigwarden_map_load", mapLoad)->Unit(ms)->UseManualTime()->Iterations(2);
        benchmark::RegisterBenchmark("bench_rigwarden_map_save", mapSave)->Unit(ms)->Iterations(3);
    });
}
