#include <benchmark/benchmark.h>

#include "colorpickerwidget.h"
#include "colourpickerresources.h"
#include "group.h"
#include "light.h"
#include "loopbacknetwork.h"
#include "mapmodel.h"
#include "vtcolorlibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int LightCount = 15000;

// A group of 15000 lights of six profile ids, the even ones with Tintlock
// both on and off, as a large mixed installation has.
Group* addMixedGroup(MapModel& model)
{
    QList<quint64> uids;
    for (int i = 0; i < LightCount; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        const int id = 1 + i % 6;
        light->setTintlockProfileId(id);
        light->setTintlockEnabled(id % 2 == 0 && (i / 6) % 2 == 0 ? 4u : 0u);
        model.addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("Mixed"));
    group->appendChildren(uids);
    model.addGroup(group);
    return group;
}

// One opening of the colour dialog's body: built, given the profiles of a
// 15000-light group (computed by the group on the first opening, kept by it
// afterwards) and the colour, shown, then hidden (which saves the picker's
// settings) and destroyed, as Cancel does. The first round is the first
// picker of the run, which loads the presets; target for later ones: under
// 500 ms.
void BM_ColourDialogOpen(benchmark::State& state)
{
    MapModel model;
    Group* group = addMixedGroup(model);
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            ColorPickerWidget body;
            body.setMinimumSize(800, 600);
            const QList<FixtureProfile> profiles = group->getLightProfiles();
            const FixtureProfile common = group->getMostCommonLightProfile();
            body.setFixtureProfiles(profiles);
            body.setSelectedProfile(common.profileId, common.tintlockEnabled);
            body.setColor(VtColor::fromRgb8(200, 120, 40));
            body.show();
            QCoreApplication::processEvents();
            body.hide();
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (round++ == 0)
            state.counters["first_ms"] = seconds * 1000.0;
    }
}
BENCHMARK(BM_ColourDialogOpen)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // The map model's protocol client announces itself: on loopback only.
    LoopbackNetwork::confine();
    QApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
