// Animation over 15000 lights: 640 x 480 PNG frames at 40 frames per second
// with smoothing. Arg 1: frames preloaded (target: under 3 ms a frame).
// Arg 0: three files decoded per frame (measured, no target).
#include "benchsupport.h"
#include "flasheffect.h"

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
    Group* set = BenchSupport::addGroup(model, SynchronizedGroup, BenchSupport::addGridLights(model, Columns, Rows),
                                        QStringLiteral("Set"));

    FlashEffect animation(&model, set->uid(), nullptr);
    animation.setAnimationDir(dir.path());
    animation.setSmooth(true);
    animation.setPreload(preload);
    animation.init();
    animation.setActive(true);

    QDateTime frameTime = QDateTime::currentDateTime();
    animation.setStartDateTime(frameTime);
    BenchSupport::runEffectFrames(state, model, animation, frameTime, PeriodMs);
    state.counters["lights_coloured"] = BenchSupport::colouredLights(model);
    state.SetItemsProcessed(state.iterations() * Columns * Rows);
}
BENCHMARK(BM_AnimationFrame)->ArgName("preload")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
