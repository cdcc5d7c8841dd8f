// Write DMX as a user runs it: the main window exports a show on 1,000
// lights on 4 controllers at 40 fps into one file per controller.
// dmx_export/10: the 10-minute show of 20 effects (24,000 frames; target
// under 60 s). dmx_export/1 runs first with a 1-minute show: peak_rss_mb
// after the long export should be no higher than after the short one,
// as the controllers spool frames to disk instead of holding them.
#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "mapmodel.h"
#include "metaeffect.h"
#include "scenewrightbench.h"
#include "shellhooks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// 4 × 250 gives 1000 lights, and ChaseSize is 1000 / 20 = 50, so each effect's chase covers
// exactly 50 lights.
constexpr int Controllers = 4;
constexpr int LightsPerController = 250;
constexpr int LightCount = Controllers * LightsPerController;
// Each light's port is onController / 125, so a controller's lights 0–124 land on port 0 and
// 125–249 on port 1; channels restart per port at 3 per light, so a port's last light starts at
// channel 372.
constexpr int LightsPerPort = 125;
constexpr int EffectCount = 20;
constexpr int ChaseSize = LightCount / EffectCount;
// Chase uids are ChaseBase + g, far above the light uids 1..1000, so chase and light uids never
// collide; showFile gives effect g the gid ChaseBase + g to play it on chase g.
constexpr quint64 ChaseBase = 0x100000;
// The frames counter in dmx_export divides the show length by 25 ms, which matches this rate only.
constexpr int Rate = 40;

// Every file path below is built from this directory, so runWithFiles in main must set it before
// mapFile or showFile runs.
QTemporaryDir* s_files = nullptr;

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Two ports per controller, RGB lights packed from channel 0, a
// single-light group per light and one chase of 50 lights per effect.
QString mapFile()
{
    const QString path = s_files->filePath(QStringLiteral("export.map"));
    QByteArray text = "<map>\n <version>2.3.1</version>\n";
    for (int c = 0; c < Controllers; ++c) {
        text += " <c><t>2</t><s>C" + number(c + 1) + "</s><n>Controller " + number(c + 1)
                + "</n><ip>127.0.0." + number(c + 1) + "</ip><d>512</d><v>2</v><pl>";
        for (int p = 1; p <= 2; ++p)
            text += "<p><pn>" + number(p) + "</pn><pt>1</pt><pf>0</pf></p>";
        text += "</pl>\n";
        for (int i = 0; i < LightsPerController; ++i)
            text += "  <l>" + QByteArray::number(c * LightsPerController + i + 1, 16) + "</l>\n";
        text += " </c>\n";
    }
    for (int i = 0; i < LightCount; ++i) {
        // Example: i = 260 is on controller 2 with onController 10, so port 0, channel 30, x = 10
        // × 24 = 240 and y = 5 × 24 = 120; uids are hex, so light 26 is "1a".
        const int onController = i % LightsPerController;
        const QByteArray uid = QByteArray::number(i + 1, 16);
        text += " <l><s>" + uid + "</s><n>Light " + number(i + 1) + "</n><pn>"
                + number(onController / LightsPerPort) + "</pn><ln>" + number(i + 1) + "</ln><f>1</f><c>C"
                + number(i / LightsPerController + 1) + "</c><x>" + number((i % 50) * 24) + "</x><y>"
                + number((i / 50) * 24) + "</y><ch>" + number(3 * (onController % LightsPerPort))
                + "</ch></l>\n";
        text += " <g><t>3</t><s>" + uid + "</s><n>Light " + number(i + 1) + "</n><c>" + uid
                + "</c></g>\n";
    }
    // Chase g holds lights g·50+1 to g·50+50, so the 20 chases split the 1000 lights with no
    // overlap.
    for (int g = 0; g < EffectCount; ++g) {
        text += " <g><t>1</t><s>" + QByteArray::number(ChaseBase + g, 16) + "</s><n>Chase "
                + number(g + 1) + "</n>";
        for (int i = 0; i < ChaseSize; ++i)
            text += "<c>" + QByteArray::number(g * ChaseSize + i + 1, 16) + "</c>";
        text += "</g>\n";
    }
    text += "</map>\n";
    QFile file(path);
    // A failed open is not reported; the path is returned anyway.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// One effect per chase, of eight kinds, each playing the whole show.
QString showFile(MapModel* model, int lengthMs)
{
    static const char* const kinds[] = {"Fixed Color", "Sweep", "Chasing Rainbow", "Cross Fade",
                                        "Sparkle", "Streak", "Random Color", "Custom Rainbow"};
    MetaEffect root(model, 0, nullptr);
    for (int e = 0; e < EffectCount; ++e) {
        // Kinds repeat as e % 8, so the 20 effects use each kind two or three times; an unknown
        // kind is skipped, leaving its chase without an effect.
        Effect* effect = EffectFactory::effectMaker(QLatin1String(kinds[e % 8]), model, nullptr);
        if (!effect)
            continue;
        effect->setName(QStringLiteral("Effect %1").arg(e + 1));
        effect->setGid(ChaseBase + quint64(e));
        effect->setPriority(quint32(e + 1));
        effect->setBegin(0);
        effect->setStartType(Effect::StartFixed);
        effect->setStartFixedTime(0);
        effect->setEndType(Effect::EndFixed);
        effect->setEndFixedTime(lengthMs);
        effect->setEnd(lengthMs);
        root.addChild(effect);
    }
    root.init();
    const QString path = s_files->filePath(QStringLiteral("export.sho"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        root.save(stream);
    }
    return path;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void dmx_export(benchmark::State& state)
{
    // Arg 1 gives 60000 ms and Arg 10 gives 600000 ms.
    const int lengthMs = int(state.range(0)) * 60000;
    DaroRaredodu window(QString(), QString(), false);
    window.loadMap(mapFile());
    window.loadShow(showFile(window.mapModel(), lengthMs));
    // Paused so the engine's own clock does not run frames while the export is timed.
    window.engine()->setPaused(true);
    QCoreApplication::processEvents();

    const QString out = s_files->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    int failures = 0;
    // The hooks answer dialogs without a user: the save chooser returns a fixed file under out,
    // and the captured references must outlive every call, hence the reset at the end.
    ShellHooks::setSaveFileChooser([&out](QWidget*, const QString&, const QString&, const QString&) {
        return out + QStringLiteral("/show.dmx");
    });
    ShellHooks::setIntChooser([](QWidget*, const QString&, const QString&, int, int, int, int, bool* ok,
                                 Qt::WindowFlags) {
        *ok = true;
        return Rate;
    });
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    // Any message box shown during the export counts as a failure and is dismissed with no button.
    ShellHooks::setDialogRunner([&failures](QMessageBox*) -> QAbstractButton* {
        ++failures;
        return nullptr;
    });

    qint64 bytes = 0;
    // Iterations(1) runs this once; sizes are summed and the files removed untimed, so bytes
    // reports that single export.
    for (auto _ : state) {
        window.handleWriteDMXAction();
        state.PauseTiming();
        bytes = 0;
        for (const QFileInfo& info : QDir(out).entryInfoList(QDir::Files)) {
            bytes += info.size();
            QFile::remove(info.filePath());
        }
        state.ResumeTiming();
    }
    // Rounds up: 60000 ms gives (60000 + 24) / 25 = 2400 frames, 600000 ms gives 24000.
    state.counters["frames"] = double((qint64(lengthMs) + 24) / 25);
    state.counters["lights"] = double(window.mapModel()->getLights().size());
    state.counters["file_mb"] = double(bytes) / 1e6;
    state.counters["failures"] = double(failures);
    // ru_maxrss is the peak over the whole process, so the /10 value can only equal or exceed the
    // /1 value; equal means the long run added no peak.
    state.counters["peak_rss_mb"] = peakRssMb();
    ShellHooks::reset();
}
BENCHMARK(dmx_export)->Arg(1)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return ScenewrightBench::runWithFiles(argc, argv, s_files);
}
