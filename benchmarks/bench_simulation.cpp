// The simulation window at 10,000 lights: recolouring every disc
// (simulation_redraw, target under 5 ms per recolour), and loading a map of
// that size into the main window with its progress dialog and the
// simulation's rebuild (map_load_with_progress, target under 2 s).
#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "light.h"
#include "lightsim.h"
#include "loopbacknetwork.h"
#include "mapmodel.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int LightCount = 10000;
constexpr int Columns = 100;
constexpr int Spacing = 12;

QTemporaryDir* s_files = nullptr;

QString mapFile()
{
    const QString path = s_files->filePath(QStringLiteral("large.map"));
    if (QFile::exists(path))
        return path;
    QByteArray text = "<map>\n <version>2.3.1</version>\n";
    for (int i = 0; i < LightCount; ++i) {
        const QByteArray uid = QByteArray::number(0x1000 + i, 16);
        text += " <l><s>" + uid + "</s><n>Light " + QByteArray::number(i) + "</n><x>"
                + QByteArray::number((i % Columns) * Spacing) + "</x><y>"
                + QByteArray::number((i / Columns) * Spacing) + "</y><ch>" + QByteArray::number(3 * (i % 170))
                + "</ch></l>\n";
        text += " <g><t>3</t><s>" + uid + "</s><n>Light " + QByteArray::number(i) + "</n><c>" + uid
                + "</c></g>\n";
    }
    text += "</map>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// Lights on a 100-wide grid, 12 units apart; no output.
void fillModel(MapModel& model)
{
    model.setSim(true);
    for (int i = 0; i < LightCount; ++i) {
        auto* light = new Light();
        light->setUID(quint64(0x1000 + i));
        Geometry g;
        g.x = (i % Columns) * Spacing;
        g.y = (i / Columns) * Spacing;
        light->setGeometry(g);
        model.addLight(light);
    }
}

void simulation_redraw(benchmark::State& state)
{
    MapModel model;
    fillModel(model);
    const QList<Light*> lights = model.getLights().values();
    LightSim sim(&model, nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    QCoreApplication::processEvents();

    int recolours = 0;
    for (auto _ : state) {
        qint64 elapsed = 0;
        for (int call = 0; call < 100; ++call) {
            // A new colour for every light before each call, as effects give.
            const QColor colour = QColor::fromHsv((recolours * 7 + call) % 360, 255, 255);
            for (Light* light : lights) {
                light->resetProperties();
                light->setScreenColor(colour, 1);
            }
            QElapsedTimer timer;
            timer.start();
            sim.updateLights();
            elapsed += timer.nsecsElapsed();
        }
        recolours += 50;
        // Reported per recolour: 100 calls draw 50 times.
        state.SetIterationTime(double(elapsed) / 1e9 / 50.0);
    }
    QCoreApplication::processEvents();
}
BENCHMARK(simulation_redraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same recolour followed by the scene's repaint of the shown window.
void simulation_redraw_painted(benchmark::State& state)
{
    MapModel model;
    fillModel(model);
    const QList<Light*> lights = model.getLights().values();
    LightSim sim(&model, nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.resize(800, 800);
    sim.show();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QColor colour = QColor::fromHsv((round++ * 37) % 360, 255, 255);
        for (Light* light : lights) {
            light->resetProperties();
            light->setScreenColor(colour, 1);
        }
        sim.updateLights(); // counted, not drawn
        state.ResumeTiming();
        sim.updateLights();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(simulation_redraw_painted)->Unit(benchmark::kMillisecond)->Iterations(20);

void map_load_with_progress(benchmark::State& state)
{
    const QString path = mapFile();
    DaroRaredodu window(QString(), QString(), false);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.loadMap(path);
        benchmark::DoNotOptimize(window.lightSim());
    }
    state.counters["lights"] = double(window.mapModel()->getLights().size());
}
BENCHMARK(map_load_with_progress)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Settings in a folder of their own; protocol traffic on loopback.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    LoopbackNetwork::confine();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    initScenewrightResources();
    VtColorPickerLib::ColorScreenRepresentation::instance();
    QTemporaryDir files;
    s_files = &files;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
