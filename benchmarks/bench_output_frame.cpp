// The light output alone: MapModel::updateLights for 15000 RGB lights on 30
// unicast version-2 controllers of 500 lights each (4 ports of 125), sending
// to a receiver on 127.0.0.1 that drains after every frame. The colours are
// laid on the lights untimed, so no effect is timed here: bench_full_frame
// times an engine frame with its effects, bench_show_live the whole program.
//   a) one colour on every light (unchanged colours skip the cache),
//   b) 720 distinct colours, moving on by one light every frame (cache hits),
//   c) 15000 distinct colours, new every frame (the 10000-entry cache thrashes);
//   and, for reference, c) with Tintlock on, where every miss is a full solve.
// Heap allocations inside updateLights are counted (operator new and malloc).
#include "allocationcounter.h"
#include "benchsupport.h"
#include "controller.h"
#include "light.h"
#include "mapmodel.h"

#include <QHostAddress>
#include <QVector>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Controllers = 30;
constexpr int LightsPerController = 500;
constexpr int PortsPerController = 4;
constexpr int Lights = Controllers * LightsPerController;

struct Rig
{
    std::unique_ptr<MapModel> model = std::make_unique<MapModel>();
    QVector<Light*> lights;

    explicit Rig(bool tintlock = false)
        : lights(BenchSupport::addWiredLights(*model, Controllers, LightsPerController, PortsPerController,
                                              tintlock))
    {
    }
};

VtColor colourOf(int id)
{
    return VtColor::fromRgb8(id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF);
}

template <typename ColourFor>
void runFrames(benchmark::State& state, ColourFor colourFor, bool tintlock = false)
{
    BenchSupport::PortReceiver receiver(8 << 20);
    Rig rig(tintlock);
    Light::s_colorCache.clear();

    long long allocations = 0;
    long long frames = 0;
    long long received = 0;
    int frame = 0;
    auto give = [&] {
        for (int i = 0; i < Lights; ++i)
            rig.lights[i]->addVtColorProperty(colourFor(i, frame), 0, 0.0, 1.0);
        ++frame;
    };
    // Two frames to warm up the caches and the client's address cache.
    for (int w = 0; w < 2; ++w) {
        give();
        rig.model->updateLights();
        receiver.drain();
    }

    for (auto _ : state) {
        state.PauseTiming();
        give();
        state.ResumeTiming();
        const long long before = g_allocations.load(std::memory_order_relaxed);
        rig.model->updateLights();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
        state.PauseTiming();
        received += receiver.drain();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["datagrams_per_frame"] = frames ? double(received) / double(frames) : 0.0;
}

void BM_OutputOnly_OneColour(benchmark::State& state)
{
    const VtColor colour = VtColor::fromRgb8(255, 128, 0);
    runFrames(state, [&](int, int) { return colour; });
}
BENCHMARK(BM_OutputOnly_OneColour)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OutputOnly_720Colours(benchmark::State& state)
{
    QVector<VtColor> palette;
    for (int h = 0; h < 720; ++h)
        palette.append(VtColor::fromHsvF(h / 720.0, 1.0, 1.0));
    runFrames(state, [&](int i, int frame) { return palette.at((i + frame) % 720); });
}
BENCHMARK(BM_OutputOnly_720Colours)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OutputOnly_15000NewColours(benchmark::State& state)
{
    runFrames(state, [](int i, int frame) { return colourOf((frame % 1000) * Lights + i); });
}
BENCHMARK(BM_OutputOnly_15000NewColours)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OutputOnly_15000NewColoursTintlock(benchmark::State& state)
{
    runFrames(state, [](int i, int frame) { return colourOf((frame % 1000) * Lights + i); }, true);
}
BENCHMARK(BM_OutputOnly_15000NewColoursTintlock)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
