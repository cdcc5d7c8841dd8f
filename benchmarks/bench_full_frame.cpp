// One whole engine frame of a show: a root holding 10 Fixed Color and White
// Fixed Color effects over groups that cover 15000 lights, then the map's
// light output: conversion and sending to 30 interfaces on 127.0.0.1 (a
// receiver there drains untimed). Target: under 25 ms a frame. Painting is
// not part of it (bench_simulation, bench_show_live).
// Arg 0: ten groups of 1500 lights, sets and chases alternating.
// Arg 1: every effect over all 15000 lights (each light gets ten colours).
#include "benchsupport.h"
#include "effectengine.h"
#include "fixedcoloreffect.h"
#include "fixedwhiteeffect.h"
#include "light.h"
#include "metaeffect.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 15000;
constexpr int Controllers = 30;
constexpr int PortsPerController = 4;
constexpr int EffectCount = 10;
constexpr int PeriodMs = 25;

void BM_FullFrame(benchmark::State& state)
{
    const bool overlapping = state.range(0) != 0;
    BenchSupport::PortReceiver receiver(8 << 20);
    MapModel model;
    QList<quint64> lights;
    for (Light* light : BenchSupport::addWiredLights(model, Controllers, LightCount / Controllers,
                                                     PortsPerController))
        lights.append(light->uid());

    MetaEffect root(&model, ~quint64(0), nullptr);
    const int share = LightCount / EffectCount;
    for (int e = 0; e < EffectCount; ++e) {
        // A chase's children are the lights' single-light groups.
        const GroupTypeEnum kind = e % 2 ? ChasingGroup : SynchronizedGroup;
        Group* group = BenchSupport::addGroup(model, kind, overlapping ? lights : lights.mid(e * share, share),
                                              QStringLiteral("Group"));

        Effect* effect = nullptr;
        if (e % 2) {
            auto* white = new FixedWhiteEffect(&model, group->uid(), nullptr);
            white->setTemperature(100 + 30 * e);
            effect = white;
        } else {
            auto* fixed = new FixedColorEffect(&model, group->uid(), nullptr);
            fixed->setColor(VtColor::fromRgb8(25 * e, 255 - 25 * e, 40));
            effect = fixed;
        }
        effect->setPriority(quint32(e % 3));
        effect->setEndFixedTime(3600 * 1000);
        effect->init();
        root.addChild(effect);
    }
    root.updateEffectTimes();

    EffectEngine engine(&model, nullptr, PeriodMs);
    QDateTime frameTime = QDateTime::currentDateTime();
    root.updateLights(frameTime, 0);
    root.init();
    engine.addEffect(&root);

    // One untimed frame to see that the show reaches every light.
    int coloured = 0;
    const auto check = QObject::connect(&engine, &EffectEngine::propertiesCompiled, [&] {
        for (Light* light : model.getLights())
            coloured += light->getVtColor().isBlack() ? 0 : 1;
    });
    frameTime = frameTime.addMSecs(PeriodMs);
    engine.handleTimer(frameTime);
    QObject::disconnect(check);
    state.counters["lights_coloured"] = coloured;

    receiver.drain();

    long long received = 0;
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(PeriodMs);
        engine.handleTimer(frameTime);
        state.PauseTiming();
        received += receiver.drain();
        state.ResumeTiming();
    }
    engine.setPaused(true);
    state.counters["datagrams_per_frame"] = state.iterations() ? double(received) / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
