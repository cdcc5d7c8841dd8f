// One frame of a Custom Rainbow with 20 entries over a chase of 15000
// one-light nodes (target: under 10 ms a frame).
#include "benchsupport.h"
#include "customrainboweffect.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 15000;
constexpr int EntryCount = 20;
constexpr int PeriodMs = 25;

void BM_CustomRainbowFrame(benchmark::State& state)
{
    MapModel model;
    // A chasing group over freshly added lights gives the effect its nodes.
    Group* chase = BenchSupport::addGroup(model, ChasingGroup, BenchSupport::addLights(model, LightCount),
                                          QStringLiteral("Chase"));

    CustomRainbowEffect rainbow(&model, chase->uid(), nullptr);
    for (int i = 0; i < EntryCount; ++i) {
        auto* entry = new colorEntry;
        // Hues step by 37 modulo 360, e.g. entry 2 is hue 74; durations grow from 0.5 by 0.1 and
        // fades from 0.25 by 0.05, so entry 19 lasts 2.4 with a fade of 1.2.
        entry->color = VtColor::fromHsv8((i * 37) % 360, 255, 255);
        entry->duration = 0.5 + 0.1 * i;
        entry->fade = 0.25 + 0.05 * i;
        rainbow.addColorEntryItem(entry);
    }
    rainbow.setGroupOffset(0.013);
    rainbow.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    // The effect starts at the same instant handed over as the first frame time.
    rainbow.setStartDateTime(frameTime);
    BenchSupport::runEffectFrames(state, model, rainbow, frameTime, PeriodMs);
    state.counters["lights_coloured"] = BenchSupport::colouredLights(model);
    // Items are lights, so the reported rate is lights coloured per second.
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_CustomRainbowFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
