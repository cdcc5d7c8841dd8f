// One light-output frame: 30 unicast port-outs of 512 bytes to a receiver on
// 127.0.0.1 that drains its socket after every frame. Heap allocations are
// counted with a replaced global operator new (and malloc), separately for the client's
// sends and for bare QUdpSocket writes of the same datagrams.
#include "allocationcounter.h"
#include "benchsupport.h"
#include "pulsor.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

namespace {

constexpr int PortsPerFrame = 30;
constexpr int DataLength = 512;

void BM_PortOutFrame(benchmark::State& state)
{
    BenchSupport::PortReceiver receiver(4 << 20);
    Pulsor client;
    unsigned char data[DataLength];
    for (int i = 0; i < DataLength; ++i)
        data[i] = uchar(i);
    // The first send fills the address cache.
    client.sendPortOut("127.0.0.1", 0, 1, 0, DataLength, 0, data);
    receiver.drain();

    long long allocations = 0;
    long long packets = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (int port = 1; port <= PortsPerFrame; ++port)
            benchmark::DoNotOptimize(client.sendPortOut("127.0.0.1", 0, uchar(port), 0, DataLength, 0, data));
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        packets += PortsPerFrame;
        receiver.drain();
    }
    state.counters["allocs_per_packet"] = packets ? double(allocations) / double(packets) : 0.0;
    state.counters["packets"] = double(packets);
}
BENCHMARK(BM_PortOutFrame)->Unit(benchmark::kMicrosecond)->MinTime(10.0);

// The same datagrams written straight through QUdpSocket: what Qt adds.
void BM_QtWriteDatagramFrame(benchmark::State& state)
{
    BenchSupport::PortReceiver receiver(4 << 20);
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    const QHostAddress destination(QHostAddress::LocalHost);
    char datagram[24 + DataLength] = {};

    long long allocations = 0;
    long long packets = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (int port = 1; port <= PortsPerFrame; ++port)
            benchmark::DoNotOptimize(socket.writeDatagram(datagram, sizeof datagram, destination, 6038));
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        packets += PortsPerFrame;
        receiver.drain();
    }
    state.counters["allocs_per_packet"] = packets ? double(allocations) / double(packets) : 0.0;
}
BENCHMARK(BM_QtWriteDatagramFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::None);
}
