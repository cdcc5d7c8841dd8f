// 500 discovery replies with distinct packet addresses, sent from one
// loopback socket to a discovery engine's client: the time from the first
// send until all 500 controllers are announced.
#include "benchsupport.h"
#include "controller.h"
#include "discoverybench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Replies = 500;

QByteArray discoverReply(quint32 ip, quint32 serial)
{
    QByteArray a = DiscoveryBench::header(0x0002);
    a.chop(4);
    a.append(QByteArray(4, '\0'));
    DiscoveryBench::appendU32BE(a, ip);
    a.append(QByteArray::fromHex("0A1B2C3D4E5F"));
    DiscoveryBench::appendU16(a, 2);
    DiscoveryBench::appendU32(a, serial);
    DiscoveryBench::appendU32(a, 1);
    a.append("1.2", 4).append("Bench", 6);
    return a;
}

void BM_DiscoveryBurst(benchmark::State& state)
{
    DiscoveryBench::EngineOnLoopback e;
    QUdpSocket sender;
    sender.bind(QHostAddress(QHostAddress::LocalHost), 0);
    QVector<QByteArray> replies;
    for (int i = 0; i < Replies; ++i)  // packet addresses only: nothing is sent to them
        replies.append(discoverReply(0x7F010000u + quint32(i), 0x00200000u + quint32(i)));
    QList<Controller*> found;
    QObject::connect(e.engine.get(), &DiscoveryEngine::discoveredController,
                     [&found](Controller* c) { found.append(c); });
    const QHostAddress client(QHostAddress::LocalHost);
    for (auto _ : state) {
        state.PauseTiming();
        qDeleteAll(found);
        found.clear();
        e.engine->discoverControllers();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < Replies; ++i) {
            sender.writeDatagram(replies.at(i), client, e.clientPort);
            if (i % 50 == 49)  // keep the client's receive buffer from overflowing
                QCoreApplication::processEvents();
        }
        if (!DiscoveryBench::spinUntil([&] { return found.size() >= Replies; }))
            state.SkipWithError("not every reply was announced");
    }
    state.counters["announced"] = double(found.size());
    qDeleteAll(found);
}
BENCHMARK(BM_DiscoveryBurst)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
