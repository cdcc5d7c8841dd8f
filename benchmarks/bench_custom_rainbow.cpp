// One frame of a Custom Rainbow with 20 entries over a chase of 15000
// one-light nodes (target: under 10 ms a frame).
#include "colourresources.h"
#include "customrainboweffect.h"
#include "devicesresources.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsorsocket.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 15000;
constexpr int EntryCount = 20;
constexpr int PeriodMs = 25;

void BM_CustomRainbowFrame(benchmark::State& state)
{
    MapModel model;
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

    CustomRainbowEffect rainbow(&model, chase->uid(), nullptr);
    for (int i = 0; i < EntryCount; ++i) {
        auto* entry = new colorEntry;
        entry->color = VtColor::fromHsv8((i * 37) % 360, 255, 255);
        entry->duration = 0.5 + 0.1 * i;
        entry->fade = 0.25 + 0.05 * i;
        rainbow.addColorEntryItem(entry);
    }
    rainbow.setGroupOffset(0.013);
    rainbow.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    rainbow.setStartDateTime(frameTime);
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(PeriodMs);
        state.PauseTiming();
        for (Light* light : model.getLights())
            light->resetProperties();
        state.ResumeTiming();
        rainbow.updateLights(frameTime, 0);
    }
    int coloured = 0;
    for (Light* light : model.getLights())
        coloured += light->getVtColor().isBlack() ? 0 : 1;
    state.counters["lights_coloured"] = coloured;
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_CustomRainbowFrame)->Unit(benchmark::kMillisecond);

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
