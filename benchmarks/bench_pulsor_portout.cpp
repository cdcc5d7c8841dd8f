// One light-output frame: 30 unicast port-outs of 512 bytes to a receiver on
// 127.0.0.1 that drains its socket after every frame. Heap allocations are
// counted with a replaced global operator new (and malloc), separately for the client's
// sends and for bare QUdpSocket writes of the same datagrams.
#include "pulsor.h"
#include "pulsorsocket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

// Qt's containers and strings allocate with malloc, not operator new: count
// both (glibc's own entry points do the work).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void free(void* p)
{
    __libc_free(p);
}
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    __libc_free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}

namespace {

constexpr int PortsPerFrame = 30;
constexpr int DataLength = 512;

struct Receiver
{
    QUdpSocket socket;
    char buffer[4096];

    Receiver()
    {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 6038,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    }
    void drain()
    {
        while (socket.hasPendingDatagrams())
            socket.readDatagram(buffer, sizeof buffer);
    }
};

void BM_PortOutFrame(benchmark::State& state)
{
    Receiver receiver;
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
    Receiver receiver;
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
    // Everything stays on this machine: the client's start-up syncs go to
    // the loopback broadcast, the frames to 127.0.0.1.
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
