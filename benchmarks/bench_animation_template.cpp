// Create Animation Template on Rigwarden's window at the planned map size:
//   bench_animation_template  15000 lights over a 10000 x 10000 extent, grid 12
//                             (an 834 x 834 picture): the command from the
//                             answered questions through the three progress
//                             stages to the written PNG (< 1 s)
#include "benchsupport.h"
#include "rezoriza.h"
#include "rigwardenbench.h"
#include "shellhooks.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Columns = 150;
constexpr int Rows = 100;
constexpr double Extent = 10000.0;
constexpr int Grid = 12;

QString& folderPath()
{
    static QString path;
    return path;
}

// Boxes the command showed: a refused or failed template would show one.
int& boxesShown()
{
    static int shown = 0;
    return shown;
}

// Columns x rows lights spread evenly from 0 to the extent on both axes, so
// the outer ones set the picture's size.
void addSpreadLights(MapModel& model)
{
    for (int i = 0; i < Columns * Rows; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        Geometry g;
        g.x = Extent * (i % Columns) / (Columns - 1);
        g.y = Extent * (i / Columns) / (Rows - 1);
        light->setGeometry(g);
        model.addLight(light);
    }
}

void animationTemplate(benchmark::State& state)
{
    const QString target = folderPath() + QStringLiteral("/template.png");
    ShellHooks::setSaveFileChooser(
        [target](QWidget*, const QString&, const QString&, const QString&) { return target; });
    ShellHooks::setIntChooser(
        [](QWidget*, const QString&, const QString&, int, int, int, int, bool* ok, Qt::WindowFlags) {
            *ok = true;
            return Grid;
        });

    auto window = std::make_unique<RezoRiza>();
    addSpreadLights(*window->mapModel());
    window->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        window->handleCreateAnimationTemplateAction();
    }

    const QImage written(target);
    state.counters["width"] = written.width();
    state.counters["height"] = written.height();
    state.counters["bytes"] = double(QFile(target).size());
    state.counters["boxes"] = boxesShown();
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir& folder) {
        folderPath() = folder.path();
        // Boxes are counted, and closed unanswered.
        ShellHooks::setDialogRunner([](QMessageBox*) -> QAbstractButton* {
            ++boxesShown();
            return nullptr;
        });
        benchmark::RegisterBenchmark("bench_animation_template", animationTemplate)
            ->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
    });
}
