// The real frame period of the frame clock at 40 frames per second (period
// 25 ms) over 10 s with an empty show: the mean period and the 99th
// percentile of the distance of single periods from 25 ms.
#include "benchsupport.h"
#include "effectengine.h"
#include "mapmodel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned int PeriodMs = 25;
constexpr int RunMs = 10000;

void BM_EngineClock(benchmark::State& state)
{
    MapModel model;
    std::vector<qint64> tickNs;
    tickNs.reserve(RunMs / PeriodMs * 2);
    for (auto _ : state) {
        tickNs.clear();
        EffectEngine engine(&model, nullptr, PeriodMs);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&engine, &EffectEngine::EngineTick, [&] { tickNs.push_back(clock.nsecsElapsed()); });
        QEventLoop loop;
        QTimer::singleShot(RunMs, &loop, &QEventLoop::quit);
        loop.exec();
        engine.setPaused(true);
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
    const size_t p99 = std::min(deviation.size() - 1, size_t(std::ceil(0.99 * double(deviation.size()))) - 1);
    state.counters["frames"] = double(tickNs.size());
    state.counters["mean_period_ms"] = sum / double(periods.size());
    state.counters["p99_abs_dev_ms"] = deviation[p99];
    state.counters["max_abs_dev_ms"] = deviation.back();
}
BENCHMARK(BM_EngineClock)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourAndDevices);
}
