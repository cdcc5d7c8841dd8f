// The light editor, measured as the user meets it:
//   bench_light_editor_open       the editor opened on 2000 lights of 5 models: tree filled,
//                                 window built, property table (< 1 s)
//   bench_light_editor_selection  all 2000 lights picked in its device tree at once (< 200 ms)
//   bench_light_editor_table      populatePropertiesTable for 2000 current lights (< 300 ms)
//   bench_light_editor_steps      1000 keystrokes into one light's name, then 1000 undos and
//                                 1000 redos; time per step (< 2 ms on average)
#include "benchsupport.h"
#include "deviceview.h"
#include "editlightsdialog.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

namespace {

constexpr int Lights = 2000;
// Catalogue models: generic three-channel, two cove linears, linear white, stride.
constexpr quint64 ModelBases[] = {0x000D0000, 0x10020000, 0x10030000, 0x100D0000, 0x100C0000};

struct EditorFixture
{
    EditorFixture()
    {
        model = std::make_unique<MapModel>();
        Controller* controller = model->createController(PulsorController);
        controller->setUID(model->getUniqueID());
        controller->setName(QStringLiteral("Bench"));
        model->addController(controller);
        for (int i = 0; i < Lights; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(model->getUniqueID());
            light->setName(QStringLiteral("Light %1").arg(i));
            light->setSerialNumber(ModelBases[i % 5] + quint64(i));
            light->setChannel((i * 3) % 510);
            light->setPortNumber(uchar(i / 170));
            light->setControllerUID(controller->uid());
            model->addLight(light);
            lights << model->getLight(light->uid());
        }
    }
    std::unique_ptr<MapModel> model;
    QList<Light*> lights;
};

void editorOpen(benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        EditLightsDialog editor(f.model.get(), f.lights, nullptr);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(editor.deviceView()->topLevelItemCount());
    }
}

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

void editorTable(benchmark::State& state)
{
    EditorFixture f;
    EditLightsDialog editor(f.model.get(), f.lights, nullptr);
    for (auto _ : state)
        editor.populatePropertiesTable();
}

void editorSteps(benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<EditLightsDialog>(f.model.get(), QList<Light*>{f.lights.first()}, nullptr);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("m_lightName"));
        state.ResumeTiming();
        QString text;
        for (int i = 0; i < 1000; ++i) {
            text += QLatin1Char('a' + i % 26);
            name->setText(text);
        }
        for (int i = 0; i < 1000; ++i)
            editor->undoStack()->undo();
        for (int i = 0; i < 1000; ++i)
            editor->undoStack()->redo();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    // 3000 steps an iteration.
    state.SetItemsProcessed(state.iterations() * 3000);
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_light_editor_open", editorOpen)->Unit(ms)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark("bench_light_editor_selection", editorSelection)->Unit(ms)->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark("bench_light_editor_table", editorTable)->Unit(ms)->Iterations(5);
        benchmark::RegisterBenchmark("bench_light_editor_steps", editorSteps)->Unit(ms)->Iterations(3);
    });
}
