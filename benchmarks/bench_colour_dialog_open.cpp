#include <benchmark/benchmark.h>

#include "colorpickerwidget.h"
#include "colourpickerresources.h"
#include "vtcolorlibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The profiles a large mixed group reports: a few ids, some with Tintlock
// both on and off.
QList<FixtureProfile> groupProfiles()
{
    QList<FixtureProfile> profiles;
    for (int id = 1; id <= 6; ++id) {
        profiles << FixtureProfile(ColorUtils::TintlockProfileID(id), false);
        if (id % 2 == 0)
            profiles << FixtureProfile(ColorUtils::TintlockProfileID(id), true);
    }
    return profiles;
}

// One opening of the colour dialog's body: built, given the profiles and
// the colour, shown, then hidden (which saves the picker's settings) and
// destroyed, as Cancel does. The first round is the first picker of the
// run, which loads the presets; target for later ones: under 500 ms.
void BM_ColourDialogOpen(benchmark::State& state)
{
    const QList<FixtureProfile> profiles = groupProfiles();
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            ColorPickerWidget body;
            body.setMinimumSize(800, 600);
            body.setFixtureProfiles(profiles);
            body.setSelectedProfile(profiles.first().profileId, profiles.first().tintlockEnabled);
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
    QApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
