/*
 * Exercises the group editor against a fresh model for each test: twelve lights and six groups,
 * with Edited, the group under edit, nested in Parent and Grand Parent. The dialog fills three
 * trees: the group's members, the groups it may add and the lights it may add. The add, remove, up
 * and down buttons move entries within and between these trees. Picking entries in any tree drives
 * a SelectionEffect, whose lightSelectionChanged signals are kept per light in m_selected to read
 * the highlight. OK writes the member order, name and kind back and rebuilds the collapsed light
 * arrays of the group and its parent, while Cancel leaves the group as it was.
 */
#include "editgroupdialog.h"
#include "group.h"
#include "groupviewgroup.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The group editor: what its three trees offer, moving entries between them,
// the order buttons, the highlight of what is picked, and what OK and
// Cancel leave in the group.
class TestEditGroupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillsFromTheGroup();
    void kindButton_data();
    void kindButton();
    void ancestorsAreNotOffered();
    void buttonStates_data();
    void buttonStates();
    void upAndDown_data();
    void upAndDown();
    void removeReturnsEntriesSorted();
    void addMovesToTheEnd();
    void memberHighlightInOrder();
    void availableHighlight();
    void okWritesTheGroup();
    void okWithNoMembers();
    void cancelLeavesTheGroup();

private:
    quint64 addLight(const QString& name, double x, double y);
    quint64 addGroup(GroupTypeEnum kind, const QString& name, const QList<quint64>& children);
    static QTreeWidget* tree(EditGroupDialog& dialog, const char* name);
    static QStringList names(QTreeWidget* tree);
    static void selectRows(QTreeWidget* tree, const QList<int>& rows);
    static QStringList selectedNames(QTreeWidget* tree);
    QList<quint64> selectedLights() const;
    QStringList lightNames(const std::vector<Light*>& lights) const;

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    // The last announced state for each light uid; a light turned off stays in the hash as false.
    QHash<quint64, bool> m_selected;
    QList<quint64> m_lights; // "Light 1" to "Light 12" on a 12-unit grid
    quint64 m_a = 0;         // Synchronized, lights 1 and 2
    quint64 m_b = 0;         // Synchronized, light 3
    quint64 m_c = 0;         // Synchronized, lights 2 and 5
    quint64 m_edited = 0;    // Chasing: A, Light 4, C and a uid the map lacks
    quint64 m_parent = 0;    // Synchronized, holds the edited group
    quint64 m_grandParent = 0; // Chasing, holds the parent
};

void TestEditGroupDialog::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestEditGroupDialog::init()
{
    m_model = MapModelFixture::newModel();
    // The effect is connected to newLight before any light is added, so it receives the signal for
    // each of the twelve.
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    m_selected.clear();
    connect(m_effect.get(), &SelectionEffect::lightSelectionChanged, this,
            [this](qulonglong uid, bool s) { m_selected[uid] = s; });
    m_lights.clear();
    // Four lights to a row, 12 units apart: Light 6, i = 5, lands at (12, 12).
    for (int i = 0; i < 12; ++i)
        m_lights << addLight(QStringLiteral("Light %1").arg(i + 1), 12.0 * (i % 4), 12.0 * (i / 4));
    // B is the only group neither inside Edited nor above it, which is why it alone is offered
    // when Edited is open.
    m_a = addGroup(SynchronizedGroup, QStringLiteral("A"), {m_lights.at(0), m_lights.at(1)});
    m_b = addGroup(SynchronizedGroup, QStringLiteral("B"), {m_lights.at(2)});
    m_c = addGroup(SynchronizedGroup, QStringLiteral("C"), {m_lights.at(1), m_lights.at(4)});
    m_edited = addGroup(ChasingGroup, QStringLiteral("Edited"),
                        {m_a, m_lights.at(3), m_c, 0x7777777777ull});
    m_parent = addGroup(SynchronizedGroup, QStringLiteral("Parent"), {m_edited});
    m_grandParent = addGroup(ChasingGroup, QStringLiteral("Grand Parent"), {m_parent});
    // Signals raised while the map was built are dropped, so each test reads only what the dialog
    // causes.
    m_selected.clear();
}

void TestEditGroupDialog::cleanup()
{
    // The effect is released before the model it was given.
    m_effect.reset();
    m_model.reset();
}

quint64 TestEditGroupDialog::addLight(const QString& name, double x, double y)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(name);
    Geometry position;
    position.x = x;
    position.y = y;
    light->setGeometry(position);
    const quint64 uid = light->uid();
    m_model->addLight(light);
    return uid;
}

quint64 TestEditGroupDialog::addGroup(GroupTypeEnum kind, const QString& name,
                                      const QList<quint64>& children)
{
    auto* group = new Group(kind, m_model->getUniqueID(), name);
    const quint64 uid = group->uid();
    m_model->addGroup(group);
    // Children are plain uids, so a group can name one the model does not have.
    for (quint64 child : children)
        group->appendChild(child);
    return uid;
}

QTreeWidget* TestEditGroupDialog::tree(EditGroupDialog& dialog, const char* name)
{
    // Aborts the run on a missing tree, because QVERIFY cannot be used in a helper that returns a
    // pointer.
    auto* widget = dialog.findChild<QTreeWidget*>(QLatin1String(name));
    if (!widget)
        qFatal("no tree %s", name);
    return widget;
}

QStringList TestEditGroupDialog::names(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

void TestEditGroupDialog::selectRows(QTreeWidget* tree, const QList<int>& rows)
{
    // Clearing first makes the given rows the whole selection, and an empty list leaves nothing
    // selected.
    tree->clearSelection();
    for (int row : rows)
        tree->topLevelItem(row)->setSelected(true);
}

QStringList TestEditGroupDialog::selectedNames(QTreeWidget* tree)
{
    QStringList texts;
    // Top-level rows only, in tree order.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            texts << tree->topLevelItem(i)->text(0);
    }
    return texts;
}

QList<quint64> TestEditGroupDialog::selectedLights() const
{
    QList<quint64> uids;
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        if (it.value())
            uids << it.key();
    }
    // Sorted so that comparisons do not depend on hash order.
    std::sort(uids.begin(), uids.end());
    return uids;
}

QStringList TestEditGroupDialog::lightNames(const std::vector<Light*>& lights) const
{
    QStringList texts;
    for (Light* light : lights)
        texts << light->name();
    return texts;
}

void TestEditGroupDialog::fillsFromTheGroup()
{
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Group Editor"));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.isSizeGripEnabled());
    QCOMPARE(dialog.size(), QSize(673, 569));
    QCOMPARE(dialog.findChild<QLineEdit*>("m_nameLineEdit")->text(), QStringLiteral("Edited"));
    QVERIFY(dialog.findChild<QRadioButton*>("m_chasingRadioButton")->isChecked());

    // The uid the map lacks gets no entry.
    QTreeWidget* members = tree(dialog, "m_memberListView");
    QCOMPARE(names(members), (QStringList{"A", "Light 4", "C"}));
    QCOMPARE(members->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(members->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < members->topLevelItemCount(); ++i)
        QCOMPARE(members->topLevelItem(i)->type(), GroupViewGroup::ItemType);

    // Neither itself, its members, its parent nor the parent's parent.
    QCOMPARE(names(tree(dialog, "m_groupListView")), QStringList{"B"});
    QStringList lights;
    // Light 4 is gone as a direct member, yet Lights 1, 2 and 5 are still offered although A and C
    // hold them: only direct members leave the light list.
    for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12})
        lights << QStringLiteral("Light %1").arg(i);
    QCOMPARE(names(tree(dialog, "m_lightListView")), lights);

    // With nothing picked among the members, the order and remove buttons start disabled.
    for (const char* name : {"m_upButton", "m_downButton", "m_removeButton"})
        QVERIFY(!dialog.findChild<QPushButton*>(name)->isEnabled());
    QVERIFY(dialog.findChild<QPushButton*>("buttonOk")->isDefault());
}

void TestEditGroupDialog::kindButton_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("chasing");
    QTest::newRow("chasing") << int(ChasingGroup) << true;
    QTest::newRow("synchronized") << int(SynchronizedGroup) << false;
    // Kind 0, neither chasing nor synchronized, checks the synchronized button.
    QTest::newRow("no kind") << 0 << false;
}

void TestEditGroupDialog::kindButton()
{
    QFETCH(int, kind);
    QFETCH(bool, chasing);
    Group* group = m_model->getGroup(m_b);
    group->setGroupType(GroupTypeEnum(kind));
    EditGroupDialog dialog(m_model.get(), m_effect.get(), group, nullptr);
    QCOMPARE(dialog.findChild<QRadioButton*>("m_chasingRadioButton")->isChecked(), chasing);
    QCOMPARE(dialog.findChild<QRadioButton*>("m_synchronizedRadioButton")->isChecked(), !chasing);
}

void TestEditGroupDialog::ancestorsAreNotOffered()
{
    // Editing A: its holder (Edited) and everything above it are left out;
    // adding any of them would make A its own descendant.
    const quint64 free = addGroup(ChasingGroup, QStringLiteral("Free"), {m_lights.at(6)});
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_a), nullptr);
    // C is offered although it shares Edited with A, since only A itself and the groups above it
    // are left out.
    QCOMPARE(names(tree(dialog, "m_groupListView")), (QStringList{"B", "C", "Free"}));
    QTreeWidget* members = tree(dialog, "m_memberListView");
    QCOMPARE(names(members), (QStringList{"Light 1", "Light 2"}));
    Q_UNUSED(free);
}

void TestEditGroupDialog::buttonStates_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("upDown");
    QTest::addColumn<bool>("remove");
    // Up and down need one run of adjacent rows: rows 0 and 2, with a gap between them, disable
    // both, while remove works for any non-empty pick.
    QTest::newRow("none") << QList<int>{} << false << false;
    QTest::newRow("one") << QList<int>{1} << true << true;
    QTest::newRow("run") << QList<int>{1, 2} << true << true;
    QTest::newRow("split") << QList<int>{0, 2} << false << true;
}

void TestEditGroupDialog::buttonStates()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, upDown);
    QFETCH(bool, remove);
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    selectRows(tree(dialog, "m_memberListView"), rows);
    QCOMPARE(dialog.findChild<QPushButton*>("m_upButton")->isEnabled(), upDown);
    QCOMPARE(dialog.findChild<QPushButton*>("m_downButton")->isEnabled(), upDown);
    QCOMPARE(dialog.findChild<QPushButton*>("m_removeButton")->isEnabled(), remove);
}

void TestEditGroupDialog::upAndDown_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("selected");
    // The members after B is appended in upAndDown.
    const QStringList start{"A", "Light 4", "C", "B"};
    QTest::newRow("up one") << "m_upButton" << QList<int>{2} << QStringList{"A", "C", "Light 4", "B"}
                            << QStringList{"C"};
    // A run moves as one block, so C and B rise together past Light 4.
    QTest::newRow("up run") << "m_upButton" << QList<int>{2, 3}
                            << QStringList{"A", "C", "B", "Light 4"} << QStringList{"C", "B"};
    // A run touching the top cannot rise, so nothing moves and the pick stays.
    QTest::newRow("up from top") << "m_upButton" << QList<int>{0, 1} << start
                                 << QStringList{"A", "Light 4"};
    QTest::newRow("down one") << "m_downButton" << QList<int>{0}
                              << QStringList{"Light 4", "A", "C", "B"} << QStringList{"A"};
    // A and Light 4 drop together below C.
    QTest::newRow("down run") << "m_downButton" << QList<int>{0, 1}
                              << QStringList{"C", "A", "Light 4", "B"}
                              << QStringList{"A", "Light 4"};
    // A run touching the bottom cannot drop, so nothing moves.
    QTest::newRow("down from bottom") << "m_downButton" << QList<int>{2, 3} << start
                                      << QStringList{"C", "B"};
}

void TestEditGroupDialog::upAndDown()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, order);
    QFETCH(QStringList, selected);
    // B is appended to give four members, so runs have room to move on both sides.
    m_model->getGroup(m_edited)->appendChild(m_b);
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    selectRows(members, rows);
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(names(members), order);
    // The selection follows the moved entries.
    QCOMPARE(selectedNames(members), selected);
}

void TestEditGroupDialog::removeReturnsEntriesSorted()
{
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    QTreeWidget* groups = tree(dialog, "m_groupListView");
    QTreeWidget* lights = tree(dialog, "m_lightListView");
    // Removing A and Light 4 puts each back in its available list at its sorted place, not at the
    // end; the lights are not in plain text order, which would put Light 10 right after Light 1.
    selectRows(members, {0, 1});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_removeButton"), Qt::LeftButton);
    QCOMPARE(names(members), QStringList{"C"});
    QCOMPARE(names(groups), (QStringList{"A", "B"}));
    QCOMPARE(names(lights).mid(0, 5),
             (QStringList{"Light 1", "Light 2", "Light 3", "Light 4", "Light 5"}));
    QCOMPARE(names(lights).last(), QStringLiteral("Light 12"));
    // The removed rows took the selection with them, so the buttons turn off.
    QVERIFY(!dialog.findChild<QPushButton*>("m_removeButton")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("m_upButton")->isEnabled());
}

void TestEditGroupDialog::addMovesToTheEnd()
{
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    QTreeWidget* lights = tree(dialog, "m_lightListView");
    QTreeWidget* groups = tree(dialog, "m_groupListView");
    // Picked out of tree order: added in tree order.
    lights->clearSelection();
    lights->topLevelItem(8)->setSelected(true); // Light 10
    lights->topLevelItem(1)->setSelected(true); // Light 2
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_addLightButton"), Qt::LeftButton);
    QCOMPARE(names(members), (QStringList{"A", "Light 4", "C", "Light 2", "Light 10"}));
    QVERIFY(!names(lights).contains(QStringLiteral("Light 10")));
    // Eleven offered lights less the two moved leave nine.
    QCOMPARE(lights->topLevelItemCount(), 9);

    // B, the only offered group, moves to the end and empties the group list.
    selectRows(groups, {0});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_addGroupButton"), Qt::LeftButton);
    QCOMPARE(names(members).last(), QStringLiteral("B"));
    QCOMPARE(groups->topLevelItemCount(), 0);

    // A double click moves just that entry.
    selectRows(lights, {0, 1});
    // Rows 0 and 1 are picked, but only the double-clicked row 1 moves, which is Light 3 now that
    // Light 2 is gone, so Light 1 stays first.
    dialog.handleLightDoubleClicked(lights->topLevelItem(1), 0);
    QCOMPARE(names(members).last(), QStringLiteral("Light 3"));
    QCOMPARE(names(lights).first(), QStringLiteral("Light 1"));
    // Three members, two lights, B and Light 3 make seven.
    QCOMPARE(members->topLevelItemCount(), 7);
}

void TestEditGroupDialog::memberHighlightInOrder()
{
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    // Light 10, which Edited does not hold, is highlighted beforehand, so the result below shows
    // the clearing step dropped it.
    m_effect->setLightSelected(m_lights.at(9), true);
    QList<QPair<quint64, bool>> signalsSeen;
    // The dialog is the connection's context, so the lambda is disconnected when the dialog is
    // destroyed.
    connect(m_effect.get(), &SelectionEffect::lightSelectionChanged, &dialog,
            [&](qulonglong uid, bool s) { signalsSeen << qMakePair(quint64(uid), s); });

    // A (lights 1 and 2) selected; C (lights 2 and 5) below it unselected
    // takes light 2 back.
    selectRows(members, {0});
    QCOMPARE(selectedLights(), QList<quint64>{m_lights.at(0)});
    // Cleared first: all twelve lights announced unselected, then A, Light 4, C.
    QVERIFY(signalsSeen.size() >= 12 + 2 + 1 + 2);
    // Only the last five signals are compared: members announce their lights in row order, so
    // Light 2 goes on with A and off again with C.
    const QList<QPair<quint64, bool>> tail = signalsSeen.mid(signalsSeen.size() - 5);
    QCOMPARE(tail, (QList<QPair<quint64, bool>>{{m_lights.at(0), true},
                                                {m_lights.at(1), true},
                                                {m_lights.at(3), false},
                                                {m_lights.at(1), false},
                                                {m_lights.at(4), false}}));

    // The single light by its light.
    selectRows(members, {1});
    // A light member highlights only itself; Light 4 with C gives Lights 2, 4 and 5, written in
    // m_lights order for comparison with the sorted uids.
    QCOMPARE(selectedLights(), QList<quint64>{m_lights.at(3)});
    selectRows(members, {1, 2});
    QCOMPARE(selectedLights(), (QList<quint64>{m_lights.at(1), m_lights.at(3), m_lights.at(4)}));
}

void TestEditGroupDialog::availableHighlight()
{
    EditGroupDialog dialog(m_model.get(), m_effect.get(), m_model->getGroup(m_edited), nullptr);
    selectRows(tree(dialog, "m_groupListView"), {0}); // B
    // An offered group highlights its lights, here B's Light 3.
    QCOMPARE(selectedLights(), QList<quint64>{m_lights.at(2)});
    QTreeWidget* lights = tree(dialog, "m_lightListView");
    selectRows(lights, {0, 3}); // Light 1, Light 5
    QCOMPARE(selectedLights(), (QList<quint64>{m_lights.at(0), m_lights.at(4)}));
    // Closing keeps the highlight as it last was.
    dialog.reject();
    QCOMPARE(selectedLights(), (QList<quint64>{m_lights.at(0), m_lights.at(4)}));
}

void TestEditGroupDialog::okWritesTheGroup()
{
    Group* group = m_model->getGroup(m_edited);
    Group* parent = m_model->getGroup(m_parent);
    // Parent is synchronized, so its single node lists Edited's lights flattened in member order,
    // with Light 2 once from A and once from C.
    QCOMPARE(lightNames(parent->getCollapsedLightArray()->node(0)),
             (QStringList{"Light 1", "Light 2", "Light 4", "Light 2", "Light 5"}));
    EditGroupDialog dialog(m_model.get(), m_effect.get(), group, nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    // C, at row 2, is moved up twice to the top.
    selectRows(members, {2});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_upButton"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_upButton"), Qt::LeftButton);
    dialog.findChild<QLineEdit*>("m_nameLineEdit")->setText(QStringLiteral("Renamed"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The members now run C, A, Light 4, and the uid the map lacks, which had no tree entry, is
    // dropped.
    QCOMPARE(group->getChildList(), (QList<quint64>{m_c, m_a, m_lights.at(3)}));
    QCOMPARE(group->name(), QStringLiteral("Renamed"));
    QCOMPARE(group->groupType(), ChasingGroup);
    CollapsedLightArray* nodes = group->getCollapsedLightArray();
    // A chasing group gets one node per member, in the new order.
    QCOMPARE(nodes->nodeCount, 3);
    QCOMPARE(lightNames(nodes->node(0)), (QStringList{"Light 2", "Light 5"}));
    QCOMPARE(lightNames(nodes->node(1)), (QStringList{"Light 1", "Light 2"}));
    QCOMPARE(lightNames(nodes->node(2)), QStringList{"Light 4"});
    // The parent's array is rebuilt as well and follows the new order.
    QCOMPARE(lightNames(parent->getCollapsedLightArray()->node(0)),
             (QStringList{"Light 2", "Light 5", "Light 1", "Light 2", "Light 4"}));

    // The kind follows the buttons.
    EditGroupDialog again(m_model.get(), m_effect.get(), group, nullptr);
    // A second dialog on the same group with synchronized checked: OK now folds all the members
    // into a single node.
    again.findChild<QRadioButton*>("m_synchronizedRadioButton")->setChecked(true);
    again.handleOkButtonClicked();
    QCOMPARE(group->groupType(), SynchronizedGroup);
    QCOMPARE(group->getCollapsedLightArray()->nodeCount, 1);
}

void TestEditGroupDialog::okWithNoMembers()
{
    Group* group = m_model->getGroup(m_edited);
    EditGroupDialog dialog(m_model.get(), m_effect.get(), group, nullptr);
    selectRows(tree(dialog, "m_memberListView"), {0, 1, 2});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_removeButton"), Qt::LeftButton);
    // Created after the removals, so only the updates from OK are counted.
    QSignalSpy updated(m_model.get(), &MapModel::updatedGroup);
    dialog.handleOkButtonClicked();
    QVERIFY(group->getChildList().isEmpty());
    // An empty member list leaves zero nodes and zero lights.
    QCOMPARE(group->getCollapsedLightArray()->nodeCount, 0);
    QCOMPARE(group->getCollapsedLightArray()->lightCount, 0);
    QVERIFY(updated.count() >= 1);
}

void TestEditGroupDialog::cancelLeavesTheGroup()
{
    Group* group = m_model->getGroup(m_edited);
    const QList<quint64> before = group->getChildList();
    EditGroupDialog dialog(m_model.get(), m_effect.get(), group, nullptr);
    QTreeWidget* members = tree(dialog, "m_memberListView");
    // Every kind of edit is made in the dialog: a move, a removal, an added group, another kind
    // and a new name.
    selectRows(members, {1});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_downButton"), Qt::LeftButton);
    selectRows(members, {0});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_removeButton"), Qt::LeftButton);
    selectRows(tree(dialog, "m_groupListView"), {0});
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_addGroupButton"), Qt::LeftButton);
    dialog.findChild<QRadioButton*>("m_synchronizedRadioButton")->setChecked(true);
    dialog.findChild<QLineEdit*>("m_nameLineEdit")->setText(QStringLiteral("Other"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel writes none of them, so the child list still holds the uid the map lacks.
    QCOMPARE(group->getChildList(), before);
    QCOMPARE(group->name(), QStringLiteral("Edited"));
    QCOMPARE(group->groupType(), ChasingGroup);
}

QTEST_MAIN(TestEditGroupDialog)
#include "tst_editgroupdialog.moc"
