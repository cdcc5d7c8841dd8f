/*
 * Checks the CCTImageUtils helpers that lay a window of the CIE xy diagram over an image. They map
 * xy to pixel and back, CCT and tint to pixel with and without limits, and also cover segment
 * crossing, rounding and the window's size. All mapping tests share one window and a 1600 by 1206
 * image, so each expected pixel follows a linear map. Pixel x is (x − 0.235) / 0.305 × 1600, and
 * pixel y is (0.475 − y) / 0.23 × 1206, because the window's height is negative and y grows
 * upwards.
 */
#include <QtTest>

#include "cctimageutils.h"
#include "cctutils.h"

#include <cmath>
#include <limits>

namespace {

// The white picker's window in CIE x, y (top edge the larger y) and image.
const QRectF Window(0.235, 0.475, 0.305, -0.23);
const QRect Image(0, 0, 1600, 1206);

// Straight-line distance in pixels, used to tell which of two points lies farther from the locus
// point.
double pixelDistance(const QPoint &a, const QPoint &b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

} // namespace

class TestCCTImageUtils : public QObject
{
    Q_OBJECT

private slots:
    void mapsxyToPixel_data();
    void mapsxyToPixel();
    void mapsPixelToxy_data();
    void mapsPixelToxy();
    void limitsTintOnlyWhenAsked();
    void limitsCCT_data();
    void limitsCCT();
    void intersectsSegments_data();
    void intersectsSegments();
    void roundsPoints_data();
    void roundsPoints();
    void measuresWindow();
    void mapsDegenerateInputToDefinedPixel();
};

void TestCCTImageUtils::mapsxyToPixel_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("top left") << 0.235 << 0.475 << QPoint(0, 0);
    // 0.54 is 0.235 + 0.305 and 0.245 is 0.475 − 0.23, so the far corner maps to (1600, 1206), one
    // past the last pixel, with no clamping.
    QTest::newRow("bottom right") << 0.54 << 0.245 << QPoint(1600, 1206);
    // 0.3875 lies halfway between 0.235 and 0.54, and 0.36 halfway between 0.475 and 0.245, so
    // both land on half the image: 800 and 603.
    QTest::newRow("centre") << 0.3875 << 0.36 << QPoint(800, 603);
}

void TestCCTImageUtils::mapsxyToPixel()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);

    QCOMPARE(CCTImageUtils::getPointFromxy(x, y, Window, Image), pixel);
}

void TestCCTImageUtils::mapsPixelToxy_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("top left") << QPoint(0, 0) << 0.235 << 0.475;
    QTest::newRow("centre") << QPoint(800, 603) << 0.3875 << 0.36;
    QTest::newRow("bottom right") << QPoint(1600, 1206) << 0.54 << 0.245;
}

void TestCCTImageUtils::mapsPixelToxy()
{
    QFETCH(QPoint, pixel);
    QFETCH(double, x);
    QFETCH(double, y);

    double gotX = -1, gotY = -1;
    CCTImageUtils::getxyFromPoint(gotX, gotY, Window, pixel, Image);
    // A 1e-12 tolerance allows for floating-point rounding in the scale and offset rather than
    // demanding exact values.
    QVERIFY(qAbs(gotX - x) < 1e-12);
    QVERIFY(qAbs(gotY - y) < 1e-12);
}

void TestCCTImageUtils::limitsTintOnlyWhenAsked()
{
    const QPoint locus = CCTImageUtils::getPointFromCCT(5000, Window, Image);
    // getPointFromCCTAndTint clamps the tint to ±32767, so 40000 and −40000 land where the limits
    // do.
    const QPoint atMax = CCTImageUtils::getPointFromCCTAndTint(5000, 32767, Window, Image);
    QCOMPARE(CCTImageUtils::getPointFromCCTAndTint(5000, 40000, Window, Image), atMax);
    QCOMPARE(CCTImageUtils::getPointFromCCTAndTint(5000, -40000, Window, Image),
             CCTImageUtils::getPointFromCCTAndTint(5000, -32767, Window, Image));

    // The unbounded variant carries 40000 past the limit and lands farther from the zero-tint
    // locus point, yet it agrees with the bounded one at exactly 32767.
    const QPoint beyond = CCTImageUtils::getPointFromCCTAndUnboundedTint(5000, 40000, Window, Image);
    QVERIFY(beyond != atMax);
    QVERIFY(pixelDistance(beyond, locus) > pixelDistance(atMax, locus));
    QCOMPARE(CCTImageUtils::getPointFromCCTAndUnboundedTint(5000, 32767, Window, Image), atMax);
}

void TestCCTImageUtils::limitsCCT_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("drawnAs");

    // CCTs outside 1900 to 11000 are drawn at the nearest limit: 1800 and −1 at 1900, and 2000000
    // at 11000. 6500 is drawn as itself.
    QTest::newRow("1800") << 1800 << 1900;
    QTest::newRow("-1") << -1 << 1900;
    QTest::newRow("2000000") << 2000000 << 11000;
    QTest::newRow("6500") << 6500 << 6500;
}

void TestCCTImageUtils::limitsCCT()
{
    QFETCH(int, cct);
    QFETCH(int, drawnAs);

    double x = 0, y = 0;
    // The expected pixel comes from CCTUtils's xy for the drawn CCT, so all three CCT-to-pixel
    // functions must clamp alike at zero tint.
    QVERIFY(CCTUtils::getxyFromCCT(drawnAs, x, y));
    const QPoint expected = CCTImageUtils::getPointFromxy(x, y, Window, Image);
    QCOMPARE(CCTImageUtils::getPointFromCCT(cct, Window, Image), expected);
    QCOMPARE(CCTImageUtils::getPointFromCCTAndTint(cct, 0, Window, Image), expected);
    QCOMPARE(CCTImageUtils::getPointFromCCTAndUnboundedTint(cct, 0, Window, Image), expected);
}

void TestCCTImageUtils::intersectsSegments_data()
{
    QTest::addColumn<QLineF>("line1");
    QTest::addColumn<QLineF>("line2");
    QTest::addColumn<bool>("crosses");
    QTest::addColumn<QPointF>("point");

    const QPointF untouched(9, 9);
    // linesIntersect returns true only when the crossing lies within both segments. It still
    // writes the crossing of the infinite lines, (2, 0) here, when that lies outside them.
    QTest::newRow("lines cross outside segments")
        << QLineF(0, 0, 1, 0) << QLineF(2, -1, 2, 1) << false << QPointF(2, 0);
    QTest::newRow("segments cross")
        << QLineF(0, 0, 4, 0) << QLineF(2, -1, 2, 1) << true << QPointF(2, 0);
    // Parallel lines have no crossing, so the out point keeps the sentinel (9, 9).
    QTest::newRow("parallel")
        << QLineF(0, 0, 1, 0) << QLineF(0, 1, 1, 1) << false << untouched;
}

void TestCCTImageUtils::intersectsSegments()
{
    QFETCH(QLineF, line1);
    QFETCH(QLineF, line2);
    QFETCH(bool, crosses);
    QFETCH(QPointF, point);

    QPointF crossing(9, 9);
    QCOMPARE(CCTImageUtils::linesIntersect(line1, line2, &crossing), crosses);
    QCOMPARE(crossing, point);
    // A null out pointer is accepted and gives the same answer.
    QCOMPARE(CCTImageUtils::linesIntersect(line1, line2, nullptr), crosses);
}

void TestCCTImageUtils::roundsPoints_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("rounded");

    // Halves go up towards positive infinity: 2.5 to 3, −0.5 to 0 and −1.5 to −1. This matches
    // floor(v + 0.5) on these rows, not rounding away from zero.
    QTest::newRow("halves up") << QPointF(2.5, -0.5) << QPoint(3, 0);
    QTest::newRow("below half") << QPointF(2.49, -0.51) << QPoint(2, -1);
    QTest::newRow("negative half") << QPointF(-1.5, 0) << QPoint(-1, 0);
}

void TestCCTImageUtils::roundsPoints()
{
    QFETCH(QPointF, point);
    QFETCH(QPoint, rounded);

    QCOMPARE(CCTImageUtils::roundPoint(point), rounded);
}

void TestCCTImageUtils::measuresWindow()
{
    // The height comes back as the positive 0.23, although the window stores it as −0.23.
    QCOMPARE(CCTImageUtils::getxyRectWidth(Window), 0.305);
    QCOMPARE(CCTImageUtils::getxyRectHeight(Window), 0.23);
}

void TestCCTImageUtils::mapsDegenerateInputToDefinedPixel()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN chromaticity maps to (0, 0). roundPoint saturates values beyond int range to INT_MAX
    // and INT_MIN.
    QCOMPARE(CCTImageUtils::getPointFromxy(nan, nan, Window, Image), QPoint(0, 0));
    QCOMPARE(CCTImageUtils::roundPoint(QPointF(1e300, -1e300)),
             QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    // An empty window: no division result reaches an int conversion undefined.
    const QPoint p = CCTImageUtils::getPointFromxy(0.3, 0.3, QRectF(0.3, 0.3, 0, 0), Image);
    QCOMPARE(p.x(), 0);
}

QTEST_GUILESS_MAIN(TestCCTImageUtils)
#include "tst_cctimageutils.moc"
