// The client's reply decoder alone (no socket, no receivers) over 100000
// mixed valid replies. Heap allocations are counted with a replaced global
// operator new, per reply kind.
#include "allocationcounter.h"
#include "benchsupport.h"
#include "pulsor.h"
#include "pulsorwire.h"

#include <QByteArray>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

using namespace PulsorWire;

// Each iteration of the mixed benchmark decodes this many replies, reported as the
// replies_per_iteration counter.
constexpr int Replies = 100000;

// The spaces only group the bytes for reading and are removed before decoding.
QByteArray fromHex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// name doubles as the counter name in BM_AllocationsPerKind.
struct Sample
{
    const char* name;
    QByteArray bytes;
};

// One valid reply of each kind the client decodes.
QVector<Sample> samples()
{
    // Text tails are built with an explicit length so that their embedded zero bytes stay in the
    // reply; a plain C-string constructor would stop at the first one.
    return {
        {"discover", fromHex("0401DC4A 0100 0200 00000000 7F000002 0A0B0C0D0E0F 0200 05000000 01000000")
                         + QByteArray("1.2\0ABC\0", 8)},
        {"discoverV3", fromHex("0401DC4A 0100 0F00 00000000 7F000002 0A0B0C0D0E0F 0300 0800000007000000 00000000 "
                               "09000000")
                           + QByteArray("3.0\0X\0", 6)},
        {"ports", fromHex("0401DC4A 0100 0B00 7F000002 02000000 0101000000000000 0203000000000000")},
        {"variable", fromHex("0401DC4A 0100 0601 00000000 5100 0000 01000000")},
        {"array", fromHex("0401DC4A 0100 0B01 00000000 0500 00000000 0200 07000000 08000000")},
        {"bytearray", fromHex("0401DC4A 0100 0E01 00000000 0500 00000000 0300 010203")},
        {"blink", fromHex("0401DC4A 0100 0202 7F000009 D2040000")},
        {"ee", fromHex("0401DC4A 0100 0402 00000000 4D000000 4000 99")},
        {"pixel", fromHex("0401DC4A 0100 0402 00000000 4D000000 0501 42")},
        {"telemetry", fromHex("0401DC4A 0100 0402 00000000 4D000000 B80B 03")},
        {"be", fromHex("0401DC4A 0100 0502 7F000004 03 00 A1A2A3A4A5A6")},
        {"ca", fromHex("0401DC4A 0100 0602 7F000004 03 05")},
        {"blinkscan2", fromHex("0401DC4A 0100 0802 7F000005 02000000 01010800 0B000000 0C000000 02020400 0D000000")},
        {"prom", fromHex("0401DC4A 0100 0A02 00000000 58000000 CD0B 17")},
        {"rdm", fromHex("04 01 DC 4A 03 00 04 03 00 00 00 00 CC 01 2B 56 74 7E 21 D0 C4 4A 41 00 00 00 01 00 00 00 "
                        "00 00 21 00 60 13 01 00 00 AB 01 01 00 00 00 01 00 04 01 01 00 01 00 00 00 05 CB")},
    };
}

void BM_DecodeMixedReplies(benchmark::State& state)
{
    Pulsor client;
    const QVector<Sample> kinds = samples();
    QVector<const QByteArray*> mix;
    // mix holds pointers into kinds in round-robin order, so kinds must outlive it; with 15 kinds,
    // entry 17 points at kind 17 % 15 = 2, the ports reply.
    mix.reserve(Replies);
    for (int i = 0; i < Replies; ++i)
        mix.append(&kinds.at(i % kinds.size()).bytes);

    for (auto _ : state) {
        // qAsConst keeps the range-for from detaching the vector.
        for (const QByteArray* d : qAsConst(mix))
            client.decodeReply(d->constData(), d->size(), 0x7F000002);
    }
    state.counters["replies_per_iteration"] = Replies;
    // The client lives across all iterations, so this count totals every pass over the mix.
    state.counters["dropped"] = double(client.droppedReplyCount());
}
BENCHMARK(BM_DecodeMixedReplies)->Unit(benchmark::kMillisecond);

// Heap allocations per reply, by kind.
void BM_AllocationsPerKind(benchmark::State& state)
{
    Pulsor client;
    const QVector<Sample> kinds = samples();
    for (auto _ : state) {
        for (const Sample& s : kinds) {
            const long long before = g_allocations.load(std::memory_order_relaxed);
            for (int i = 0; i < 1000; ++i)
                client.decodeReply(s.bytes.constData(), s.bytes.size(), 0x7F000002);
            // For each kind, the counter difference over 1000 decodes divided by 1000 gives the
            // mean per reply: for example, 3000 allocations give 3.0.
            state.counters[s.name] = double(g_allocations.load(std::memory_order_relaxed) - before) / 1000.0;
        }
    }
}
// One iteration is enough, since each kind's counter is overwritten on every iteration rather than
// summed.
BENCHMARK(BM_AllocationsPerKind)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::None);
}
