// Rigwarden's clone-interface dialog:
//   bench_clone_interface  100 copies (a 10 x 10 grid without hole) of a
//                          200-light interface, no view attached (< 5 s)
#include "benchsupport.h"
#include "cloneinterface.h"
#include "rigwardenbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Times CloneInterface::handleOkSelected only. Building the source, setting up the dialog and
// deleting the copies all run with timing paused.
void cloneInterface(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    Controller* source = model->createController(PulsorController);
    source->setUID(model->getUniqueID());
    source->setName(QStringLiteral("Source"));
    source->setVersion(2);
    source->setPortCount(4);
    model->addController(source);
    // Puts 50 lights on each of the four ports, on channels 0, 3, … 147, in a 20 x 10 grid spaced
    // 12 apart; e.g. light 123 is port 2, channel 69, at (36, 72).
    for (int i = 0; i < 200; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setPortNumber(uchar(i / 50));
        light->setChannel(3 * (i % 50));
        Geometry g;
        g.x = 12.0 * (i % 20);
        g.y = 12.0 * (i / 20);
        light->setGeometry(g);
        light->setControllerUID(source->uid());
        model->addLight(light);
        source->addLight(light->uid());
    }
    const quint64 sourceUid = source->uid();
    int copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloneInterface dialog(sourceUid, model.get(), nullptr);
        // The dialog's controls are found by object name, and a renamed control makes findChild
        // return null here.
        dialog.findChild<QToolButton*>("m_gridButton")->click();
        dialog.findChild<QSpinBox*>("m_rowSpin")->setValue(10);
        dialog.findChild<QSpinBox*>("m_columnSpin")->setValue(10);
        dialog.findChild<QCheckBox*>("m_includeBox")->setChecked(false);
        state.ResumeTiming();
        dialog.handleOkSelected();
        state.PauseTiming();
        QList<quint64> made;
        // Every controller other than the source was made by this iteration; deleting them all
        // lets the next iteration start from the same model.
        for (quint64 uid : model->getControllers().keys()) {
            if (uid != sourceUid)
                made << uid;
        }
        copies = made.size();
        for (quint64 uid : made)
            model->deleteController(uid, true);
        state.ResumeTiming();
    }
    state.counters["copies"] = copies;
    // Fails the run unless the last iteration made exactly 100 copies for the 10 x 10 grid.
    if (copies != 100)
        state.SkipWithError("unexpected copy count");
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmark is registered inside the runner's callback, and the temporary folder it passes
    // is not used.
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        benchmark::RegisterBenchmark("bench_clone_interface", cloneInterface)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
