// Mouse events go through the window system layer, as a real click does, so
// that the application's button state is the one a focus handler sees.
#define QTEST_QPA_MOUSE_HANDLING

#include "blackbodycurvewidget.h"
#include "cctimagecreator.h"
#include "cctutils.h"
#include "colorscreenrepresentation.h"
#include "colourpickerresources.h"
#include "focuswindow.h"
#include "imagecompare.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <limits>

// Lets VtColor sit in a QVariant, so spy arguments can be read back with value<VtColor>();
// initTestCase registers it at run time as well.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// The shared colour model; the tests take its base picture and its valid-area queries from it.
ColorScreenRepresentation* model()
{
    return ColorScreenRepresentation::instance();
}

// Converts a temperature in kelvin and a tint into chromaticity x, y through the utility's output
// parameters.
QPointF whiteAt(int cct, int tint)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    return QPointF(x, y);
}

// Bright red and green with little blue; the warning text is counted by this test.
bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
}

// Yellow pixels in the picture's bottom-right corner, where the warning goes.
int yellowInWarningCorner(const QImage& image, const BlackBodyCurveWidget& widget)
{
    // The picture's far edges in widget coordinates: its offset plus its scaled size. The scan
    // covers at most 220 × 60 pixels ending there, clamped at 0 so that a small picture never
    // reads negative coordinates.
    const int right = widget.getScreenImageXPosition() + widget.screenImage().width();
    const int bottom = widget.getScreenImageYPosition() + widget.screenImage().height();
    int count = 0;
    for (int y = qMax(0, bottom - 60); y < bottom; ++y) {
        for (int x = qMax(0, right - 220); x < right; ++x)
            count += isYellow(image.pixel(x, y));
    }
    return count;
}

// The point sits exactly on a pixel of the shown picture.
bool onScreenPixel(const BlackBodyCurveWidget& widget)
{
    double x = 0.0;
    double y = 0.0;
    // Maps the point to a screen pixel and back. The result equals the stored x, y only when the
    // point already sits on a pixel's position, so an unsnapped point gives false.
    widget.getxyFromScreenPoint(widget.getScreenPointFromxy(widget.getx(), widget.gety()), x, y);
    return x == widget.getx() && y == widget.gety();
}

// A hidden widget gets its resize event only when shown; scale its picture now.
void resizeHidden(BlackBodyCurveWidget& widget, int width, int height)
{
    widget.resize(width, height);
    // Without this call the scaled picture, and with it the offsets and mappings the tests check,
    // keep their earlier size.
    widget.createScaledScreenImage();
}

int grey(QRgb pixel)
{
    // Integer mean of the three channels, truncated; callers compare it with a tolerance of a few
    // levels.
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

// A shown, active window holding a line edit and the selector.
struct SelectorWindow : FocusWindow
{
    // The base class is built first, so widget is already set when selector is initialised; the
    // cast holds because widget is the BlackBodyCurveWidget passed in here.
    explicit SelectorWindow(QSize size)
        : FocusWindow(new BlackBodyCurveWidget, size, 60)
        , selector(static_cast<BlackBodyCurveWidget*>(widget))
    {
    }
    BlackBodyCurveWidget* selector;
};

} // namespace

// QtTest runs each private slot in declaration order, starting with initTestCase; each _data slot
// supplies the rows of the test of the same name.
class TstBlackBodyCurve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pictureHasLocusLinesAndWhiteCorner();
    void widgetDrawsThePictureOnce();
    void screenMappingRoundTrips();
    void setColorInsideKeepsExactPoint();
    void setColorOutsideSnapsToNearestValidPixel();
    void outOfRangeWarning();
    void missingWarningImageStillDrawsText();
    void arrowKeysMoveByAStep_data();
    void arrowKeysMoveByAStep();
    void keyMoveSnappedBackEmitsTwice();
    void nudges();
    void blueNudgeUsesLeftEdge();
    void mousePressOutsidePictureDoesNothing();
    void dragFarOutsideSnaps();
    void rightClickFocusDoesNotEdit();
    void intensityOverlay();
    void disabledSelectorDarkenedWithoutWarning();
    void resizeKeepsPoint();
    void badColoursGiveDefinedPoints_data();
    void badColoursGiveDefinedPoints();
    void emptySelectorIsHarmless();
};

void TstBlackBodyCurve::initTestCase()
{
    // Needed so that QSignalSpy can store VtColor arguments.
    qRegisterMetaType<VtColor>();
    initColourPickerResources();
    // Stops the run early when the warning image did not load, since the warning tests draw it.
    QVERIFY(QFile::exists(QStringLiteral(":/images/WarningIndication.png")));
}

void TstBlackBodyCurve::pictureHasLocusLinesAndWhiteCorner()
{
    QImage image = model()->getImage()->copy();
    // The base picture is 1600 × 1206; the screen sizes in later tests are scaled from this ratio.
    QCOMPARE(image.size(), QSize(1600, 1206));
    CCTImageCreator creator;
    creator.drawGamutBorders(&image);
    creator.drawBlackBodyCurve(&image);
    creator.drawIsoLines(&image);

    const QRgb black = qRgb(0, 0, 0);
    // Points on the locus at tint 0 must be covered by the black curve.
    QCOMPARE(image.pixel(creator.getPointFromCCTAndTint(4000, 0, &image)), black);
    QCOMPARE(image.pixel(creator.getPointFromCCTAndTint(6500, 0, &image)), black);
    QCOMPARE(image.pixel(creator.getPointFromCCTAndTint(2000, 0, &image)), black);
    // Drawing turns this corner white, while the model's own picture has no white there.
    QCOMPARE(image.pixel(1500, 100), qRgb(255, 255, 255));
    QVERIFY(model()->getImage()->pixel(1500, 100) != qRgb(255, 255, 255));
    // The 2700 K line runs over its whole tint range.
    const int top = model()->getMaxValidTintForCCT(2700);
    // -32767 is the lowest tint passed; both ends of the 2700 K line must be drawn.
    QCOMPARE(image.pixel(creator.getPointFromCCTAndTint(2700, -32767, &image)), black);
    QCOMPARE(image.pixel(creator.getPointFromCCTAndTint(2700, top, &image)), black);
    // The 3000 K line spans a quarter of it: no line at the full lower end.
    const QPoint beyond = creator.getPointFromCCTAndTint(3000, -32767, &image);
    QVERIFY(image.pixel(beyond) != black);
}

void TstBlackBodyCurve::widgetDrawsThePictureOnce()
{
    // The picture is built on construction. Rebuilding the widget images and resizing must keep
    // the same object, so only the screen copy is rescaled.
    BlackBodyCurveWidget widget;
    const QImage* picture = widget.pickerImage();
    QVERIFY(picture);
    QCOMPARE(picture->pixel(1500, 100), qRgb(255, 255, 255));
    widget.createWidgetImages();
    resizeHidden(widget, 300, 200);
    QCOMPARE(widget.pickerImage(), picture);
}

void TstBlackBodyCurve::screenMappingRoundTrips()
{
    BlackBodyCurveWidget widget;
    // 400 / 1206 × 1600 ≈ 530.7, so the picture is 530 × 400, and it is centred with (700 − 530) /
    // 2 = 85 pixels on the left.
    resizeHidden(widget, 700, 400);
    QCOMPARE(widget.screenImage().height(), 400);
    QCOMPARE(widget.screenImage().width(), 530);
    QVERIFY(widget.getScreenImageXPosition() > 0);
    QCOMPARE(widget.getScreenImageXPosition(), 85);
    QCOMPARE(widget.getScreenImageYPosition(), 0);
    // The first corner (85, 0), the last pixel (85 + 529, 399) and two inner points must survive a
    // screen → xy → screen round trip.
    for (const QPoint& p : {QPoint(85, 0), QPoint(300, 200), QPoint(614, 399), QPoint(100, 17)}) {
        double x = 0.0;
        double y = 0.0;
        widget.getxyFromScreenPoint(p, x, y);
        QCOMPARE(widget.getScreenPointFromxy(x, y), p);
    }
    // The border includes columns 85 to 614 and excludes 84 and 615.
    QVERIFY(widget.isPointWithinImageBorder(QPoint(85, 0)));
    QVERIFY(widget.isPointWithinImageBorder(QPoint(85 + 529, 399)));
    QVERIFY(!widget.isPointWithinImageBorder(QPoint(84, 10)));
    QVERIFY(!widget.isPointWithinImageBorder(QPoint(85 + 530, 10)));
}

void TstBlackBodyCurve::setColorInsideKeepsExactPoint()
{
    BlackBodyCurveWidget widget;
    // At 400 × 302 one screen pixel spans 0.305 / 400 in x and 0.23 / 302 in y, figures the later
    // tolerances reuse.
    resizeHidden(widget, 400, 302);
    QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
    const QPointF white = whiteAt(4123, 1000);
    // A point inside the valid area is stored exactly, not snapped to a pixel, and a programmatic
    // set emits no colorChanged.
    widget.setColor(VtColor::fromxyY(white.x(), white.y(), 0.6), true);
    QCOMPARE(widget.getx(), white.x());
    QCOMPARE(widget.gety(), white.y());
    QVERIFY(!onScreenPixel(widget));
    QCOMPARE(spy.count(), 0);
}

void TstBlackBodyCurve::setColorOutsideSnapsToNearestValidPixel()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
    // A warm white just greener than the valid area allows.
    const QPointF outside = whiteAt(2500, model()->getMaxValidTintForCCT(2500) + 1500);
    // The point lies inside the picture's xy rectangle yet outside the valid area, so the snap
    // comes from the valid area and not from clamping to the picture.
    QVERIFY(model()->getxyRect().normalized().contains(outside));
    QVERIFY(!model()->xypointIsWithinValidxyArea(outside, false));
    widget.setColor(VtColor(outside.x(), outside.y()), false);
    QVERIFY(widget.getx() != outside.x() || widget.gety() != outside.y());
    // An out-of-area point is moved to a pixel of the shown picture near the valid area's closest
    // point.
    QVERIFY(onScreenPixel(widget));
    const QPointF nearest = model()->getClosestxyPointInValidxyArea(outside);
    // Within a few pixels of the screen picture (0.305 / 400 per pixel).
    QVERIFY(std::hypot(widget.getx() - nearest.x(), widget.gety() - nearest.y()) < 0.003);
    QVERIFY(std::hypot(widget.getx() - outside.x(), widget.gety() - outside.y()) < 0.006);
    // A false second argument to setColor leaves the selector out of white range.
    QVERIFY(!widget.inWhiteRange());
    QCOMPARE(spy.count(), 0);
}

void TstBlackBodyCurve::outOfRangeWarning()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    // With true nothing yellow appears in the corner; with false the warning is drawn there.
    widget.setColor(VtColor(whiteAt(5000, 0).x(), whiteAt(5000, 0).y()), true);
    QCOMPARE(yellowInWarningCorner(widget.grab().toImage(), widget), 0);
    widget.setColor(VtColor(whiteAt(5000, 0).x(), whiteAt(5000, 0).y()), false);
    const QImage warned = widget.grab().toImage();
    QVERIFY(yellowInWarningCorner(warned, widget) > 20);
    // The warning sign left of the text: its yellow-orange fill.
    QFontMetrics metrics(QFont(QStringLiteral("Arial"), 12, 25));
    // Places the sign's probe left of the text: the text's right edge is taken as the picture's
    // right edge, its width as 1.15 times the advance of the string, and it sits one font height
    // above the bottom.
    const int x = widget.getScreenImageXPosition() + widget.screenImage().width() -
                  int(metrics.horizontalAdvance(QStringLiteral("Outside White Range")) * 1.15);
    const int y = widget.getScreenImageYPosition() + widget.screenImage().height() - metrics.height();
    int sign = 0;
    for (int py = y - 14; py < y + 6; ++py) {
        for (int px = x - 24; px < x - 4; ++px) {
            const QRgb p = warned.pixel(px, py);
            // Orange rather than yellow: red above 230, green between 150 and 230, little blue.
            sign += qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 230 && qBlue(p) < 60;
        }
    }
    QVERIFY(sign > 10);
    // The next user action clears the warning.
    widget.moveLeft();
    QVERIFY(widget.inWhiteRange());
}

void TstBlackBodyCurve::missingWarningImageStillDrawsText()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    // A black canvas, so every yellow pixel counted below comes from the warning's text. With no
    // warning image passed, the text must still be drawn.
    QImage canvas(400, 302, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QImage screen = widget.screenImage();
    QPainter painter(&canvas);
    widget.drawOutofRangeWarning(painter, &screen, false, nullptr);
    painter.end();
    int yellow = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            yellow += isYellow(canvas.pixel(x, y));
    }
    QVERIFY(yellow > 20);
}

void TstBlackBodyCurve::arrowKeysMoveByAStep_data()
{
    // Each row gives a key and the expected move of the point: 0.002 in x or y, with Up raising y.
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("left") << int(Qt::Key_Left) << -0.002 << 0.0;
    QTest::newRow("right") << int(Qt::Key_Right) << 0.002 << 0.0;
    QTest::newRow("up") << int(Qt::Key_Up) << 0.0 << 0.002;
    QTest::newRow("down") << int(Qt::Key_Down) << 0.0 << -0.002;
}

void TstBlackBodyCurve::arrowKeysMoveByAStep()
{
    QFETCH(int, key);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QPointF results[2];
    for (int shift = 0; shift < 2; ++shift) {
        BlackBodyCurveWidget widget;
        resizeHidden(widget, 400, 302);
        const QPointF white = whiteAt(4000, 0);
        widget.setColor(VtColor(white.x(), white.y()), false);
        QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
        QKeyEvent event(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // sendEvent delivers at once, so the accepted flag and the spy can be read straight after.
        QCoreApplication::sendEvent(&widget, &event);
        QVERIFY(event.isAccepted());
        QCOMPARE(spy.count(), 1);
        QVERIFY(widget.inWhiteRange());
        // One screen pixel is 0.305 / 400 in x and 0.23 / 302 in y.
        QVERIFY(qAbs(widget.getx() - (white.x() + dx)) <= 0.305 / 400);
        QVERIFY(qAbs(widget.gety() - (white.y() + dy)) <= 0.23 / 302);
        QVERIFY(onScreenPixel(widget));
        // The emitted colour carries exactly the point the widget now holds.
        const VtColor emitted = spy.at(0).at(0).value<VtColor>();
        QCOMPARE(emitted.getx(), widget.getx());
        QCOMPARE(emitted.gety(), widget.gety());
        results[shift] = QPointF(widget.getx(), widget.gety());
    }
    QCOMPARE(results[1], results[0]);
}

void TstBlackBodyCurve::keyMoveSnappedBackEmitsTwice()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    // Far beyond the cool end: the point lands on the area's edge.
    widget.setColor(VtColor(0.236, 0.30), true);
    const double x = widget.getx();
    const double y = widget.gety();
    QVERIFY(onScreenPixel(widget));
    QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
    // Moving left from the edge leaves the point where it was, yet colorChanged fires twice.
    widget.moveLeft();
    QCOMPARE(widget.getx(), x);
    QCOMPARE(widget.gety(), y);
    QCOMPARE(spy.count(), 2);
}

void TstBlackBodyCurve::nudges()
{
    // The three targets the nudges steer toward or away from; each nudge must move by more than
    // 0.001 or reach strictly closer.
    const QPointF red(0.64, 0.33);
    const QPointF green(0.30, 0.60);
    const QPointF white = whiteAt(4000, 0);
    auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };

    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    widget.setColor(VtColor(white.x(), white.y()), false);
    QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
    widget.increaseRed();
    QCOMPARE(spy.count(), 1);
    QVERIFY(distance(QPointF(widget.getx(), widget.gety()), red) < distance(white, red) - 0.001);
    QVERIFY(widget.inWhiteRange());
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    // The emitted colour is Yxy with luminance 0, channel configuration 1, tintlock profile 0,
    // tintlock on and alpha all ones.
    QCOMPARE(emitted.spec, VtColor::Yxy);
    QCOMPARE(emitted.getY(), 0.0);
    QCOMPARE(int(emitted.channelConfiguration), 1);
    QCOMPARE(int(emitted.tintlockProfile), 0);
    QVERIFY(emitted.tintlockEnabled);
    QCOMPARE(emitted.alpha, 0xFFFFFFFFu);

    // Resets to the same white before each nudge, so every nudge starts from one point.
    widget.setColor(VtColor(white.x(), white.y()), true);
    widget.decreaseGreen();
    QCOMPARE(spy.count(), 2);
    QVERIFY(distance(QPointF(widget.getx(), widget.gety()), green) > distance(white, green) + 0.001);

    widget.setColor(VtColor(white.x(), white.y()), true);
    widget.increaseBlue();
    QCOMPARE(spy.count(), 3);
    QVERIFY(distance(QPointF(widget.getx(), widget.gety()), QPointF(0.15, 0.06)) <
            distance(white, QPointF(0.15, 0.06)));
}

void TstBlackBodyCurve::blueNudgeUsesLeftEdge()
{
    // No point of the valid area sees blue through the window's left edge;
    // a selector without a shown picture keeps an unsnapped point, so it
    // stands in for one.
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 0, 0);
    widget.setColor(VtColor(0.236, 0.40), true);
    QCOMPARE(widget.getx(), 0.236);
    // The straight line from the point toward the blue target, which the nudge follows.
    const QLineF toward(QPointF(widget.getx(), widget.gety()), QPointF(0.15, 0.06));
    QPointF crossing;
    // Within its bounds this line misses the bottom border and crosses the left border.
    QVERIFY(toward.intersects(widget.getBottomxyBorder(), &crossing) != QLineF::BoundedIntersection);
    QCOMPARE(toward.intersects(widget.getLeftxyBorder(), &crossing), QLineF::BoundedIntersection);
    QSignalSpy spy(&widget, &BlackBodyCurveWidget::colorChanged);
    // The bottom edge gives no crossing; the left edge moves (here onto no
    // pixel, so the point stays and the doubled step is tried).
    widget.increaseBlue();
    QCOMPARE(spy.count(), 2);
    // Moving along the line against the bottom border fails and emits nothing.
    QVERIFY(!widget.moveTowardPoint(toward, widget.getBottomxyBorder(), 0.002));
    QCOMPARE(spy.count(), 2);
}

void TstBlackBodyCurve::mousePressOutsidePictureDoesNothing()
{
    SelectorWindow window(QSize(700, 400));
    QVERIFY(window.ok);
    BlackBodyCurveWidget* widget = window.selector;
    widget->setHighlightEnabled(false);
    const double x = widget->getx();
    QSignalSpy spy(widget, &BlackBodyCurveWidget::colorChanged);
    // The press starts at x 20, left of the picture. The drag that follows into the picture then
    // changes nothing and emits nothing.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
    QTest::mouseMove(widget, QPoint(300, 200));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(widget->getx(), x);
}

void TstBlackBodyCurve::dragFarOutsideSnaps()
{
    SelectorWindow window(QSize(400, 302));
    QVERIFY(window.ok);
    BlackBodyCurveWidget* widget = window.selector;
    widget->setHighlightEnabled(false);
    QSignalSpy spy(widget, &BlackBodyCurveWidget::colorChanged);
    const QPoint inside = widget->getScreenPointFromxy(whiteAt(5000, 0).x(), whiteAt(5000, 0).y());
    // A press inside emits once; a move far up and left of the widget emits again.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(spy.count(), 1);
    QTest::mouseMove(widget, QPoint(-50, -50));
    QCOMPARE(spy.count(), 2);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    QVERIFY(onScreenPixel(*widget));
    // The snapped point stays on a pixel inside the picture's border.
    QVERIFY(widget->isPointWithinImageBorder(widget->getScreenPointFromxy(widget->getx(), widget->gety())));
    // The valid area's point nearest the picture's top-left corner.
    const QPointF nearest = model()->getClosestxyPointInValidxyArea(QPointF(0.235, 0.475));
    QVERIFY(std::hypot(widget->getx() - nearest.x(), widget->gety() - nearest.y()) < 0.003);
}

void TstBlackBodyCurve::rightClickFocusDoesNotEdit()
{
    SelectorWindow window(QSize(400, 302));
    QVERIFY(window.ok);
    BlackBodyCurveWidget* widget = window.selector;
    QSignalSpy spy(widget, &BlackBodyCurveWidget::colorChanged);
    const QPoint inside = widget->getScreenPointFromxy(whiteAt(5000, 0).x(), whiteAt(5000, 0).y());
    // A right press gives the selector focus without picking a colour. It also leaves editing on,
    // so the next left press emits.
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, inside);
    QVERIFY(widget->hasFocus());
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, inside);
    QVERIFY(widget->getEditingEnabled());
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(spy.count(), 1);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, inside);
}

void TstBlackBodyCurve::intensityOverlay()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    // The base picture's white corner, located on screen.
    const QPoint corner = widget.getScreenPointFromBasePoint(QPoint(1500, 100));
    COMPARE_PIXELS(widget.grab().toImage().pixel(corner), qRgb(255, 255, 255));
    widget.setIntensity(0.0);
    // Intensity 0 gives about 77 and 0.5 gives about 166, so grey ≈ 77 + intensity × 178 (77 + 0.5
    // × 178 = 166), with 1 giving the full 255.
    QVERIFY(qAbs(grey(widget.grab().toImage().pixel(corner)) - 77) <= 2);
    widget.setIntensity(0.5);
    QVERIFY(qAbs(grey(widget.grab().toImage().pixel(corner)) - 166) <= 2);
}

void TstBlackBodyCurve::disabledSelectorDarkenedWithoutWarning()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    widget.setColor(VtColor(whiteAt(6500, 0).x(), whiteAt(6500, 0).y()), false);
    const QPoint indicator = widget.getScreenPointFromxy(widget.getx(), widget.gety());
    const QImage enabled = widget.grab().toImage();
    widget.setEnabled(false);
    const QImage disabled = widget.grab().toImage();
    QCOMPARE(yellowInWarningCorner(disabled, widget), 0);
    // Darkened by the overlay of intensity 100 / 255 over the indicator.
    const double kept = 0.3 + 0.7 * 100.0 / 255.0;
    QVERIFY(qAbs(grey(disabled.pixel(indicator)) - grey(enabled.pixel(indicator)) * kept) <= 3);
    const QPoint corner = widget.getScreenPointFromBasePoint(QPoint(1500, 100));
    QVERIFY(qAbs(grey(disabled.pixel(corner)) - 255 * kept) <= 2);
}

void TstBlackBodyCurve::resizeKeepsPoint()
{
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    const QPointF white = whiteAt(3333, -500);
    widget.setColor(VtColor(white.x(), white.y()), true);
    resizeHidden(widget, 600, 450);
    // 450 / 1206 × 1600 ≈ 597, so the picture is 597 × 450; the stored point stays exactly as it
    // was set.
    QCOMPARE(widget.screenImage().size(), QSize(597, 450));
    QCOMPARE(widget.getx(), white.x());
    QCOMPARE(widget.gety(), white.y());
}

void TstBlackBodyCurve::badColoursGiveDefinedPoints_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("defaultWhite");
    // Non-finite coordinates fall back to 4000 K at tint 0; finite ones far outside are snapped
    // onto a pixel inside the picture.
    QTest::newRow("NaN x") << nan << 0.3 << true;
    QTest::newRow("NaN y") << 0.3 << nan << true;
    QTest::newRow("infinite x") << inf << 0.3 << true;
    QTest::newRow("-infinite y") << 0.3 << -inf << true;
    QTest::newRow("x 0.9") << 0.9 << 0.3 << false;
    QTest::newRow("y 0.95") << 0.3 << 0.95 << false;
    QTest::newRow("x 1e300") << 1e300 << -1e300 << false;
}

void TstBlackBodyCurve::badColoursGiveDefinedPoints()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, defaultWhite);
    BlackBodyCurveWidget widget;
    resizeHidden(widget, 400, 302);
    VtColor colour(0.3, 0.3);
    // Writes the raw coordinates after construction, so the values reach setColor as given.
    colour.ct.yxy.x = x;
    colour.ct.yxy.y = y;
    widget.setColor(colour, false);
    QVERIFY(!widget.inWhiteRange());
    QVERIFY(std::isfinite(widget.getx()) && std::isfinite(widget.gety()));
    if (defaultWhite) {
        QCOMPARE(widget.getx(), whiteAt(4000, 0).x());
        QCOMPARE(widget.gety(), whiteAt(4000, 0).y());
    } else {
        QVERIFY(onScreenPixel(widget));
        QVERIFY(widget.isPointWithinImageBorder(widget.getScreenPointFromxy(widget.getx(), widget.gety())));
    }
    // Painting must also cope with each of these points.
    widget.grab();
}

void TstBlackBodyCurve::emptySelectorIsHarmless()
{
    QWidget window;
    auto* widget = new BlackBodyCurveWidget(&window);
    // A zero-sized selector in a shown window has no scaled picture, so keys, nudges and setColor
    // run with nothing to map onto.
    widget->setGeometry(0, 0, 0, 0);
    window.resize(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(widget->screenImage().isNull());
    const double x = widget->getx();
    QSignalSpy spy(widget, &BlackBodyCurveWidget::colorChanged);
    for (int key : {int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Down)}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    widget->increaseBlue();
    widget->decreaseRed();
    widget->setColor(VtColor(0.9, 0.1), true);
    // With no picture to snap to, even an out-of-area point is stored exactly.
    QCOMPARE(widget->getx(), 0.9);
    // Puts the original x back, so the last checks see finite values.
    widget->setColor(VtColor(x, widget->gety()), true);
    QVERIFY(std::isfinite(widget->getx()) && std::isfinite(widget->gety()));
    widget->grab();
    window.grab();
}

QTEST_MAIN(TstBlackBodyCurve)
#include "tst_blackbodycurve.moc"
