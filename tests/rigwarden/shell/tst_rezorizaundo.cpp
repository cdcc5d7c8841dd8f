/*
 * Drives the main window's Undo and Redo actions over moves of selected lights in the layout view.
 * It checks that the actions' enabled states track the undo and redo stacks, that New Map or a
 * successful load empties both stacks, and that a failed load leaves them alone. It also checks
 * that Add Group after Select All Lights hands every light to the group dialog. Lights are added
 * straight to the window's map model and selected through its selection effect, and each move is
 * committed as a drag would commit it.
 */
#include "creategroupdialog.h"
#include "layoutview.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "undomanager.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace RigwardenTesting;

// The main window's side of the layout undo: its Undo and Redo actions, the
// history that ends with every map replaced, and the layout commands it
// starts (Add Group after Select All Lights).
class TestRezoRizaUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionsFollowTheSteps();
    void historyEndsWithTheMap_data();
    void historyEndsWithTheMap();
    void addGroupAfterSelectAllLights();

private:
    // Looks the action up by object name among the window's children; a missing name gives a null
    // pointer and the test then crashes on use.
    static QAction* action(RezoRiza& window, const char* name)
    {
        return window.findChild<QAction*>(QLatin1String(name));
    }
    static quint64 addLight(MapModel* model, quint64 uid, double x, double y);
    // Moves the selected lights by (dx, dy) as a drag would, and commits.
    static void commitMove(RezoRiza& window, int dx, int dy);
    static QPointF lightAt(RezoRiza& window, quint64 uid);
};

void TestRezoRizaUndo::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaUndo::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaUndo::cleanup()
{
    ShellHooks::reset();
}

quint64 TestRezoRizaUndo::addLight(MapModel* model, quint64 uid, double x, double y)
{
    auto* light = new Light(nullptr);
    // Only x and y of the geometry are set; the name "Bay <uid>" makes every light's name
    // distinct.
    light->setUID(uid);
    light->setName(QStringLiteral("Bay %1").arg(uid));
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    model->addLight(light);
    return uid;
}

void TestRezoRizaUndo::commitMove(RezoRiza& window, int dx, int dy)
{
    window.layoutView()->moveSelectedItems(dx, dy);
    // A QVERIFY in a helper returns only from the helper, so a failed commit is recorded but the
    // calling test carries on.
    QVERIFY(window.layoutView()->updateSelectedLightPositions());
}

QPointF TestRezoRizaUndo::lightAt(RezoRiza& window, quint64 uid)
{
    const Geometry g = window.mapModel()->getLight(uid)->geometry();
    return {g.x, g.y};
}

void TestRezoRizaUndo::actionsFollowTheSteps()
{
    auto window = newWindow();
    QAction* undo = action(*window, "undoAction");
    QAction* redo = action(*window, "redoAction");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    addLight(window->mapModel(), 0x101, 24, 24);
    addLight(window->mapModel(), 0x102, 48, 24);
    // With snapping on and the default grid of 12, a move of 12 by 12 keeps both lights on grid
    // points, so the positions checked below are exact.
    window->layoutView()->setSnapToGrid(true);
    window->selectionEffect()->setLightSelected(0x101, true);
    window->selectionEffect()->setLightSelected(0x102, true);

    commitMove(*window, 12, 12);
    // Worked move: light 0x102 goes from (48, 24) by (12, 12) to (60, 36); light 0x101 goes from
    // (24, 24) to (36, 36).
    QCOMPARE(lightAt(*window, 0x102), QPointF(60, 36));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QVERIFY(window->getDirty());

    // One undo reverts the whole committed move of both lights at once, which leaves the undo
    // stack empty.
    undo->trigger();
    QCOMPARE(lightAt(*window, 0x101), QPointF(24, 24));
    QCOMPARE(lightAt(*window, 0x102), QPointF(48, 24));
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());

    redo->trigger();
    // Redo replays the same move, putting 0x101 back at (36, 36).
    QCOMPARE(lightAt(*window, 0x101), QPointF(36, 36));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

void TestRezoRizaUndo::historyEndsWithTheMap_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("New Map") << QStringLiteral("new");
    QTest::newRow("loaded map") << QStringLiteral("load");
    QTest::newRow("failed load") << QStringLiteral("fail");
}

void TestRezoRizaUndo::historyEndsWithTheMap()
{
    QFETCH(QString, command);
    auto window = newWindow();
    // The uids of the lights of twolights.map: a step kept across the load
    // would move the loaded lights.
    addLight(window->mapModel(), 1, 24, 24);
    addLight(window->mapModel(), 2, 48, 24);
    window->selectionEffect()->setLightSelected(1, true);
    window->selectionEffect()->setLightSelected(2, true);
    // Two moves and one undo leave one step on each stack, so both actions are enabled before the
    // map command runs.
    commitMove(*window, 12, 0);
    commitMove(*window, 12, 0);
    action(*window, "undoAction")->trigger();
    QVERIFY(action(*window, "undoAction")->isEnabled());
    QVERIFY(action(*window, "redoAction")->isEnabled());

    QList<BoxSeen> boxes;
    // Any message box that comes up is answered No.
    recordBoxes(boxes, QMessageBox::No);
    const QString file = command == QLatin1String("load")
                             ? dataPath(QStringLiteral("twolights.map"))
                             : dataPath(QStringLiteral("missing.map"));
    // The open-file chooser is replaced so Open Map gets this path without a dialog; the "new" row
    // never calls it.
    ShellHooks::setOpenFileChooser(
        [file](QWidget*, const QString&, const QString&, const QString&) { return file; });
    if (command == QLatin1String("new"))
        action(*window, "newMapAction")->trigger();
    else
        action(*window, "openMapAction")->trigger();
    if (command == QLatin1String("fail")) {
        // A refused file leaves the map, and with it its history.
        QVERIFY(window->mapFile().isEmpty());
        // The failed load must keep both lights and the current map file name.
        QCOMPARE(window->mapModel()->getLights().size(), 2);
        QVERIFY(action(*window, "undoAction")->isEnabled());
        QVERIFY(action(*window, "redoAction")->isEnabled());
        return;
    }
    if (command == QLatin1String("load"))
        QCOMPARE(window->mapFile(), file);

    QVERIFY(!action(*window, "undoAction")->isEnabled());
    QVERIFY(!action(*window, "redoAction")->isEnabled());
    QCOMPARE(window->undoManager()->undoCount(), 0);
    QCOMPARE(window->undoManager()->redoCount(), 0);

    // With both stacks empty, calling undo and redo directly must move no light, so no position
    // update may be emitted.
    QSignalSpy positions(window->mapModel(), &MapModel::updatedLightPosition);
    window->undoManager()->undo();
    window->undoManager()->redo();
    QCOMPARE(positions.count(), 0);
    if (command == QLatin1String("load")) {
        // The loaded lights keep the positions from the file, (0, 0) and (24, 0), not positions
        // shifted by a stale step.
        QCOMPARE(lightAt(*window, 1), QPointF(0, 0));
        QCOMPARE(lightAt(*window, 2), QPointF(24, 0));
    }
}

void TestRezoRizaUndo::addGroupAfterSelectAllLights()
{
    auto window = newWindow();
    QSet<quint64> all;
    // Adds five lights, uids 0x201 to 0x205, at x = 12 * uid, and collects their uids for the
    // final comparison.
    for (quint64 uid = 0x201; uid < 0x206; ++uid)
        all.insert(addLight(window->mapModel(), uid, 12.0 * uid, 24));
    QList<quint64> given;
    bool selectAll = false;
    QStringList dialogs;
    // Every dialog is rejected, so no group is made; the callback only records the lights and the
    // select-all flag that the group dialog was given.
    recordDialogs(dialogs, [&](QDialog* dialog) {
        if (auto* create = qobject_cast<CreateGroupDialog*>(dialog)) {
            given = create->lights();
            selectAll = create->selectAll();
        }
        return int(QDialog::Rejected);
    });
    action(*window, "selectAllLightsAction")->trigger();
    action(*window, "addGroupAction")->trigger();
    // Exactly one dialog, the group dialog, may come up.
    QCOMPARE(dialogs, QStringList{QStringLiteral("CreateGroupDialog")});
    QCOMPARE(given.size(), all.size());
    // Comparing as sets ignores order, and the size check before it catches duplicates that the
    // set would hide.
    QCOMPARE(QSet<quint64>(given.begin(), given.end()), all);
    QVERIFY(selectAll);
}

QTEST_MAIN(TestRezoRizaUndo)
#include "tst_rezorizaundo.moc"
