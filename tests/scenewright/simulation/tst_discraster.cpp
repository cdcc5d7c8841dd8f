/*
 * Checks that DiscRaster, a raster of the simulation's discs in device pixels, gives the picture
 * QPainter gives by drawing each disc in turn, and that SimView uses it only where that holds.
 * drawnDiscByDisc paints the reference, and overBackground puts the raster's picture over the same
 * background. differingPixels counts the pixels outside ImageCompare's tolerance, and
 * AllowedDifferences caps that count. The raster is used in a fixed order: build with discs, pen,
 * device transform, size and hints, then fits, setFill by disc index and fillPixelCount. The view
 * tests run a LightSim window through updateLights, zoomIn and zoomOut, and compare its grabbed
 * viewport with the items' own drawing.
 */
#include "discraster.h"
#include "imagecompare.h"
#include "light.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "simlight.h"
#include "simview.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QPainter>
#include <QtTest>


// The simulation's discs as a raster of device pixels: the picture must be
// the one QPainter draws disc by disc, at any zoom and offset, with
// overlapping discs, before and after recolouring; the view falls back to
// drawing disc by disc where a raster cannot give that picture.
class TestDiscRaster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureIsWhatQPainterDraws_data();
    void pictureIsWhatQPainterDraws();
    void recolourWritesOnlyThatDiscsPixels();
    void refusesWhatItCannotDrawAlike();
    void viewDrawsRasterOnlyWhereItLooksTheSame();
    void viewFollowsZoomAndRecolour_data();
    void viewFollowsZoomAndRecolour();

private:
    static QVector<QRectF> overlappingDiscs();
};

namespace {

// One black outline a pixel wide for every disc; refusesWhatItCannotDrawAlike expects build to
// fail with a red or a translucent pen instead.
const QPen Outline(Qt::black, 1);
const QColor Background(20, 70, 20);
// 240 × 180 device pixels, 43,200 in all, the total that AllowedDifferences is measured against.
constexpr QSize PictureSize(240, 180);

// Gives each disc index a distinct opaque fill: the hue steps by 37 degrees, saturation is full
// and value stays in 128–255. Disc 26 gets hue 962 mod 360 = 242 and value 128 + 338 mod 128 =
// 210. Full saturation leaves at least one channel at zero, so no fill here equals white.
QColor fillOf(int disc)
{
    return QColor::fromHsv((disc * 37) % 360, 255, 128 + (disc * 13) % 128);
}

// Turns a colour into the premultiplied ARGB32 word that setFill is given here; for the opaque
// fills of this file the channels come out unchanged.
QRgb premultiplied(const QColor& colour)
{
    return qPremultiply(colour.rgba64()).toArgb32();
}

// What QPainter draws, disc by disc, over the background.
QImage drawnDiscByDisc(const QVector<QRectF>& discs, const QVector<QColor>& fills, const QTransform& toDevice)
{
    // Same size and format as overBackground's image, so the two compare pixel for pixel.
    QImage image(PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    QPainter painter(&image);
    // Gives the reference the same scale and shift the raster was built with.
    painter.setWorldTransform(toDevice);
    painter.setPen(Outline);
    for (int i = 0; i < discs.size(); ++i) {
        painter.setBrush(fills.at(i));
        painter.drawEllipse(discs.at(i));
    }
    return image;
}

// Draws the raster's picture at the device origin over the same background fill as the reference,
// so both images are compared whole, background included.
QImage overBackground(const DiscRaster& raster)
{
    QImage image(PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), raster.picture());
    return image;
}

// Pixels that differ by more than a step in a channel. The two pictures come
// from the same rasteriser, but a tolerance keeps the test off exact pixel
// compares.
int differingPixels(const QImage& a, const QImage& b)
{
    // Both sides are converted to one plain format, so the pixel() reads compare like with like
    // whatever format each image came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            count += ImageCompare::closeTo(x.pixel(column, row), y.pixel(column, row)) ? 0 : 1;
    return count;
}

// 40 of 240 × 180 = 43,200 pixels, just under 0.1 % allowed to differ.
constexpr int AllowedDifferences = 40; // of 43,200 pixels

} // namespace

void TestDiscRaster::initTestCase()
{
    // Runs once before the tests: settings go to an isolated folder, and the fixture and resources
    // are set up before any model or window is made.
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

QVector<QRectF> TestDiscRaster::overlappingDiscs()
{
    // Discs of 10 units on a grid of 7, some pushed by fractions: neighbours
    // overlap, and later discs lie over earlier ones.
    QVector<QRectF> discs;
    // 400 discs in 16 rows of 25, 7 units apart, so each 10-unit disc overlaps its neighbours by 3
    // units. The i % 3 and i % 5 fractions keep edges off whole units. Disc 26 lies in column 1,
    // row 1: x = 7 + 2 × 0.37 = 7.74 and y = 7 + 0.21 = 7.21, so its rect starts at (17.74,
    // 17.21).
    for (int i = 0; i < 400; ++i) {
        const double x = (i % 25) * 7.0 + (i % 3) * 0.37;
        const double y = (i / 25) * 7.0 + (i % 5) * 0.21;
        discs.append(QRectF(x + 10, y + 10, 10, 10));
    }
    return discs;
}

void TestDiscRaster::pictureIsWhatQPainterDraws_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("shift");
    // Scales run from 0.16, where a 10-unit disc spans 1.6 pixels, to 2.37, where the grid spans
    // about 447 × 298 pixels and much of it falls outside the picture; fractional shifts start
    // discs between pixel centres.
    QTest::newRow("discs of a pixel or two") << 0.16 << QPointF(3.4, 7.7);
    QTest::newRow("a third") << 0.37 << QPointF(-1.25, 0.5);
    QTest::newRow("the default fit of a small map") << 0.8 << QPointF(0.5, 0.5);
    QTest::newRow("one to one") << 1.0 << QPointF(0, 0);
    QTest::newRow("zoomed in, partly outside") << 2.37 << QPointF(-40.3, -12.6);
}

void TestDiscRaster::pictureIsWhatQPainterDraws()
{
    QFETCH(double, scale);
    QFETCH(QPointF, shift);
    const QVector<QRectF> discs = overlappingDiscs();
    // Scale is applied first, then the shift: with 0.37 and (-1.25, 0.5), the first disc's corner
    // (10, 10) lands at (2.45, 4.2).
    const QTransform toDevice = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(shift.x(), shift.y());

    DiscRaster raster;
    // With default render hints and the black outline, build is expected to succeed; fits then
    // confirms the raster belongs to this transform, size and disc count.
    QVERIFY(raster.build(discs, Outline, toDevice, PictureSize, QPainter::RenderHints()));
    QVERIFY(raster.fits(toDevice, PictureSize, discs.size()));
    // The reference fills track the raster's state at each comparison.
    QVector<QColor> fills(discs.size(), QColor(Qt::black));
    // Black fills first, as built; then every disc its own colour.
    QVERIFY(differingPixels(overBackground(raster), drawnDiscByDisc(discs, fills, toDevice)) <= AllowedDifferences);
    for (int i = 0; i < discs.size(); ++i) {
        fills[i] = fillOf(i);
        raster.setFill(i, premultiplied(fills.at(i)));
    }
    const int differences = differingPixels(overBackground(raster), drawnDiscByDisc(discs, fills, toDevice));
    // The difference count is printed if the check fails.
    QVERIFY2(differences <= AllowedDifferences, qPrintable(QString::number(differences)));
}

void TestDiscRaster::recolourWritesOnlyThatDiscsPixels()
{
    const QVector<QRectF> discs = overlappingDiscs();
    // No shift; at 1.3 a disc is 13 pixels across, so disc 26 keeps some pixels of its own between
    // its overlapping neighbours.
    const QTransform toDevice = QTransform::fromScale(1.3, 1.3);
    DiscRaster raster;
    QVERIFY(raster.build(discs, Outline, toDevice, PictureSize, QPainter::RenderHints()));
    QVector<QColor> fills(discs.size(), QColor(Qt::black));
    for (int i = 0; i < discs.size(); ++i) {
        fills[i] = fillOf(i);
        raster.setFill(i, premultiplied(fills.at(i)));
    }
    const QImage before = overBackground(raster);
    const int disc = 26; // overlapped by later discs on two sides
    // Without some visible fill pixels for this disc, the equality below would prove nothing.
    QVERIFY(raster.fillPixelCount(disc) > 0);
    fills[disc] = QColor(255, 255, 255);
    raster.setFill(disc, premultiplied(fills.at(disc)));
    const QImage after = overBackground(raster);
    // Every one of the disc's fill pixels must change, and no other pixel: white differs from
    // every fillOf colour, so the count of changed pixels must equal fillPixelCount exactly.
    QCOMPARE(differingPixels(before, after), raster.fillPixelCount(disc));
    // After recolouring, the picture still matches QPainter painting the discs in order, so pixels
    // covered by later discs keep those discs' colours.
    QVERIFY(differingPixels(after, drawnDiscByDisc(discs, fills, toDevice)) <= AllowedDifferences);
    // The same colour again writes nothing new.
    raster.setFill(disc, premultiplied(fills.at(disc)));
    QCOMPARE(differingPixels(after, overBackground(raster)), 0);
}

void TestDiscRaster::refusesWhatItCannotDrawAlike()
{
    const QVector<QRectF> discs = overlappingDiscs();
    DiscRaster raster;
    // Build is expected to fail for a translucent outline, a non-black outline, antialiasing and
    // an empty size, and a failed build leaves the raster null.
    QVERIFY(!raster.build(discs, QPen(QColor(0, 0, 0, 100), 1), QTransform(), PictureSize, QPainter::RenderHints()));
    QVERIFY(raster.isNull());
    QVERIFY(!raster.build(discs, QPen(Qt::red, 1), QTransform(), PictureSize, QPainter::RenderHints()));
    QVERIFY(!raster.build(discs, Outline, QTransform(), PictureSize, QPainter::Antialiasing));
    QVERIFY(raster.isNull());
    QVERIFY(!raster.build(discs, Outline, QTransform(), QSize(0, 10), QPainter::RenderHints()));
    QVERIFY(raster.isNull());
    // A disc the picture does not show has no pixels to write.
    QVERIFY(raster.build({QRectF(500, 500, 10, 10)}, Outline, QTransform(), PictureSize, QPainter::RenderHints()));
    QCOMPARE(raster.fillPixelCount(0), 0);
    raster.setFill(0, premultiplied(Qt::red));
    // An index past the built discs is expected to report zero pixels too.
    QCOMPARE(raster.fillPixelCount(7), 0);
}

void TestDiscRaster::viewDrawsRasterOnlyWhereItLooksTheSame()
{
    // Six lights 30 units apart in x, with every other one moved down 11, so no two discs overlap
    // and each centre pixel shows only its own fill.
    auto model = MapModelFixture::newModel();
    for (int i = 0; i < 6; ++i) {
        auto* light = new Light();
        light->setUID(0x200 + quint64(i));
        Geometry g;
        g.x = 30.0 * i;
        g.y = 11.0 * (i % 2);
        light->setGeometry(g);
        QVERIFY(model->addLight(light));
    }
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    // At refresh count 1 only every second updateLights draws, so frame below calls it twice to
    // get one drawn frame.
    sim.setRefreshCount(1);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    auto* view = qobject_cast<SimView*>(sim.view());
    QVERIFY(view);

    // resetProperties comes before setScreenColor because a light that was never reset has no
    // screen colour to draw.
    auto frame = [&](const QColor& colour) {
        for (int call = 0; call < 2; ++call) {
            for (Light* light : model->getLights()) {
                light->resetProperties();
                light->setScreenColor(colour, 1);
            }
            sim.updateLights();
        }
    };
    // Maps a disc's centre from item to scene to viewport coordinates and reads that pixel of the
    // grabbed picture.
    auto centreOf = [&](const SimLight* light, const QImage& picture) {
        const QGraphicsEllipseItem* disc = light->shape();
        const QPoint at = view->mapFromScene(disc->mapToScene(disc->rect().center()));
        return picture.pixel(at);
    };

    frame(QColor(230, 120, 0));
    // Grabbing the viewport paints it, so lastPaintUsedRaster describes this very paint.
    QImage picture = view->viewport()->grab().toImage();
    QVERIFY(view->lastPaintUsedRaster());
    for (const SimLight* light : sim.lights())
        QVERIFY2(ImageCompare::closeTo(centreOf(light, picture), qRgb(230, 120, 0)),
                 qPrintable(ImageCompare::pixelText(centreOf(light, picture), qRgb(230, 120, 0))));

    // Antialiased discs are drawn disc by disc too.
    frame(QColor(0, 200, 40));
    // The hint changes after the colours are set, and the next paint must still take the
    // disc-by-disc path.
    view->setRenderHint(QPainter::Antialiasing, true);
    picture = view->viewport()->grab().toImage();
    QVERIFY(!view->lastPaintUsedRaster());
    QVERIFY(ImageCompare::closeTo(centreOf(sim.lights().first(), picture), qRgb(0, 200, 40)));
    view->setRenderHint(QPainter::Antialiasing, false);
    // This grab only triggers a paint with antialiasing off, after which the raster path is
    // expected back.
    view->viewport()->grab();
    QVERIFY(view->lastPaintUsedRaster());
}

void TestDiscRaster::viewFollowsZoomAndRecolour_data()
{
    QTest::addColumn<int>("lights");
    QTest::addColumn<int>("columns");
    // 40 discs in 5 rows of 8, and 1000 discs in 7 rows of 150 with the last one partly filled; at
    // 12-unit spacing the 10-unit discs leave 2-unit gaps.
    QTest::newRow("40 large discs") << 40 << 8;
    QTest::newRow("1,000 discs of a pixel or two") << 1000 << 150;
}

void TestDiscRaster::viewFollowsZoomAndRecolour()
{
    QFETCH(int, lights);
    QFETCH(int, columns);
    auto model = MapModelFixture::newModel();
    for (int i = 0; i < lights; ++i) {
        auto* light = new Light();
        light->setUID(0x300 + quint64(i));
        Geometry g;
        g.x = 12.0 * (i % columns);
        g.y = 12.0 * (i / columns);
        light->setGeometry(g);
        QVERIFY(model->addLight(light));
    }
    LightSim sim(model.get(), nullptr, "Sim", false, Qt::WindowFlags());
    sim.setRefreshCount(1);
    sim.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sim));
    QGraphicsView* view = sim.view();

    // What the view shows against the discs drawn one by one from their
    // items under the view's transform; only disc pixels are compared.
    auto compareWithItems = [&]() {
        // Each call grabs the viewport fresh and draws the reference from each item's own pen,
        // brush and rect at its position, under viewportTransform, onto a transparent image.
        const QImage shown =
            view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setWorldTransform(view->viewportTransform());
            for (const SimLight* light : sim.lights()) {
                const QGraphicsEllipseItem* disc = light->shape();
                painter.setPen(disc->pen());
                painter.setBrush(disc->brush());
                painter.drawEllipse(disc->rect().translated(disc->pos()));
            }
        }
        int differences = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb e = expected.pixel(x, y);
                // Only pixels the reference covers fully opaquely are counted, so the canvas and
                // the gaps between discs stay out of the comparison.
                if (qAlpha(e) == 255 && !ImageCompare::closeTo(shown.pixel(x, y), e))
                    ++differences;
            }
        return differences;
    };

    QColor canvas(40, 40, 90);
    sim.setCanvasColor(canvas);
    int i = 0;
    for (Light* light : model->getLights()) {
        light->resetProperties();
        // Hues step by 29 degrees, so neighbouring discs get different fills.
        light->setScreenColor(QColor::fromHsv((i++ * 29) % 360, 255, 255), 1);
    }
    sim.updateLights();
    sim.updateLights();
    QVERIFY(compareWithItems() <= AllowedDifferences);
    // Two zoomIn and later three zoomOut calls change the view transform, and recolouring to white
    // in between checks that new fills follow a zoom.
    sim.zoomIn();
    sim.zoomIn();
    QVERIFY(compareWithItems() <= AllowedDifferences);
    for (Light* light : model->getLights()) {
        light->resetProperties();
        light->setScreenColor(QColor(255, 255, 255), 1);
    }
    sim.updateLights();
    sim.updateLights();
    QVERIFY(compareWithItems() <= AllowedDifferences);
    sim.zoomOut();
    sim.zoomOut();
    sim.zoomOut();
    QVERIFY(compareWithItems() <= AllowedDifferences);
}

QTEST_MAIN(TestDiscRaster)
#include "tst_discraster.moc"
