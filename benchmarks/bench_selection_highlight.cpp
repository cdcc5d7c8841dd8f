// One frame of the Selection effect in highlight mode over a map of 15000
// lights: a chase of 15000 single-light groups, one connected receiver of
// lightSelectionChanged (target: under 10 ms a frame).
#include "colourresources.h"
#include "devicesresources.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsorsocket.h"
#include "selectioneffect.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 15000;
constexpr int PeriodMs = 25;

void BM_SelectionHighlightFrame(benchmark::State& state)
{
    MapModel model;
    SelectionEffect selection(&model, 4294967295u, nullptr);
    QObject::connect(&model, &MapModel::newLight, &selection, &SelectionEffect::handleNewLight);
    QList<quint64> lights;
    for (int i = 0; i < LightCount; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        model.addLight(light);
        lights << light->uid();
    }
    // A chase's children are the lights' single-light groups: one node each.
    auto* chase = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase"));
    chase->appendChildren(lights);
    model.addGroup(chase);

    qint64 heard = 0;
    QObject::connect(&selection, &SelectionEffect::lightSelectionChanged,
                     [&heard](qulonglong, bool) { ++heard; });
    selection.highlightGroup(chase->uid());
    selection.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(PeriodMs);
        state.PauseTiming();
        for (Light* light : model.getLights())
            light->resetProperties();
        state.ResumeTiming();
        selection.updateLights(frameTime, 0);
    }
    int selected = 0;
    for (Light* light : model.getLights())
        selected += light->getVtColor().isBlack() ? 0 : 1;
    state.counters["lights_selected"] = selected;
    state.counters["signals_per_frame"] = double(heard) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_SelectionHighlightFrame)->Unit(benchmark::kMillisecond);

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
