// The real frame period of the frame clock at 40 frames per second (period
// 25 ms) over 10 s while it plays a show that does work: a Chasing Rainbow
// (1 s cycle) over 15000 lights that changes every light every frame, sent
// to 30 interfaces on 127.0.0.1. The mean period and the 99th percentile of
// the distance of single periods from 25 ms; also the process CPU per frame.
#include "benchsupport.h"
#include "chasingrainboweffect.h"
#include "effectengine.h"
#include "mapmodel.h"
#include "metaeffect.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned int PeriodMs = 25;
constexpr int RunMs = 10000;
constexpr int LightCount = 15000;
constexpr int Controllers = 30;

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0
           + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

void BM_EngineClock(benchmark::State& state)
{
    // Draining on every readyRead keeps the 8 MiB (8 << 20) socket buffer from filling while 30
    // interfaces' traffic arrives during the run.
    BenchSupport::PortReceiver receiver(8 << 20);
    QObject::connect(&receiver.socket, &QUdpSocket::readyRead, [&receiver] { receiver.drain(); });
    MapModel model;
    QList<quint64> lights;
    for (Light* light : BenchSupport::addWiredLights(model, Controllers, LightCount / Controllers, 4))
        lights.append(light->uid());
    Group* chase = BenchSupport::addGroup(model, ChasingGroup, lights, QStringLiteral("Chase"));
    MetaEffect root(&model, ~quint64(0), nullptr);
    auto* rainbow = new ChasingRainbowEffect(&model, chase->uid(), nullptr);
    rainbow->setCycleTime(1.0);
    rainbow->setGroupOffset(1.0);
    rainbow->setEndFixedTime(3600 * 1000);
    rainbow->init();
    root.addChild(rainbow);
    root.updateEffectTimes();

    std::vector<qint64> tickNs;
    // Twice the expected 400 ticks (10000 / 25), so push_back in the tick handler does not
    // reallocate mid-run.
    tickNs.reserve(RunMs / PeriodMs * 2);
    double cpuMs = 0;
    for (auto _ : state) {
        tickNs.clear();
        EffectEngine engine(&model, nullptr, PeriodMs);
        // Lights and init are refreshed per iteration because each iteration builds a new engine.
        root.updateLights(QDateTime::currentDateTime(), 0);
        root.init();
        engine.addEffect(&root);
        const double cpuBefore = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&engine, &EffectEngine::EngineTick, [&] { tickNs.push_back(clock.nsecsElapsed()); });
        QEventLoop loop;
        // The loop runs for RunMs; ticks are recorded only by the handler connected above while it
        // runs.
        QTimer::singleShot(RunMs, &loop, &QEventLoop::quit);
        loop.exec();
        engine.setPaused(true);
        // RUSAGE_SELF sums all threads of the process, including the receiver's draining.
        cpuMs = processCpuMs() - cpuBefore;
    }

    std::vector<double> periods;
    for (size_t i = 1; i < tickNs.size(); ++i)
        periods.push_back(double(tickNs[i] - tickNs[i - 1]) / 1e6);
    if (periods.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    double sum = 0;
    for (double p : periods)
        sum += p;
    std::vector<double> deviation;
    for (double p : periods)
        deviation.push_back(std::fabs(p - double(PeriodMs)));
    std::sort(deviation.begin(), deviation.end());
    // Index is ceil(0.99 n) − 1: with n = 399 periods it is ceil(395.01) − 1 = 395; for any n ≥ 1
    // this stays within the vector.
    const size_t p99 = std::min(deviation.size() - 1, size_t(std::ceil(0.99 * double(deviation.size()))) - 1);
    state.counters["frames"] = double(tickNs.size());
    // Divided by ticks, not periods, so n ticks count as n frames.
    state.counters["cpu_ms_per_frame"] = cpuMs / double(tickNs.size());
    state.counters["mean_period_ms"] = sum / double(periods.size());
    state.counters["p99_abs_dev_ms"] = deviation[p99];
    state.counters["max_abs_dev_ms"] = deviation.back();
}
BENCHMARK(BM_EngineClock)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
