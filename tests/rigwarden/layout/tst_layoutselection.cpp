/*
 * Drives a LayoutView with synthetic mouse and key events and checks the light selection, the red
 * brush on each light square, the temporary tool items in the scene, scroll positions, zoom and
 * cursor. Each test gets a fresh model, SelectionEffect, scene and RecordingLayoutView from init,
 * and cleanup destroys them view first. The helpers turn scene coordinates into viewport pixels
 * and send press, move, release and key events directly to the viewport or the view.
 * RecordingLayoutView swaps the group-creation, move and commit hooks for counters, so a test can
 * see whether a gesture reached the editing commands while the lights stay where they were placed.
 */
#include "controller.h"
#include "group.h"
#include "imagecompare.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "sorthelper.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Counts the calls the gestures make into the editing commands.
class RecordingLayoutView : public LayoutView
{
public:
    using LayoutView::LayoutView;

    // Number of handleCreatePointGroup calls; the point-selection test expects exactly one per
    // completed gesture.
    int pointGroups = 0;
    // The selection seen by each handleCreatePointGroup call, in order, so a test can check what
    // the group would have been built from.
    QList<QList<quint64>> pointGroupSelections;
    // Counts moveSelectedItems calls. The offsets are ignored, so dragged lights keep their scene
    // positions and onLight still finds them afterwards.
    int moves = 0;
    // Counts commits of dragged positions; a plain click must leave this at zero and a light drag
    // must raise it to one at the release.
    int commits = 0;

    void handleCreatePointGroup() override
    {
        ++pointGroups;
        // The selection is captured at the moment of the call, before a later event can change it.
        pointGroupSelections << selectedLights();
    }

protected:
    void moveSelectedItems(int, int) override { ++moves; }
    // Reports success without touching the model, so a light drag finishes as if the positions
    // were stored.
    bool updateSelectedLightPositions() override
    {
        ++commits;
        return true;
    }
};

} // namespace

// Selecting on the layout with real mouse and key input: clicks, the rubber
// band, the line sweep, point selection, panning, zoom clicks and cursors,
// and the selection arriving from the other views through the effect.
class TestLayoutSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sortHelperOrder();
    void clicks_data();
    void clicks();
    void rightClickShowsTheMenuOnce_data();
    void rightClickShowsTheMenuOnce();
    void otherButtonsChangeNothing();
    void rectangle_data();
    void rectangle();
    void rectangleOrderFollowsThePasses();
    void rectangleClearsAtThePressAndEndsAtTheRelease();
    void lineSweepKeepsWhatItPassed();
    void pointSelection_data();
    void pointSelection();
    void panFollowsThePointer_data();
    void panFollowsThePointer();
    void zoomClicks_data();
    void zoomClicks();
    void cursors_data();
    void cursors();
    void keysStayInTheView();
    void edgeScrollingDuringADrag();
    void otherViewsPaintTheSquares();
    void selectAllFlag();
    void uidWithoutAnItemChangesOnlyTheList();
    void badInput();

private:
    // Adds a light at the given scene position and returns its uid; tests refer to lights only by
    // these uids.
    quint64 addLight(double x, double y);
    // The result depends on the current scroll and zoom, so a test that scrolls first must call it
    // after scrolling.
    QPoint at(double sceneX, double sceneY) const { return m_view->mapFromScene(QPointF(sceneX, sceneY)); }
    // Viewport point just inside the light's square, for clicks that must land on the light rather
    // than the canvas.
    QPoint onLight(quint64 uid) const;
    void press(QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Sends the key event to the view itself, not to its viewport, because the pan and zoom keys
    // are handled there.
    void key(QEvent::Type type, int key, bool autoRepeat = false);
    bool isRed(quint64 uid) const;
    // Counts every scene item that is not a LayoutViewLight: the rubber band, the sweep line and
    // wedge, and the point-selection markers. Zero means the gesture left nothing behind.
    int toolItems() const;

    // Declared in creation order, so the implicit destruction order matches cleanup: the view goes
    // before the scene, effect and model it was built on.
    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<RecordingLayoutView> m_view;
};

void TestLayoutSelection::initTestCase()
{
    // Runs once before every init, so each model that init creates comes from a fixture that is
    // already set up.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestLayoutSelection::init()
{
    m_model = MapModelFixture::newModel();
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    // As the main window wires them.
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    // Without these connections the effect would not learn about lights that tests add or delete
    // through the model.
    connect(m_model.get(), &MapModel::deletedLight, m_effect.get(),
            &SelectionEffect::handleDeletedLight);
    connect(m_model.get(), &MapModel::clearedMap, m_effect.get(), &SelectionEffect::handleClearedMap);
    m_scene = std::make_unique<QGraphicsScene>();
    // Far larger than the 800 by 600 view, so both scroll bars have room for the values 300 and
    // 500 the tests set and for edge scrolling.
    m_scene->setSceneRect(0, 0, 3000, 3000);
    m_view = std::make_unique<RecordingLayoutView>(m_model.get(), m_effect.get(), m_scene.get(),
                                                   nullptr, "Layout View", Qt::WindowFlags());
    // Test lights sit 12 apart, on multiples of this grid spacing.
    m_view->setGridSpacing(12);
    m_view->resize(800, 600);
    m_view->show();
    // Mouse events sent to a viewport that was never exposed would prove nothing, so the test
    // fails here instead.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Scrolling to the origin gives every test the same mapping from scene to viewport.
    m_view->horizontalScrollBar()->setValue(0);
    m_view->verticalScrollBar()->setValue(0);
}

void TestLayoutSelection::cleanup()
{
    // The view goes first so it is never left running against a scene or effect that has already
    // been destroyed.
    m_view.reset();
    m_scene.reset();
    m_effect.reset();
    m_model.reset();
}

quint64 TestLayoutSelection::addLight(double x, double y)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(QStringLiteral("Bay"));
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    // The uid is read before addLight so the pointer is not used once the model has received the
    // light.
    const quint64 uid = light->uid();
    m_model->addLight(light);
    return uid;
}

QPoint TestLayoutSelection::onLight(quint64 uid) const
{
    const QPointF p = m_view->getLayoutViewLight(uid)->pos();
    // The offset of 3 moves the point off the corner at pos() and into the square; for a light at
    // (120, 120) it clicks scene point (123, 123).
    return at(p.x() + 3, p.y() + 3);
}

void TestLayoutSelection::press(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(m_view->viewport(), button, modifiers, pos);
}

void TestLayoutSelection::move(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // QTest::mouseMove carries no held button here: send the event itself.
    QWidget* viewport = m_view->viewport();
    // The event's own button is NoButton because a move changes no button; the held buttons go in
    // the buttons argument, which drag handling reads.
    QMouseEvent event(QEvent::MouseMove, pos, pos, viewport->mapToGlobal(pos), Qt::NoButton, buttons,
                      modifiers);
    QApplication::sendEvent(viewport, &event);
}

void TestLayoutSelection::release(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(m_view->viewport(), button, modifiers, pos);
}

void TestLayoutSelection::key(QEvent::Type type, int k, bool autoRepeat)
{
    // The autoRepeat flag lets tests check that repeated presses and releases from a held key are
    // ignored.
    QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(m_view.get(), &event);
}

bool TestLayoutSelection::isRed(quint64 uid) const
{
    // A red brush is how the view marks a selected light, so this checks what the user sees and
    // not only the list.
    return m_view->getLayoutViewLight(uid)->brush().color() == QColor(Qt::red);
}

int TestLayoutSelection::toolItems() const
{
    int count = 0;
    for (QGraphicsItem* item : m_scene->items()) {
        if (!dynamic_cast<LayoutViewLight*>(item))
            ++count;
    }
    return count;
}

void TestLayoutSelection::sortHelperOrder()
{
    // The first field decides first: (1, 5, 7) sorts before (2, 0, 1) even though 5 > 0.
    QVERIFY(SortHelper(1, 5, 7) < SortHelper(2, 0, 1));
    QVERIFY(!(SortHelper(2, 0, 1) < SortHelper(1, 5, 7)));
    // When the first fields are equal, the second decides: (1, 0, 3) sorts before (1, 2, 1).
    QVERIFY(SortHelper(1, 0, 3) < SortHelper(1, 2, 1));
    QVERIFY(!(SortHelper(1, 2, 1) < SortHelper(1, 0, 3)));
    // When the first two fields are equal, neither value is less in either direction, so the third
    // field never affects order and a sort treats the values as equal.
    QVERIFY(!(SortHelper(1, 2, 1) < SortHelper(1, 2, 9)));
    QVERIFY(!(SortHelper(1, 2, 9) < SortHelper(1, 2, 1)));
}

// Lights A and B; "before" names which are selected before the click on A.
void TestLayoutSelection::clicks_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    const int both = Qt::ShiftModifier | Qt::ControlModifier;
    QTest::newRow("plain, unselected") << none << "B" << "A";
    QTest::newRow("plain, nothing selected") << none << "" << "A";
    // A plain click on a light that is already selected keeps the whole selection, in its existing
    // order B then A.
    QTest::newRow("plain, selected") << none << "BA" << "BA";
    QTest::newRow("shift, unselected") << shift << "B" << "BA";
    QTest::newRow("shift, selected") << shift << "AB" << "AB";
    QTest::newRow("control, unselected") << control << "B" << "BA";
    // Control toggles: a click on the selected A removes it and leaves B.
    QTest::newRow("control, selected") << control << "AB" << "B";
    QTest::newRow("control shift, unselected") << both << "B" << "BA";
    QTest::newRow("control shift, selected") << both << "AB" << "B";
    // A plain or Alt click on a light that is not selected replaces the selection with that light
    // alone, dropping B.
    QTest::newRow("alt, unselected") << int(Qt::AltModifier) << "B" << "A";
    QTest::newRow("alt, selected") << int(Qt::AltModifier) << "AB" << "AB";
}

void TestLayoutSelection::clicks()
{
    QFETCH(int, modifiers);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(132, 120);
    // C is never selected; it checks that no other square turns red.
    const quint64 c = addLight(144, 120);
    // Any name other than 'A' maps to B, so the before and after strings may contain only these
    // two letters.
    const auto uidOf = [&](QChar name) { return name == 'A' ? a : b; };
    for (QChar name : before)
        m_effect->setLightSelected(uidOf(name), true);
    QSignalSpy undo(m_view.get(), &LayoutView::addUndoActionList);

    const auto mods = Qt::KeyboardModifiers(modifiers);
    // The selection is checked after the press, before the release, because clicks select on
    // press.
    press(onLight(a), Qt::LeftButton, mods);
    QList<quint64> expected;
    for (QChar name : after)
        expected << uidOf(name);
    QCOMPARE(m_view->selectedLights(), expected);
    // The square is red at once, before the release.
    QCOMPARE(isRed(a), after.contains('A'));
    QCOMPARE(isRed(b), after.contains('B'));
    QVERIFY(!isRed(c));
    release(onLight(a), Qt::LeftButton, mods);
    QCOMPARE(m_view->selectedLights(), expected);
    // A click without movement must not commit positions, move items or push an undo list.
    QCOMPARE(m_view->commits, 0);
    QCOMPARE(m_view->moves, 0);
    QCOMPARE(undo.count(), 0);
    // The first menu action is enabled only while something is selected.
    QCOMPARE(m_view->popupMenu()->actions().first()->isEnabled(), !after.isEmpty());
}

void TestLayoutSelection::rightClickShowsTheMenuOnce_data()
{
    QTest::addColumn<bool>("onALight");
    QTest::newRow("on a light") << true;
    QTest::newRow("on empty canvas") << false;
}

void TestLayoutSelection::rightClickShowsTheMenuOnce()
{
    QFETCH(bool, onALight);
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(132, 120);
    m_effect->setLightSelected(b, true);
    int shown = 0;
    QList<quint64> selectionWhenShown;
    connect(m_view->popupMenu(), &QMenu::aboutToShow, this, [&] {
        ++shown;
        selectionWhenShown = m_view->selectedLights();
        // The close is queued so it runs after the menu starts showing, and the test does not wait
        // on an open menu.
        QTimer::singleShot(0, m_view->popupMenu(), &QMenu::close);
    });

    const QPoint pos = onALight ? onLight(a) : at(400, 400);
    // Pressing and releasing the right button shows nothing by itself; only the context-menu event
    // below shows the menu, so it appears exactly once.
    press(pos, Qt::RightButton);
    release(pos, Qt::RightButton);
    QCOMPARE(shown, 0);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, m_view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(m_view->viewport(), &request);
    QCOMPARE(shown, 1);
    // A right click on A makes A the only selection before the menu shows; on empty canvas the
    // earlier selection of B stays.
    const QList<quint64> expected = onALight ? QList<quint64>{a} : QList<quint64>{b};
    QCOMPARE(selectionWhenShown, expected);
    QCOMPARE(m_view->selectedLights(), expected);
}

void TestLayoutSelection::otherButtonsChangeNothing()
{
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(132, 120);
    m_effect->setLightSelected(b, true);
    // Both a click on A and a drag across empty canvas are tried with each button; none may
    // select, paint or leave a band.
    for (Qt::MouseButton button : {Qt::MiddleButton, Qt::BackButton}) {
        press(onLight(a), button);
        release(onLight(a), button);
        press(at(500, 500), button);
        move(at(600, 600), button);
        release(at(600, 600), button);
    }
    QCOMPARE(m_view->selectedLights(), QList<quint64>{b});
    QVERIFY(!isRed(a));
    QVERIFY(isRed(b));
    QCOMPARE(toolItems(), 0);
}

// Lights A and B lie under the band, C outside; A (and C where named) were
// selected before the drag.
void TestLayoutSelection::rectangle_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("aSelected");
    QTest::addColumn<bool>("bSelected");
    QTest::addColumn<bool>("cSelected");
    // A plain press on empty canvas clears the selection first, so C, which lies outside the band,
    // ends up unselected.
    QTest::newRow("no modifier") << int(Qt::NoModifier) << true << true << false;
    // With Control, the band toggles what it covers: A was selected and turns off, B turns on, and
    // C outside stays selected.
    QTest::newRow("control toggles") << int(Qt::ControlModifier) << false << true << true;
    QTest::newRow("shift adds") << int(Qt::ShiftModifier) << true << true << true;
    QTest::newRow("control shift adds") << int(Qt::ControlModifier | Qt::ShiftModifier) << true
                                        << true << true;
}

void TestLayoutSelection::rectangle()
{
    QFETCH(int, modifiers);
    QFETCH(bool, aSelected);
    QFETCH(bool, bSelected);
    QFETCH(bool, cSelected);
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(144, 132);
    const quint64 c = addLight(300, 300);
    m_effect->setLightSelected(a, true);
    m_effect->setLightSelected(c, true);
    const auto mods = Qt::KeyboardModifiers(modifiers);

    // The band runs from scene (100, 100) to (160, 150) and covers A at (120, 120) and B at (144,
    // 132), but not C at (300, 300).
    press(at(100, 100), Qt::LeftButton, mods);
    move(at(160, 150), Qt::LeftButton, mods);
    // The second move is needed because the band joins the scene only at the first move, so
    // nothing lies under it until the next one.
    move(at(161, 151), Qt::LeftButton, mods);
    QCOMPARE(m_view->isLightInSelection(a), aSelected);
    QCOMPARE(m_view->isLightInSelection(b), bSelected);
    QCOMPARE(m_view->isLightInSelection(c), cSelected);
    QCOMPARE(isRed(a), aSelected);
    QCOMPARE(isRed(b), bSelected);
    QCOMPARE(isRed(c), cSelected);
    // The release must keep the selection the band built.
    release(at(161, 151), Qt::LeftButton, mods);
    QCOMPARE(m_view->isLightInSelection(a), aSelected);
    QCOMPARE(m_view->isLightInSelection(b), bSelected);
    QCOMPARE(m_view->isLightInSelection(c), cSelected);
}

void TestLayoutSelection::rectangleOrderFollowsThePasses()
{
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(144, 132);
    const quint64 c = addLight(300, 300);
    m_effect->setLightSelected(c, true);

    // Shift keeps the existing selection, so C stays first in the list.
    press(at(100, 100), Qt::LeftButton, Qt::ShiftModifier);
    move(at(160, 150), Qt::LeftButton, Qt::ShiftModifier);
    // The band joins the scene at the first move: nothing under it yet.
    QCOMPARE(m_view->selectedLights(), QList<quint64>{c});
    move(at(161, 151), Qt::LeftButton, Qt::ShiftModifier);
    // C from P first, then the band's lights topmost first (B was added last).
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{c, b, a}));
    release(at(161, 151), Qt::LeftButton, Qt::ShiftModifier);
}

void TestLayoutSelection::rectangleClearsAtThePressAndEndsAtTheRelease()
{
    const quint64 a = addLight(120, 120);
    const quint64 far = addLight(600, 400);
    m_effect->setLightSelected(far, true);
    // A plain press on empty canvas clears the selection and its red squares at once, before any
    // move.
    press(at(100, 100));
    QVERIFY(m_view->selectedLights().isEmpty());
    QVERIFY(!isRed(far));
    QVERIFY(!m_view->popupMenu()->actions().first()->isEnabled());
    move(at(130, 130));
    QCOMPARE(toolItems(), 1);
    // The last non-light item that items() returns wins; with one tool item present, that item is
    // the band.
    auto* band = dynamic_cast<QGraphicsRectItem*>(m_scene->items().value(0));
    for (QGraphicsItem* item : m_scene->items()) {
        if (!dynamic_cast<LayoutViewLight*>(item))
            band = dynamic_cast<QGraphicsRectItem*>(item);
    }
    QVERIFY(band);
    QCOMPARE(band->pen().style(), Qt::DashLine);
    QVERIFY(band->pen().isCosmetic());
    // With the identity zoom, the band spans press (100, 100) to pointer (130, 130): a 30 by 30
    // rectangle in scene units.
    QCOMPARE(band->rect(), QRectF(100, 100, 30, 30));
    move(at(131, 131));
    // The second move selects A at (120, 120), which lies inside the band.
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
    release(at(131, 131));
    // The release removes the band but keeps what it selected.
    QCOMPARE(toolItems(), 0);
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
    QVERIFY(isRed(a));
}

void TestLayoutSelection::lineSweepKeepsWhatItPassed()
{
    // Around the anchor (300, 300), the lights lie at offsets (60, -3), (10, 60) and (-60, 20).
    const quint64 l1 = addLight(360, 297);
    const quint64 l2 = addLight(310, 360);
    const quint64 l3 = addLight(240, 320);
    const auto alt = Qt::AltModifier;
    press(at(300, 300), Qt::LeftButton, alt);
    move(at(400, 280), Qt::LeftButton, alt);
    // An Alt drag from empty canvas adds two tool items: a dashed line from the anchor and a wedge
    // polygon with no pen and no brush.
    QCOMPARE(toolItems(), 2);
    for (QGraphicsItem* item : m_scene->items()) {
        if (auto* line = dynamic_cast<QGraphicsLineItem*>(item)) {
            QCOMPARE(line->pen().style(), Qt::DashLine);
            QVERIFY(line->pen().isCosmetic());
        } else if (auto* wedge = dynamic_cast<QGraphicsPolygonItem*>(item)) {
            QCOMPARE(wedge->pen().style(), Qt::NoPen);
            QCOMPARE(wedge->brush().style(), Qt::NoBrush);
        }
    }
    // Turning the line from offset (100, -20) to (100, 20) passes l1 at (60, -3), which is
    // selected.
    move(at(400, 320), Qt::LeftButton, alt);
    QCOMPARE(m_view->selectedLights(), QList<quint64>{l1});
    move(at(340, 400), Qt::LeftButton, alt);
    // Turning from (40, 100) to (0, 100) passes l2 at (10, 60). l1 stays selected although the
    // line has moved away from it.
    move(at(300, 400), Qt::LeftButton, alt);
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{l1, l2}));
    // Turning on to (-100, 20) passes l3 at (-60, 20); the list keeps the order in which the
    // lights were passed.
    move(at(200, 320), Qt::LeftButton, alt);
    release(at(200, 320), Qt::LeftButton, alt);
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{l1, l2, l3}));
    QVERIFY(isRed(l1) && isRed(l2) && isRed(l3));
    QCOMPARE(toolItems(), 0);
}

void TestLayoutSelection::pointSelection_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestLayoutSelection::pointSelection()
{
    QFETCH(int, button);
    const auto mouse = Qt::MouseButton(button);
    // Around a press point at (200, 200): lights at (30, 0), (10, 0), (20, 0),
    // (50, 5), (50, -5) and (-20, 0) from it.
    const quint64 p30 = addLight(230, 200);
    const quint64 p10 = addLight(210, 200);
    const quint64 p20 = addLight(220, 200);
    const quint64 p50down = addLight(250, 205);
    const quint64 p50up = addLight(250, 195);
    const quint64 behind = addLight(180, 200);
    m_effect->setLightSelected(p20, true);
    // The mapping to the viewport and back must be exact here, because the expected order depends
    // on exact offsets.
    QCOMPARE(m_view->mapToScene(at(200, 200)), QPointF(200, 200));

    // Entering point-group mode clears the earlier selection of p20.
    m_view->handleCreateGroupInteractively();
    QVERIFY(m_view->selectedLights().isEmpty());
    press(at(200, 200), mouse);
    // During the drag nothing is selected yet; the two tool items are the markers of the gesture.
    move(at(250, 200), mouse);
    QVERIFY(m_view->selectedLights().isEmpty());
    QCOMPARE(toolItems(), 2);
    release(at(300, 200), mouse);
    // Ordered by offset along the drag direction, from -20 up to 50; the two lights at 50 tie
    // there, and the one at y 205 comes first. p20 comes back in its place in that order.
    const QList<quint64> expected{behind, p10, p20, p30, p50down, p50up};
    QCOMPARE(m_view->selectedLights(), expected);
    QCOMPARE(m_view->pointGroups, 1);
    QCOMPARE(m_view->pointGroupSelections.value(0), expected);
    QCOMPARE(toolItems(), 0);

    // The mode ended with the release.
    press(at(500, 500), mouse);
    release(at(500, 500), mouse);
    QCOMPARE(m_view->pointGroups, 1);
}

void TestLayoutSelection::panFollowsThePointer_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestLayoutSelection::panFollowsThePointer()
{
    QFETCH(int, button);
    const auto mouse = Qt::MouseButton(button);
    const quint64 a = addLight(120, 120);
    m_view->horizontalScrollBar()->setValue(500);
    m_view->verticalScrollBar()->setValue(500);
    // Holding Space turns a drag with any button into a pan.
    key(QEvent::KeyPress, Qt::Key_Space);
    press(at(700, 700), mouse);
    // Dragging the pointer left 40 and up 25 pixels scrolls right and down by the same amounts,
    // from 500 to 540 and 525, so the content follows the pointer.
    move(at(700, 700) + QPoint(-40, -25), mouse);
    QCOMPARE(m_view->horizontalScrollBar()->value(), 540);
    QCOMPARE(m_view->verticalScrollBar()->value(), 525);
    // The release point is computed after the scroll, so it is the same viewport pixel the move
    // reached.
    release(at(660, 675), mouse);
    key(QEvent::KeyRelease, Qt::Key_Space);
    QVERIFY(m_view->selectedLights().isEmpty());
    QVERIFY(!isRed(a));
    QCOMPARE(toolItems(), 0);
}

void TestLayoutSelection::zoomClicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<double>("scale");
    QTest::newRow("left zooms in") << int(Qt::LeftButton) << false << 1.25;
    // With Control and Space held, a left click zooms by 1.25; adding Alt zooms out by 0.8, which
    // is 1 / 1.25.
    QTest::newRow("alt left zooms out") << int(Qt::LeftButton) << true << 0.8;
    QTest::newRow("right does nothing") << int(Qt::RightButton) << false << 1.0;
    // Other buttons leave the scale at 1. Even though the press lands on a light and the pointer
    // moves, nothing is selected.
    QTest::newRow("middle does nothing") << int(Qt::MiddleButton) << true << 1.0;
}

void TestLayoutSelection::zoomClicks()
{
    QFETCH(int, button);
    QFETCH(bool, alt);
    QFETCH(double, scale);
    const auto mouse = Qt::MouseButton(button);
    const quint64 a = addLight(120, 120);
    key(QEvent::KeyPress, Qt::Key_Control);
    key(QEvent::KeyPress, Qt::Key_Space);
    if (alt)
        key(QEvent::KeyPress, Qt::Key_Alt);
    const QPoint pos = onLight(a);
    press(pos, mouse);
    move(pos + QPoint(30, 30), mouse);
    release(pos + QPoint(30, 30), mouse);
    // m11 is the horizontal scale of the view's transform.
    QCOMPARE(m_view->transform().m11(), scale);
    QVERIFY(m_view->selectedLights().isEmpty());
    QCOMPARE(toolItems(), 0);
}

void TestLayoutSelection::cursors_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("space");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("control space") << true << true << false << "in";
    QTest::newRow("control space alt") << true << true << true << "out";
    QTest::newRow("space") << false << true << false << "hand";
    // Without Control, Alt changes nothing and Space still shows the hand.
    QTest::newRow("space alt") << false << true << true << "hand";
    QTest::newRow("control") << true << false << false << "unset";
    QTest::newRow("control alt") << true << false << true << "unset";
}

void TestLayoutSelection::cursors()
{
    QFETCH(bool, control);
    QFETCH(bool, space);
    QFETCH(bool, alt);
    QFETCH(QString, cursor);
    if (control)
        key(QEvent::KeyPress, Qt::Key_Control);
    if (space)
        key(QEvent::KeyPress, Qt::Key_Space);
    if (alt)
        key(QEvent::KeyPress, Qt::Key_Alt);
    if (cursor == "unset") {
        QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    } else if (cursor == "hand") {
        QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    } else {
        // Bitmap cursors have no distinct shape, so they are compared by hot spot and by the image
        // of their pixmap.
        const QCursor expected = cursor == "in" ? m_view->zoomInCursor() : m_view->zoomOutCursor();
        QCOMPARE(m_view->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(m_view->cursor().hotSpot(), expected.hotSpot());
        COMPARE_IMAGES(m_view->cursor().pixmap().toImage(), expected.pixmap().toImage());
    }
    // Releasing the space bar always unsets the cursor.
    key(QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
}

void TestLayoutSelection::keysStayInTheView()
{
    // An auto-repeated press sets nothing.
    key(QEvent::KeyPress, Qt::Key_Space, true);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    key(QEvent::KeyPress, Qt::Key_Space);
    QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    // An auto-repeated release keeps the flag.
    key(QEvent::KeyRelease, Qt::Key_Space, true);
    QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    key(QEvent::KeyRelease, Qt::Key_Space);

    m_view->horizontalScrollBar()->setValue(300);
    m_view->verticalScrollBar()->setValue(300);
    // Navigation keys must not scroll the view; both scroll bars must still read 300 afterwards.
    for (int k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    QCOMPARE(m_view->horizontalScrollBar()->value(), 300);
    QCOMPARE(m_view->verticalScrollBar()->value(), 300);
}

void TestLayoutSelection::edgeScrollingDuringADrag()
{
    const quint64 a = addLight(120, 120);
    m_view->horizontalScrollBar()->setValue(300);
    m_view->verticalScrollBar()->setValue(300);
    const QRect v = m_view->viewport()->rect();
    // These are viewport pixels, not scene points, so the positions near the edges are fixed
    // whatever the scroll.
    press(QPoint(200, 200));
    // A move 5 pixels from the right edge during a band drag scrolls 30 to the right: 300 to 330.
    move(QPoint(v.right() - 5, 200));
    QCOMPARE(m_view->horizontalScrollBar()->value(), 330);
    // Near the bottom-right corner both bars move: horizontal from 330 to 360, vertical from 300
    // to 330.
    move(QPoint(v.right() - 5, v.bottom() - 5));
    QCOMPARE(m_view->horizontalScrollBar()->value(), 360);
    QCOMPARE(m_view->verticalScrollBar()->value(), 330);
    release(QPoint(v.right() - 5, v.bottom() - 5));

    // A light drag scrolls alike.
    m_view->horizontalScrollBar()->setValue(0);
    m_view->verticalScrollBar()->setValue(0);
    press(onLight(a));
    // At the left edge with the bar already at 0, the scroll cannot go lower and stays at 0.
    move(QPoint(v.left() + 3, 200));
    QCOMPARE(m_view->horizontalScrollBar()->value(), 0);
    // Near the bottom the light drag scrolls down 30, from 0 to 30, as the band drag did.
    move(QPoint(200, v.bottom() - 3));
    QCOMPARE(m_view->verticalScrollBar()->value(), 30);
    QVERIFY(m_view->moves > 0);
    release(QPoint(200, v.bottom() - 3));
    // A light drag commits once, at the release.
    QCOMPARE(m_view->commits, 1);
}

void TestLayoutSelection::otherViewsPaintTheSquares()
{
    QList<quint64> uids;
    // Six lights 12 apart along y = 120, at x from 120 to 180.
    for (int i = 0; i < 6; ++i)
        uids << addLight(120 + 12 * i, 120);
    auto* group = new Group(SynchronizedGroup, m_model->getUniqueID(), QStringLiteral("Pair"));
    group->appendChildren({uids.at(1), uids.at(3)});
    m_model->addGroup(group);

    // Selecting the group from outside the layout selects and paints its two lights, 1 and 3.
    m_effect->setGroupSelected(group->uid(), true);
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{uids.at(1), uids.at(3)}));
    for (int i = 0; i < uids.size(); ++i)
        QCOMPARE(isRed(uids.at(i)), i == 1 || i == 3);
    QVERIFY(m_view->popupMenu()->actions().first()->isEnabled());

    // The light tree's selection.
    m_effect->setLightSelected(uids.at(5), true);
    QCOMPARE(m_view->selectedLights(), (QList<quint64>{uids.at(1), uids.at(3), uids.at(5)}));
    QVERIFY(isRed(uids.at(5)));

    // The light tree's interface row.
    m_effect->clearSelection();
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(m_model->getUniqueID());
    const quint64 controllerUid = controller->uid();
    m_model->addController(controller);
    m_model->getController(controllerUid)->addLight(uids.at(0));
    m_model->getController(controllerUid)->addLight(uids.at(4));
    m_effect->setControllerSelected(controllerUid, true);
    // In the controller's own order.
    QList<quint64> fromController = m_view->selectedLights();
    // The list follows the controller's own light order; the sorted comparison below checks that
    // it holds the same two lights as the ones added.
    QCOMPARE(fromController, m_model->getController(controllerUid)->getLights());
    QList<quint64> named{uids.at(0), uids.at(4)};
    std::sort(fromController.begin(), fromController.end());
    std::sort(named.begin(), named.end());
    QCOMPARE(fromController, named);
    for (int i = 0; i < uids.size(); ++i)
        QCOMPARE(isRed(uids.at(i)), i == 0 || i == 4);

    // selectAll reaches the layout as well: all six lights are listed and red.
    m_effect->selectAll();
    QCOMPARE(m_view->selectedLights().size(), uids.size());
    for (quint64 uid : uids)
        QVERIFY(isRed(uid));

    m_effect->clearSelection();
    QVERIFY(m_view->selectedLights().isEmpty());
    for (quint64 uid : uids)
        QVERIFY(!isRed(uid));
    // With nothing selected, only "Create Group Interactively..." stays enabled; separators are
    // skipped.
    for (QAction* action : m_view->popupMenu()->actions()) {
        if (!action->isSeparator())
            QCOMPARE(action->isEnabled(), action->text() == "Create Group Interactively...");
    }
}

void TestLayoutSelection::selectAllFlag()
{
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(132, 120);
    m_effect->selectAll();
    // Clicks on lights do not clear the flag: a Control click and then a plain click leave it set,
    // while the plain click leaves only A selected and B unpainted.
    m_view->setSelectAllLights(true);
    press(onLight(a), Qt::LeftButton, Qt::ControlModifier);
    release(onLight(a), Qt::LeftButton, Qt::ControlModifier);
    press(onLight(a));
    release(onLight(a));
    QVERIFY(m_view->selectAllLights());
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
    QVERIFY(!isRed(b));

    // A press on empty canvas clears the flag, both as the start of an Alt sweep and as the start
    // of a plain band.
    press(at(500, 500), Qt::LeftButton, Qt::AltModifier);
    QVERIFY(!m_view->selectAllLights());
    release(at(500, 500), Qt::LeftButton, Qt::AltModifier);
    m_view->setSelectAllLights(true);
    press(at(500, 500));
    QVERIFY(!m_view->selectAllLights());
    release(at(500, 500));
}

void TestLayoutSelection::uidWithoutAnItemChangesOnlyTheList()
{
    const quint64 a = addLight(120, 120);
    // No light with this uid was added, so there is no item in the scene for it.
    const quint64 stranger = 0x100000077ull;
    // The uid still enters the list, but no square is painted.
    m_view->handleLightSelectionChanged(stranger, true);
    QCOMPARE(m_view->selectedLights(), QList<quint64>{stranger});
    QVERIFY(!isRed(a));
    m_view->handleLightSelectionChanged(a, true);
    // Deselecting the uid removes it from the list and leaves A.
    m_view->handleLightSelectionChanged(stranger, false);
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
    // Reports for uids not selected leave the list alone.
    for (int i = 0; i < 100; ++i)
        m_view->handleLightSelectionChanged(0x200000000ull + i, false);
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
}

void TestLayoutSelection::badInput()
{
    // No lights at all.
    press(at(100, 100));
    move(at(200, 200));
    move(at(220, 220));
    release(at(220, 220));
    QVERIFY(m_view->selectedLights().isEmpty());

    // Far outside the scene rectangle, and moves and releases with no press.
    const quint64 a = addLight(120, 120);
    const quint64 b = addLight(132, 120);
    // A move with no button held and no press before it, then a release without a press, must
    // change nothing.
    move(QPoint(-5000, -5000), Qt::NoButton);
    release(QPoint(-5000, -5000));
    // These points lie outside both the viewport and the scene rectangle.
    press(QPoint(-5000, 9000));
    move(QPoint(9000, -5000));
    release(QPoint(9000, -5000));

    // A background picture under a light passes the press on to the light.
    QPixmap picture(400, 400);
    picture.fill(Qt::gray);
    QGraphicsPixmapItem* background = m_scene->addPixmap(picture);
    // The picture lies above the lights at z 10 but accepts no mouse buttons, so the press reaches
    // A.
    background->setAcceptedMouseButtons(Qt::NoButton);
    background->setZValue(10);
    press(onLight(a));
    release(onLight(a));
    QCOMPARE(m_view->selectedLights(), QList<quint64>{a});
    // A drag on empty canvas over the picture starts a band. The press clears A, and no light lies
    // between 300 and 306, so the selection ends empty.
    press(at(300, 300));
    move(at(305, 305));
    move(at(306, 306));
    release(at(306, 306));
    QVERIFY(m_view->selectedLights().isEmpty());
    // Deleting the item also removes it from the scene before the key checks.
    delete background;

    // A key held while another widget had the focus.
    key(QEvent::KeyPress, Qt::Key_Space);
    QWidget other;
    other.show();
    other.setFocus();
    QKeyEvent elsewhere(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    // The view never sees this release, so the pan cursor stays until the release below is sent to
    // the view.
    QApplication::sendEvent(&other, &elsewhere);
    QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    key(QEvent::KeyRelease, Qt::Key_Space);

    // Selected lights deleted from the map.
    m_effect->setLightSelected(a, true);
    m_effect->setLightSelected(b, true);
    // A is deleted while still selected. The clicks, the selectAll, the clear and the band drag
    // that follow assert nothing and need only to complete.
    m_model->deleteLight(a);
    press(onLight(b), Qt::LeftButton, Qt::ControlModifier);
    release(onLight(b), Qt::LeftButton, Qt::ControlModifier);
    m_effect->selectAll();
    m_effect->clearSelection();
    press(at(100, 100));
    move(at(200, 200));
    move(at(201, 201));
    release(at(201, 201));
}

QTEST_MAIN(TestLayoutSelection)
#include "tst_layoutselection.moc"
