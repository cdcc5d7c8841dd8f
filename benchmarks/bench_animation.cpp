// Animation over 15000 lights: 640 x 480 PNG frames at 40 frames per second
// with smoothing. Arg 1: frames preloaded (target: under 3 ms a frame).
// Arg 0: three files decoded per frame (measured, no target).
#include "colourresources.h"
#include "devicesresources.h"
#include "flasheffect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsorsocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100; // 15000 lights
constexpr int FrameCount = 12;
constexpr int PeriodMs = 25;

// Frames with gradients and some texture, so the PNGs are not trivial.
void writeFrames(const QString& folder)
{
    for (int f = 0; f < FrameCount; ++f) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x + 20 * f) & 0xFF, (y * 3 + f) & 0xFF, ((x ^ y) * 7 + f) & 0xFF);
        }
        image.save(QStringLiteral("%1/frame%2.png").arg(folder).arg(f), "PNG");
    }
}

void BM_AnimationFrame(benchmark::State& state)
{
    const bool preload = state.range(0) != 0;
    QTemporaryDir dir;
    writeFrames(dir.path());

    MapModel model;
    QList<quint64> lights;
    for (int i = 0; i < Columns * Rows; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        Geometry g;
        g.x = 12.0 * (i % Columns);
        g.y = 12.0 * (i / Columns);
        light->setGeometry(g);
        model.addLight(light);
        lights << light->uid();
    }
    auto* set = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("Set"));
    set->appendChildren(lights);
    model.addGroup(set);

    FlashEffect animation(&model, set->uid(), nullptr);
    animation.setAnimationDir(dir.path());
    animation.setSmooth(true);
    animation.setPreload(preload);
    animation.init();
    animation.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    animation.setStartDateTime(frameTime);
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(PeriodMs);
        state.PauseTiming();
        for (Light* light : model.getLights())
            light->resetProperties();
        state.ResumeTiming();
        animation.updateLights(frameTime, 0);
    }
    int coloured = 0;
    for (Light* light : model.getLights())
        coloured += light->getVtColor().isBlack() ? 0 : 1;
    state.counters["lights_coloured"] = coloured;
    state.SetItemsProcessed(state.iterations() * Columns * Rows);
}
BENCHMARK(BM_AnimationFrame)->ArgName("preload")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    QCoreApplication app(argc, argv);
    initColourResources();
    initDevicesResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
