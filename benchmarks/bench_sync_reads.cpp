// The network sync's light phase at size: 10 paired interfaces of 100 single
// lights each, simulated on 127.0.0.2 to 127.0.0.11 without delay, with the
// short discovery windows. Reports the whole sync, the reads after the
// windows (first read request to the end) and the longest stall of the event
// loop, seen by a 5 ms timer. Targets (scripts/bench.sh): longest stall
// under 50 ms; reads done within 2 s after the windows end.
#include "controller.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "pulsorkeeper.h"
#include "pulsorwire.h"
#include "rigwardenbench.h"
#include "shellhooks.h"
#include "syncinterface.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Interfaces = 10;
constexpr int LightsPerInterface = 100;

void syncReads(benchmark::State& state)
{
    // The shortened discovery windows are set once, before the loop, so every iteration's sync
    // waits through the same short windows.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    for (auto _ : state) {
        // Everything is built inside the loop, so each iteration syncs a fresh model against fresh
        // fakes; fakes is declared first, so it is destroyed last, after the dialog, view, engine
        // and model.
        std::vector<std::unique_ptr<FakePulsorInterface>> fakes;
        auto model = std::make_unique<MapModel>();
        EffectEngine effects(model.get(), nullptr, 100u);
        LightView view(model.get(), &effects, nullptr, "Light View", Qt::WindowFlags());
        for (int i = 0; i < Interfaces; ++i) {
            const QString ip = QStringLiteral("127.0.0.%1").arg(i + 2);
            FakePulsorInterface::Config config;
            config.address = QHostAddress(ip);
            config.serial = 0x00100000u + quint64(i);
            config.idText = QByteArrayLiteral("Bay ") + QByteArray::number(i);
            FakePulsorInterface::Port port;
            for (int k = 0; k < LightsPerInterface; ++k)
                port.serials.append(0xA10001u + quint32(i * 1000 + k));
            config.ports.append(port);
            auto fake = std::make_unique<FakePulsorInterface>(config);
            fake->start();

            Controller* c = model->createController(PulsorController);
            c->setUID(model->getUniqueID());
            c->setName(QStringLiteral("Old %1").arg(i));
            c->setVersion(2);
            c->setIPAddress(QHostAddress(ip));
            model->addController(c);
            for (int k = 0; k < LightsPerInterface; ++k) {
                const quint32 serial = port.serials.at(k);
                const int channel = 3 * k;
                // The fake's memory at offsets 64 and 65 holds the channel given to the model
                // light, high byte first: k = 99 gives channel 297, stored as 0x01 and 0x29.
                fake->setMemoryByte(serial, 64, quint8(channel >> 8));
                fake->setMemoryByte(serial, 65, quint8(channel & 0xFF));
                fake->setMemoryByte(serial, 68, 1);
                // No serial number is set on the model light; the paired counter later counts
                // lights whose serial number is non-zero after the sync.
                auto* light = new Light(nullptr);
                light->setUID(model->getUniqueID());
                light->setControllerUID(c->uid());
                light->setChannel(channel);
                model->addLight(light);
                c->addLight(light->uid());
            }
            fakes.push_back(std::move(fake));
        }

        QElapsedTimer clock;
        // -1 means no tick has come yet, so the first tick only records its time.
        qint64 last = -1;
        qint64 longestStall = 0;
        QTimer ticker;
        // Ticks are due every 5 ms; a longer gap between two ticks means the event loop was held
        // up, for example ticks at 10 and 70 ms record a 60 ms stall.
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (last >= 0)
                longestStall = qMax(longestStall, now - last);
            last = now;
        });

        SyncInterface dialog(model.get(), &effects, &view);
        bool finished = false;
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
        clock.start();
        ticker.start();
        dialog.findChild<QPushButton*>(QStringLiteral("m_syncButton"))->click();
        // The loop is pumped in 5 ms slices until the dialog finishes or 60 s pass; the finished
        // counter is 0 when the cap was hit.
        while (!finished && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The end is taken on the fakes' clock, the same one that stamps request arrivals.
        const qint64 endedAt = FakePulsorInterface::clockMs();
        const double total = double(clock.nsecsElapsed()) / 1e9;
        ticker.stop();

        // Starting at endedAt makes reads_ms 0 when no memory read arrived.
        qint64 firstRead = endedAt;
        for (const auto& fake : fakes)
            for (const FakePulsorInterface::Request& r : fake->requestsOfType(PulsorWire::Type::MemoryRead))
                firstRead = qMin(firstRead, r.arrivalMs);
        int paired = 0;
        int reads = 0;
        for (Light* light : model->getLights())
            paired += light->serialNumber() != 0 ? 1 : 0;
        for (const auto& fake : fakes)
            reads += fake->countOfType(PulsorWire::Type::MemoryRead);
        // With UseManualTime this total, in seconds, is the iteration's reported time.
        state.SetIterationTime(total);
        state.counters["paired"] = paired;
        state.counters["read_requests"] = reads;
        state.counters["finished"] = finished ? 1 : 0;
        state.counters["reads_ms"] = double(endedAt - firstRead);
        state.counters["longest_stall_ms"] = double(longestStall);
    }
    PulsorKeeper::releaseAll();
}

} // namespace

int main(int argc, char** argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Every dialog handed to the modal runner gets Accepted from this lambda, which never touches
    // the dialog.
    ShellHooks::setModalRunner([](QDialog*) { return int(QDialog::Accepted); });
    benchmark::RegisterBenchmark("bench_sync_reads", syncReads)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    return RigwardenBench::run(argc, argv);
}
