// One frame of a node-walking effect over 15000 one-light nodes (a chase of
// 15000 single-light groups), the lights reset between frames as the engine
// does (target: under 5 ms a frame each).
// Sparkle: density 1000, timed after a second of 25 ms frames, so that
// lights at many levels are lit. Streak: width 100, tails of 50 each way.
#include "benchsupport.h"
#include "light.h"
#include "sparkleeffect.h"
#include "streakeffect.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NodeCount = 15000;
constexpr int PeriodMs = 25;

struct ChaseMap {
    MapModel model;
    quint64 chase = 0;
    std::vector<Light*> lights;

    ChaseMap()
    {
        const QList<quint64> uids = BenchSupport::addLights(model, NodeCount);
        for (quint64 uid : uids)
            lights.push_back(model.getLight(uid));
        chase = BenchSupport::addGroup(model, ChasingGroup, uids, QStringLiteral("Chase"))->uid();
    }

    void resetLights()
    {
        for (Light* light : lights)
            light->resetProperties();
    }
};

void runFrames(benchmark::State& state, ChaseMap& map, Effect& effect, QDateTime& frameTime)
{
    unsigned int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map.resetLights();
        frameTime = frameTime.addMSecs(PeriodMs);
        state.ResumeTiming();
        effect.updateLights(frameTime, ++frame);
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
}

void BM_Sparkle(benchmark::State& state)
{
    ChaseMap map;
    SparkleEffect effect(&map.model, map.chase, nullptr);
    effect.init();
    effect.setDensity(1000);
    effect.setSparkleColor(VtColor::fromRgb8(255, 240, 200));
    effect.setBgColor(VtColor::fromRgb8(0, 0, 60));
    effect.setActive(true);
    QDateTime frameTime = QDateTime::currentDateTime();
    effect.setStartDateTime(frameTime);
    for (int i = 0; i < 1000 / PeriodMs; ++i) {
        frameTime = frameTime.addMSecs(PeriodMs);
        effect.updateLights(frameTime, 0);
    }
    int lit = 0;
    for (int level : effect.getLevels())
        lit += level > 0 ? 1 : 0;
    state.counters["lights_lit"] = lit;
    runFrames(state, map, effect, frameTime);
}
BENCHMARK(BM_Sparkle)->Unit(benchmark::kMillisecond);

void BM_Streak(benchmark::State& state)
{
    ChaseMap map;
    StreakEffect effect(&map.model, map.chase, nullptr);
    effect.setWidth(100);
    effect.setFwdTail(50);
    effect.setRevTail(50);
    effect.init();
    effect.setActive(true);
    QDateTime frameTime = QDateTime::currentDateTime();
    // Mid-cycle, so that both tails lie inside the group.
    effect.setStartDateTime(frameTime.addMSecs(-5000));
    effect.updateLights(frameTime, 0);
    int lit = 0;
    for (Light* light : map.lights)
        lit += light->getVtColor().isBlack() ? 0 : 1;
    state.counters["lights_lit"] = lit;
    runFrames(state, map, effect, frameTime);
}
BENCHMARK(BM_Streak)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
