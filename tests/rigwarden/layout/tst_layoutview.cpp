/*
 * Tests for the layout canvas, each run on fresh state: init builds a map model, a selection
 * effect, a 10000 by 10000 scene and a view sized 1000 by 800 with grid spacing 12, and cleanup
 * tears them down. Lights go in through the model, so the view reacts as it would to real map
 * changes. The view's square for a light is then looked up by uid, and the tests check its
 * position, the scene rect, setDirty signals and repaint counts. Zoom, scrolling and menu tests
 * drive the view's methods or send it events directly. Data-driven slots pair each test with a
 * _data table of rows.
 */
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"

#include <QAction>
#include <QGraphicsScene>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// The layout canvas on its own: light squares that follow the map, scene
// growth, the update pause, zoom and scrolling, and the context menu.
class TestLayoutView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemLooksLikeASquare();
    void placementAndGrowth_data();
    void placementAndGrowth();
    void sceneGrowsFromItsCurrentSizeAndNeverShrinks();
    void unknownLightGivesNoItemButDirty();
    void positionChangesMoveTheSquare();
    void exactPlacementByTheUndoManager();
    void deletionAndClearing();
    void renameRefreshesTheTooltip();
    void updatePauseHoldsRepaints_data();
    void updatePauseHoldsRepaints();
    void framesRepaintOnlyWhatThePauseHeldBack();
    void framesNeverRecolourTheSquares();
    void autoZoomFramesTheLights_data();
    void autoZoomFramesTheLights();
    void zoomStepsScaleWithoutLimit();
    void zoomAboutAPointKeepsItUnderThePointer_data();
    void zoomAboutAPointKeepsItUnderThePointer();
    void controlWheel_data();
    void controlWheel();
    void edgeScrolling_data();
    void edgeScrolling();
    void recenterBringsTheScenePointUnderThePointer();
    void contextMenuEntries();
    void gridSpacingBelowOneIsIgnored();
    void zoomCursorsAreCentred();
    void badPositionsAreClamped();

private:
    // Creates a light with a fresh model uid, the given name and position, and adds it to the
    // model; returns the uid, read from the light before it is handed to the model.
    quint64 addLight(double x, double y, const QString& name = QStringLiteral("Bay"));
    // Horizontal scale of the view's transform; zoom here always scales both axes alike, so this
    // one value stands for the zoom level.
    double scaleOf() const { return m_view->transform().m11(); }

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<LayoutView> m_view;
};

// Runs once before all tests: isolates settings, prepares the model fixture and registers the
// resources that the zoom cursor test loads from.
void TestLayoutView::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestLayoutView::init()
{
    m_model = MapModelFixture::newModel();
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    m_scene = std::make_unique<QGraphicsScene>();
    // The scene starts at 10000 by 10000 from the origin; the growth rows below are measured
    // against this size.
    m_scene->setSceneRect(0, 0, 10000, 10000);
    // The view gets raw pointers to the model, effect and scene, so those must outlive it; cleanup
    // keeps that order.
    m_view = std::make_unique<LayoutView>(m_model.get(), m_effect.get(), m_scene.get(), nullptr,
                                          "Layout View", Qt::WindowFlags());
    // Grid spacing 12 is the baseline that gridSpacingBelowOneIsIgnored expects to stay after bad
    // values.
    m_view->setGridSpacing(12);
    m_view->resize(1000, 800);
}

// Destroys in reverse order of creation, so the view goes while the model, effect and scene it was
// given still exist.
void TestLayoutView::cleanup()
{
    m_view.reset();
    m_scene.reset();
    m_effect.reset();
    m_model.reset();
}

quint64 TestLayoutView::addLight(double x, double y, const QString& name)
{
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

void TestLayoutView::itemLooksLikeASquare()
{
    const quint64 uid = addLight(40, 50, QStringLiteral("Bay 3"));
    LayoutViewLight* item = m_view->getLayoutViewLight(uid);
    QVERIFY(item);
    // The square is 6 by 6 in item coordinates with its corner at the item origin; pos() alone
    // places it.
    QCOMPARE(item->rect(), QRectF(0, 0, 6, 6));
    QCOMPARE(item->pen().style(), Qt::NoPen);
    QCOMPARE(item->brush().style(), Qt::SolidPattern);
    QCOMPARE(item->brush().color(), QColor(Qt::black));
    QCOMPARE(item->toolTip(), QStringLiteral("Bay 3"));
    // rtti() gives the custom id 4001, while type() stays the plain rect item type, so Qt's own
    // type checks still treat it as a rect.
    QCOMPARE(item->rtti(), 4001);
    QCOMPARE(item->type(), int(QGraphicsRectItem::Type));
    QCOMPARE(item->getUID(), uid);
    QCOMPARE(item->getLight(), m_model->getLight(uid));
    QCOMPARE(item->scene(), m_scene.get());
    QVERIFY(item->isVisible());
}

// Each row gives a light position, the scene rect expected after adding it and the square's
// expected pos. Growth traced from the rows: the new extent is the truncated coordinate plus a
// tenth of it plus 12, e.g. 10500 + 1050 + 12 = 11562.
void TestLayoutView::placementAndGrowth_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QRectF>("scene");
    QTest::addColumn<QPointF>("square");
    QTest::newRow("beyond the right edge") << 10500.4 << 20.9 << QRectF(0, 0, 11562, 10000)
                                           << QPointF(10500, 20);
    // -3.7 truncates toward zero to -3, not down to -4, and the scene never grows to the negative
    // side.
    QTest::newRow("negative, truncated toward zero") << -3.7 << 5.2 << QRectF(0, 0, 10000, 10000)
                                                     << QPointF(-3, 5);
    // A light exactly on the edge at 10000 does not grow the scene, but 10000.5 in the next row
    // does. Both truncate to 10000, so the test is on the unrounded value: 10000 + 1000 + 12 =
    // 11012.
    QTest::newRow("exactly at the edge") << 10000.0 << 1.0 << QRectF(0, 0, 10000, 10000)
                                         << QPointF(10000, 1);
    QTest::newRow("half beyond the edge") << 10000.5 << 1.0 << QRectF(0, 0, 11012, 10000)
                                          << QPointF(10000, 1);
    QTest::newRow("below the bottom") << 5.0 << 12000.0 << QRectF(0, 0, 10000, 13212)
                                      << QPointF(5, 12000);
}

void TestLayoutView::placementAndGrowth()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QRectF, scene);
    QFETCH(QPointF, square);
    // Spy set up before the light is added, so it catches the single setDirty(true) the addition
    // causes.
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    const quint64 uid = addLight(x, y);
    QCOMPARE(m_scene->sceneRect(), scene);
    LayoutViewLight* item = m_view->getLayoutViewLight(uid);
    QVERIFY(item);
    QCOMPARE(item->pos(), square);
    // m_freeX and m_freeY keep the exact double from the model while pos() holds the truncated
    // value.
    QCOMPARE(item->m_freeX, x);
    QCOMPARE(item->m_freeY, y);
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(dirty.at(0).at(0).toBool(), true);
    // Showing the light does not change it.
    QCOMPARE(m_model->getLight(uid)->geometry().x, x);
}

// 20000 gives a width of 20000 + 2000 + 12 = 22012. 30000 then gives a height of 33012 while the
// width stays. The third light lies inside both, so nothing changes.
void TestLayoutView::sceneGrowsFromItsCurrentSizeAndNeverShrinks()
{
    addLight(20000, 5);
    QCOMPARE(m_scene->sceneRect(), QRectF(0, 0, 22012, 10000));
    addLight(5, 30000);
    QCOMPARE(m_scene->sceneRect(), QRectF(0, 0, 22012, 33012));
    addLight(15000, 15000);
    QCOMPARE(m_scene->sceneRect(), QRectF(0, 0, 22012, 33012));
}

// handleNewLight for a uid the model lacks makes no square, yet still emits setDirty once.
void TestLayoutView::unknownLightGivesNoItemButDirty()
{
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    m_view->handleNewLight(0x1234567);
    QVERIFY(!m_view->getLayoutViewLight(0x1234567));
    QCOMPARE(m_view->lightItemCount(), 0);
    QCOMPARE(dirty.count(), 1);
}

// A geometry change on the model's light moves the square, truncating 40.9 to 40 and -7.2 to -7
// toward zero.
void TestLayoutView::positionChangesMoveTheSquare()
{
    const quint64 uid = addLight(1, 1);
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    Geometry g = m_model->getLight(uid)->geometry();
    g.x = 40.9;
    g.y = -7.2;
    m_model->getLight(uid)->setGeometry(g);
    LayoutViewLight* item = m_view->getLayoutViewLight(uid);
    QCOMPARE(item->pos(), QPointF(40, -7));
    QCOMPARE(item->m_freeX, 40.9);
    QCOMPARE(item->m_freeY, -7.2);
    QVERIFY(dirty.count() >= 1);

    dirty.clear();
    // A position update for an unknown uid is ignored outright: no item, no setDirty.
    m_view->handleUpdatedLightPosition(0x999999);
    QCOMPARE(dirty.count(), 0);
    QVERIFY(!m_view->getLayoutViewLight(0x999999));
}

// updateLightPosition skips truncation, so 12.5 and 30.25 land exactly; an unknown uid passes with
// no effect and no assertion.
void TestLayoutView::exactPlacementByTheUndoManager()
{
    const quint64 uid = addLight(1, 1);
    Geometry g;
    g.x = 12.5;
    g.y = 30.25;
    m_view->updateLightPosition(uid, g);
    QCOMPARE(m_view->getLayoutViewLight(uid)->pos(), QPointF(12.5, 30.25));
    QCOMPARE(m_view->getLayoutViewLight(uid)->m_freeX, 12.5);
    // No item: nothing.
    m_view->updateLightPosition(0x999999, g);
}

// Deleting through the model removes the square and dirties once. Clearing the map removes every
// square but keeps the grown scene rect, the zoom and the scene itself, with no setDirty.
void TestLayoutView::deletionAndClearing()
{
    const quint64 first = addLight(1, 1);
    addLight(2, 2);
    addLight(20000, 3);
    const QRectF grown = m_scene->sceneRect();
    m_view->zoomIn();
    const QTransform zoom = m_view->transform();

    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    m_model->deleteLight(first);
    QVERIFY(!m_view->getLayoutViewLight(first));
    QCOMPARE(m_scene->items().size(), 2);
    QCOMPARE(dirty.count(), 1);
    // A second handleDeletedLight for an already removed uid still emits setDirty, taking the
    // count to 2.
    m_view->handleDeletedLight(first);
    QCOMPARE(dirty.count(), 2);

    dirty.clear();
    m_view->handleClearedMap();
    QCOMPARE(m_view->lightItemCount(), 0);
    QVERIFY(m_scene->items().isEmpty());
    QCOMPARE(m_scene->sceneRect(), grown);
    QCOMPARE(m_view->transform(), zoom);
    QCOMPARE(m_view->scene(), m_scene.get());
    QCOMPARE(dirty.count(), 0);
}

void TestLayoutView::renameRefreshesTheTooltip()
{
    const quint64 uid = addLight(33, 44, QStringLiteral("Bay 1"));
    QSignalSpy dirty(m_view.get(), &LayoutView::setDirty);
    m_model->getLight(uid)->setName(QStringLiteral("Bay 7"));
    // The test emits updatedLight itself after renaming; the square's tooltip follows, while
    // position and colour stay.
    emit m_model->updatedLight(uid);
    LayoutViewLight* item = m_view->getLayoutViewLight(uid);
    QCOMPARE(item->toolTip(), QStringLiteral("Bay 7"));
    QCOMPARE(item->pos(), QPointF(33, 44));
    QCOMPARE(item->brush().color(), QColor(Qt::black));
    QVERIFY(dirty.count() >= 1);
}

void TestLayoutView::updatePauseHoldsRepaints_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused") << true;
    QTest::newRow("not paused") << false;
}

// Runs once paused and once not. An addition or a position change requests one repaint only when
// not paused. A frame requests none in either row here, and updateCanvas requests exactly one even
// while paused.
void TestLayoutView::updatePauseHoldsRepaints()
{
    QFETCH(bool, paused);
    const quint64 uid = addLight(1, 1);
    m_view->setUpdatePaused(paused);
    QCOMPARE(m_view->getUpdatePaused(), paused);
    const int expected = paused ? 0 : 1;

    int before = m_view->repaintRequests();
    addLight(5, 5);
    QCOMPARE(m_view->repaintRequests() - before, expected);

    before = m_view->repaintRequests();
    Geometry g = m_model->getLight(uid)->geometry();
    g.x = 80;
    m_model->getLight(uid)->setGeometry(g);
    QCOMPARE(m_view->repaintRequests() - before, expected);

    // A frame paints nothing of its own; while paused it paints nothing at all.
    before = m_view->repaintRequests();
    m_view->handlePropertiesCompiled();
    QCOMPARE(m_view->repaintRequests() - before, 0);

    before = m_view->repaintRequests();
    m_view->updateCanvas();
    QCOMPARE(m_view->repaintRequests() - before, 1);
}

// With the effect active, frames request repaints only for changes held back by a pause. Five
// frames with nothing held request none.
void TestLayoutView::framesRepaintOnlyWhatThePauseHeldBack()
{
    addLight(1, 1);
    m_effect->init();
    m_effect->setActive(true);
    int before = m_view->repaintRequests();
    for (int frame = 0; frame < 5; ++frame)
        m_view->handlePropertiesCompiled();
    QCOMPARE(m_view->repaintRequests() - before, 0);

    // The change made while paused is held through a paused frame. After unpausing, the first of
    // the two frames paints it and the second finds nothing, so the total is 1.
    m_view->setUpdatePaused(true);
    addLight(30, 30);
    m_view->handlePropertiesCompiled();
    m_view->setUpdatePaused(false);
    before = m_view->repaintRequests();
    m_view->handlePropertiesCompiled();
    m_view->handlePropertiesCompiled();
    QCOMPARE(m_view->repaintRequests() - before, 1);

    // updateCanvas paints the held-back change: the next frame has nothing left.
    m_view->setUpdatePaused(true);
    // updateCanvas paints the held-back change itself, so the next frame has nothing left to
    // repaint.
    addLight(60, 60);
    m_view->setUpdatePaused(false);
    m_view->updateCanvas();
    before = m_view->repaintRequests();
    m_view->handlePropertiesCompiled();
    QCOMPARE(m_view->repaintRequests() - before, 0);
}

// The effect sets the light's colour to full red, yet a frame leaves the square's brush as it was.
void TestLayoutView::framesNeverRecolourTheSquares()
{
    const quint64 uid = addLight(1, 1);
    m_effect->init();
    m_effect->setActive(true);
    m_effect->selectAll();
    for (Light* light : m_model->getLights())
        light->resetProperties();
    m_effect->updateLights(QDateTime::currentDateTimeUtc(), 1);
    QCOMPARE(m_model->getLight(uid)->getVtColor().red8(), 255);
    const QColor before = m_view->getLayoutViewLight(uid)->brush().color();
    m_view->handlePropertiesCompiled();
    QCOMPARE(m_view->getLayoutViewLight(uid)->brush().color(), before);
}

// The frame is the area autoZoom should fit: the lights' extent padded by 12 on each side. With no
// lights it is 24 by 24 about the origin, and one light at 500 gives 488 to 512.
void TestLayoutView::autoZoomFramesTheLights_data()
{
    QTest::addColumn<QList<QPointF>>("lights");
    QTest::addColumn<QRectF>("frame");
    QTest::newRow("no lights") << QList<QPointF>() << QRectF(-12, -12, 24, 24);
    QTest::newRow("one light") << QList<QPointF>{{500, 500}} << QRectF(488, 488, 24, 24);
    QTest::newRow("two lights") << QList<QPointF>{{100, 200}, {400, 260}}
                                << QRectF(88, 188, 325, 85);
}

void TestLayoutView::autoZoomFramesTheLights()
{
    QFETCH(QList<QPointF>, lights);
    QFETCH(QRectF, frame);
    for (const QPointF& p : lights)
        addLight(p.x(), p.y());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->autoZoom();
    // The frame fits the viewport on one axis and is centred on both.
    const QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    const double s = scaleOf();
    const QRect v = m_view->viewport()->rect();
    // Expected scale is the smaller of the two viewport-to-frame ratios; for a 24 by 24 frame that
    // is the viewport's shorter side divided by 24.
    const double fit = qMin(v.width() / frame.width(), v.height() / frame.height());
    // The scale need only come within 5% of that fit; the failure message prints both values.
    QVERIFY2(std::abs(s - fit) / fit < 0.05, qPrintable(QString::number(s) + " " + QString::number(fit)));
    // The scene starts at the origin: a frame reaching left of it cannot be
    // centred, the view then shows the origin in its corner.
    if (frame.left() >= 0) {
        // Centres may differ by 2 viewport pixels, converted to scene units by dividing by the
        // scale, plus one unit.
        QVERIFY(std::abs(shown.center().x() - frame.center().x()) <= 2.0 / s + 1);
        QVERIFY(std::abs(shown.center().y() - frame.center().y()) <= 2.0 / s + 1);
    } else {
        QVERIFY(shown.contains(QPointF(1, 1)));
    }
}

// zoomIn multiplies the scale by 1.25 and zoomOut by 0.8, with no upper or lower bound after 20
// steps either way.
void TestLayoutView::zoomStepsScaleWithoutLimit()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->horizontalScrollBar()->setValue(300);
    m_view->verticalScrollBar()->setValue(200);
    // zoomIn does not move the scroll bars: they stay at 300 and 200.
    m_view->zoomIn();
    QCOMPARE(scaleOf(), 1.25);
    QCOMPARE(m_view->horizontalScrollBar()->value(), 300);
    QCOMPARE(m_view->verticalScrollBar()->value(), 200);
    // 1.25 times 0.8 is 1, so one step each way returns to the start, compared fuzzily for
    // rounding.
    m_view->zoomOut();
    QVERIFY(qFuzzyCompare(scaleOf(), 1.0));

    for (int i = 0; i < 20; ++i)
        m_view->zoomIn();
    QVERIFY(qFuzzyCompare(scaleOf(), std::pow(1.25, 20)));
    m_view->resetTransform();
    for (int i = 0; i < 20; ++i)
        m_view->zoomOut();
    // resetTransform first puts the scale back to 1, so 20 steps out give exactly 0.8 to the 20th
    // power.
    QVERIFY(qFuzzyCompare(scaleOf(), std::pow(0.8, 20)));
}

void TestLayoutView::zoomAboutAPointKeepsItUnderThePointer_data()
{
    QTest::addColumn<bool>("in");
    QTest::newRow("in") << true;
    QTest::newRow("out") << false;
}

// From scale 2, zooming at a pointer gives 2 × 1.25 = 2.5 or 2 × 0.8 = 1.6. The scene point that
// was under the pointer must come back to it within 3 pixels.
void TestLayoutView::zoomAboutAPointKeepsItUnderThePointer()
{
    QFETCH(bool, in);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->scale(2, 2);
    m_view->centerOn(3000, 3000);
    const QPoint pointer(300, 250);
    const QPointF under = m_view->mapToScene(pointer);
    if (in)
        m_view->zoomInAt(pointer);
    else
        m_view->zoomOutAt(pointer);
    QCOMPARE(scaleOf(), in ? 2.5 : 1.6);
    const QPoint now = m_view->mapFromScene(under);
    QVERIFY2((now - pointer).manhattanLength() <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
}

// Rows give a wheel delta, modifiers, the expected scale and whether the view scrolls. 120 is one
// notch in Qt's angle units: up to 1.25, down to 0.8. An upward 40 still zooms in, while 2 and
// sideways motion do nothing.
void TestLayoutView::controlWheel_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("scrolls");
    const int control = int(Qt::ControlModifier);
    QTest::newRow("one notch up") << QPoint(0, 120) << control << 1.25 << false;
    QTest::newRow("one notch down") << QPoint(0, -120) << control << 0.8 << false;
    QTest::newRow("small step up zooms in") << QPoint(0, 40) << control << 1.25 << false;
    QTest::newRow("tiny step") << QPoint(0, 2) << control << 1.0 << false;
    QTest::newRow("sideways") << QPoint(30, 0) << control << 1.0 << false;
    // With Shift added to Control the wheel scrolls instead of zooming, as the wheel alone does.
    QTest::newRow("control and shift scroll") << QPoint(0, -120)
                                              << int(Qt::ControlModifier | Qt::ShiftModifier)
                                              << 1.0 << true;
    QTest::newRow("wheel alone scrolls") << QPoint(0, -120) << 0 << 1.0 << true;
}

void TestLayoutView::controlWheel()
{
    QFETCH(QPoint, delta);
    QFETCH(int, modifiers);
    QFETCH(double, scale);
    QFETCH(bool, scrolls);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->centerOn(5000, 5000);
    const int h = m_view->horizontalScrollBar()->value();
    const int v = m_view->verticalScrollBar()->value();
    const QPointF pos(200, 150);
    // The delta goes in as the angle delta; the pixel delta is left empty.
    QWheelEvent event(pos, m_view->viewport()->mapToGlobal(pos.toPoint()), QPoint(), delta,
                      Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &event);
    QVERIFY(qFuzzyCompare(scaleOf(), scale));
    const bool moved = m_view->horizontalScrollBar()->value() != h
                       || m_view->verticalScrollBar()->value() != v;
    // Scroll bars are checked to stay put only when the scale is unchanged, since a zoom may
    // legitimately move them.
    if (scrolls)
        QVERIFY(moved);
    else if (scale == 1.0)
        QVERIFY(!moved);
}

// Offsets are from the viewport's top-right corner. 10 pixels in from the right and top scrolls 30
// right and 30 up, while the middle does not scroll.
void TestLayoutView::edgeScrolling_data()
{
    QTest::addColumn<QPoint>("offsetFromCorner");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    // Offsets from the viewport's top-right corner.
    QTest::newRow("near the right and top") << QPoint(-10, 10) << 30 << -30;
    QTest::newRow("in the middle") << QPoint(-400, 300) << 0 << 0;
}

void TestLayoutView::edgeScrolling()
{
    QFETCH(QPoint, offsetFromCorner);
    QFETCH(int, dx);
    QFETCH(int, dy);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->horizontalScrollBar()->setValue(500);
    m_view->verticalScrollBar()->setValue(500);
    const QRect v = m_view->viewport()->rect();
    const QPoint at = v.topRight() + offsetFromCorner;
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The move event is passed straight to updateScrollPosition with the left button held rather
    // than sent through the event loop.
    m_view->updateScrollPosition(&move);
    QCOMPARE(m_view->horizontalScrollBar()->value(), 500 + dx);
    QCOMPARE(m_view->verticalScrollBar()->value(), 500 + dy);

    // At the bars' ends the values stay in range.
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->maximum());
    m_view->verticalScrollBar()->setValue(0);
    m_view->updateScrollPosition(&move);
    QCOMPARE(m_view->horizontalScrollBar()->value(), m_view->horizontalScrollBar()->maximum());
    QCOMPARE(m_view->verticalScrollBar()->value(), 0);
}

void TestLayoutView::recenterBringsTheScenePointUnderThePointer()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->centerOn(5000, 5000);
    const QPoint pointer(100, 120);
    // recenterCanvas scrolls so that the given scene point lands under the viewport point, checked
    // within 2 pixels.
    m_view->recenterCanvas(pointer, QPoint(4000, 6000));
    const QPoint now = m_view->mapFromScene(QPointF(4000, 6000));
    QVERIFY((now - pointer).manhattanLength() <= 2);
}

// The menu has 8 commands in five groups split by separators, shown as "|". Only "Create Group
// Interactively..." is enabled until enableContextMenu(true) enables all 8; false returns it to
// that one.
void TestLayoutView::contextMenuEntries()
{
    QMenu* menu = m_view->popupMenu();
    QCOMPARE(menu->title(), QStringLiteral("Popup Menu"));
    QStringList entries;
    QStringList enabled;
    for (QAction* action : menu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    }
    QCOMPARE(entries, (QStringList{"Edit Light(s)...", "|", "Create Group from Selection...",
                                   "Create Group Interactively...", "|", "Delete Selection", "|",
                                   "Rotate Selection CW", "Rotate Selection CCW", "|",
                                   "Flip Selection Vertically", "Flip Selection Horizontally"}));
    QCOMPARE(enabled, QStringList{"Create Group Interactively..."});
    // The view uses the custom context menu policy, so popupMenu is not shown by Qt's default
    // handling.
    QCOMPARE(m_view->contextMenuPolicy(), Qt::CustomContextMenu);

    m_view->enableContextMenu(true);
    int count = 0;
    for (QAction* action : menu->actions())
        count += !action->isSeparator() && action->isEnabled() ? 1 : 0;
    QCOMPARE(count, 8);
    m_view->enableContextMenu(false);
    count = 0;
    for (QAction* action : menu->actions())
        count += !action->isSeparator() && action->isEnabled() ? 1 : 0;
    QCOMPARE(count, 1);
}

// Spacings of 0 or below leave the previous 12 in place, while 24 is accepted; snapping to the
// grid is on.
void TestLayoutView::gridSpacingBelowOneIsIgnored()
{
    m_view->setGridSpacing(-5);
    QCOMPARE(m_view->gridSpacing(), 12);
    m_view->setGridSpacing(0);
    QCOMPARE(m_view->gridSpacing(), 12);
    m_view->setGridSpacing(24);
    QCOMPARE(m_view->gridSpacing(), 24);
    QVERIFY(m_view->snapToGrid());
}

void TestLayoutView::zoomCursorsAreCentred()
{
    const QPixmap in(QStringLiteral(":/images/icons/zoom_in.png"));
    QVERIFY(!in.isNull());
    // The zoom-in cursor's hot spot is the centre of its icon, computed with integer halves of the
    // pixmap size.
    QCOMPARE(m_view->zoomInCursor().hotSpot(), QPoint(in.width() / 2, in.height() / 2));
    QVERIFY(!m_view->zoomOutCursor().pixmap().isNull());
}

// NaN and both infinities become 0, and 1e12 and -1e12 are clamped to 1e9 and -1e9. Scene growth
// then tops out at the largest int, reached exactly by the width.
void TestLayoutView::badPositionsAreClamped()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const quint64 a = addLight(nan, 5);
    const quint64 b = addLight(inf, -inf);
    const quint64 c = addLight(1e12, -1e12);
    QCOMPARE(m_view->getLayoutViewLight(a)->pos(), QPointF(0, 5));
    QCOMPARE(m_view->getLayoutViewLight(b)->pos(), QPointF(0, 0));
    QCOMPARE(m_view->getLayoutViewLight(c)->pos(), QPointF(1e9, -1e9));
    const QRectF scene = m_scene->sceneRect();
    QVERIFY(scene.width() <= double(std::numeric_limits<int>::max()));
    QVERIFY(scene.height() <= double(std::numeric_limits<int>::max()));
    QCOMPARE(scene.width(), double(std::numeric_limits<int>::max()));
    // Position updates and the undo placement take the same path.
    Geometry g;
    g.x = nan;
    g.y = inf;
    // updateLightPosition applies the same clamping as additions and model updates: NaN and
    // infinity both go to 0.
    m_view->updateLightPosition(a, g);
    QCOMPARE(m_view->getLayoutViewLight(a)->pos(), QPointF(0, 0));
    m_model->getLight(c)->setGeometry(g);
    QCOMPARE(m_view->getLayoutViewLight(c)->pos(), QPointF(0, 0));
    // autoZoom runs over the clamped squares with no check after it; the test only needs it to
    // return.
    m_view->autoZoom();
}

// QTEST_MAIN builds the application object and runs every private slot, with init and cleanup
// around each. The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLayoutView)
#include "tst_layoutview.moc"
