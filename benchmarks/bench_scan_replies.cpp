// One blink-scan-2 reply with four serial entries of 63 lights each and one
// chain entry of 170 lights, decoded by a Pulsor client and handled by the
// discovery engine (its lights made, entered and announced). Only the chain
// list is collected, to free it.
#include "benchsupport.h"
#include "controller.h"
#include "discoverybench.h"
#include "light.h"
#include "pulsor.h"

#include <benchmark/benchmark.h>

namespace {

constexpr quint32 Interface = 0x00500001;  // no model holds it: lists go out at once

QByteArray scanReply()
{
    QByteArray a = DiscoveryBench::header(0x0208);
    a.chop(4);
    DiscoveryBench::appendU32BE(a, 0x7F000002);
    a.append(char(5)).append(QByteArray(3, '\0'));
    quint32 serial = 0x00A20000;
    for (int port = 1; port <= 4; ++port) {
        a.append(char(port)).append(char(1)).append(char(63 * 4)).append('\0');
        for (int i = 0; i < 63; ++i)
            DiscoveryBench::appendU32(a, serial++);
    }
    a.append(char(1)).append(char(2)).append(char(4)).append('\0');
    DiscoveryBench::appendU32(a, 170);
    return a;
}

void BM_ScanReplies(benchmark::State& state)
{
    DiscoveryBench::EngineOnLoopback e;
    Controller controller(PulsorController, nullptr, nullptr);
    controller.setUID(Interface);
    controller.setSerialNumber(Interface);
    controller.setVersion(4);  // registers the address; no scan goes out
    controller.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    Pulsor decoder;
    QObject::connect(&decoder, &Pulsor::signalBlinkScan2SNResponse, e.engine.get(),
                     &DiscoveryEngine::handleBlinkScan2SNResponse);
    QObject::connect(&decoder, &Pulsor::signalBlinkScan2CAResponse, e.engine.get(),
                     &DiscoveryEngine::handleBlinkScan2CAResponse);
    QList<Light*> chained;
    QObject::connect(e.engine.get(), &DiscoveryEngine::discoveredLights,
                     [&chained](QList<Light*>& list) { chained.append(list); });
    const QByteArray reply = scanReply();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (quint32 s = 0x00A20000; s < 0x00A20000 + 252; ++s)
            e.engine->deleteDiscoveredLight(s);
        qDeleteAll(chained);
        chained.clear();
        e.engine->discoverLights(&controller);  // empties the light table
        state.ResumeTiming();
        decoder.decodeReply(reply.constData(), reply.size(), 0x7F000002);
        state.PauseTiming();
        made = chained.size();
        for (quint32 s = 0x00A20000; s < 0x00A20000 + 252; ++s)
            made += e.engine->getDiscoveredLight(s) ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["lights"] = double(made);
    for (quint32 s = 0x00A20000; s < 0x00A20000 + 252; ++s)
        e.engine->deleteDiscoveredLight(s);
    qDeleteAll(chained);
    e.engine->forgetController(&controller);
}
BENCHMARK(BM_ScanReplies)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
