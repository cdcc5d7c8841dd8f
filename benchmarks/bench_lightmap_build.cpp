// Building a map: 15000 lights, each given eight device properties, added
// to the model (each with its single-light group).
#include "benchsupport.h"
#include "light.h"
#include "mapmodel.h"
#include "propertynames.h"

#include <benchmark/benchmark.h>

namespace {

// Lights built per timed iteration; also the unit of items-processed.
constexpr int LightCount = 15000;

// One model is reused. Each iteration creates and adds 15000 lights with eight properties each,
// then clears the model while paused, so the next iteration starts empty and clear() is never
// timed.
void BM_BuildAndAddLights(benchmark::State& state)
{
    MapModel model;
    for (auto _ : state) {
        for (int i = 0; i < LightCount; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(model.getUniqueID());
            // The address cycles every 170 lights: i = 170 gives 1 + 510 % 510 = 1 again.
            light->setProperty(PropertyNames::DmxAddress, QString::number(1 + (i * 3) % 510));
            light->setProperty(PropertyNames::Resolution, QStringLiteral("8 bit"));
            light->setProperty(PropertyNames::DimmingCurve, QStringLiteral("Normal"));
            light->setProperty(PropertyNames::ColorControlMode, QStringLiteral("N-Ch In/Out"));
            light->setProperty(PropertyNames::LedChemistry, QStringLiteral("RGBW"));
            light->setProperty(PropertyNames::HalfFullMode, QStringLiteral("Full Fixture"));
            light->setProperty(PropertyNames::TalloBrioInputMode, QStringLiteral("3-Channel Warm/Neutral/Cool"));
            light->setProperty(PropertyNames::StartupColors, QStringLiteral("0"));
            model.addLight(light);
        }
        state.PauseTiming();
        model.clear();
        state.ResumeTiming();
    }
    // Counting lights as items makes the reported rate a per-light throughput.
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_BuildAndAddLights)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
