/*
 * Drives a shown LayoutView over a 3000 by 3000 scene with a 12-unit grid to check layout editing:
 * snapped and free drags and their commit, rotation, flips, deletion with its question and
 * progress window, the light and group editors, and the UndoManager that replays committed steps.
 * init builds a fresh MapModel, SelectionEffect, scene, view and undo manager for every test
 * function and connects them, and cleanup destroys them again. Helpers turn scene coordinates into
 * viewport pixels and send press, move and release events. Each test then compares the view's
 * square, which follows the pointer, with the model's light geometry, which changes only on
 * commit. Signal spies count the emitted undo steps, dirty marks and deletions.
 */
#include "creategroupdialog.h"
#include "editgroupdialog.h"
#include "editlightsdialog.h"
#include "group.h"
#include "layoutcoordinates.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "quickkeys.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "undomanager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace RigwardenTesting;

// Lets a QVariant carry an UndoActionList*, which is how the spies on addUndoActionList hand back
// the emitted step through value<UndoActionList*>().
Q_DECLARE_METATYPE(UndoActionList*)

// Changing the layout from the view: snapped drags and their commit, rotate,
// flip, delete, the editors and groups opened from the selection, and the
// undo manager that takes the committed steps back.
class TestLayoutEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void snapping_data();
    void snapping();
    void roundingOfRotatedCoordinates_data();
    void roundingOfRotatedCoordinates();
    void snappedDrag_data();
    void snappedDrag();
    void unsnappedDragTruncates();
    void dragCommitsOneStepInSelectionOrder();
    void pressEndsWhenItsReleaseIsTaken_data();
    void pressEndsWhenItsReleaseIsTaken();
    void commitBounds_data();
    void commitBounds();
    void undoAndRedoSwapTheGeometries();
    void newCommitAfterUndoDropsTheRedoSteps();
    void emptyStacksAndEmptySteps();
    void stepSkipsALightDeletedMeanwhile();
    void rotation();
    void flips_data();
    void flips();
    void refusedFlipMarksNothing();
    void emptySelectionEditsNothing();
    void deletionQuestion_data();
    void deletionQuestion();
    void deletionProgress();
    void cancelledDeletionLeavesNoSelection();
    void quickReturnsDeleteTheWholeSelection_data();
    void quickReturnsDeleteTheWholeSelection();
    void editLights();
    void createGroupFromSelection();
    void createGroupInteractively_data();
    void createGroupInteractively();
    void escapeEndsTheInteractiveGroupMode_data();
    void escapeEndsTheInteractiveGroupMode();
    void goneLightsAreSkipped();
    void largeRejectedCommitWritesNothing();
    void badPositionsStayInRange();

private:
    quint64 addLight(double x, double y, const QString& name = QStringLiteral("Bay"));
    QList<quint64> addLights(const QList<QPointF>& points);
    void select(const QList<quint64>& uids);
    // Converts through the view's current scale and scroll, so tests can state positions in scene
    // units even after calling scale(4, 4).
    QPoint at(double sceneX, double sceneY) const { return m_view->mapFromScene(QPointF(sceneX, sceneY)); }
    QPoint onLight(quint64 uid) const;
    void move(QPoint pos);
    // Press on the light, move by each step in turn, and release unless asked not to.
    void drag(quint64 uid, const QList<QPoint>& steps, bool release = true);
    // The view item's position, which moves during a drag; lightAt reads the model's geometry,
    // which a drag changes only when it is committed, so comparing the two shows whether a commit
    // happened.
    QPointF squareOf(quint64 uid) const { return m_view->getLayoutViewLight(uid)->pos(); }
    QPointF lightAt(quint64 uid) const;
    bool isRed(quint64 uid) const;
    // Scene items other than the squares: the band, the line, the sweep.
    int toolItems() const;

    // Rebuilt by init before every test function and released by cleanup, so each test starts with
    // an empty model, an empty selection and empty undo and redo stacks.
    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<LayoutView> m_view;
    std::unique_ptr<UndoManager> m_undo;
};

void TestLayoutEditing::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    // QSignalSpy can only record an argument whose type is registered by name; without this the
    // spies on addUndoActionList would hold no usable step.
    qRegisterMetaType<UndoActionList*>("UndoActionList*");
}

void TestLayoutEditing::init()
{
    ShellHooks::reset();
    m_model = MapModelFixture::newModel();
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    // As the main window wires them.
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    connect(m_model.get(), &MapModel::deletedLight, m_effect.get(),
            &SelectionEffect::handleDeletedLight);
    connect(m_model.get(), &MapModel::clearedMap, m_effect.get(), &SelectionEffect::handleClearedMap);
    m_scene = std::make_unique<QGraphicsScene>();
    // The scene rectangle is the range a commit must stay inside unless a test shrinks it, and its
    // centre (1500, 1500) is the selection centre the rotation test expects when no square is
    // selected.
    m_scene->setSceneRect(0, 0, 3000, 3000);
    m_view = std::make_unique<LayoutView>(m_model.get(), m_effect.get(), m_scene.get(), nullptr,
                                          "Layout View", Qt::WindowFlags());
    // Every snapped expectation below is a multiple of this spacing: with 12, a free position of
    // 29 shows as 24 and one of 30 as 36.
    m_view->setGridSpacing(12);
    m_view->resize(800, 600);
    m_view->show();
    // Waiting for exposure means the first mouse event of each test reaches a viewport that is
    // actually on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Starts each test with the scene origin at the viewport's top left, so the small scene
    // positions pressed on lie inside the 800 by 600 viewport.
    m_view->horizontalScrollBar()->setValue(0);
    m_view->verticalScrollBar()->setValue(0);
    // The manager needs the view to move squares back along with the lights on undo;
    // emptyStacksAndEmptySteps shows that with no view a move record changes nothing. Steps reach
    // it only through the connection below.
    m_undo = std::make_unique<UndoManager>(m_model.get());
    m_undo->setLayoutView(m_view.get());
    connect(m_view.get(), &LayoutView::addUndoActionList, m_undo.get(),
            &UndoManager::addUndoActionList);
}

void TestLayoutEditing::cleanup()
{
    ShellHooks::reset();
    // Destroys in the reverse order of init, so the undo manager and the view go before the scene,
    // effect and model they were given.
    m_undo.reset();
    m_view.reset();
    m_scene.reset();
    m_effect.reset();
    m_model.reset();
}

quint64 TestLayoutEditing::addLight(double x, double y, const QString& name)
{
    // Only x and y are set; z and the four q values keep what a default Geometry holds, which is
    // why the tests about rotation set them explicitly.
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(name);
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    const quint64 uid = light->uid();
    m_model->addLight(light);
    return uid;
}

QList<quint64> TestLayoutEditing::addLights(const QList<QPointF>& points)
{
    QList<quint64> uids;
    for (const QPointF& p : points)
        uids << addLight(p.x(), p.y());
    return uids;
}

void TestLayoutEditing::select(const QList<quint64>& uids)
{
    for (quint64 uid : uids)
        m_effect->setLightSelected(uid, true);
    // Fails the test unless the view lists the uids in exactly the order given, so later checks of
    // step and editor order start from a known list; it assumes nothing else is selected yet.
    QCOMPARE(m_view->selectedLights(), uids);
}

QPoint TestLayoutEditing::onLight(quint64 uid) const
{
    const QPointF p = squareOf(uid);
    // Three units right of and below the item's position, so the press hits the square itself
    // rather than empty canvas, where a press starts a band instead of a drag.
    return at(p.x() + 3, p.y() + 3);
}

void TestLayoutEditing::move(QPoint pos)
{
    // QTest::mouseMove carries no held button here: send the event itself.
    QWidget* viewport = m_view->viewport();
    // The event's button is NoButton while its held buttons include LeftButton, which is how a
    // move with the left button still down looks; the view takes it as part of the current press.
    QMouseEvent event(QEvent::MouseMove, pos, pos, viewport->mapToGlobal(pos), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void TestLayoutEditing::drag(quint64 uid, const QList<QPoint>& steps, bool release)
{
    // Steps are relative and in viewport pixels; at the default scale one pixel is one scene unit,
    // so steps {5, 5} then {1, 1} move the pointer (6, 6) in all.
    QPoint pos = onLight(uid);
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    for (const QPoint& step : steps) {
        pos += step;
        move(pos);
    }
    // With release false the press stays held, so a test can inspect the square and the free
    // position before anything is committed.
    if (release)
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

QPointF TestLayoutEditing::lightAt(quint64 uid) const
{
    const Geometry g = m_model->getLight(uid)->geometry();
    return {g.x, g.y};
}

bool TestLayoutEditing::isRed(quint64 uid) const
{
    // The tests treat the red brush as the mark of a selected square: it stays after a refused
    // deletion and is gone after a deselection.
    return m_view->getLayoutViewLight(uid)->brush().color() == QColor(Qt::red);
}

int TestLayoutEditing::toolItems() const
{
    int count = 0;
    for (QGraphicsItem* item : m_scene->items()) {
        // Light squares are the only LayoutViewLight items, so anything else counted is an
        // interaction aid; zero means no band, line or sweep is left in the scene.
        if (!dynamic_cast<LayoutViewLight*>(item))
            ++count;
    }
    return count;
}

// ---- Grid rules -------------------------------------------------------------------

void TestLayoutEditing::snapping_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("snapped");
    // Positive values go to the nearest multiple of 12 with a tie going up (6 gives 12, 17 gives
    // 12, 18 gives 24), while negative ones go toward zero: -6 gives 0 and -20 gives -12 rather
    // than -24.
    QTest::newRow("5") << 5 << 0;
    QTest::newRow("6, a tie goes up") << 6 << 12;
    QTest::newRow("17") << 17 << 12;
    QTest::newRow("18") << 18 << 24;
    QTest::newRow("-5") << -5 << 0;
    QTest::newRow("-6, toward zero") << -6 << 0;
    QTest::newRow("-20") << -20 << -12;
    QTest::newRow("0") << 0 << 0;
}

void TestLayoutEditing::snapping()
{
    QFETCH(int, v);
    QFETCH(int, snapped);
    QCOMPARE(LayoutCoordinates::snapToGrid(v, 12), qint64(snapped));
}

void TestLayoutEditing::roundingOfRotatedCoordinates_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("rounded");
    // Positive values round to nearest with .5 going up; negative values that are not whole go
    // down, so -2.3 and -2.7 both give -3 while -2.0 stays -2.
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("-2.3") << -2.3 << -3;
    QTest::newRow("-2.0") << -2.0 << -2;
    QTest::newRow("-2.7") << -2.7 << -3;
    // A NaN becomes 0, and values far beyond int range are clamped to plus or minus 1,000,000,000
    // instead of overflowing.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("huge") << 1e300 << 1000000000;
    QTest::newRow("huge negative") << -1e300 << -1000000000;
}

void TestLayoutEditing::roundingOfRotatedCoordinates()
{
    QFETCH(double, c);
    QFETCH(int, rounded);
    QCOMPARE(LayoutCoordinates::roundComputed(c), rounded);
}

// ---- Drag and commit -------------------------------------------------------------

void TestLayoutEditing::snappedDrag_data()
{
    QTest::addColumn<QList<QPoint>>("steps");
    QTest::addColumn<QPointF>("square");
    QTest::addColumn<QPointF>("free");
    // The light starts at (24, 24). The free position is the start plus the whole pointer move;
    // the square is that snapped to 12: 29 gives 24, 30 ties up to 36, and 41 gives 36. Steps of 5
    // then 1 end where one step of 6 does, so snapping uses the total, not each step.
    QTest::newRow("+5, +5") << QList<QPoint>{{5, 5}} << QPointF(24, 24) << QPointF(29, 29);
    QTest::newRow("+6, +6") << QList<QPoint>{{6, 6}} << QPointF(36, 36) << QPointF(30, 30);
    QTest::newRow("+17, 0") << QList<QPoint>{{17, 0}} << QPointF(36, 24) << QPointF(41, 24);
    QTest::newRow("+5, +5 then +1, +1") << QList<QPoint>{{5, 5}, {1, 1}} << QPointF(36, 36)
                                        << QPointF(30, 30);
}

void TestLayoutEditing::snappedDrag()
{
    QFETCH(QList<QPoint>, steps);
    QFETCH(QPointF, square);
    QFETCH(QPointF, free);
    const quint64 uid = addLight(24, 24);
    m_view->setSnapToGrid(true);
    drag(uid, steps, false);
    QCOMPARE(squareOf(uid), square);
    LayoutViewLight* item = m_view->getLayoutViewLight(uid);
    // m_freeX and m_freeY keep the unsnapped position the pointer has reached, which the next move
    // adds to.
    QCOMPARE(QPointF(item->m_freeX, item->m_freeY), free);
    // Nothing reaches the light before the release.
    QCOMPARE(lightAt(uid), QPointF(24, 24));
    // The release comes one pixel below the point on the already snapped square, and the committed
    // light still takes the square's position, not the release point.
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        onLight(uid) + QPoint(0, 1));
    QCOMPARE(lightAt(uid), square);
}

void TestLayoutEditing::unsnappedDragTruncates()
{
    // Without snapping the fraction is dropped rather than rounded: 24.7 + 5 gives 29, not 30, and
    // 24 - 3 gives 21.
    const quint64 uid = addLight(24.7, 24);
    m_view->setSnapToGrid(false);
    drag(uid, {{5, -3}});
    QCOMPARE(squareOf(uid), QPointF(29, 21));
    QCOMPARE(lightAt(uid), QPointF(29, 21));
}

void TestLayoutEditing::dragCommitsOneStepInSelectionOrder()
{
    // The middle light gets a height and rotation so the check after the drag can show that a move
    // commit rewrites only x and y.
    const QList<quint64> uids = addLights({{24, 24}, {48, 24}, {72, 36}});
    Geometry turned = m_model->getLight(uids.at(1))->geometry();
    turned.z = 2.5;
    turned.q0 = 0.1;
    turned.q1 = 0.2;
    turned.q2 = 0.3;
    turned.q3 = 0.9;
    m_model->getLight(uids.at(1))->setGeometry(turned);
    // Selection order differs from creation order on purpose: the single committed step must list
    // its move records in this order.
    const QList<quint64> order{uids.at(2), uids.at(0), uids.at(1)};
    select(order);
    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    QSignalSpy undoEnabled(m_undo.get(), &UndoManager::undoEnabled);
    QSignalSpy redoEnabled(m_undo.get(), &UndoManager::redoEnabled);
    // The pointer moves (12, 13) in total; every selected square shifts by the snapped (12, 12),
    // so (24, 24) goes to (36, 36), (48, 24) to (60, 36) and (72, 36) to (84, 48).
    drag(uids.at(0), {{7, 3}, {5, 10}});

    QCOMPARE(steps.count(), 1);
    auto* step = steps.first().first().value<UndoActionList*>();
    QCOMPARE(step->size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* record = static_cast<UndoMoveAction*>(step->at(i));
        QCOMPARE(record->type, int(UndoAction::Move));
        QCOMPARE(record->uid, order.at(i));
    }
    QCOMPARE(squareOf(uids.at(0)), QPointF(36, 36));
    QCOMPARE(squareOf(uids.at(1)), QPointF(60, 36));
    QCOMPARE(squareOf(uids.at(2)), QPointF(84, 48));
    for (quint64 uid : uids)
        QCOMPARE(lightAt(uid), squareOf(uid));
    const Geometry g = m_model->getLight(uids.at(1))->geometry();
    QCOMPARE(g.z, 2.5);
    QCOMPARE(g.q0, 0.1);
    QCOMPARE(g.q1, 0.2);
    QCOMPARE(g.q2, 0.3);
    QCOMPARE(g.q3, 0.9);
    // The first commit enables undo and reports redo as disabled, each in a single emission.
    QCOMPARE(undoEnabled.count(), 1);
    QCOMPARE(undoEnabled.first().first().toBool(), true);
    QCOMPARE(redoEnabled.count(), 1);
    QCOMPARE(redoEnabled.first().first().toBool(), false);
}

void TestLayoutEditing::pressEndsWhenItsReleaseIsTaken_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("taker");
    // Five gestures by three ways of taking the release give fifteen rows.
    for (const char* gesture :
         {"light drag", "drag under a unit", "band", "Alt line", "point selection"}) {
        for (const char* taker : {"modal dialog", "popup menu", "another button"})
            QTest::addRow("%s, %s", gesture, taker) << QString::fromLatin1(gesture)
                                                   << QString::fromLatin1(taker);
    }
}

// A press held while a modal window or a popup opens, or another button is
// pressed: the gesture ends then as its release would where the pointer was
// last, and the release that comes afterwards does nothing more. The lights
// at (120, 120), (144, 120), (120, 144); the band and lines start at (200, 200).
void TestLayoutEditing::pressEndsWhenItsReleaseIsTaken()
{
    QFETCH(QString, gesture);
    QFETCH(QString, taker);
    const QList<quint64> uids = addLights({{120, 120}, {144, 120}, {120, 144}});
    const quint64 dragged = uids.first();
    m_view->setSnapToGrid(false);
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    QStringList dialogs;
    recordDialogs(dialogs);
    const int groups = m_model->getGroups().size();

    QPoint last;
    if (gesture == QLatin1String("light drag")) {
        // Unsnapped, steps of (10, 0) and (20, 30) take the dragged square from (120, 120) to
        // (150, 150) while the light stays put until the gesture ends.
        drag(dragged, {{10, 0}, {20, 30}}, false);
        last = onLight(dragged);
        QCOMPARE(squareOf(dragged), QPointF(150, 150));
    } else if (gesture == QLatin1String("drag under a unit")) {
        // A quarter unit a pixel: the pointer moves half a unit, the square
        // one, and the press and the last point lie less than one apart.
        m_view->scale(4, 4);
        last = at(121.5, 121.25);
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(121.25, 121.25));
        move(last);
        QCOMPARE(squareOf(dragged), QPointF(121, 120));
    } else if (gesture == QLatin1String("point selection")) {
        // In interactive group mode a press on empty canvas starts the selection line, which shows
        // two tool items once dragged.
        m_view->handleCreateGroupInteractively();
        last = at(110, 100);
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(200, 200));
        move(at(150, 150));
        move(last);
        QCOMPARE(toolItems(), 2);
    } else {
        // Without Alt the press on empty canvas at (200, 200) draws a band, with Alt a line;
        // dragged to (110, 110), either already selects lights, and the check afterwards must find
        // that selection unchanged.
        const auto modifiers =
            gesture == QLatin1String("Alt line") ? Qt::AltModifier : Qt::NoModifier;
        last = at(110, 110);
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, modifiers, at(200, 200));
        move(at(150, 150));
        move(last);
        QVERIFY(toolItems() > 0);
        QVERIFY(!m_view->selectedLights().isEmpty());
    }
    // The press must still be held here, or the taker below would have nothing to end.
    QVERIFY(m_view->pressHeld());
    const QList<quint64> selection = m_view->selectedLights();

    if (taker == QLatin1String("modal dialog")) {
        QDialog dialog;
        // The zero-delay timer fires inside exec's own event loop, so the dialog opens, takes the
        // pending release and closes again without blocking the test.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
    } else if (taker == QLatin1String("popup menu")) {
        // The menu opens while the view holds focus, so it is the view that loses the mouse to the
        // popup.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_view.get()));
        QMenu menu;
        menu.addAction(QStringLiteral("Nothing"));
        QTimer::singleShot(0, &menu, &QMenu::close);
        menu.exec(m_view->mapToGlobal(QPoint(10, 10)));
    } else {
        // On empty canvas, so that the second press selects nothing itself.
        QTest::mousePress(m_view->viewport(), Qt::RightButton, Qt::NoModifier, at(300, 300));
        QTest::mouseRelease(m_view->viewport(), Qt::RightButton, Qt::NoModifier, at(300, 300));
    }

    // Ended means: no tool items, every square in line with its light, a drag committed as one
    // undo step while the other gestures leave positions and undo stack alone, the selection as it
    // was (or empty after a point selection, whose mode is over), no dialog and no new group.
    const auto checkEnded = [&] {
        QVERIFY(!m_view->pressHeld());
        QCOMPARE(toolItems(), 0);
        for (quint64 uid : uids)
            QCOMPARE(squareOf(uid), lightAt(uid));
        if (gesture == QLatin1String("light drag")) {
            QCOMPARE(lightAt(dragged), QPointF(150, 150));
            QCOMPARE(m_undo->undoCount(), 1);
        } else {
            QCOMPARE(lightAt(dragged), QPointF(120, 120));
            QCOMPARE(m_undo->undoCount(), 0);
        }
        if (gesture == QLatin1String("point selection")) {
            QVERIFY(!m_view->interactiveGroupMode());
            QVERIFY(m_view->selectedLights().isEmpty());
        } else {
            QCOMPARE(m_view->selectedLights(), selection);
        }
        QVERIFY(dialogs.isEmpty());
        QCOMPARE(m_model->getGroups().size(), groups);
    };
    checkEnded();
    // The release the other window took, arriving late.
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, last);
    checkEnded();
}

void TestLayoutEditing::commitBounds_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("accepted");
    // Lights at (0, 0), (150, 100) and (288, 188) in a 300 by 200 scene: a move of -1 takes the
    // first outside, 12 puts the last exactly on the width or height, which is still accepted, and
    // 13 one past it.
    QTest::newRow("x = -1") << -1 << 0 << false;
    QTest::newRow("y = -1") << 0 << -1 << false;
    QTest::newRow("x = scene width") << 12 << 0 << true;
    QTest::newRow("beyond the width") << 13 << 0 << false;
    QTest::newRow("y = scene height") << 0 << 12 << true;
    QTest::newRow("beyond the height") << 0 << 13 << false;
}

void TestLayoutEditing::commitBounds()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, accepted);
    m_scene->setSceneRect(0, 0, 300, 200);
    m_view->setSnapToGrid(false);
    const QList<quint64> uids = addLights({{0, 0}, {150, 100}, {288, 188}});
    select(uids);
    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    QSignalSpy undoEnabled(m_undo.get(), &UndoManager::undoEnabled);
    // Only the squares move here; the commit below returns false when any light would leave the
    // scene, and then no light moves at all while the squares and free positions return to where
    // they were.
    m_view->moveSelectedItems(dx, dy);
    QCOMPARE(m_view->updateSelectedLightPositions(), accepted);
    QCOMPARE(steps.count(), accepted ? 1 : 0);
    QCOMPARE(undoEnabled.count(), accepted ? 1 : 0);
    const QList<QPointF> before{{0, 0}, {150, 100}, {288, 188}};
    for (int i = 0; i < uids.size(); ++i) {
        const QPointF expected = accepted ? before.at(i) + QPointF(dx, dy) : before.at(i);
        QCOMPARE(squareOf(uids.at(i)), expected);
        QCOMPARE(lightAt(uids.at(i)), expected);
        LayoutViewLight* item = m_view->getLayoutViewLight(uids.at(i));
        QCOMPARE(QPointF(item->m_freeX, item->m_freeY), expected);
    }
}

// ---- Undo --------------------------------------------------------------------------

void TestLayoutEditing::undoAndRedoSwapTheGeometries()
{
    // Light 0 carries a height and rotation so undo can be seen restoring all seven geometry
    // values, not only x and y.
    const QList<quint64> uids = addLights({{24, 24}, {48, 24}, {72, 36}});
    Geometry turned = m_model->getLight(uids.at(0))->geometry();
    turned.z = 2.5;
    turned.q0 = 0.1;
    turned.q1 = 0.2;
    turned.q2 = 0.3;
    turned.q3 = 0.9;
    m_model->getLight(uids.at(0))->setGeometry(turned);
    select(uids);
    // The move (12, 24) lies on the grid, so every selected light shifts by exactly that, giving
    // the committed positions below.
    drag(uids.at(0), {{12, 24}});
    const QList<QPointF> committed{{36, 48}, {60, 48}, {84, 60}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lightAt(uids.at(i)), committed.at(i));
    // The light's geometry after the commit; undo brings back all seven values.
    Geometry moved = m_model->getLight(uids.at(0))->geometry();
    // Changed after the commit and before the undo: redo must bring back these values, so undo
    // keeps the geometry it replaces and redo swaps it back in.
    moved.z = 7.0;
    moved.q3 = 0.5;
    m_model->getLight(uids.at(0))->setGeometry(moved);

    QSignalSpy undoEnabled(m_undo.get(), &UndoManager::undoEnabled);
    QSignalSpy redoEnabled(m_undo.get(), &UndoManager::redoEnabled);
    m_undo->undo();
    const QList<QPointF> before{{24, 24}, {48, 24}, {72, 36}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lightAt(uids.at(i)), before.at(i));
        QCOMPARE(squareOf(uids.at(i)), before.at(i));
    }
    const Geometry back = m_model->getLight(uids.at(0))->geometry();
    QCOMPARE(back.z, 2.5);
    QCOMPARE(back.q0, 0.1);
    QCOMPARE(back.q1, 0.2);
    QCOMPARE(back.q2, 0.3);
    QCOMPARE(back.q3, 0.9);
    // takeFirst consumes the undo's emissions, so the checks after redo read only the redo's.
    QCOMPARE(undoEnabled.takeFirst().first().toBool(), false);
    QCOMPARE(redoEnabled.takeFirst().first().toBool(), true);

    m_undo->redo();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lightAt(uids.at(i)), committed.at(i));
        QCOMPARE(squareOf(uids.at(i)), committed.at(i));
    }
    QCOMPARE(m_model->getLight(uids.at(0))->geometry().z, 7.0);
    QCOMPARE(m_model->getLight(uids.at(0))->geometry().q3, 0.5);
    QCOMPARE(undoEnabled.takeFirst().first().toBool(), true);
    QCOMPARE(redoEnabled.takeFirst().first().toBool(), false);
}

void TestLayoutEditing::newCommitAfterUndoDropsTheRedoSteps()
{
    const quint64 uid = addLight(24, 24);
    select({uid});
    // Two commits of (12, 0) take the light from (24, 24) to (48, 24) and leave two undo steps.
    drag(uid, {{12, 0}});
    drag(uid, {{12, 0}});
    QCOMPARE(m_undo->undoCount(), 2);
    m_undo->undo();
    QCOMPARE(lightAt(uid), QPointF(36, 24));
    QCOMPARE(m_undo->redoCount(), 1);
    QSignalSpy redoEnabled(m_undo.get(), &UndoManager::redoEnabled);
    // A new commit while a redo step waits drops it: (36, 24) goes to (36, 36), redo is reported
    // disabled once, and the undo stack holds the first drag and this one.
    drag(uid, {{0, 12}});
    QCOMPARE(m_undo->redoCount(), 0);
    QCOMPARE(m_undo->undoCount(), 2);
    QCOMPARE(redoEnabled.count(), 1);
    QCOMPARE(redoEnabled.first().first().toBool(), false);
    // With the redo stack empty this changes nothing; two undos then go back through (36, 24) to
    // the start.
    m_undo->redo();
    QCOMPARE(lightAt(uid), QPointF(36, 36));
    m_undo->undo();
    m_undo->undo();
    QCOMPARE(lightAt(uid), QPointF(24, 24));
}

void TestLayoutEditing::emptyStacksAndEmptySteps()
{
    const quint64 uid = addLight(24, 24);
    QSignalSpy undoEnabled(m_undo.get(), &UndoManager::undoEnabled);
    QSignalSpy redoEnabled(m_undo.get(), &UndoManager::redoEnabled);
    QSignalSpy positions(m_model.get(), &MapModel::updatedLightPosition);
    // On empty stacks undo and redo move nothing but still each report both undo and redo as
    // disabled, two emissions per spy.
    m_undo->undo();
    m_undo->redo();
    QCOMPARE(undoEnabled.count(), 2);
    QCOMPARE(redoEnabled.count(), 2);
    for (const auto* spy : {&undoEnabled, &redoEnabled}) {
        for (const QList<QVariant>& signal : *spy)
            QCOMPARE(signal.first().toBool(), false);
    }
    QCOMPARE(positions.count(), 0);

    // An empty step, as a commit of an empty selection hands over: ignored.
    undoEnabled.clear();
    redoEnabled.clear();
    // With nothing selected the commit succeeds; the empty list added next is dropped without a
    // step or a signal.
    QVERIFY(m_view->updateSelectedLightPositions());
    m_undo->addUndoActionList(new UndoActionList);
    QCOMPARE(undoEnabled.count(), 0);
    QCOMPARE(redoEnabled.count(), 0);
    QCOMPARE(m_undo->undoCount(), 0);

    // A record of an unknown kind and one without a view change nothing.
    UndoAction unknown(7);
    m_undo->undoAction(&unknown);
    Geometry g;
    g.x = 99;
    UndoMoveAction record(uid, g);
    m_undo->setLayoutView(nullptr);
    m_undo->undoAction(&record);
    QCOMPARE(lightAt(uid), QPointF(24, 24));
    // The record's geometry keeps 99 as well: without a view undoAction neither moves the light
    // nor swaps the stored geometry.
    QCOMPARE(record.geometry.x, 99.0);

    // What the manager emits as updatedLight, the model announces.
    QSignalSpy updated(m_model.get(), &MapModel::updatedLight);
    emit m_undo->updatedLight(uid);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.first().first().toULongLong(), uid);
}

void TestLayoutEditing::stepSkipsALightDeletedMeanwhile()
{
    const QList<quint64> uids = addLights({{24, 24}, {48, 24}, {72, 24}});
    select(uids);
    drag(uids.at(0), {{0, 12}});
    // The middle light is deleted after the commit; undo and redo still take the other two between
    // y 24 and y 36.
    m_model->deleteLight(uids.at(1));
    m_undo->undo();
    QCOMPARE(lightAt(uids.at(0)), QPointF(24, 24));
    QCOMPARE(lightAt(uids.at(2)), QPointF(72, 24));
    m_undo->redo();
    QCOMPARE(lightAt(uids.at(0)), QPointF(24, 36));
    QCOMPARE(lightAt(uids.at(2)), QPointF(72, 36));
}

// ---- Rotate and flip ------------------------------------------------------------

void TestLayoutEditing::rotation()
{
    m_view->setSnapToGrid(true);
    // Rejected: the first light would go to (12, -12).
    const QList<quint64> edge = addLights({{0, 0}, {24, 0}});
    select(edge);
    // Started at -1 so the check shows the call writes both coordinates.
    double cx = -1;
    double cy = -1;
    // The selection centre is the midpoint of the squares, (12, 0) here; turning (0, 0) clockwise
    // about it gives (12, -12), above the scene, so the whole rotation is refused.
    m_view->getSelectionCenter(cx, cy);
    QCOMPARE(QPointF(cx, cy), QPointF(12, 0));
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    m_view->handleRotateSelectionCW();
    QCOMPARE(squareOf(edge.at(0)), QPointF(0, 0));
    QCOMPARE(squareOf(edge.at(1)), QPointF(24, 0));
    QCOMPARE(lightAt(edge.at(0)), QPointF(0, 0));
    QCOMPARE(steps.count(), 0);
    QCOMPARE(m_undo->undoCount(), 0);
    // Refused: the map is as it was, so it is not marked changed.
    QCOMPARE(dirty.count(), 0);

    m_effect->clearSelection();
    // About the centre (24, 12), a clockwise quarter turn takes (12, 12) to (24, 0) and (36, 12)
    // to (24, 24); the counter-clockwise turn returns both and adds a second undo step.
    const QList<quint64> pair = addLights({{12, 12}, {36, 12}});
    select(pair);
    dirty.clear();
    m_view->handleRotateSelectionCW();
    QVERIFY(!dirty.isEmpty());
    QCOMPARE(dirty.last().first().toBool(), true);
    QCOMPARE(lightAt(pair.at(0)), QPointF(24, 0));
    QCOMPARE(lightAt(pair.at(1)), QPointF(24, 24));
    QCOMPARE(squareOf(pair.at(1)), QPointF(24, 24));
    QCOMPARE(m_undo->undoCount(), 1);
    m_view->handleRotateSelectionCCW();
    QCOMPARE(lightAt(pair.at(0)), QPointF(12, 12));
    QCOMPARE(lightAt(pair.at(1)), QPointF(36, 12));
    QCOMPARE(m_undo->undoCount(), 2);

    // Without any square, the centre is that of the scene.
    m_view->handleLightSelectionChanged(0x7777777, true);
    m_effect->clearSelection();
    m_view->getSelectionCenter(cx, cy);
    QCOMPARE(QPointF(cx, cy), QPointF(1500, 1500));
}

void TestLayoutEditing::flips_data()
{
    QTest::addColumn<bool>("vertically");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QList<double>>("from");
    QTest::addColumn<QList<double>>("to");
    // The lights mirror about the middle of their span, (12 + 60) / 2 = 36, so 12 goes to 60, 24
    // to 48 and 60 to 12; the pair 5 and 12 mirrors about 8.5.
    const QList<double> from{12, 24, 60};
    const QList<double> to{60, 48, 12};
    QTest::newRow("vertically") << true << true << from << to;
    QTest::newRow("horizontally") << false << true << from << to;
    // A mirror is not snapped: 5 stays 5 although the grid would make it 0.
    QTest::newRow("off the grid, snap on") << true << true << QList<double>{5, 12}
                                            << QList<double>{12, 5};
    QTest::newRow("snap off stays off") << false << false << QList<double>{5, 12}
                                        << QList<double>{12, 5};
}

void TestLayoutEditing::flips()
{
    QFETCH(bool, vertically);
    QFETCH(bool, snap);
    QFETCH(QList<double>, from);
    QFETCH(QList<double>, to);
    m_view->setSnapToGrid(snap);
    QList<quint64> uids;
    for (int i = 0; i < from.size(); ++i) {
        // The other coordinate, 100, 112 or 124, stays as it is; the vertical flip changes x, the
        // horizontal one y.
        const double other = 100 + 12 * i;
        uids << (vertically ? addLight(from.at(i), other) : addLight(other, from.at(i)));
    }
    select(uids);
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    if (vertically)
        m_view->handleFlipSelectionVertically();
    else
        m_view->handleFlipSelectionHorizontally();
    for (int i = 0; i < uids.size(); ++i) {
        const double other = 100 + 12 * i;
        const QPointF expected = vertically ? QPointF(to.at(i), other) : QPointF(other, to.at(i));
        QCOMPARE(lightAt(uids.at(i)), expected);
        QCOMPARE(squareOf(uids.at(i)), expected);
    }
    // A flip leaves the snap setting as it found it, and adds one undo step.
    QCOMPARE(m_view->snapToGrid(), snap);
    QCOMPARE(m_undo->undoCount(), 1);
    QVERIFY(!dirty.isEmpty());
    QCOMPARE(dirty.last().first().toBool(), true);
}

// A light left of the canvas keeps any mirror of the selection outside it:
// the flip is refused and the map is not marked changed.
void TestLayoutEditing::refusedFlipMarksNothing()
{
    // The span -3.7 to 24 mirrors about 10.15, so the two lights would just swap places and one
    // would always sit at -3.7.
    const QList<quint64> uids = addLights({{-3.7, 100}, {24, 100}});
    select(uids);
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    m_view->handleFlipSelectionVertically();
    QCOMPARE(lightAt(uids.at(0)), QPointF(-3.7, 100));
    QCOMPARE(lightAt(uids.at(1)), QPointF(24, 100));
    QCOMPARE(squareOf(uids.at(1)), QPointF(24, 100));
    QCOMPARE(m_undo->undoCount(), 0);
    QCOMPARE(dirty.count(), 0);
}

void TestLayoutEditing::emptySelectionEditsNothing()
{
    const quint64 uid = addLight(24, 24);
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Yes);
    QStringList dialogs;
    recordDialogs(dialogs);
    // With nothing selected, each handler must return without a question, a dialog, a step or a
    // dirty mark, and leave updates unpaused.
    m_view->handleRotateSelectionCW();
    m_view->handleRotateSelectionCCW();
    m_view->handleFlipSelectionVertically();
    m_view->handleFlipSelectionHorizontally();
    m_view->handleDeleteSelection();
    m_view->handleEditLights();
    QCOMPARE(dirty.count(), 0);
    QCOMPARE(steps.count(), 0);
    QVERIFY(boxes.isEmpty());
    QVERIFY(dialogs.isEmpty());
    QVERIFY(m_model->getLight(uid));
    QVERIFY(!m_view->updatePaused());
}

// ---- Delete Selection -----------------------------------------------------------

void TestLayoutEditing::deletionQuestion_data()
{
    QTest::addColumn<int>("answer");
    // A No and a box closed without an answer must both keep every light.
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("closed") << int(QMessageBox::NoButton);
}

void TestLayoutEditing::deletionQuestion()
{
    QFETCH(int, answer);
    const QList<quint64> uids = addLights({{24, 24}, {48, 24}});
    select(uids);
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::StandardButton(answer));
    QSignalSpy deleted(m_model.get(), &MapModel::deletedLight);
    m_view->handleDeleteSelection();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Confirm Light Deletion"));
    QCOMPARE(boxes.first().text,
             QStringLiteral("Are you sure that you wish to permanently delete the selected lights?"));
    // Both buttons are offered and neither is made the default.
    QCOMPARE(boxes.first().buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    QCOMPARE(boxes.first().defaultButton, QString());
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(m_view->selectedLights(), uids);
    // After the refusal the selection and its red mark remain, and the view's updates are not left
    // paused.
    QVERIFY(isRed(uids.at(0)));
    QVERIFY(!m_view->updatePaused());
}

void TestLayoutEditing::deletionProgress()
{
    QList<QPointF> points;
    // 250 lights in ten rows of 25, 12 units apart.
    for (int i = 0; i < 250; ++i)
        points << QPointF(12 * (i % 25), 12 * (i / 25));
    const QList<quint64> uids = addLights(points);
    m_effect->selectAll();
    QCOMPARE(m_view->selectedLights().size(), 250);
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Yes);
    QProgressDialog* shown = nullptr;
    QList<int> values;
    bool pausedMeanwhile = false;
    // The hook receives the progress window; the checks inside pin its label, range 0 to 250,
    // modality, parent and Cancel button, and the slot records each bar value and whether updates
    // were paused at that moment.
    ShellHooks::setProgressShower([&](QProgressDialog* progress) {
        shown = progress;
        auto* bar = progress->findChild<QProgressBar*>();
        QVERIFY(bar);
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            values << value;
            pausedMeanwhile = m_view->updatePaused();
        });
        QCOMPARE(progress->labelText(), QStringLiteral("Deleting Lights"));
        QCOMPARE(progress->minimum(), 0);
        QCOMPARE(progress->maximum(), 250);
        QVERIFY(progress->isModal());
        QCOMPARE(progress->parentWidget(), m_view.get());
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    });
    QSignalSpy deleted(m_model.get(), &MapModel::deletedLight);
    m_view->handleDeleteSelection();
    QVERIFY(shown);
    QCOMPARE(deleted.count(), 250);
    QCOMPARE(m_model->getLights().size(), 0);
    QCOMPARE(m_view->lightItemCount(), 0);
    // The steps of two, then the reset that closes the dialog at the maximum.
    QList<int> expected;
    // The bar must advance in steps of two, 2, 4, up to 250, which is 125 values; after them only
    // 250 or -1, the value a reset sets, may follow.
    for (int v = 2; v <= 250; v += 2)
        expected << v;
    QVERIFY(values.size() >= expected.size());
    QCOMPARE(values.mid(0, expected.size()), expected);
    for (int v : values.mid(expected.size()))
        QVERIFY(v == 250 || v == -1);
    // Updates are paused during the deletion and resumed after it; the emptied selection also
    // disables the context menu's first action.
    QVERIFY(pausedMeanwhile);
    QVERIFY(m_view->selectedLights().isEmpty());
    QVERIFY(!m_view->updatePaused());
    QVERIFY(!m_view->popupMenu()->actions().first()->isEnabled());
    Q_UNUSED(uids);
}

void TestLayoutEditing::cancelledDeletionLeavesNoSelection()
{
    QList<QPointF> points;
    for (int i = 0; i < 250; ++i)
        points << QPointF(12 * (i % 25), 12 * (i / 25));
    const QList<quint64> uids = addLights(points);
    select(uids);
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Yes);
    ShellHooks::setProgressShower([this](QProgressDialog* progress) {
        auto* bar = progress->findChild<QProgressBar*>();
        // Cancelling when the bar reaches 100 stops the deletion after the first 100 lights,
        // leaving 150.
        connect(bar, &QProgressBar::valueChanged, this, [progress](int value) {
            if (value == 100)
                progress->cancel();
        });
    });
    QSignalSpy changes(m_effect.get(), &SelectionEffect::lightSelectionChanged);
    m_view->handleDeleteSelection();
    QCOMPARE(m_model->getLights().size(), 150);
    for (int i = 0; i < 100; ++i)
        QVERIFY(!m_model->getLight(uids.at(i)));
    // Keeps only the last change per uid: each surviving light must have been deselected at the
    // end, and none may stay red.
    QHash<quint64, bool> lastState;
    for (const QList<QVariant>& change : changes)
        lastState.insert(change.at(0).toULongLong(), change.at(1).toBool());
    for (int i = 100; i < 250; ++i) {
        const quint64 uid = uids.at(i);
        QVERIFY(m_model->getLight(uid));
        QVERIFY(lastState.contains(uid));
        QVERIFY(!lastState.value(uid));
        QVERIFY(!isRed(uid));
    }
    QVERIFY(m_view->selectedLights().isEmpty());
    QVERIFY(!m_view->updatePaused());
}

void TestLayoutEditing::quickReturnsDeleteTheWholeSelection_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("Return twice") << 2;
    QTest::newRow("Return three times") << 3;
}

// The first Return answers the question Yes, the others reach the progress
// window that came up meanwhile: every selected light goes.
void TestLayoutEditing::quickReturnsDeleteTheWholeSelection()
{
    QFETCH(int, presses);
    QList<QPointF> points;
    // 60 lights in six rows of 10.
    for (int i = 0; i < 60; ++i)
        points << QPointF(12 * (i % 10), 12 * (i / 10));
    select(addLights(points));
    QAction* command = nullptr;
    for (QAction* action : m_view->popupMenu()->actions()) {
        if (action->text() == QLatin1String("Delete Selection"))
            command = action;
    }
    QVERIFY(command);
    // The check of pressed() below requires every one of the Return presses to have been
    // delivered, whether to the question or to the progress window.
    QuickKeys keys(Qt::Key_Return, Qt::NoModifier, presses, QuickKeys::windowUp<QMessageBox>);
    // Triggered through the context menu's own action, the way a user reaches it.
    command->trigger();
    QCOMPARE(m_model->getLights().size(), 0);
    QCOMPARE(m_view->lightItemCount(), 0);
    QCOMPARE(keys.pressed(), presses);
    QVERIFY(m_view->selectedLights().isEmpty());
}

// ---- Editors and groups ----------------------------------------------------------

void TestLayoutEditing::editLights()
{
    const quint64 one = addLight(24, 24, QStringLiteral("Bay 1"));
    const quint64 two = addLight(48, 24, QStringLiteral("Bay 2"));
    select({one});
    QList<QList<Light*>> given;
    QList<QWidget*> parents;
    QStringList dialogs;
    // Every dialog is recorded by class name and answered Rejected; the editor's lights and parent
    // are kept for the checks.
    recordDialogs(dialogs, [&](QDialog* dialog) {
        auto* editor = qobject_cast<EditLightsDialog*>(dialog);
        if (editor) {
            given << editor->lights();
            parents << editor->parentWidget();
            // A rename in the editor; it still closes through reject().
            if (editor->lights().size() == 1)
                editor->lights().first()->setName(QStringLiteral("Bay 7"));
        }
        return int(QDialog::Rejected);
    });
    m_view->handleEditLights();
    QCOMPARE(dialogs, QStringList{QStringLiteral("EditLightsDialog")});
    QCOMPARE(given.first(), QList<Light*>{m_model->getLight(one)});
    QCOMPARE(parents.first(), m_view.get());
    // The rename made in the open editor reaches the square's tool tip even though the editor was
    // rejected.
    QCOMPARE(m_view->getLayoutViewLight(one)->toolTip(), QStringLiteral("Bay 7"));

    m_effect->clearSelection();
    select({two, one});
    m_view->handleEditLights();
    QCOMPARE(given.size(), 2);
    // With two selected, the editor receives both lights in selection order, the second one added
    // first.
    QCOMPARE(given.last(), (QList<Light*>{m_model->getLight(two), m_model->getLight(one)}));

    // Only a uid whose light is gone: no editor.
    m_effect->clearSelection();
    m_view->handleLightSelectionChanged(0x7777777, true);
    // A selection holding only a uid without a light opens no editor, so the dialog count stays at
    // two.
    m_view->handleEditLights();
    QCOMPARE(dialogs.size(), 2);
}

void TestLayoutEditing::createGroupFromSelection()
{
    const QList<quint64> uids = addLights({{24, 24}, {48, 24}, {72, 24}});
    const QList<quint64> order{uids.at(1), uids.at(2), uids.at(0)};
    select(order);
    QList<QList<quint64>> lights;
    QList<bool> selectAll;
    QStringList dialogs;
    recordDialogs(dialogs, [&](QDialog* dialog) {
        auto* create = qobject_cast<CreateGroupDialog*>(dialog);
        if (create) {
            lights << create->lights();
            selectAll << create->selectAll();
            // Answers -1 when the dialog got a model or parent other than the test's; the lights
            // and selectAll are recorded either way.
            if (create->model() != m_model.get() || create->parentWidget() != m_view.get())
                return -1;
        }
        return int(QDialog::Accepted);
    });
    m_view->handleCreateGroupFromSelection();
    QCOMPARE(dialogs, QStringList{QStringLiteral("CreateGroupDialog")});
    // The dialog gets the uids in selection order and the selection is left as it was.
    QCOMPARE(lights.first(), order);
    QCOMPARE(selectAll.first(), false);
    QCOMPARE(m_view->selectedLights(), order);

    // The view's select-all setting is passed on as the dialog's selectAll.
    m_view->setSelectAllLights(true);
    m_view->handleCreateGroupFromSelection();
    QCOMPARE(selectAll.last(), true);
}

void TestLayoutEditing::createGroupInteractively_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("Rejected") << int(QDialog::Rejected);
    QTest::newRow("Accepted") << int(QDialog::Accepted);
}

void TestLayoutEditing::createGroupInteractively()
{
    QFETCH(int, result);
    // Along a line from (200, 200) to the right: picked by distance.
    const quint64 p30 = addLight(230, 200);
    const quint64 p10 = addLight(210, 200);
    const quint64 p20 = addLight(220, 200);
    select({p20});
    // Entering the mode clears the selection and its red mark and disables the context menu's
    // first action.
    m_view->handleCreateGroupInteractively();
    QVERIFY(m_view->selectedLights().isEmpty());
    QVERIFY(!isRed(p20));
    QVERIFY(!m_view->popupMenu()->actions().first()->isEnabled());

    quint64 groupUid = 0;
    QString name;
    int kind = -1;
    QList<quint64> children;
    QStringList dialogs;
    recordDialogs(dialogs, [&](QDialog* dialog) {
        auto* editor = qobject_cast<EditGroupDialog*>(dialog);
        if (editor && editor->group()) {
            groupUid = editor->group()->uid();
            name = editor->group()->name();
            kind = int(editor->group()->groupType());
            children = editor->group()->getChildList();
            // Any mismatch of model, selection effect or parent zeroes groupUid, which fails the
            // check below.
            if (m_model->getGroup(groupUid) != editor->group()
                || editor->selectionEffect() != m_effect.get()
                || editor->parentWidget() != m_view.get())
                groupUid = 0;
        }
        return result;
    });
    QSignalSpy deletedGroups(m_model.get(), &MapModel::deletedGroup);
    // The line from (200, 200) to (260, 200) passes through all three lights.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(200, 200));
    move(at(260, 200));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(260, 200));

    QCOMPARE(dialogs, QStringList{QStringLiteral("EditGroupDialog")});
    QVERIFY(groupUid != 0);
    QCOMPARE(name, QStringLiteral("New Group"));
    QCOMPARE(kind, int(ChasingGroup));
    const QList<quint64> picked{p10, p20, p30};
    QCOMPARE(children, picked);
    // A rejected editor deletes the new group again, announced once with its uid; an accepted one
    // keeps it. Either way the picked lights end up selected.
    if (result == QDialog::Rejected) {
        QVERIFY(!m_model->getGroup(groupUid));
        QCOMPARE(deletedGroups.count(), 1);
        QCOMPARE(deletedGroups.first().first().toULongLong(), groupUid);
    } else {
        QVERIFY(m_model->getGroup(groupUid));
        QCOMPARE(deletedGroups.count(), 0);
    }
    QCOMPARE(m_view->selectedLights(), picked);
}

void TestLayoutEditing::escapeEndsTheInteractiveGroupMode_data()
{
    QTest::addColumn<bool>("lineHeld");
    QTest::newRow("before the line") << false;
    QTest::newRow("with its line held") << true;
}

// Escape after "Create Group Interactively...": no line, no group; the next
// drag from empty canvas is a band again.
void TestLayoutEditing::escapeEndsTheInteractiveGroupMode()
{
    QFETCH(bool, lineHeld);
    // Both lights lie inside the band dragged later from (110, 110) to (151, 131).
    const QList<quint64> uids = addLights({{120, 120}, {144, 120}});
    const int groups = m_model->getGroups().size();
    QStringList dialogs;
    recordDialogs(dialogs);
    m_view->handleCreateGroupInteractively();
    if (lineHeld) {
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(100, 100));
        move(at(200, 100));
    }
    // Escape must end the mode and remove any line at once, even with the button still down; the
    // late release then opens no group editor.
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QVERIFY(!m_view->interactiveGroupMode());
    QCOMPARE(toolItems(), 0);
    if (lineHeld)
        QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(200, 100));
    QVERIFY(dialogs.isEmpty());

    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(110, 110));
    // The band ends at (151, 131), covering both lights; the result is a plain selection of the
    // two and no new group.
    move(at(150, 130));
    move(at(151, 131));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at(151, 131));
    QVERIFY(dialogs.isEmpty());
    QCOMPARE(m_model->getGroups().size(), groups);
    const QList<quint64> selected = m_view->selectedLights();
    QCOMPARE(QSet<quint64>(selected.cbegin(), selected.cend()),
             QSet<quint64>(uids.cbegin(), uids.cend()));
    QCOMPARE(toolItems(), 0);
}

// ---- Bad input -----------------------------------------------------------------------

void TestLayoutEditing::goneLightsAreSkipped()
{
    const quint64 light = addLight(24, 24);
    const quint64 gone = 0x7777777;
    m_view->setSnapToGrid(false);
    // A uid without light or square sits in the list between two lights.
    m_effect->setLightSelected(light, true);
    // Handed to the view directly, the gone uid sits between the two real lights in the selection
    // list.
    m_view->handleLightSelectionChanged(gone, true);
    const quint64 other = addLight(48, 24);
    m_effect->setLightSelected(other, true);
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{light, gone, other}));

    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    m_view->moveSelectedItems(12, 0);
    QVERIFY(m_view->updateSelectedLightPositions());
    QCOMPARE(steps.count(), 1);
    auto* step = steps.first().first().value<UndoActionList*>();
    // The commit skips the gone uid: one step of two move records, with the first light at (36,
    // 24).
    QCOMPARE(step->size(), 2);
    QCOMPARE(lightAt(light), QPointF(36, 24));
    m_view->handleRotateSelectionCW();
    m_view->handleFlipSelectionHorizontally();
    // Move, rotation and flip each add one step despite the gone uid.
    QCOMPARE(m_undo->undoCount(), 3);

    // The deletion hands every uid to the model, which only announces the gone one.
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Yes);
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    QSignalSpy deleted(m_model.get(), &MapModel::deletedLight);
    m_view->handleDeleteSelection();
    // Three deletions are announced in selection order, the gone uid second.
    QCOMPARE(deleted.count(), 3);
    QCOMPARE(deleted.at(1).first().toULongLong(), gone);
    QVERIFY(m_model->getLights().isEmpty());
}

void TestLayoutEditing::largeRejectedCommitWritesNothing()
{
    // 15000 lights in 120 columns, 12 apart, fill x 0 to 1428 and y 0 to 1488 inside a 1500 by
    // 1500 scene.
    m_scene->setSceneRect(0, 0, 1500, 1500);
    m_view->setUpdatePaused(true);
    QList<QPointF> points;
    for (int i = 0; i < 15000; ++i)
        points << QPointF(12 * (i % 120), 12 * (i / 120));
    // The last light sits at the right edge: a step to the right leaves the scene.
    points.last() = QPointF(1500, 0);
    const QList<quint64> uids = addLights(points);
    m_effect->selectAll();
    QSignalSpy positions(m_model.get(), &MapModel::updatedLightPosition);
    QSignalSpy steps(m_view.get(), &LayoutView::addUndoActionList);
    // Moving by 12 puts the last light at 1512, past the width, so the commit is refused: no
    // position update, no step, and every light and square back at its start.
    m_view->moveSelectedItems(12, 0);
    QVERIFY(!m_view->updateSelectedLightPositions());
    QCOMPARE(positions.count(), 0);
    QCOMPARE(steps.count(), 0);
    for (int i = 0; i < uids.size(); ++i) {
        QCOMPARE(lightAt(uids.at(i)), points.at(i));
        QCOMPARE(squareOf(uids.at(i)), points.at(i));
    }
}

void TestLayoutEditing::badPositionsStayInRange()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, infinite and 1e300 positions go into the model as they are.
    const quint64 a = addLight(nan, 1e12);
    const quint64 b = addLight(-inf, 24);
    const quint64 c = addLight(1e300, -1e300);
    select({a, b, c});
    for (bool snap : {true, false}) {
        m_view->setSnapToGrid(snap);
        m_view->moveSelectedItems(12, 12);
        for (quint64 uid : {a, b, c}) {
            const QPointF p = squareOf(uid);
            // After a move the squares hold only finite values within two billion, in either snap
            // mode.
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            QVERIFY(qAbs(p.x()) <= 2e9 && qAbs(p.y()) <= 2e9);
        }
        // Commit, rotate and flip must also leave every square finite.
        m_view->updateSelectedLightPositions();
        m_view->handleRotateSelectionCW();
        m_view->handleFlipSelectionVertically();
        for (quint64 uid : {a, b, c}) {
            const QPointF p = squareOf(uid);
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        }
    }
    // The huge positions lie beyond the scene: nothing was committed.
    QCOMPARE(m_undo->undoCount(), 0);
}

QTEST_MAIN(TestLayoutEditing)
#include "tst_layoutediting.moc"
