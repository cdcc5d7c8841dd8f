// The light editor, measured as the user meets it:
//   bench_light_editor_open       the editor opened on 2000 lights of 5 models: tree filled,
//                                 window built, property table (< 1 s)
//   bench_light_editor_selection  all 2000 lights picked in its device tree at once (< 200 ms)
//   bench_light_editor_table      populatePropertiesTable for 2000 current lights (< 300 ms)
//   bench_light_editor_steps      1000 keystrokes into one light's name, then 1000 undos and
//                                 1000 redos; time per step (< 2 ms on average)
//   bench_light_editor_apply/N    in the main window with a map of N lights (1000, 5000, 15000):
//                                 Select All Lights, Edit Light(s)... from the canvas, a new value
//                                 for the first property every light has, then Apply; counters
//                                 give each of the two steps as wall and CPU ms (1000 lights:
//                                 well under a second; 15000: a few seconds)
#include "benchsupport.h"
#include "deviceview.h"
#include "editlightsdialog.h"
#include "layoutview.h"
#include "livemap.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

namespace {

// Shared by the single-editor benchmarks. The fixture derives ports from the index as i / 170, so
// 2000 lights span ports 0 to 11 (1999 / 170 = 11).
constexpr int Lights = 2000;
// Catalogue models: generic three-channel, two cove linears, linear white, stride.
constexpr quint64 ModelBases[] = {0x000D0000, 0x10020000, 0x10030000, 0x100D0000, 0x100C0000};

// One model with one controller and Lights lights, each model type taken in turn by i % 5. Every
// benchmark declares the fixture before its editor, so the model outlives every dialog built on
// f.model.get().
struct EditorFixture
{
    EditorFixture()
    {
        model = std::make_unique<MapModel>();
        Controller* controller = model->createController(PulsorController);
        controller->setUID(model->getUniqueID());
        controller->setName(QStringLiteral("Bench"));
        model->addController(controller);
        // Channel (i * 3) % 510 wraps to 0 at i = 170, the same index where i / 170 moves to the
        // next port. Each port therefore gets 170 lights on channels 0, 3, …, 507. For example, i
        // = 172 gives port 1, channel 6, and model entry ModelBases[2].
        for (int i = 0; i < Lights; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(model->getUniqueID());
            light->setName(QStringLiteral("Light %1").arg(i));
            light->setSerialNumber(ModelBases[i % 5] + quint64(i));
            light->setChannel((i * 3) % 510);
            light->setPortNumber(uchar(i / 170));
            light->setControllerUID(controller->uid());
            model->addLight(light);
            // The list is filled from the model's lookup by UID, so the editor gets exactly the
            // pointers the model returns for those lights.
            lights << model->getLight(light->uid());
        }
    }
    std::unique_ptr<MapModel> model;
    QList<Light*> lights;
};

// Only the dialog's construction falls between start() and SetIterationTime. Its destruction at
// the end of the loop body is not counted, because the benchmark reports manual time.
void editorOpen(benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        EditLightsDialog editor(f.model.get(), f.lights, nullptr);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // Reading the tree's item count keeps the constructed editor observably used inside the
        // loop.
        benchmark::DoNotOptimize(editor.deviceView()->topLevelItemCount());
    }
}

// One editor is reused. The selection is cleared before the timer starts, so every iteration times
// selecting all 2000 items from an empty selection.
void editorSelection(benchmark::State& state)
{
    EditorFixture f;
    EditLightsDialog editor(f.model.get(), f.lights, nullptr);
    for (auto _ : state) {
        editor.deviceView()->clearSelection();
        QElapsedTimer timer;
        timer.start();
        editor.deviceView()->selectAll();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

// Timed automatically. Each iteration rebuilds the table for the 2000 lights the editor was opened
// on.
void editorTable(benchmark::State& state)
{
    EditorFixture f;
    EditLightsDialog editor(f.model.get(), f.lights, nullptr);
    for (auto _ : state)
        editor.populatePropertiesTable();
}

// A fresh single-light editor is built while timing is paused, so construction never counts toward
// the 3000 timed steps.
void editorSteps(benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<EditLightsDialog>(f.model.get(), QList<Light*>{f.lights.first()}, nullptr);
        // Found by object name, so this benchmark depends on the dialog's name field keeping that
        // name.
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("m_lightName"));
        state.ResumeTiming();
        QString text;
        // Each setText makes the text one character longer, cycling a to z. The 27th character (i
        // = 26) is 'a' again.
        for (int i = 0; i < 1000; ++i) {
            text += QLatin1Char('a' + i % 26);
            name->setText(text);
        }
        // The undo and redo loops each call the stack 1000 times and walk back and forth over
        // whatever the typing recorded.
        for (int i = 0; i < 1000; ++i)
            editor->undoStack()->undo();
        for (int i = 0; i < 1000; ++i)
            editor->undoStack()->redo();
        state.PauseTiming();
        // Tearing down the editor while paused keeps its destruction out of the per-step time.
        editor.reset();
        state.ResumeTiming();
    }
    // 3000 steps an iteration.
    state.SetItemsProcessed(state.iterations() * 3000);
}

// A function-local static, set by main from the run's temporary folder before any benchmark runs.
// writeApplyMap builds its paths from it.
QString& mapFolder()
{
    static QString path;
    return path;
}

// count lights of the five models, 500 to an interface on three ports.
QString writeApplyMap(int count)
{
    const QString path = mapFolder() + QStringLiteral("/apply%1.map").arg(count);
    // Each count is written once per run and reused, for example when 1000 is run again or by
    // later iterations.
    if (QFileInfo::exists(path))
        return path;
    MapModel model;
    Controller* controller = nullptr;
    for (int i = 0; i < count; ++i) {
        // A new interface starts every 500 lights, so 15000 lights make 30 interfaces. Port (i %
        // 500) / 170 stays within 0 to 2, matching setPortCount(3). For i = 500: "Interface 2",
        // port 0, channel 1500 % 510 = 480.
        if (i % 500 == 0) {
            controller = model.createController(PulsorController);
            controller->setUID(model.getUniqueID());
            controller->setName(QStringLiteral("Interface %1").arg(i / 500 + 1));
            controller->setPortCount(3);
            model.addController(controller);
        }
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        light->setName(QStringLiteral("Light %1").arg(i));
        light->setSerialNumber(ModelBases[i % 5] + quint64(i));
        light->setChannel((i * 3) % 510);
        light->setPortNumber(uchar((i % 500) / 170));
        light->setControllerUID(controller->uid());
        // Lights are laid out in rows of 150, 12 units apart. For example, i = 151 sits at x = 12,
        // y = 12.
        Geometry g;
        g.x = 12.0 * (i % 150);
        g.y = 12.0 * (i / 150);
        light->setGeometry(g);
        model.addLight(light);
        // The light is registered both in the model and on its own controller.
        controller->addLight(light->uid());
    }
    model.saveToFile(path);
    return path;
}

// The first row of the property table whose box can be changed.
QComboBox* firstPropertyBox(EditLightsDialog& editor)
{
    // Column 2 holds each property's combo box. Requiring count() > 1 guarantees that index 1
    // exists for the caller's setCurrentIndex(1).
    auto* table = editor.findChild<QTableWidget*>(QStringLiteral("m_propertyTable"));
    for (int row = 0; table && row < table->rowCount(); ++row) {
        auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, 2));
        if (box && box->isEnabled() && box->count() > 1)
            return box;
    }
    return nullptr;
}

// The map is loaded into the main window once. The modal runner then drives each Edit Lights
// dialog instead of showing it, timing the value change and the Apply separately.
void editorApply(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = writeApplyMap(count);
    RezoRiza window;
    window.show();
    window.doLoadMap(path);
    // Lets events queued by show() and the load run before timing starts.
    QCoreApplication::processEvents();
    // These sums run across all iterations and are divided by the iteration count at the end.
    double changeWall = 0, changeCpu = 0, applyWall = 0, applyCpu = 0;
    QString property;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* editor = qobject_cast<EditLightsDialog*>(dialog);
        QComboBox* box = editor ? firstPropertyBox(*editor) : nullptr;
        // If the dialog is not the editor or has no changeable box, it is rejected with nothing
        // timed, and that iteration's manual time is 0.
        if (!box)
            return int(QDialog::Rejected);
        property = box->property("token").toString();
        QElapsedTimer timer;
        timer.start();
        double cpu = LiveMap::cpuMs();
        box->setCurrentIndex(1);
        // Processing events right after the change puts any queued work the change triggers into
        // the change step rather than into Apply.
        QCoreApplication::processEvents();
        changeWall += double(timer.nsecsElapsed()) / 1e6;
        changeCpu += LiveMap::cpuMs() - cpu;
        timer.restart();
        cpu = LiveMap::cpuMs();
        editor->findChild<QPushButton*>(QStringLiteral("m_applyButton"))->click();
        QCoreApplication::processEvents();
        applyWall += double(timer.nsecsElapsed()) / 1e6;
        applyCpu += LiveMap::cpuMs() - cpu;
        return int(QDialog::Rejected);
    });
    for (auto _ : state) {
        // Iteration time is only what the runner measured in this iteration, converted from ms to
        // s (e.g. 120 ms gives 0.12 s). Select All and building the dialog are excluded.
        const double wallBefore = changeWall + applyWall;
        window.findChild<QAction*>(QStringLiteral("selectAllLightsAction"))->trigger();
        window.layoutView()->handleEditLights();
        state.SetIterationTime((changeWall + applyWall - wallBefore) / 1e3);
    }
    // Cleared before this function returns, because the runner captures this function's locals by
    // reference.
    ShellHooks::setModalRunner({});
    const double n = double(state.iterations());
    state.counters["change_ms"] = changeWall / n;
    state.counters["change_cpu_ms"] = changeCpu / n;
    state.counters["apply_ms"] = applyWall / n;
    state.counters["apply_cpu_ms"] = applyCpu / n;
    state.SetLabel(property.toStdString());
    // Clears the window's unsaved-changes mark before it is destroyed at the end of this function.
    window.setDirty(false);
}

} // namespace

int main(int argc, char** argv)
{
    // Benchmarks are registered inside the callback so that mapFolder() already points into the
    // temporary folder when they run.
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir& folder) {
        mapFolder() = folder.path();
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_light_editor_open", editorOpen)->Unit(ms)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark("bench_light_editor_selection", editorSelection)->Unit(ms)->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark("bench_light_editor_table", editorTable)->Unit(ms)->Iterations(5);
        benchmark::RegisterBenchmark("bench_light_editor_steps", editorSteps)->Unit(ms)->Iterations(3);
        // Registered twice under one name so 1000 lights gets three iterations while 5000 and
        // 15000 get one each. The library appends the argument to the name, giving
        // bench_light_editor_apply/1000 and so on.
        benchmark::RegisterBenchmark("bench_light_editor_apply", editorApply)->Unit(ms)->UseManualTime()
            ->Arg(1000)->Iterations(3);
        benchmark::RegisterBenchmark("bench_light_editor_apply", editorApply)->Unit(ms)->UseManualTime()
            ->Arg(5000)->Arg(15000)->Iterations(1);
    });
}
