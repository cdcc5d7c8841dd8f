// Rigwarden's group dialogs at the planned map size:
//   bench_create_group_reorder  15000 lights on a grid re-ordered from the
//                               Left into one chase of Synchronized column
//                               subgroups (< 1 s)
//   bench_group_editor_open     the group editor opened on a map of 15000
//                               lights and 500 other groups: the three trees
//                               filled (< 2 s)
#include "benchsupport.h"
#include "creategroupdialog.h"
#include "editgroupdialog.h"
#include "rigwardenbench.h"
#include "selectioneffect.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// The uids of a record table.
template <typename Record>
QSet<quint64> keysSet(const QHash<quint64, Record*>& records)
{
    const QList<quint64> keys = records.keys();
    return QSet<quint64>(keys.begin(), keys.end());
}

void createGroupReorder(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    const QList<quint64> lights = BenchSupport::addGridLights(*model, 150, 100);
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QSet<quint64> before = keysSet(model->getGroups());
        CreateGroupDialog dialog(model.get(), lights, false, nullptr);
        dialog.findChild<QCheckBox*>("m_cbReorderLights")->setChecked(true);
        dialog.findChild<QRadioButton*>("m_startLeftRadioButton")->setChecked(true);
        dialog.findChild<QCheckBox*>("m_subgroupCheckBox")->setChecked(true);
        state.ResumeTiming();
        dialog.handleOkButtonClicked();
        state.PauseTiming();
        QList<quint64> added;
        for (quint64 uid : model->getGroups().keys()) {
            if (!before.contains(uid))
                added << uid;
        }
        made = added.size();
        for (quint64 uid : added)
            model->deleteGroup(uid);
        state.ResumeTiming();
    }
    // One chase and one subgroup per column.
    state.counters["groups"] = made;
    if (made != 151)
        state.SkipWithError("unexpected group count");
}

void groupEditorOpen(benchmark::State& state)
{
    auto model = std::make_unique<MapModel>();
    SelectionEffect effect(model.get(), 0xFFFFFFFFu, nullptr);
    QObject::connect(model.get(), &MapModel::newLight, &effect, &SelectionEffect::handleNewLight);
    const QList<quint64> lights = BenchSupport::addGridLights(*model, 150, 100);
    QList<Group*> groups;
    for (int i = 0; i < 500; ++i) {
        groups << BenchSupport::addGroup(*model, i % 2 ? ChasingGroup : SynchronizedGroup,
                                         lights.mid(30 * i, 30), QStringLiteral("Group %1").arg(i));
    }
    // The edited group holds a few of the others and sits under one.
    Group* edited = groups.at(250);
    edited->appendChildren({groups.at(1)->uid(), groups.at(2)->uid()});
    groups.at(3)->appendChild(edited->uid());
    int offered = 0;
    for (auto _ : state) {
        EditGroupDialog dialog(model.get(), &effect, edited, nullptr);
        offered = dialog.findChild<QTreeWidget*>("m_groupListView")->topLevelItemCount()
                  + dialog.findChild<QTreeWidget*>("m_lightListView")->topLevelItemCount();
    }
    state.counters["offered"] = offered;
}

} // namespace

int main(int argc, char** argv)
{
    return RigwardenBench::run(argc, argv, [](const QTemporaryDir&) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("bench_create_group_reorder", createGroupReorder)->Unit(ms)->Iterations(5);
        benchmark::RegisterBenchmark("bench_group_editor_open", groupEditorOpen)->Unit(ms)->Iterations(5);
    });
}
