// Selecting on Rigwarden's layout at the planned map size, 15000 lights on a
// 150 x 100 grid of 12 units, with the view connected to the selection effect:
//   bench_layout_rect_drag/<case>   one move of a rubber-band drag whose band
//                                   covers half of the lights (clear, collision
//                                   query, rebuild); plain, Control with 7500
//                                   lights selected at the press, Shift (< 50 ms)
//   bench_layout_select_all         selectAll() then clearSelection(), each painted
//                                   (< 150 ms); the view alone, without the trees:
//                                   bench_rigwarden_live times Ctrl+A in the window
//   bench_layout_highlight_frame    one frame of a group highlight: every light
//                                   deselected, one node selected, painted (< 20 ms)
#include "benchsupport.h"
#include "layoutview.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100;

struct LayoutFixture
{
    LayoutFixture()
    {
        model = std::make_unique<MapModel>();
        effect = std::make_unique<SelectionEffect>(model.get(), 0xFFFFFFFFu, nullptr);
        QObject::connect(model.get(), &MapModel::newLight, effect.get(),
                         &SelectionEffect::handleNewLight);
        scene = std::make_unique<QGraphicsScene>();
        scene->setSceneRect(0, 0, 12 * Columns, 12 * Rows);
        view = std::make_unique<LayoutView>(model.get(), effect.get(), scene.get(), nullptr,
                                            "Layout View", Qt::WindowFlags());
        view->resize(1000, 800);
        view->scale(0.4, 0.4);
        view->show();
        uids = BenchSupport::addGridLights(*model, Columns, Rows);
    }

    void mouse(QEvent::Type type, QPointF scenePoint, Qt::KeyboardModifiers modifiers)
    {
        QWidget* viewport = view->viewport();
        const QPoint pos = view->mapFromScene(scenePoint);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                            : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, viewport->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    // What the event loop does after a change: the scene's dirty squares
    // become the view's update, which paints.
    static void paint()
    {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<MapModel> model;
    std::unique_ptr<SelectionEffect> effect;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<LayoutView> view;
    QList<quint64> uids;
};

void rectDrag(benchmark::State& state, Qt::KeyboardModifiers modifiers)
{
    LayoutFixture f;
    if (modifiers != Qt::NoModifier) {
        // P: the first 7500 lights, the top half of the grid.
        for (int i = 0; i < Columns * Rows / 2; ++i)
            f.effect->setLightSelected(f.uids.at(i), true);
    }
    // The band spans the left half of the columns.
    f.mouse(QEvent::MouseButtonPress, QPointF(-6, -6), modifiers);
    f.mouse(QEvent::MouseMove, QPointF(6 * Columns - 3, 12 * Rows + 3), modifiers);
    int n = 0;
    for (auto _ : state) {
        const double wobble = (n++ % 2) ? 1.0 : 0.0;
        f.mouse(QEvent::MouseMove, QPointF(6 * Columns - 3 + wobble, 12 * Rows + 3), modifiers);
    }
    f.mouse(QEvent::MouseButtonRelease, QPointF(6 * Columns - 3, 12 * Rows + 3), modifiers);
    state.counters["selected"] = f.view->selectedLights().size();
}

void selectAll(benchmark::State& state)
{
    LayoutFixture f;
    LayoutFixture::paint();
    for (auto _ : state) {
        f.effect->selectAll();
        LayoutFixture::paint();
        f.effect->clearSelection();
        LayoutFixture::paint();
    }
}

void highlightFrame(benchmark::State& state)
{
    LayoutFixture f;
    auto* group = BenchSupport::addGroup(*f.model, SynchronizedGroup, f.uids.mid(0, 20),
                                        QStringLiteral("Node"));
    f.effect->highlightGroup(group->uid());
    LayoutFixture::paint();
    for (auto _ : state) {
        f.effect->internalUpdateLights();
        LayoutFixture::paint();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        const auto ms = benchmark::kMillisecond;
        const std::pair<const char*, Qt::KeyboardModifiers> drags[] = {
            {"bench_layout_rect_drag/plain", Qt::NoModifier},
            {"bench_layout_rect_drag/control", Qt::ControlModifier},
            {"bench_layout_rect_drag/shift", Qt::ShiftModifier}};
        for (const auto& drag : drags) {
            const Qt::KeyboardModifiers modifiers = drag.second;
            benchmark::RegisterBenchmark(drag.first, [modifiers](benchmark::State& state) {
                rectDrag(state, modifiers);
            })->Unit(ms)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
        }
        benchmark::RegisterBenchmark("bench_layout_select_all", selectAll)->Unit(ms)->Iterations(10);
        benchmark::RegisterBenchmark("bench_layout_highlight_frame", highlightFrame)->Unit(ms)->Iterations(20);
    });
}
