// The animation form preloading a folder of 200 frames of 64 x 48 over 1000
// lights: Load pressed with preload on, the effect decoding every frame and
// the form's modal progress dialog stepping through them, processing events
// at each step, until it closes. Target: under 1 s a load.
#include "benchsupport.h"
#include "flasheffect.h"
#include "flasheffectwidget.h"
#include "scenewrightbench.h"

#include <QImage>
#include <QProgressDialog>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* s_files = nullptr;

constexpr int FrameCount = 200;

void writeFrames(const QString& folder)
{
    for (int f = 0; f < FrameCount; ++f) {
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 4 + f) & 0xFF, (y * 5 + 2 * f) & 0xFF, ((x ^ y) * 7 + f) & 0xFF);
        }
        image.save(QStringLiteral("%1/frame%2.png").arg(folder).arg(f), "PNG");
    }
}

void BM_AnimationFormPreload(benchmark::State& state)
{
    const QString folder = s_files->filePath(QStringLiteral("frames"));
    QDir().mkpath(folder);
    writeFrames(folder);

    MapModel model;
    Group* set = BenchSupport::addGroup(model, SynchronizedGroup, BenchSupport::addGridLights(model, 40, 25),
                                        QStringLiteral("Set"));
    FlashEffect animation(&model, set->uid(), nullptr);
    animation.setPreload(true);
    animation.setAnimationDir(folder);
    FlashEffectWidget form(&animation, &model);
    form.show();
    QCoreApplication::processEvents();

    int steps = 0;
    QObject::connect(&animation, &FlashEffect::updateProgressDialog, [&steps] { ++steps; });
    for (auto _ : state)
        form.loadButtonClicked();
    state.counters["progress_steps_per_load"] = double(steps) / double(state.iterations());
    state.counters["frames"] = animation.getFrameCount().toDouble();
    state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_AnimationFormPreload)->Name("bench_animation_form_preload")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return ScenewrightBench::runWithFiles(argc, argv, s_files);
}
