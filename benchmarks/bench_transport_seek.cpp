// Seeking with the transport slider: one sliderChanged step drives a whole
// frame of a 200-effect show on 2,000 lights at the slider's place.
// transport_seek/0: live play off, simulation window at refresh count 1
// (target under 25 ms per step, one frame at 40 fps); transport_seek/1: the
// same with live play on, the frames sent to controllers on loopback.
#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "metaeffect.h"
#include "scenewrightbench.h"
#include "simlight.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 2000;
constexpr int Controllers = 4;
constexpr int LightsPerController = LightCount / Controllers;
constexpr int LightsPerPort = 160;  // channels + the 16-byte tail stay within 512
constexpr int ChaseSize = 100;
constexpr int EffectCount = 200;
constexpr int ShowLengthMs = 60000;
constexpr quint64 ChaseBase = 0x100000;
constexpr quint64 AllLights = 0x200000;

QTemporaryDir* s_files = nullptr;

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Four controllers at 127.0.0.1 to .4, four ports each, 500 RGB lights
// each on a 60-wide grid; a single-light group per light, chases of 100
// and one synchronized group of all.
QString mapFile()
{
    const QString path = s_files->filePath(QStringLiteral("seek.map"));
    QByteArray text = "<map>\n <imagefile></imagefile>\n <postsync>0</postsync>\n"
                      " <version>2.3.1</version>\n";
    for (int c = 0; c < Controllers; ++c) {
        text += " <c>\n  <t>2</t>\n  <s>C" + number(c + 1) + "</s>\n  <n>Controller " + number(c + 1)
                + "</n>\n  <sn>" + number(39030001 + c) + "</sn>\n  <ip>127.0.0." + number(c + 1)
                + "</ip>\n  <mac>02:00:00:00:01:0" + number(c + 1)
                + "</mac>\n  <u>0</u>\n  <d>512</d>\n  <v>2</v>\n  <vs></vs>\n  <ids></ids>\n  <pl>\n";
        for (int p = 1; p <= 4; ++p)
            text += "   <p>\n    <pn>" + number(p) + "</pn>\n    <pt>1</pt>\n    <pf>0</pf>\n   </p>\n";
        text += "  </pl>\n";
        for (int i = 0; i < LightsPerController; ++i)
            text += "  <l>" + QByteArray::number(c * LightsPerController + i + 1, 16) + "</l>\n";
        text += "  <properties></properties>\n </c>\n";
    }
    for (int i = 0; i < LightCount; ++i) {
        const int c = i / LightsPerController;
        const int onController = i % LightsPerController;
        const QByteArray uid = QByteArray::number(i + 1, 16);
        text += " <l>\n  <s>" + uid + "</s>\n  <n>Light " + number(i + 1) + "</n>\n  <pn>"
                + number(onController / LightsPerPort) + "</pn>\n  <ln>"
                + number(onController % LightsPerPort) + "</ln>\n  <f>" + number(i + 1)
                + "</f>\n  <c>C" + number(c + 1) + "</c>\n  <fc>0</fc>\n  <x>" + number((i % 60) * 24)
                + "</x>\n  <y>" + number((i / 60) * 24)
                + "</y>\n  <z>0</z>\n  <q0>0</q0>\n  <q1>0</q1>\n  <q2>0</q2>\n  <q3>1</q3>\n  <ch>"
                + number(3 * (onController % LightsPerPort)) + "</ch>\n  <sn>" + number(268500000 + i)
                + "</sn>\n  <tintlockprofileid>0</tintlockprofileid>\n"
                  "  <tintlockiomode>0</tintlockiomode>\n  <properties></properties>\n </l>\n";
        text += " <g>\n  <t>3</t>\n  <s>" + uid + "</s>\n  <n>Light " + number(i + 1) + "</n>\n  <c>"
                + uid + "</c>\n </g>\n";
    }
    for (int g = 0; g < LightCount / ChaseSize; ++g) {
        text += " <g>\n  <t>1</t>\n  <s>" + QByteArray::number(ChaseBase + g, 16) + "</s>\n  <n>Chase "
                + number(g + 1) + "</n>\n";
        for (int i = 0; i < ChaseSize; ++i)
            text += "  <c>" + QByteArray::number(g * ChaseSize + i + 1, 16) + "</c>\n";
        text += " </g>\n";
    }
    text += " <g>\n  <t>2</t>\n  <s>" + QByteArray::number(AllLights, 16) + "</s>\n  <n>All</n>\n";
    for (int i = 0; i < LightCount; ++i)
        text += "  <c>" + QByteArray::number(i + 1, 16) + "</c>\n";
    text += " </g>\n</map>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// 200 effects of eight kinds spread over the chases (every tenth on all
// lights), each playing the whole minute.
QString showFile(MapModel* model)
{
    static const char* const kinds[] = {"Fixed Color", "Sweep", "Chasing Rainbow", "Cross Fade",
                                        "Sparkle", "Streak", "Random Color", "Custom Rainbow"};
    MetaEffect root(model, 0, nullptr);
    for (int e = 0; e < EffectCount; ++e) {
        Effect* effect = EffectFactory::effectMaker(QLatin1String(kinds[e % 8]), model, nullptr);
        if (!effect)
            continue;
        effect->setName(QStringLiteral("Effect %1").arg(e + 1));
        effect->setGid(e % 10 == 9 ? AllLights : ChaseBase + quint64(e % (LightCount / ChaseSize)));
        effect->setPriority(quint32(e + 1));
        effect->setTransparency(0.5);
        effect->setBegin(0);
        effect->setStartType(Effect::StartFixed);
        effect->setStartFixedTime(0);
        effect->setEndType(Effect::EndFixed);
        effect->setEndFixedTime(ShowLengthMs);
        effect->setEnd(ShowLengthMs);
        root.addChild(effect);
    }
    root.init();
    const QString path = s_files->filePath(QStringLiteral("seek.sho"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        root.save(stream);
    }
    return path;
}

void transport_seek(benchmark::State& state)
{
    const bool livePlay = state.range(0) != 0;
    DaroRaredodu window(QString(), QString(), false);
    window.loadMap(mapFile());
    window.loadShow(showFile(window.mapModel()));
    window.findChild<QAction*>(QStringLiteral("livePlayAction"))->setChecked(livePlay);
    window.lightSim()->setRefreshCount(1);
    window.engine()->setPaused(true);
    QCoreApplication::processEvents();

    int step = 0;
    for (auto _ : state) {
        // Spread over the slider, so every step renders a different place.
        window.sliderChanged((step * 37) % 500);
        window.engine()->setPaused(true);
        ++step;
    }
    state.counters["effects"] = double(window.rootEffect()->getEffects().size());
    state.counters["lights"] = double(window.mapModel()->getLights().size());
    state.counters["length_ms"] = double(window.rootEffect()->getEnd());
    // Discs the simulation drew in a colour: the show reached the lights.
    int lit = 0;
    for (SimLight* light : window.lightSim()->lights())
        lit += light->shape()->brush().color() != QColor(Qt::black) ? 1 : 0;
    state.counters["lit_discs"] = double(lit);
    QCoreApplication::processEvents();
}
BENCHMARK(transport_seek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return ScenewrightBench::runWithFiles(argc, argv, s_files);
}
