// One frame of XY Burst and of XY Spiral over 15000 lights on a layout
// grid (target: under 5 ms a frame each).
#include "colourresources.h"
#include "devicesresources.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsorsocket.h"
#include "xybursteffect.h"
#include "xyspiraleffect.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100; // 15000 lights
constexpr int PeriodMs = 25;

void BM_XYFrame(benchmark::State& state)
{
    const bool spiral = state.range(0) != 0;
    MapModel model;
    QList<quint64> lights;
    for (int i = 0; i < Columns * Rows; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        Geometry g;
        g.x = 12.0 * (i % Columns);
        g.y = 12.0 * (i / Columns);
        light->setGeometry(g);
        model.addLight(light);
        lights << light->uid();
    }
    auto* set = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("Set"));
    set->appendChildren(lights);
    model.addGroup(set);

    std::unique_ptr<Effect> effect;
    if (spiral) {
        auto* s = new XYSpiralEffect(&model, set->uid(), nullptr);
        s->setCenterX(Columns / 2.0);
        s->setCenterY(Rows / 2.0);
        s->setNumber(3);
        effect.reset(s);
    } else {
        auto* b = new XYBurstEffect(&model, set->uid(), nullptr);
        b->setCenterX(Columns / 2.0);
        b->setCenterY(Rows / 2.0);
        effect.reset(b);
    }
    effect->init();
    effect->setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    effect->setStartDateTime(frameTime);
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(PeriodMs);
        state.PauseTiming();
        for (Light* light : model.getLights())
            light->resetProperties();
        state.ResumeTiming();
        effect->updateLights(frameTime, 0);
    }
    int coloured = 0;
    for (Light* light : model.getLights())
        coloured += light->getVtColor().isBlack() ? 0 : 1;
    state.counters["lights_coloured"] = coloured;
    state.SetItemsProcessed(state.iterations() * Columns * Rows);
}
BENCHMARK(BM_XYFrame)->ArgName("spiral")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    QCoreApplication app(argc, argv);
    initColourResources();
    initDevicesResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
