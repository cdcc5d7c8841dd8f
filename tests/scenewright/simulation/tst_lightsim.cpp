/*
 * Tests LightSim, the simulation window that shows one ellipse item per model light, over an
 * optional background pixmap, in a QGraphicsScene. The static LightSim::measure is tested on its
 * own, taking positions and a pixmap and returning the extent and scene size. The window tests
 * build a MapModel with modelWith, construct the window, then drive show, hide, minimise, pause,
 * zoom and updateLights. They expect updateLights to draw one counted call out of refreshCount +
 * 1, counting only while the window is shown, not minimised and not paused. They expect the
 * model's screenColoursWanted to follow that same condition, with simStateChanged and
 * drawingResumed reporting leaving it and coming back.
 */
#include "light.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "simlight.h"
#include "vtcolorpickerutils.h"

#include <QFrame>
#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using Positions = QVector<QPointF>;

// The simulation window: form, one disc per light, extent and scene size,
// the redraw throttle, fill colours, zoom and the one-time fit.
class TestLightSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formHasTitleSizeAndPanel();
    void constructorIgnoresNameModalAndFlags();
    void eachLightGetsOneBlackDisc();
    void extentAndSceneFollowPositionOrder_data();
    void extentAndSceneFollowPositionOrder();
    void imageThatLoadsNothingAddsEmptyPixmap_data();
    void imageThatLoadsNothingAddsEmptyPixmap();
    void imageLiesBelowLights();
    void throttleDrawsOneFrameOutOfCountPlusOne_data();
    void throttleDrawsOneFrameOutOfCountPlusOne();
    void pausedFramesAreNotCounted();
    void fillFollowsLightKind_data();
    void fillFollowsLightKind();
    void canvasColourIsSceneBrush();
    void zoomStepsByThreeQuarters();
    void firstShowFitsLaterShowsKeepZoom();
    void fitShowsLightsOverLargeBackground();
    void fitLeavesUnitScaleWhenNothingToDivide_data();
    void fitLeavesUnitScaleWhenNothingToDivide();
    void emptyViewDefersFit();
    void oddPositionsBuildAndFit_data();
    void oddPositionsBuildAndFit();
    void hidingReportsOffShowingOnlyFits();
    void minimisingIsNoClosing_data();
    void minimisingIsNoClosing();
    void drawingAgainIsReportedOnce_data();
    void drawingAgainIsReportedOnce();
    void hiddenOrMinimisedDoesNoWork_data();
    void hiddenOrMinimisedDoesNoWork();
    void screenColoursWantedOnlyWhileDrawing();
    void steadyColourLeavesDiscUntouched();

private:
    // A model holding lights at the positions, in insertion order; the
    // window iterates the model's own order, so tests that depend on order
    // use LightSim::measure directly.
    std::unique_ptr<MapModel> modelWith(const Positions& positions, const QString& image = QString());
    // Counts only ellipse items, so a background pixmap item is left out of the count.
    static int discCount(const LightSim& sim);

    // Holds the image files the image tests write; initTestCase checks that it is valid, and it
    // lasts for the whole run.
    QTemporaryDir m_dir;
};

void TestLightSim::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    QVERIFY(m_dir.isValid());
}

// Lights get UIDs from 0x100 upward in the order given; if any addLight fails the result is a null
// model. A null image string leaves the model without an image file.
std::unique_ptr<MapModel> TestLightSim::modelWith(const Positions& positions, const QString& image)
{
    auto model = MapModelFixture::newModel();
    quint64 uid = 0x100;
    for (const QPointF& p : positions) {
        auto* light = new Light();
        light->setUID(uid++);
        Geometry g;
        g.x = p.x();
        g.y = p.y();
        light->setGeometry(g);
        if (!model->addLight(light))
            return nullptr;
    }
    if (!image.isNull())
        model->setImageFile(image);
    return model;
}

int TestLightSim::discCount(const LightSim& sim)
{
    int count = 0;
    for (QGraphicsItem* item : sim.scene()->items())
        count += qgraphicsitem_cast<QGraphicsEllipseItem*>(item) ? 1 : 0;
    return count;
}

void TestLightSim::formHasTitleSizeAndPanel()
{
    // An empty model is enough, since the title, size, flags and frame checked here do not involve
    // any light.
    auto model = modelWith({});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    QCOMPARE(sim.objectName(), QStringLiteral("SimDialog"));
    QCOMPARE(sim.windowTitle(), QStringLiteral("Simulation"));
    QCOMPARE(sim.size(), QSize(302, 308));
    QVERIFY(!sim.isSizeGripEnabled());
    QVERIFY(!(sim.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(sim.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(sim.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);

    auto* frame = sim.findChild<QFrame*>(QStringLiteral("m_simFrame"));
    QVERIFY(frame);
    QVERIFY(frame->minimumWidth() >= 300 && frame->minimumHeight() >= 300);
    QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QCOMPARE(sim.view()->parentWidget(), frame);
    QCOMPARE(sim.view()->scene(), sim.scene());
}

void TestLightSim::constructorIgnoresNameModalAndFlags()
{
    auto model = modelWith({{1, 2}});
    QWidget parent;
    // A name, modal true and frameless tool flags are all passed in; the test expects only the
    // parent to take effect, leaving a non-modal dialog with its own object name.
    LightSim sim(model.get(), &parent, "anything", true, Qt::FramelessWindowHint | Qt::Tool);
    QCOMPARE(sim.parentWidget(), &parent);
    QVERIFY(!sim.isModal());
    QVERIFY(!(sim.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(sim.windowType(), Qt::Dialog);
    QVERIFY(sim.objectName() != QLatin1String("anything"));
}

void TestLightSim::eachLightGetsOneBlackDisc()
{
    auto model = modelWith({{100, 50}, {300, 20}, {-4, 7.5}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    QCOMPARE(sim.lights().size(), 3);
    QCOMPARE(discCount(sim), 3);

    const QList<Light*> order = model->getLights().values();
    for (int i = 0; i < sim.lights().size(); ++i) {
        const SimLight* record = sim.lights().at(i);
        QCOMPARE(record->light(), order.at(i));
        const QGraphicsEllipseItem* disc = record->shape();
        // Each disc is a 10 × 10 rect at the item origin, placed by pos at the light position plus
        // 10 on both axes, so the light at (-4, 7.5) gets its disc at (6, 17.5).
        QCOMPARE(disc->rect(), QRectF(0, 0, 10, 10));
        QCOMPARE(disc->pos(), QPointF(record->light()->geometry().x + 10,
                                      record->light()->geometry().y + 10));
        QCOMPARE(disc->pen().color(), QColor(Qt::black));
        QCOMPARE(disc->pen().widthF(), 1.0);
        QCOMPARE(disc->brush().style(), Qt::SolidPattern);
        QCOMPARE(disc->brush().color(), QColor(Qt::black));
        QVERIFY(disc->isVisible());
        QCOMPARE(disc->scene(), sim.scene());
    }
    // Stacking follows the list: later discs over earlier ones.
    const QList<QGraphicsItem*> stacked = sim.scene()->items(Qt::AscendingOrder);
    QList<QGraphicsItem*> discs;
    for (const SimLight* record : sim.lights())
        discs << record->shape();
    // No image is set, so the scene holds just the three discs, and their ascending order must
    // equal sim.lights() exactly.
    QCOMPARE(stacked, discs);
}

void TestLightSim::extentAndSceneFollowPositionOrder_data()
{
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("scene");
    QTest::addColumn<QRectF>("extent"); // left, top, right, bottom as x, y, width, height

    // The rows fix the exact figures measure returns. The first two differ only in the order of
    // the positions, yet expect right edges and scene widths of 120 and 130. With no lights, left
    // and top stay at 10000000 and right and bottom at 0. A single negative position also leaves
    // right and bottom at 0.
    QTest::newRow("ascending x") << Positions{{100, 50}, {110, 50}} << QSize() << QSize(120, 70)
                                 << QRectF(100, 50, 120, 70);
    QTest::newRow("descending x") << Positions{{110, 50}, {100, 50}} << QSize() << QSize(130, 70)
                                  << QRectF(100, 50, 130, 70);
    QTest::newRow("image taller than lights") << Positions{{100, 50}, {300, 20}} << QSize(200, 400)
                                              << QSize(340, 400) << QRectF(100, 20, 320, 70);
    QTest::newRow("no lights") << Positions{} << QSize() << QSize(0, 0)
                               << QRectF(10000000, 10000000, 0, 0);
    QTest::newRow("no lights, image") << Positions{} << QSize(64, 48) << QSize(64, 48)
                                      << QRectF(10000000, 10000000, 0, 0);
    QTest::newRow("one point") << Positions{{5, 5}, {5, 5}, {5, 5}} << QSize() << QSize(25, 25)
                               << QRectF(5, 5, 25, 25);
    QTest::newRow("negative") << Positions{{-100, -50}} << QSize() << QSize(0, 0)
                              << QRectF(-100, -50, 0, 0);
    QTest::newRow("not a number") << Positions{{qQNaN(), qQNaN()}, {10, 10}} << QSize()
                                  << QSize(30, 30) << QRectF(10, 10, 30, 30);
}

void TestLightSim::extentAndSceneFollowPositionOrder()
{
    QFETCH(Positions, positions);
    QFETCH(QSize, image);
    QFETCH(QSize, scene);
    QFETCH(QRectF, extent);

    QPixmap background;
    if (image.isValid()) {
        background = QPixmap(image);
        background.fill(Qt::gray);
    }
    const SimExtent e = LightSim::measure(positions, background);
    QCOMPARE(QSize(e.sceneWidth, e.sceneHeight), scene);
    QCOMPARE(e.left, extent.x());
    QCOMPARE(e.top, extent.y());
    QCOMPARE(e.right, extent.width());
    QCOMPARE(e.bottom, extent.height());
}

void TestLightSim::imageThatLoadsNothingAddsEmptyPixmap_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("corrupt") << QByteArray("\x89PNG\r\n\x1a\nnot really a picture", 29);
}

void TestLightSim::imageThatLoadsNothingAddsEmptyPixmap()
{
    QFETCH(QByteArray, bytes);
    // The file name comes from the data tag; the missing row's path is never written.
    const QString path = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto model = modelWith({{100, 50}, {300, 20}}, path);
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // The scene is 320 × 70, the same as measure gives these two positions' extent, while the
    // failed load still adds a null pixmap item at the origin.
    QCOMPARE(sim.scene()->sceneRect(), QRectF(0, 0, 320, 70));
    QGraphicsPixmapItem* pixmap = nullptr;
    for (QGraphicsItem* item : sim.scene()->items())
        if (auto* p = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
            pixmap = p;
    QVERIFY(pixmap);
    QVERIFY(pixmap->pixmap().isNull());
    QCOMPARE(pixmap->pos(), QPointF(0, 0));
}

void TestLightSim::imageLiesBelowLights()
{
    const QString path = m_dir.filePath(QStringLiteral("floor.png"));
    QImage picture(200, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(path));
    auto model = modelWith({{100, 50}, {300, 20}}, path);
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // 340 × 400 matches measure's "image taller than lights" row for the same positions and image
    // size; the three items are the pixmap, lowest in stacking order, and two discs.
    QCOMPARE(sim.scene()->sceneRect(), QRectF(0, 0, 340, 400));
    const QList<QGraphicsItem*> stacked = sim.scene()->items(Qt::AscendingOrder);
    QCOMPARE(stacked.size(), 3);
    auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(stacked.first());
    QVERIFY(pixmap);
    QCOMPARE(pixmap->pixmap().size(), QSize(200, 400));
}

void TestLightSim::throttleDrawsOneFrameOutOfCountPlusOne_data()
{
    // INT_MIN marks the row that leaves refreshCount at its default.
    QTest::addColumn<int>("count"); // INT_MIN: setRefreshCount never called
    QTest::addColumn<QVector<bool>>("drawn");
    const QVector<bool> everySecond{false, true, false, true, false, true};
    // With count 2 the disc takes the new colour only on calls 3 and 6, one call in three; counts
    // of 1, 0 or -3, or none set, all act as 1 and draw on every second call.
    QTest::newRow("2") << 2 << QVector<bool>{false, false, true, false, false, true};
    QTest::newRow("1") << 1 << everySecond;
    QTest::newRow("0") << 0 << everySecond;
    QTest::newRow("-3") << -3 << everySecond;
    QTest::newRow("never set") << INT_MIN << everySecond;
}

void TestLightSim::throttleDrawsOneFrameOutOfCountPlusOne()
{
    QFETCH(int, count);
    QFETCH(QVector<bool>, drawn);
    auto model = modelWith({{0, 0}});
    Light* light = model->getLights().values().first();
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    if (count != INT_MIN)
        sim.setRefreshCount(count);
    // Counts below 1 are read back as 1.
    QCOMPARE(sim.refreshCount(), count > 0 ? count : 1);
    sim.show();

    QGraphicsEllipseItem* disc = sim.lights().first()->shape();
    for (int call = 0; call < drawn.size(); ++call) {
        // A new colour each call shows whether this call drew it.
        const QColor colour(10 * (call + 1), 0, 0);
        light->resetProperties();
        light->setScreenColor(colour, 1);
        sim.updateLights();
        // A drawn call leaves the brush equal to that call's screen colour; a skipped call leaves
        // the previous colour, which differs because red steps by 10 each call.
        QVERIFY2((disc->brush().color() == light->getScreenColor()) == drawn.at(call),
                 qPrintable(QStringLiteral("call %1").arg(call + 1)));
    }
}

void TestLightSim::pausedFramesAreNotCounted()
{
    auto model = modelWith({{0, 0}});
    Light* light = model->getLights().values().first();
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(2);
    sim.show();
    QGraphicsEllipseItem* disc = sim.lights().first()->shape();
    light->resetProperties();
    light->setScreenColor(QColor(200, 100, 50), 1);

    sim.updateLights(); // 1
    // Paused calls are skipped without being counted, so at count 2 the draw still comes on the
    // third counted call, the second after resuming.
    sim.pause(true);
    QVERIFY(sim.isPaused());
    for (int i = 0; i < 5; ++i)
        sim.updateLights();
    QCOMPARE(disc->brush().color(), QColor(Qt::black));
    sim.pause(false);
    sim.updateLights(); // 2
    QCOMPARE(disc->brush().color(), QColor(Qt::black));
    sim.updateLights(); // 3: drawn
    QCOMPARE(disc->brush().color(), light->getScreenColor());
}

// Light configurations the fill test applies before showing; each maps to one setter call in the
// switch below.
enum LightKind { Plain, SingleChannel, IoMode16, IoMode20, Profile26, Chemistry15 };
Q_DECLARE_METATYPE(LightKind)

void TestLightSim::fillFollowsLightKind_data()
{
    QTest::addColumn<LightKind>("kind");
    QTest::addColumn<bool>("screen"); // whether the light has a screen colour
    QTest::addColumn<int>("frame");   // the frame colour's spec
    QTest::addColumn<QString>("fill"); // "screen", "frame", "invalid" or a grey level

    // The grey levels agree with Qt's qGray, (11r + 16g + 5b) / 32 truncated: (2200 + 1600 + 250)
    // / 32 = 126.56 gives 126, and with green at 50, 3250 / 32 = 101.56 gives 101. The rows expect
    // single-channel lights to be greyed with either frame spec, the other kinds only with an RGB
    // frame colour, and plain lights never.
    const int rgb = VtColor::Rgb;
    const int yxy = VtColor::Yxy;
    // Screen colour (200, 100, 50): grey 126; with half the green, 101.
    QTest::newRow("single channel, RGB") << SingleChannel << true << rgb << "126";
    QTest::newRow("single channel, Yxy") << SingleChannel << true << yxy << "126";
    QTest::newRow("IO mode 16, RGB") << IoMode16 << true << rgb << "101";
    QTest::newRow("IO mode 16, Yxy") << IoMode16 << true << yxy << "screen";
    QTest::newRow("IO mode 20, RGB") << IoMode20 << true << rgb << "101";
    QTest::newRow("IO mode 20, Yxy") << IoMode20 << true << yxy << "screen";
    QTest::newRow("profile 26, RGB") << Profile26 << true << rgb << "126";
    QTest::newRow("profile 26, Yxy") << Profile26 << true << yxy << "screen";
    QTest::newRow("chemistry 15, RGB") << Chemistry15 << true << rgb << "126";
    QTest::newRow("chemistry 15, Yxy") << Chemistry15 << true << yxy << "screen";
    QTest::newRow("plain, RGB") << Plain << true << rgb << "screen";
    QTest::newRow("plain, Yxy") << Plain << true << yxy << "screen";
    QTest::newRow("no screen colour, frame colour") << Plain << false << rgb << "frame";
    QTest::newRow("no screen colour, no frame colour")
        << Plain << false << int(VtColor::Invalid) << "invalid";
}

void TestLightSim::fillFollowsLightKind()
{
    QFETCH(LightKind, kind);
    QFETCH(bool, screen);
    QFETCH(int, frame);
    QFETCH(QString, fill);

    auto model = modelWith({{0, 0}});
    Light* light = model->getLights().values().first();
    switch (kind) {
    case SingleChannel:
        // The single-channel row depends on this leaving getRawChannelCount at 1, which is checked
        // just below.
        light->setColorControlMode(6);
        light->recomputeLightConfiguration();
        break;
    case IoMode16: light->setTintlockIoMode(16); break;
    case IoMode20: light->setTintlockIoMode(20); break;
    case Profile26: light->setTintlockProfileId(26); break;
    case Chemistry15: light->setLedChemistry(15); break;
    case Plain: break;
    }
    if (kind == SingleChannel)
        QCOMPARE(light->getRawChannelCount(), 1);

    // A light never reset has no screen colour; a reset gives it black.
    if (screen) {
        light->resetProperties();
        light->setScreenColor(QColor(200, 100, 50), 1);
        QCOMPARE(light->getScreenColor(), QColor(200, 100, 50));
    }
    // Sets the frame colour in the spec the row names; any other value gives a default VtColor,
    // and its spec must then match the row's Invalid value.
    if (frame == VtColor::Rgb)
        light->setVtColor(VtColor::fromRgb8(30, 60, 90));
    else if (frame == VtColor::Yxy)
        light->setVtColor(VtColor::fromxyY(0.3127, 0.329, 0.5));
    else
        light->setVtColor(VtColor());
    QCOMPARE(int(light->getVtColor().spec), frame);

    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // At refresh count 1 the second updateLights draws.
    sim.setRefreshCount(1);
    sim.show();
    sim.updateLights();
    sim.updateLights();
    const QGraphicsEllipseItem* disc = sim.lights().first()->shape();
    QCOMPARE(disc->pen().color(), QColor(Qt::black));
    QCOMPARE(disc->brush().style(), Qt::SolidPattern);
    QVERIFY(disc->isVisible());

    const QColor painted = disc->brush().color();
    if (fill == QLatin1String("screen")) {
        QCOMPARE(painted, QColor(200, 100, 50));
    } else if (fill == QLatin1String("frame")) {
        // Without a screen colour, the fill is expected to be the colour picker's screen
        // representation of the light's frame colour.
        QCOMPARE(painted,
                 VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(light->getVtColor()));
    } else if (fill == QLatin1String("invalid")) {
        // With neither colour, the brush keeps its solid style but its colour is expected to be
        // invalid.
        QVERIFY(!painted.isValid());
    } else {
        const int v = fill.toInt();
        QCOMPARE(painted, QColor(v, v, v));
    }
}

void TestLightSim::canvasColourIsSceneBrush()
{
    auto model = modelWith({{0, 0}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    QColor colour(12, 34, 56);
    sim.setCanvasColor(colour);
    // The canvas colour becomes the scene's solid background brush.
    QCOMPARE(sim.scene()->backgroundBrush(), QBrush(QColor(12, 34, 56), Qt::SolidPattern));
}

void TestLightSim::zoomStepsByThreeQuarters()
{
    auto model = modelWith({{0, 0}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // zoom() reports 20 before any step, while the view transform is still the identity.
    QCOMPARE(sim.zoom(), 20.0);
    sim.zoomIn();
    // One zoomIn divides the scale by 0.75, giving about 1.333; three zoomOut calls then multiply
    // by 0.75 each, so (1 / 0.75) × 0.75³ = 0.75² = 0.5625, with no rotation added.
    QVERIFY(qFuzzyCompare(sim.view()->transform().m11(), 1.0 / 0.75));
    QVERIFY(qFuzzyCompare(sim.view()->transform().m22(), 1.0 / 0.75));
    sim.zoomOut();
    sim.zoomOut();
    sim.zoomOut();
    QVERIFY(qFuzzyCompare(sim.view()->transform().m11(), 0.5625));
    QVERIFY(qFuzzyCompare(sim.view()->transform().m22(), 0.5625));
    QVERIFY(!sim.view()->transform().isRotating());
}

void TestLightSim::firstShowFitsLaterShowsKeepZoom()
{
    auto model = modelWith({{100, 50}, {300, 20}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    QVERIFY(sim.fitted());
    const QRect visible = sim.view()->visibleRegion().boundingRect();
    QVERIFY(visible.width() > 0 && visible.height() > 0);
    // The fitted scale is the smaller of visible width / 440 and visible height / 110 for these
    // two positions; with 300 × 300 visible, 300 / 440 ≈ 0.68 wins over 300 / 110 ≈ 2.73.
    const double expected = qMin(visible.width() / 440.0, visible.height() / 110.0);
    QVERIFY(qFuzzyCompare(sim.view()->transform().m11(), expected));
    QVERIFY(qFuzzyCompare(sim.view()->transform().m22(), expected));

    sim.zoomIn();
    const QTransform zoomed = sim.view()->transform();
    sim.hide();
    sim.show();
    // Showing again after hiding keeps the zoomed transform, so the fit is done only once.
    QCOMPARE(sim.view()->transform(), zoomed);
}

void TestLightSim::fitShowsLightsOverLargeBackground()
{
    const QString path = m_dir.filePath(QStringLiteral("large.png"));
    QImage picture(1200, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(path));
    // Four lights at the corners of a 200 × 60 area over a 1200 × 1500 image; after the fit, every
    // disc's rect in viewport pixels must lie inside the viewport.
    auto model = modelWith({{0, 0}, {200, 0}, {0, 60}, {200, 60}}, path);
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.show();
    QVERIFY(sim.fitted());
    const QRect viewport = sim.view()->viewport()->rect();
    for (const SimLight* light : sim.lights()) {
        const QRect disc = sim.view()->mapFromScene(light->shape()->sceneBoundingRect()).boundingRect();
        QVERIFY2(viewport.contains(disc), qPrintable(QStringLiteral("disc at %1, %2 outside")
                                                         .arg(disc.x())
                                                         .arg(disc.y())));
    }
}

void TestLightSim::fitLeavesUnitScaleWhenNothingToDivide_data()
{
    QTest::addColumn<Positions>("positions");
    // Each row leaves nothing to divide by: as measure's "negative" row shows, a negative position
    // leaves right and bottom at 0. The fit still counts as done, but the transform stays the
    // identity and zoom stays 20.
    QTest::newRow("no lights") << Positions{};
    QTest::newRow("negative x") << Positions{{-100, 50}};
    QTest::newRow("negative y") << Positions{{100, -50}};
    QTest::newRow("both negative") << Positions{{-30, -30}, {-10, -20}};
}

void TestLightSim::fitLeavesUnitScaleWhenNothingToDivide()
{
    QFETCH(Positions, positions);
    auto model = modelWith(positions);
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.show();
    QVERIFY(sim.fitted());
    QCOMPARE(sim.zoom(), 20.0);
    QCOMPARE(sim.view()->transform(), QTransform());
}

void TestLightSim::emptyViewDefersFit()
{
    auto model = modelWith({{100, 50}, {300, 20}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // A hidden view has no visible region.
    sim.view()->hide();
    sim.show();
    // Showing with no visible region puts the fit off: not fitted, identity transform.
    QVERIFY(!sim.fitted());
    QCOMPARE(sim.view()->transform(), QTransform());

    sim.hide();
    sim.view()->show();
    // The next show, with the view visible, does the fit it put off, giving a finite positive
    // scale other than 1.
    sim.show();
    QVERIFY(sim.fitted());
    QVERIFY(std::isfinite(sim.view()->transform().m11()));
    QVERIFY(sim.view()->transform().m11() > 0.0);
    QVERIFY(sim.view()->transform().m11() != 1.0);
}

void TestLightSim::oddPositionsBuildAndFit_data()
{
    QTest::addColumn<Positions>("positions");
    const double inf = qInf();
    // For each row the window must still build one disc per light, fit to a finite scale above
    // zero, and draw and grab a frame with a non-null result.
    QTest::newRow("all at one point") << Positions{{7, 7}, {7, 7}, {7, 7}};
    QTest::newRow("at the origin") << Positions{{0, 0}};
    QTest::newRow("not a number") << Positions{{qQNaN(), qQNaN()}, {10, 10}};
    QTest::newRow("infinite") << Positions{{inf, 5}, {5, inf}, {10, 10}};
    QTest::newRow("minus infinite") << Positions{{-inf, -inf}, {10, 10}};
    QTest::newRow("huge") << Positions{{1e300, 1e300}, {10, 10}};
}

void TestLightSim::oddPositionsBuildAndFit()
{
    QFETCH(Positions, positions);
    auto model = modelWith(positions);
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    QCOMPARE(sim.lights().size(), positions.size());
    sim.show();
    QVERIFY(sim.fitted());
    const double scale = sim.view()->transform().m11();
    QVERIFY(std::isfinite(scale));
    QVERIFY(scale > 0.0);
    sim.setRefreshCount(1);
    sim.updateLights();
    sim.updateLights();
    QVERIFY(!sim.grab().isNull());
}

void TestLightSim::hidingReportsOffShowingOnlyFits()
{
    auto model = modelWith({{100, 50}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // The spy is attached before show, so the test also proves that showing emits nothing.
    QSignalSpy states(&sim, &LightSim::simStateChanged);
    sim.show();
    QVERIFY(states.isEmpty());
    QVERIFY(sim.fitted());
    sim.hide();
    QCOMPARE(states.size(), 1);
    // Hiding reports the simulation off once, with false.
    QCOMPARE(states.first().first().toBool(), false);
    sim.show();
    sim.close();
    // Closing the shown window reports off again; every report carries false.
    QCOMPARE(states.size(), 2);
    for (const QList<QVariant>& state : states)
        QCOMPARE(state.first().toBool(), false);
}

void TestLightSim::minimisingIsNoClosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("reportsOff");
    QTest::newRow("minimised and restored") << "minimised" << false;
    QTest::newRow("closed") << "closed" << true;
    QTest::newRow("Escape") << "Escape" << true;
    QTest::newRow("hidden") << "hidden" << true;
}

void TestLightSim::minimisingIsNoClosing()
{
    // The window system hides a minimised window and shows it again when it
    // is restored; only the user's close, Escape or the program's own hiding
    // report the simulation off.
    QFETCH(QString, how);
    QFETCH(bool, reportsOff);
    auto model = modelWith({{0, 0}});
    Light* light = model->getLights().values().first();
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    QSignalSpy states(&sim, &LightSim::simStateChanged);
    if (how == QLatin1String("minimised")) {
        // Minimising turns screen colours off in the model without reporting the simulation off.
        sim.showMinimized();
        QVERIFY(sim.isMinimized());
        QVERIFY(!model->screenColoursWanted());
        sim.showNormal();
    } else if (how == QLatin1String("closed")) {
        QVERIFY(sim.close());
    } else if (how == QLatin1String("Escape")) {
        QTest::keyClick(&sim, Qt::Key_Escape);
    } else {
        sim.hide();
    }
    QCOMPARE(states.size(), reportsOff ? 1 : 0);
    if (reportsOff) {
        QCOMPARE(states.first().first().toBool(), false);
        QVERIFY(!sim.isVisible());
        return;
    }

    // Restored, it draws again.
    QVERIFY(sim.isVisible());
    QVERIFY(!sim.isMinimized());
    QVERIFY(model->screenColoursWanted());
    light->resetProperties();
    light->setScreenColor(QColor(200, 100, 50), 1);
    sim.updateLights();
    sim.updateLights();
    // Restored at count 1, the second update draws the new colour.
    QCOMPARE(sim.lights().first()->shape()->brush().color(), QColor(200, 100, 50));
}

void TestLightSim::drawingAgainIsReportedOnce_data()
{
    // Steps from a window that draws; how often it then reports drawing
    // again.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("reports");
    QTest::newRow("hidden, shown") << QStringList{"hide", "show"} << 1;
    QTest::newRow("minimised, restored") << QStringList{"minimise", "restore"} << 1;
    QTest::newRow("paused, un-paused") << QStringList{"pause", "resume"} << 1;
    // A second resume while drawing reports nothing new. Showing while still paused, or resuming
    // while minimised, does not draw, so nothing is reported. Showing a window that already draws
    // reports nothing either.
    QTest::newRow("paused, un-paused twice") << QStringList{"pause", "resume", "resume"} << 1;
    QTest::newRow("hidden and paused, un-paused, shown")
        << QStringList{"hide", "pause", "resume", "show"} << 1;
    QTest::newRow("hidden and paused, shown") << QStringList{"hide", "pause", "show"} << 0;
    QTest::newRow("minimised, paused, un-paused") << QStringList{"minimise", "pause", "resume"} << 0;
    QTest::newRow("shown again while drawing") << QStringList{"show"} << 0;
}

void TestLightSim::drawingAgainIsReportedOnce()
{
    // Each time it draws again after drawing nothing, it says so once: the
    // frames of the time between are frames it has not drawn.
    QFETCH(QStringList, steps);
    QFETCH(int, reports);
    auto model = modelWith({{0, 0}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    QSignalSpy resumed(&sim, &LightSim::drawingResumed);
    for (const QString& step : steps) {
        if (step == QLatin1String("hide"))
            sim.hide();
        else if (step == QLatin1String("show"))
            sim.show();
        else if (step == QLatin1String("minimise"))
            sim.showMinimized();
        else if (step == QLatin1String("restore"))
            sim.showNormal();
        else
            sim.pause(step == QLatin1String("pause"));
    }
    QCOMPARE(resumed.size(), reports);
    // After any steps, the model wants screen colours exactly when the window is visible, not
    // minimised and not paused.
    QCOMPARE(model->screenColoursWanted(), sim.isVisible() && !sim.isMinimized() && !sim.isPaused());
}

void TestLightSim::hiddenOrMinimisedDoesNoWork_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("never shown") << false;
    QTest::newRow("minimised") << true;
}

void TestLightSim::hiddenOrMinimisedDoesNoWork()
{
    QFETCH(bool, minimised);
    auto model = modelWith({{0, 0}});
    Light* light = model->getLights().values().first();
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    // Either never shown or shown minimised, so no frame is seen.
    if (minimised)
        sim.showMinimized();
    QGraphicsEllipseItem* disc = sim.lights().first()->shape();
    light->resetProperties();
    light->setScreenColor(QColor(200, 100, 50), 1);

    // Frames while nothing is seen are neither counted nor drawn.
    for (int i = 0; i < 5; ++i)
        sim.updateLights();
    QCOMPARE(disc->brush().color(), QColor(Qt::black));

    // Counting starts only once the window is shown normally, so at count 1 the second call draws.
    sim.showNormal();
    sim.updateLights(); // 1: counted
    QCOMPARE(disc->brush().color(), QColor(Qt::black));
    sim.updateLights(); // 2: drawn
    QCOMPARE(disc->brush().color(), QColor(200, 100, 50));
}

void TestLightSim::screenColoursWantedOnlyWhileDrawing()
{
    auto model = modelWith({{0, 0}});
    // A model with no window wants screen colours; constructing one turns that off until it is
    // shown, and destroying it at the end of the block turns it back on.
    QVERIFY(model->screenColoursWanted());
    {
        LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
        QVERIFY(!model->screenColoursWanted());
        sim.show();
        QVERIFY(model->screenColoursWanted());
        sim.pause(true);
        QVERIFY(!model->screenColoursWanted());
        sim.pause(false);
        QVERIFY(model->screenColoursWanted());
        sim.showMinimized();
        QVERIFY(!model->screenColoursWanted());
        sim.showNormal();
        QVERIFY(model->screenColoursWanted());
        sim.hide();
        QVERIFY(!model->screenColoursWanted());
    }
    // Without a simulation the map makes them again.
    QVERIFY(model->screenColoursWanted());
}

void TestLightSim::steadyColourLeavesDiscUntouched()
{
    auto model = modelWith({{0, 0}, {20, 0}});
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    for (Light* light : model->getLights()) {
        light->resetProperties();
        light->setScreenColor(QColor(10, 200, 30), 1);
    }
    sim.updateLights();
    sim.updateLights();
    QGraphicsEllipseItem* first = sim.lights().at(0)->shape();
    QGraphicsEllipseItem* second = sim.lights().at(1)->shape();
    QCOMPARE(first->brush().color(), QColor(10, 200, 30));
    // Discs of one colour share one brush; the outline is one pen.
    QVERIFY(first->brush() == second->brush());
    QVERIFY(first->pen() == second->pen());

    // The same colour again: no item is touched, so the scene has nothing
    // to repaint.
    QCoreApplication::processEvents();
    // The processEvents above has already delivered change reports from the earlier updates, so
    // the spy counts only what follows.
    QSignalSpy changes(sim.scene(), &QGraphicsScene::changed);
    sim.updateLights();
    sim.updateLights();
    QCoreApplication::processEvents();
    // The second processEvents gave any change from the two repeated updates its chance to be
    // reported.
    QCOMPARE(changes.size(), 0);
    QCOMPARE(first->brush().color(), QColor(10, 200, 30));
}

QTEST_MAIN(TestLightSim)
#include "tst_lightsim.moc"
