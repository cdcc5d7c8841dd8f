// Map file: loading and saving a generated map of 30 interfaces, 15000
// lights with their 15000 single-light groups, and 100 chases, and the
// bytes a save would write, kept in memory (the discovery wizards' change
// check). Each load and save also reports the process's peak resident
// memory during the operation (the peak is reset before it through
// /proc/self/clear_refs).
#include "benchsupport.h"
#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "propertynames.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// With 15000 lights, each controller gets 500 lights and each port 125 (500 / 4).
constexpr int ControllerCount = 30;
constexpr int PortsPerController = 4;
constexpr int LightCount = 15000;
constexpr int ChaseCount = 100;
constexpr quint64 CoveLinearRgbSerial = 0x10010000ULL;

// Writing "5" to clear_refs resets the peak resident size (VmHWM) to the current one. If the file
// cannot be opened, nothing is reset and the peak covers the whole process.
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// VmHWM or VmRSS from /proc/self/status, in MiB.
double memoryMiB(const char* field)
{
    // A status line such as "VmHWM:   123456 kB" is cut after the field name and trimmed. Its
    // first token, 123456, is divided by 1024, giving about 120.6 MiB. Returns 0 when the file or
    // the field is absent.
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void buildMap(MapModel& model)
{
    QList<Controller*> controllers;
    for (int c = 0; c < ControllerCount; ++c) {
        Controller* controller = model.createController(PulsorController);
        controller->setUID(model.getUniqueID());
        controller->setName(QStringLiteral("Interface %1").arg(c + 1));
        controller->setIPAddress(QHostAddress(QStringLiteral("127.0.1.%1").arg(c + 1)));
        controller->setVersion(2);
        controller->setPortCount(PortsPerController);
        model.addController(controller);
        controllers << controller;
    }
    QList<quint64> uids;
    const int perController = LightCount / ControllerCount;
    const int perPort = perController / PortsPerController;
    for (int i = 0; i < LightCount; ++i) {
        // For i = 1234: controller 2 (1234 / 500), onController 234, port 1 (234 / 125), light
        // number 109, DMX address 1 + 3 × 109 = 328.
        Controller* controller = controllers.at(i / perController);
        const int onController = i % perController;
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        light->setName(QStringLiteral("Light %1").arg(i + 1));
        light->setSerialNumber(CoveLinearRgbSerial + quint64(i));
        light->setControllerUID(controller->uid());
        light->setPortNumber(uchar(onController / perPort));
        light->setLightNumber(uint(onController % perPort));
        Geometry g;
        g.x = 12.0 * (i % 150);
        g.y = 12.0 * (i / 150);
        light->setGeometry(g);
        light->setProperty(PropertyNames::DmxAddress, QString::number(1 + 3 * (onController % perPort)));
        light->setProperty(PropertyNames::DimmingCurve, QStringLiteral("Normal"));
        light->setProperty(PropertyNames::Resolution, QStringLiteral("8 bit"));
        light->setProperty(PropertyNames::LedChemistry, QStringLiteral("RGB"));
        model.addLight(light);
        controller->addLight(light->uid());
        uids << light->uid();
    }
    // Chase k holds the 150 consecutive lights from index 150k to 150k + 149, so the chases cover
    // every light exactly once.
    for (int k = 0; k < ChaseCount; ++k) {
        auto* chase = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase %1").arg(k + 1));
        for (int j = 0; j < LightCount / ChaseCount; ++j)
            chase->appendChild(uids.at(k * (LightCount / ChaseCount) + j));
        model.addGroup(chase);
    }
}

// The map is built, saved to the temporary folder and cleared. Each benchmark therefore starts
// from an empty model and a ready file.
struct Fixture
{
    Fixture()
    {
        buildMap(model);
        path = dir.filePath(QStringLiteral("generated.map"));
        model.saveToFile(path);
        model.clear();
    }
    QTemporaryDir dir;
    MapModel model;
    QString path;
};

Fixture& fixture()
{
    // Built on first use and shared by all three benchmarks, so generating and saving the map is
    // never timed.
    static Fixture f;
    return f;
}

void BM_LoadMap(benchmark::State& state)
{
    Fixture& f = fixture();
    // Read before the reset, so the counter shows resident memory before any load.
    const double before = memoryMiB("VmRSS:");
    resetPeakMemory();
    for (auto _ : state) {
        // On a failed load the iteration is marked as errored. The clear still runs, paused, so
        // every load starts from an empty model.
        if (!f.model.loadFromFile(f.path))
            state.SkipWithError("load failed");
        state.PauseTiming();
        f.model.clear();
        state.ResumeTiming();
    }
    state.counters["rss_before_MiB"] = before;
    // Read after the loop, so this is the highest resident size across all iterations since the
    // reset.
    state.counters["peak_rss_MiB"] = memoryMiB("VmHWM:");
    state.counters["file_MiB"] = double(QFile(f.path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveMap(benchmark::State& state)
{
    Fixture& f = fixture();
    // Loaded once, outside timing. Saves go to a separate file so the fixture's source map stays
    // unchanged.
    f.model.loadFromFile(f.path);
    const QString out = f.dir.filePath(QStringLiteral("saved.map"));
    const double before = memoryMiB("VmRSS:");
    resetPeakMemory();
    for (auto _ : state) {
        if (!f.model.saveToFile(out))
            state.SkipWithError("save failed");
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_rss_MiB"] = memoryMiB("VmHWM:");
    f.model.clear();
}
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a save would write, kept in memory: a discovery wizard takes it when
// it opens and again when it closes, to tell whether the map changed.
void BM_MapFileBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    // Loaded once. DoNotOptimize keeps each in-memory result observably used, and the model is
    // cleared afterwards for any later benchmark.
    f.model.loadFromFile(f.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model.mapFileBytes());
    f.model.clear();
}
BENCHMARK(BM_MapFileBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Runs every registered benchmark with the colour, device and light-map resources.
int main(int argc, char** argv)
{
    return BenchSupport::runOnLoopback(argc, argv, BenchSupport::Resources::ColourDevicesAndLightMap);
}
