// Building the custom-rainbow form for an effect of 1000 colour entries:
// one table row per entry, each filled with the table's signals blocked
// (target: under 200 ms a form).
#include "customrainboweffect.h"
#include "customrainbowwidget.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "scenewrightbench.h"

#include <QElapsedTimer>
#include <QTableWidget>

namespace {

constexpr int EntryCount = 1000;

void BM_CustomRainbowForm(benchmark::State& state)
{
    MapModel model;
    QList<quint64> uids;
    // A hundred lights in one chasing group give the effect a target; only the entry count scales
    // the form.
    for (int i = 0; i < 100; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        model.addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase"));
    group->appendChildren(uids);
    model.addGroup(group);

    CustomRainbowEffect rainbow(&model, group->uid(), nullptr);
    for (int i = 0; i < EntryCount; ++i) {
        auto* entry = new colorEntry;
        entry->color = VtColor::fromHsv8((i * 37) % 360, 255, 255);
        // Durations differ by 0.001 per entry, e.g. entry 999 lasts 1.499.
        entry->duration = 0.5 + 0.001 * i;
        entry->fade = 0.25;
        rainbow.addColorEntryItem(entry);
    }

    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The form is built anew each round; the time is recorded before it leaves scope, so its
        // destruction is not counted.
        CustomRainbowWidget form(&rainbow, &model);
        rows = form.table()->rowCount();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    // Rows from the last round, reported to show one row per entry.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CustomRainbowForm)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir* files = nullptr;
    return ScenewrightBench::runWithFiles(argc, argv, files);
}
