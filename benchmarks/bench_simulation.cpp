// The simulation window at 10,000 lights: a drawn frame, that is recolouring
// every disc and painting the scene into the view at the window's default
// size (simulation_redraw, target under 5 ms per drawn frame); the recolour
// alone, without painting (simulation_recolour_only); and loading a map of
// that size into the main window with its progress dialog and the
// simulation's rebuild (map_load_with_progress, target under 2 s).
#include "daroraredodu.h"
#include "light.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "scenewrightbench.h"
#include "vtcolor.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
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

// A new colour for every light, as effects give it before a frame.
void recolour(const QList<Light*>& lights, const QColor& colour)
{
    for (Light* light : lights) {
        light->resetProperties();
        light->setScreenColor(colour, 1);
        light->addVtColorProperty(VtColor(colour), 1, 0.0, 1.0);
    }
}

// Recolour and paint, timed per drawn frame: the simulation draws one frame
// in refresh count + 1, so it is called twice a drawn frame. The view's
// viewport is repainted at once, as the window system would ask.
void simulation_redraw(benchmark::State& state)
{
    MapModel model;
    fillModel(model);
    const QList<Light*> lights = model.getLights().values();
    LightSim sim(&model, nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recolour(lights, QColor::fromHsv((round++ * 37) % 360, 255, 255));
        state.ResumeTiming();
        sim.updateLights();
        sim.updateLights();
        sim.view()->viewport()->repaint();
    }
    state.counters["view_width"] = sim.view()->viewport()->width();
    state.counters["view_height"] = sim.view()->viewport()->height();
    QCoreApplication::processEvents();
}
BENCHMARK(simulation_redraw)->Unit(benchmark::kMillisecond)->Iterations(40);

// Only the discs' recolouring, per drawn frame; nothing is painted.
void simulation_recolour_only(benchmark::State& state)
{
    MapModel model;
    fillModel(model);
    const QList<Light*> lights = model.getLights().values();
    LightSim sim(&model, nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recolour(lights, QColor::fromHsv((round++ * 37) % 360, 255, 255));
        state.ResumeTiming();
        sim.updateLights();
        sim.updateLights();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(simulation_recolour_only)->Unit(benchmark::kMillisecond)->Iterations(100);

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
    return ScenewrightBench::runWithFiles(argc, argv, s_files);
}
