// One change announced by each of 15000 lights (a rename), in a map that
// holds their single-light groups and 100 chases over them: every change
// must reach the light's own group, and only it.
#include "benchsupport.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int LightCount = 15000;
constexpr int ChaseCount = 100;

void BM_RenameEveryLight(benchmark::State& state)
{
    MapModel model;
    std::vector<Light*> lights;
    lights.reserve(LightCount);
    for (int i = 0; i < LightCount; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        model.addLight(light);
        lights.push_back(light);
    }
    for (int c = 0; c < ChaseCount; ++c) {
        auto* chase = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase"));
        QList<quint64> children;
        for (int i = c; i < LightCount; i += ChaseCount)
            children << lights[size_t(i)]->uid();
        chase->appendChildren(children);
        model.addGroup(chase);
    }
    long long groupUpdates = 0;
    QObject::connect(&model, &MapModel::updatedGroup, [&groupUpdates](quint64) { ++groupUpdates; });

    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Light %1").arg(++round);
        for (Light* light : lights)
            light->setName(name);
    }
    state.counters["group_updates_per_round"] =
        benchmark::Counter(double(groupUpdates) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_RenameEveryLight)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
