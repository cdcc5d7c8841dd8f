/*
 * Drives the create-group dialog over a fixture map whose lights carry only a position and the
 * name "x,y", so a group's order can be read back as names. The dialog either keeps the click
 * order or re-orders from one of eight sides or corners, cutting lights into lines by a rounded
 * primary distance and, if asked, making one synchronized subgroup per line under a chasing group.
 * Group signals are logged in order and uids already present are remembered, so newGroups returns
 * only what the dialog made. The progress Cancel is clicked by a zero-interval timer while the
 * dialog works.
 */
#include "creategroupdialog.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The uids of a record table.
template <typename Record>
QSet<quint64> keysSet(const QHash<quint64, Record*>& records)
{
    const QList<quint64> keys = records.keys();
    return QSet<quint64>(keys.begin(), keys.end());
}

} // namespace

// The create-group dialog: its form, click order, the eight start
// directions with their lines and subgroups, the rounding of distances,
// the progress Cancel and the selections that hold odd uids.
class TestCreateGroupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void clickOrderIgnoresSubgroups();
    void selectAllDefaultsToTop();
    void startDirections_data();
    void startDirections();
    void subgroupsPerColumn();
    void rounding_data();
    void rounding();
    void linesByRoundedPrimary();
    void tiesKeepClickOrder();
    void emptySelectionAndName_data();
    void emptySelectionAndName();
    void groupsAnnouncedBeforeChildren();
    void cancelInTheProgressCreatesNothing_data();
    void cancelInTheProgressCreatesNothing();
    void cancelTheDialog();
    void uidsNotInTheMap();
    void directionOutsideTheEight();
    void oneLightFromAnyStart_data();
    void oneLightFromAnyStart();

private:
    quint64 addLight(double x, double y);
    // The grid's lights at x, y in {0, 12, 24}, given in a scrambled order.
    QList<quint64> grid();
    QList<Group*> newGroups() const;
    QStringList names(const QList<quint64>& uids) const;
    static void choose(CreateGroupDialog& dialog, const QString& start, bool subgroups);

    std::unique_ptr<MapModel> m_model;
    // Each newGroup and updatedGroup signal in arrival order, used to check that no group is
    // updated before it is announced.
    QList<QPair<QString, quint64>> m_events;
    // Uids that existed before the dialog ran; newGroups skips any group under one of them, and
    // tests that run the dialog twice add the first run's groups here.
    QSet<quint64> m_before;
};

void TestCreateGroupDialog::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestCreateGroupDialog::init()
{
    m_model = MapModelFixture::newModel();
    m_events.clear();
    // Connected per test to the fresh model.
    connect(m_model.get(), &MapModel::newGroup, this,
            [this](quint64 uid) { m_events << qMakePair(QStringLiteral("new"), uid); });
    connect(m_model.get(), &MapModel::updatedGroup, this,
            [this](quint64 uid) { m_events << qMakePair(QStringLiteral("updated"), uid); });
    m_before.clear();
}

void TestCreateGroupDialog::cleanup()
{
    ShellHooks::setProgressShower({});
    m_model.reset();
}

quint64 TestCreateGroupDialog::addLight(double x, double y)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(QStringLiteral("%1,%2").arg(x).arg(y));
    Geometry position;
    position.x = x;
    position.y = y;
    light->setGeometry(position);
    const quint64 uid = light->uid();
    m_model->addLight(light);
    // Each light's uid joins m_before so newGroups skips any group that shares a light's uid.
    m_before.insert(uid);
    return uid;
}

QList<quint64> TestCreateGroupDialog::grid()
{
    QHash<QString, quint64> byName;
    for (int y : {0, 12, 24}) {
        for (int x : {0, 12, 24})
            byName.insert(QStringLiteral("%1,%2").arg(x).arg(y), addLight(x, y));
    }
    QList<quint64> scrambled;
    // Returned in a fixed scrambled order, so a sorted result shows re-ordering rather than the
    // order of creation.
    for (const char* name : {"12,12", "24,0", "0,24", "12,0", "24,24", "0,0", "24,12", "0,12", "12,24"})
        scrambled << byName.value(QLatin1String(name));
    // Adding the lights leaves no events behind for the tests that read the log.
    m_events.clear();
    return scrambled;
}

QList<Group*> TestCreateGroupDialog::newGroups() const
{
    QList<Group*> groups;
    for (Group* group : m_model->getGroups()) {
        if (!m_before.contains(group->uid()))
            groups << group;
    }
    return groups;
}

QStringList TestCreateGroupDialog::names(const QList<quint64>& uids) const
{
    QStringList texts;
    for (quint64 uid : uids) {
        Light* light = m_model->getLight(uid);
        // "?" marks a uid with no light, so a stray entry shows in a failing comparison.
        texts << (light ? light->name() : QStringLiteral("?"));
    }
    return texts;
}

// Ticks re-order, picks a start by the radio button's object name and sets the subgroup box; a
// wrong name fails through QVERIFY2, which returns only from this helper.
void TestCreateGroupDialog::choose(CreateGroupDialog& dialog, const QString& start, bool subgroups)
{
    dialog.findChild<QCheckBox*>("m_cbReorderLights")->setChecked(true);
    auto* button = dialog.findChild<QRadioButton*>(start);
    QVERIFY2(button, qPrintable(start));
    button->setChecked(true);
    dialog.findChild<QCheckBox*>("m_subgroupCheckBox")->setChecked(subgroups);
}

// The chasing group made by the dialog and, when it holds subgroups, them.
#define MAIN_GROUP(var)                                                                            \
    Group* var = nullptr;                                                                          \
    for (Group* g : newGroups()) {                                                                 \
        if (g->groupType() == ChasingGroup)                                                        \
            var = g;                                                                               \
    }                                                                                              \
    QVERIFY(var)

void TestCreateGroupDialog::form()
{
    CreateGroupDialog dialog(m_model.get(), {}, false, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Group from Selection"));
    QCOMPARE(dialog.size(), QSize(408, 344));
    QVERIFY(!dialog.isSizeGripEnabled());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.findChild<QLineEdit*>("m_nameLineEdit")->text(), QStringLiteral("New Group"));
    QVERIFY(!dialog.findChild<QCheckBox*>("m_subgroupCheckBox")->isChecked());
    auto* keep = dialog.findChild<QCheckBox*>("m_cbKeepClickOrder");
    auto* reorder = dialog.findChild<QCheckBox*>("m_cbReorderLights");
    auto* starts = dialog.findChild<QGroupBox*>("m_startButtonGroup");
    QVERIFY(keep->isChecked());
    QVERIFY(!reorder->isChecked());
    QVERIFY(!starts->isEnabled());
    QVERIFY(dialog.findChild<QRadioButton*>("m_startLeftRadioButton")->isChecked());
    // Keep and re-order act as a pair: ticking one unticks the other, and the start box follows
    // re-order.
    QTest::mouseClick(reorder, Qt::LeftButton);
    QVERIFY(reorder->isChecked());
    QVERIFY(!keep->isChecked());
    QVERIFY(starts->isEnabled());
    QTest::mouseClick(keep, Qt::LeftButton);
    QVERIFY(!reorder->isChecked());
    QVERIFY(!starts->isEnabled());
    QVERIFY(dialog.findChild<QPushButton*>("buttonOk")->isDefault());
    QCOMPARE(dialog.findChild<QPushButton*>("buttonCancel")->shortcut(),
             QKeySequence(QStringLiteral("Alt+C")));
}

void TestCreateGroupDialog::clickOrderIgnoresSubgroups()
{
    const QList<quint64> lights = grid();
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    // Subgroups are asked for, but under click order the one group made holds the lights as given.
    dialog.findChild<QCheckBox*>("m_subgroupCheckBox")->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(newGroups().size(), 1);
    MAIN_GROUP(group);
    QCOMPARE(group->name(), QStringLiteral("New Group"));
    QCOMPARE(group->getChildList(), lights);
}

void TestCreateGroupDialog::selectAllDefaultsToTop()
{
    const QList<quint64> lights = grid();
    // The third argument set to true sorts from the top though re-order was never ticked: rows
    // from y = 0 down, each left to right.
    CreateGroupDialog dialog(m_model.get(), lights, true, nullptr);
    dialog.handleOkButtonClicked();
    QCOMPARE(newGroups().size(), 1);
    MAIN_GROUP(group);
    QCOMPARE(names(group->getChildList()),
             (QStringList{"0,0", "12,0", "24,0", "0,12", "12,12", "24,12", "0,24", "12,24", "24,24"}));
}

void TestCreateGroupDialog::startDirections_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("lineSizes");
    // Each order reads as lines: from the left, columns from x = 0 with y falling from 24 to 0;
    // from the right, columns from x = 24 with y rising; top and bottom do the same by rows.
    const QList<int> three{3, 3, 3};
    const QList<int> diagonals{1, 2, 3, 2, 1};
    QTest::newRow("left") << "m_startLeftRadioButton"
                          << QStringList{"0,24", "0,12", "0,0", "12,24", "12,12", "12,0", "24,24",
                                         "24,12", "24,0"}
                          << three;
    QTest::newRow("right") << "m_startRightRadioButton"
                           << QStringList{"24,0", "24,12", "24,24", "12,0", "12,12", "12,24", "0,0",
                                          "0,12", "0,24"}
                           << three;
    QTest::newRow("top") << "m_startTopRadioButton"
                         << QStringList{"0,0", "12,0", "24,0", "0,12", "12,12", "24,12", "0,24",
                                        "12,24", "24,24"}
                         << three;
    QTest::newRow("bottom") << "m_startBottomRadioButton"
                            << QStringList{"24,24", "12,24", "0,24", "24,12", "12,12", "0,12",
                                           "24,0", "12,0", "0,0"}
                            << three;
    // From a corner the lines are the grid's diagonals, sizes 1, 2, 3, 2, 1; from the top left the
    // second line is 0,12 then 12,0.
    QTest::newRow("top left") << "m_startTopLeftRadioButton"
                              << QStringList{"0,0", "0,12", "12,0", "0,24", "12,12", "24,0",
                                             "12,24", "24,12", "24,24"}
                              << diagonals;
    QTest::newRow("top right") << "m_startTopRightRadioButton"
                               << QStringList{"24,0", "12,0", "24,12", "0,0", "12,12", "24,24",
                                              "0,12", "12,24", "0,24"}
                               << diagonals;
    QTest::newRow("bottom left") << "m_startBottomLeftRadioButton"
                                 << QStringList{"0,24", "12,24", "0,12", "24,24", "12,12", "0,0",
                                                "24,12", "12,0", "24,0"}
                                 << diagonals;
    QTest::newRow("bottom right") << "m_startBottomRightRadioButton"
                                  << QStringList{"24,24", "24,12", "12,24", "24,0", "12,12",
                                                 "0,24", "12,0", "0,12", "0,0"}
                                  << diagonals;
}

void TestCreateGroupDialog::startDirections()
{
    QFETCH(QString, start);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, lineSizes);
    const QList<quint64> lights = grid();
    for (bool subgroups : {false, true}) {
        CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
        choose(dialog, start, subgroups);
        // The groups of the previous pass join m_before, so the second pass counts only its own.
        m_before.unite(keysSet(m_model->getGroups()));
        dialog.handleOkButtonClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        MAIN_GROUP(group);
        if (!subgroups) {
            QCOMPARE(newGroups().size(), 1);
            QCOMPARE(names(group->getChildList()), order);
            continue;
        }
        QStringList flat;
        QList<int> sizes;
        // With subgroups each child of the chasing group is a synchronized line; joined in order
        // they give the same sequence as the flat group.
        for (quint64 uid : group->getChildList()) {
            Group* line = m_model->getGroup(uid);
            QVERIFY(line);
            QCOMPARE(line->groupType(), SynchronizedGroup);
            flat << names(line->getChildList());
            sizes << line->getChildList().size();
        }
        QCOMPARE(flat, order);
        QCOMPARE(sizes, lineSizes);
    }
}

void TestCreateGroupDialog::subgroupsPerColumn()
{
    const QList<quint64> lights = grid();
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    choose(dialog, QStringLiteral("m_startLeftRadioButton"), true);
    dialog.handleOkButtonClicked();
    // The chasing group plus one subgroup per column.
    QCOMPARE(newGroups().size(), 4);
    MAIN_GROUP(group);
    QCOMPARE(group->name(), QStringLiteral("New Group"));
    QStringList subgroupNames;
    QStringList firsts;
    for (quint64 uid : group->getChildList()) {
        subgroupNames << m_model->getGroup(uid)->name();
        firsts << names(m_model->getGroup(uid)->getChildList()).first();
    }
    QCOMPARE(subgroupNames, (QStringList{"New Group Subgroup 1", "New Group Subgroup 2",
                                         "New Group Subgroup 3"}));
    QCOMPARE(firsts, (QStringList{"0,24", "12,24", "24,24"}));
    // The chase steps through the columns.
    QCOMPARE(group->getCollapsedLightArray()->nodeCount, 3);
}

void TestCreateGroupDialog::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("primary");
    QTest::addColumn<double>("secondary");
    // From the left the primary is the x offset from minX = 0, rounded to the nearest whole
    // number: 3.4 gives 3, 3.6 gives 4, 2.6 gives 3.
    QTest::newRow("3.4") << 3.4 << 0.0 << 3.0 << 0.0;
    QTest::newRow("3.6") << 3.6 << 0.0 << 4.0 << 0.0;
    QTest::newRow("2.6") << 2.6 << 0.0 << 3.0 << 0.0;
    QTest::newRow("secondary -1.2") << 1.0 << 1.2 << 1.0 << 0.0;
    // Row names give the secondary before rounding, the y offset with its sign turned; the
    // expected values pin the result for both signs.
    QTest::newRow("secondary -1.7") << 1.0 << 1.7 << 1.0 << -1.0;
    QTest::newRow("secondary 1.7") << 1.0 << -1.7 << 1.0 << 2.0;
}

void TestCreateGroupDialog::rounding()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, primary);
    QFETCH(double, secondary);
    // From the Left the reference point is (0, 0): the anchors fix minX and midY.
    const QList<quint64> lights{addLight(0, -10), addLight(0, 10), addLight(x, y)};
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    // The bounds cover all three lights, so the third light's x sets maxX.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    dialog.getSelectionBounds(minX, maxX, minY, maxY);
    QCOMPARE(minX, 0.0);
    QCOMPARE(maxX, x);
    QCOMPARE(minY, -10.0);
    QCOMPARE(maxY, 10.0);
    // Seeded with 99 so a call that wrote nothing would fail.
    double p = 99, s = 99;
    dialog.calculateDistances(CreateGroupDialog::StartLeft, m_model->getLight(lights.at(2)), p, s);
    QCOMPARE(p, primary);
    QCOMPARE(s, secondary);
}

void TestCreateGroupDialog::linesByRoundedPrimary()
{
    // Primaries round to 4, 3 and 3 for x = 3.6, 3.4 and 2.6, so 3.4 and 2.6 share a line in the
    // order clicked, 3.6 forms the last line and the two anchors at x = 0 the first.
    const QList<quint64> lights{addLight(0, -10), addLight(3.6, 0), addLight(0, 10),
                                addLight(3.4, 0), addLight(2.6, 0)};
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    choose(dialog, QStringLiteral("m_startLeftRadioButton"), true);
    dialog.handleOkButtonClicked();
    MAIN_GROUP(group);
    QList<QStringList> lines;
    for (quint64 uid : group->getChildList())
        lines << names(m_model->getGroup(uid)->getChildList());
    // Equal in both distances would keep click order; here the secondaries differ.
    QCOMPARE(lines, (QList<QStringList>{{"0,10", "0,-10"}, {"3.4,0", "2.6,0"}, {"3.6,0"}}));
}

void TestCreateGroupDialog::tiesKeepClickOrder()
{
    // Enough equal records that an unstable sort would shuffle them.
    QList<quint64> stacked;
    // Forty lights at one point tie in both distances.
    for (int i = 0; i < 40; ++i)
        stacked << addLight(0, 0);
    const quint64 right = addLight(12, 0);
    QList<quint64> clicked{right};
    // 17 and 40 share no factor, so (i * 17) % 40 visits each of the forty once, in a shuffled
    // order.
    for (int i = 0; i < 40; ++i)
        clicked << stacked.at((i * 17) % 40);
    CreateGroupDialog dialog(m_model.get(), clicked, false, nullptr);
    choose(dialog, QStringLiteral("m_startLeftRadioButton"), false);
    dialog.handleOkButtonClicked();
    MAIN_GROUP(group);
    // The light at x = 12 moves to the end, and the forty ties stay in the order clicked.
    QCOMPARE(group->getChildList(), clicked.mid(1) + QList<quint64>{right});
}

void TestCreateGroupDialog::emptySelectionAndName_data()
{
    QTest::addColumn<bool>("reorder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // An empty name falls back to "Default Group" on both paths; an empty selection still yields
    // one group with no children, with subgroups asked or not.
    QTest::newRow("click order") << false << "" << "Default Group";
    QTest::newRow("re-order") << true << "Hall" << "Hall";
    QTest::newRow("re-order, no name") << true << "" << "Default Group";
}

void TestCreateGroupDialog::emptySelectionAndName()
{
    QFETCH(bool, reorder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    CreateGroupDialog dialog(m_model.get(), {}, false, nullptr);
    if (reorder)
        choose(dialog, QStringLiteral("m_startTopRadioButton"), true);
    dialog.findChild<QLineEdit*>("m_nameLineEdit")->setText(name);
    dialog.handleOkButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(newGroups().size(), 1);
    MAIN_GROUP(group);
    QCOMPARE(group->name(), expected);
    QVERIFY(group->getChildList().isEmpty());
}

void TestCreateGroupDialog::groupsAnnouncedBeforeChildren()
{
    const QList<quint64> lights = grid();
    for (bool reorder : {false, true}) {
        m_events.clear();
        m_before.unite(keysSet(m_model->getGroups()));
        CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
        if (reorder)
            choose(dialog, QStringLiteral("m_startLeftRadioButton"), true);
        dialog.handleOkButtonClicked();
        QSet<quint64> announced;
        int updates = 0;
        // Every updatedGroup must come after the newGroup for the same uid.
        for (const auto& event : m_events) {
            if (event.first == QLatin1String("new")) {
                announced.insert(event.second);
            } else {
                QVERIFY2(announced.contains(event.second), "updatedGroup before newGroup");
                ++updates;
            }
        }
        // Re-order with subgroups announces the chasing group and its three lines.
        QCOMPARE(announced.size(), reorder ? 4 : 1);
        // A group kept in click order is announced once, with its lights.
        QCOMPARE(updates, reorder ? 3 + 9 : 0);
    }
}

void TestCreateGroupDialog::cancelInTheProgressCreatesNothing_data()
{
    QTest::addColumn<bool>("reorder");
    QTest::addColumn<int>("cancelAt"); // the progress value at the click
    QTest::addColumn<int>("maximum");
    QTest::newRow("click order") << false << 100 << 1000;
    // Re-order runs to twice the light count, so by the row names a cancel at 100 lands in
    // measuring and one at 1500 in cutting into lines.
    QTest::newRow("re-order, measuring") << true << 100 << 2000;
    QTest::newRow("re-order, cutting into lines") << true << 1500 << 2000;
}

// Cancel clicked in the progress, on either path: no group and no
// announcement of one, and the dialog closes as rejected.
void TestCreateGroupDialog::cancelInTheProgressCreatesNothing()
{
    QFETCH(bool, reorder);
    QFETCH(int, cancelAt);
    QFETCH(int, maximum);
    QList<quint64> lights;
    // A thousand lights, 40 per row and 12 apart, enough for the progress to pass each cancel
    // value.
    for (int i = 0; i < 1000; ++i)
        lights << addLight(12 * (i % 40), 12 * (i / 40));
    const QSet<quint64> groupsBefore = keysSet(m_model->getGroups());
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    if (reorder)
        choose(dialog, QStringLiteral("m_startLeftRadioButton"), true);
    // Shown so the end can check that the rejected dialog hides.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    m_events.clear();

    QPointer<QProgressDialog> clicked;
    QString label;
    int shownMaximum = 0;
    QTimer presser;
    presser.setInterval(0);
    // Each tick scans the top-level widgets for the visible progress dialog and, once its value
    // reaches cancelAt, clicks its push button, the Cancel, a single time.
    connect(&presser, &QTimer::timeout, this, [&]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (!progress || !progress->isVisible() || progress->value() < cancelAt || clicked)
                continue;
            clicked = progress;
            label = progress->labelText();
            shownMaximum = progress->maximum();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    presser.start();
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    presser.stop();

    QVERIFY(clicked.isNull()); // the progress dialog lives only for the call
    QCOMPARE(label, QStringLiteral("Building groups..."));
    QCOMPARE(shownMaximum, maximum);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // The model holds exactly the groups it had before.
    QCOMPARE(keysSet(m_model->getGroups()), groupsBefore);
    QVERIFY(m_events.isEmpty());
}

void TestCreateGroupDialog::cancelTheDialog()
{
    const QList<quint64> lights = grid();
    const int before = m_model->getGroups().size();
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_model->getGroups().size(), before);
}

void TestCreateGroupDialog::uidsNotInTheMap()
{
    const quint64 a = addLight(0, 0);
    const quint64 b = addLight(12, 0);
    const quint64 missing = 0x5151515151ull;
    // The missing uid sits between two real ones.
    const QList<quint64> lights{b, missing, a};
    {
        CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
        dialog.handleOkButtonClicked();
        MAIN_GROUP(group);
        QCOMPARE(group->getChildList(), lights);
        // The first chasing group joins m_before so that MAIN_GROUP below can only find the
        // second.
        m_before.insert(group->uid());
    }
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    choose(dialog, QStringLiteral("m_startLeftRadioButton"), true);
    dialog.handleOkButtonClicked();
    MAIN_GROUP(group);
    // Re-order drops the unknown uid: a at x = 0 and b at x = 12 give two lines, neither holding
    // it.
    QCOMPARE(group->getChildList().size(), 2);
    for (quint64 uid : group->getChildList()) {
        Group* line = m_model->getGroup(uid);
        QVERIFY(!line->getChildList().contains(missing));
    }
}

void TestCreateGroupDialog::directionOutsideTheEight()
{
    const QList<quint64> lights = grid();
    CreateGroupDialog dialog(m_model.get(), lights, false, nullptr);
    for (quint64 uid : lights) {
        Light* light = m_model->getLight(uid);
        double p0 = 0, s0 = 0;
        dialog.calculateDistances(CreateGroupDialog::StartLeft, light, p0, s0);
        // Directions outside the eight give the same distances as StartLeft.
        for (int direction : {-1, 8, 1000}) {
            double p = 99, s = 99;
            dialog.calculateDistances(direction, light, p, s);
            QCOMPARE(p, p0);
            QCOMPARE(s, s0);
        }
    }
}

void TestCreateGroupDialog::oneLightFromAnyStart_data()
{
    QTest::addColumn<QString>("start");
    for (const char* start :
         {"m_startLeftRadioButton", "m_startRightRadioButton", "m_startTopRadioButton",
          "m_startBottomRadioButton", "m_startTopLeftRadioButton", "m_startTopRightRadioButton",
          "m_startBottomLeftRadioButton", "m_startBottomRightRadioButton"})
        QTest::newRow(start) << QString::fromLatin1(start);
}

void TestCreateGroupDialog::oneLightFromAnyStart()
{
    QFETCH(QString, start);
    const quint64 light = addLight(36, 48);
    CreateGroupDialog dialog(m_model.get(), {light}, false, nullptr);
    double p = 99, s = 99;
    // A lone light is its own bounds, so both distances from start 0 are 0.
    dialog.calculateDistances(0, m_model->getLight(light), p, s);
    QCOMPARE(p, 0.0);
    QCOMPARE(s, 0.0);
    choose(dialog, start, true);
    dialog.handleOkButtonClicked();
    // The chasing group and one line holding the light, whatever the start.
    QCOMPARE(newGroups().size(), 2);
    MAIN_GROUP(group);
    QCOMPARE(group->getChildList().size(), 1);
    QCOMPARE(m_model->getGroup(group->getChildList().first())->getChildList(),
             QList<quint64>{light});
}

QTEST_MAIN(TestCreateGroupDialog)
#include "tst_creategroupdialog.moc"
