// One frame of the Selection effect in highlight mode over a map of 15000
// lights: a chase of 15000 single-light groups, one connected receiver of
// lightSelectionChanged (target: under 10 ms a frame).
#include "benchsupport.h"
#include "selectioneffect.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 15000;
constexpr int PeriodMs = 25;

void BM_SelectionHighlightFrame(benchmark::State& state)
{
    MapModel model;
    SelectionEffect selection(&model, 4294967295u, nullptr);
    QObject::connect(&model, &MapModel::newLight, &selection, &SelectionEffect::handleNewLight);
    Group* chase = BenchSupport::addGroup(model, ChasingGroup, BenchSupport::addLights(model, LightCount),
                                          QStringLiteral("Chase"));

    qint64 heard = 0;
    QObject::connect(&selection, &SelectionEffect::lightSelectionChanged,
                     [&heard](qulonglong, bool) { ++heard; });
    selection.highlightGroup(chase->uid());
    selection.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    BenchSupport::runEffectFrames(state, model, selection, frameTime, PeriodMs);
    state.counters["lights_selected"] = BenchSupport::colouredLights(model);
    state.counters["signals_per_frame"] = double(heard) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * LightCount);
}
BENCHMARK(BM_SelectionHighlightFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
