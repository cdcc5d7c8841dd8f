// 500 memory-read lights of a model with eight single-address setting tokens
// each, read one after the other (the next started from the event loop after
// each completion) from a simulated interface on 127.0.0.2 that answers at
// once. Reports requests per second.
#include "benchsupport.h"
#include "controller.h"
#include "discoverybench.h"
#include "devicedictionary.h"
#include "light.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Lights = 500;
constexpr quint32 FirstSerial = 0x0FF00000;  // the bench-only model
constexpr int RequestsPerLight = 10;          // bytes 0x40 and 0x41, eight tokens

// Answers every memory read (0x0203) with a byte: 5 at 0x41, 0 elsewhere.
class MemoryResponder : public QObject
{
public:
    MemoryResponder()
    {
        // ShareAddress and ReuseAddressHint let other sockets on the host bind port 6038 as well.
        m_socket.bind(QHostAddress(QStringLiteral("127.0.0.2")), 6038,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { answer(); });
    }

private:
    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram();
            const QByteArray in = d.data();
            // Skips datagrams shorter than 20 bytes and any whose bytes 6 and 7 are not 0x03,
            // 0x02, the memory-read opcode stored low byte first.
            if (in.size() < 20 || in.at(6) != 0x03 || in.at(7) != 0x02)
                continue;
            const auto* p = reinterpret_cast<const uchar*>(in.constData());
            // The serial at byte 12 and the address at byte 16, both little-endian, are echoed
            // into the 0x0204 reply after its header.
            const quint32 serial = qFromLittleEndian<quint32>(p + 12);
            const quint16 address = qFromLittleEndian<quint16>(p + 16);
            QByteArray reply = DiscoveryBench::header(0x0204);
            DiscoveryBench::appendU32(reply, serial);
            DiscoveryBench::appendU16(reply, address);
            reply.append(char(address == 0x41 ? 5 : 0));
            // Replies go back to whichever address and port sent the request.
            m_socket.writeDatagram(reply, d.senderAddress(), quint16(d.senderPort()));
        }
    }

    QUdpSocket m_socket;
};

void BM_DiscoveryRead(benchmark::State& state)
{
    DiscoveryBench::EngineOnLoopback e;
    MemoryResponder responder;
    Controller controller(PulsorController, nullptr, nullptr);
    controller.setUID(1);
    controller.setVersion(4);  // registers the address; no scan goes out
    controller.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    // Light discovery is started on the controller before the serials are fed in below.
    e.engine->discoverLights(&controller);
    QList<Light*> lights;
    QObject::connect(e.engine.get(), &DiscoveryEngine::discoveredLight, [&lights](Light* l) { lights.append(l); });
    QVector<quint64> serials;
    for (int i = 0; i < Lights; ++i)
        serials.append(FirstSerial + quint32(i));
    // Feeds the engine the 500 serials as a scan answer from the interface; discoveredLight
    // collects the lights it announces.
    e.engine->handleBlinkScan2SNResponse(0x7F000002, 1, 0, serials);

    int next = 0;
    int completed = 0;
    const QString ip = QStringLiteral("127.0.0.2");
    // The zero-delay timer keeps each next getLightData call out of the call stack that emitted
    // the completion.
    QObject::connect(e.engine.get(), &DiscoveryEngine::lightDataReadComplete, [&](qulonglong) {
        ++completed;
        if (next < lights.size())
            QTimer::singleShot(0, [&] { e.engine->getLightData(lights.at(next++), ip); });
    });
    qint64 requests = 0;
    for (auto _ : state) {
        // next starts at 1 because the first light is requested directly below.
        next = 1;
        completed = 0;
        e.engine->getLightData(lights.first(), ip);
        // The round fails if spinUntil gives up before every read has completed.
        if (!DiscoveryBench::spinUntil([&] { return completed >= lights.size(); }, 20000))
            state.SkipWithError("the reads did not complete");
        // Ten requests per light, e.g. 500 lights give 5000 per round; kIsRate divides the total
        // by the elapsed time to give requests per second.
        requests += qint64(lights.size()) * RequestsPerLight;
    }
    state.counters["requests_per_s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
    // Reports how many setting tokens the dictionary holds for the bench model.
    state.counters["model_tokens"] = double(DeviceDictionary::getInstance()->getTokenList(FirstSerial).size());
    // The controller is forgotten before the stack objects go away; the collected lights are
    // deleted here.
    e.engine->forgetController(&controller);
    qDeleteAll(lights);
}
BENCHMARK(BM_DiscoveryRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
