// One frame of XY Burst and of XY Spiral over 15000 lights on a layout
// grid (target: under 5 ms a frame each).
#include "benchsupport.h"
#include "xybursteffect.h"
#include "xyspiraleffect.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Columns = 150;
// 150 columns by 100 rows, placed 12 layout units apart.
constexpr int Rows = 100; // 15000 lights
// Each timed frame moves the frame time on by 25 ms.
constexpr int PeriodMs = 25;

void BM_XYFrame(benchmark::State& state)
{
    const bool spiral = state.range(0) != 0;
    MapModel model;
    // All grid lights go into one synchronized group, which the effect plays on.
    Group* set = BenchSupport::addGroup(model, SynchronizedGroup, BenchSupport::addGridLights(model, Columns, Rows),
                                        QStringLiteral("Set"));

    std::unique_ptr<Effect> effect;
    if (spiral) {
        auto* s = new XYSpiralEffect(&model, set->uid(), nullptr);
        // The centre is set to half the column and row counts, 75 and 50.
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
    // The effect starts at the frame time, so the first timed frame falls 25 ms in.
    effect->setStartDateTime(frameTime);
    BenchSupport::runEffectFrames(state, model, *effect, frameTime, PeriodMs);
    state.counters["lights_coloured"] = BenchSupport::colouredLights(model);
    // Items are counted as lights, 15,000 per frame.
    state.SetItemsProcessed(state.iterations() * Columns * Rows);
}
BENCHMARK(BM_XYFrame)->ArgName("spiral")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
