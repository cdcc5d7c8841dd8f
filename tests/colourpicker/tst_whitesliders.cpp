/*
 * Tests the white page's CCT and tint sliders on their own. It checks how CCTPickerWidget and
 * TintPickerWidget map values to pixels, how they respond to synthetic presses, drags, keys and
 * wheel notches, and how the ColorTempSliderWidget and ColorTintSliderWidget wrappers translate
 * slider values into stored temperatures and tints. Events go straight to the widget through
 * sendEvent, so no shown window is needed except where a test checks painting or focus. Gradient
 * checks read stops by offset through stopColour, and painting checks grab the widget and probe
 * single pixels or count dark ones with grey.
 */
#include "cctpickerwidget.h"
#include "colortempsliderwidget.h"
#include "colortintsliderwidget.h"
#include "colourpickerresources.h"
#include "imagecompare.h"
#include "tintpickerwidget.h"

#include <QSpinBox>
#include <QtTest>

using namespace VtColorPickerLib;

namespace {

// Sends a press at a widget-local point, with the same button as both the trigger and the
// held-buttons state.
void press(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, point, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a move with no triggering button but the left button held, which the sliders treat as a
// drag; a plain hover is built inline in cctDragNeedsLeftButtonOnly.
void dragTo(QWidget* widget, QPoint point)
{
    QMouseEvent event(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Returns whether the widget accepted the key, so tests can tell handled keys from ignored ones
// such as Key_A.
bool sendKey(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Sends a vertical wheel event at the widget centre; 120 units is one standard notch, and the
// tests show that a half notch of 60 changes nothing.
void wheel(QWidget* widget, int delta)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, centre, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(widget, &event);
}

// The white page's CCT slider, 222 pixels wide.
struct CCTSlider
{
    // Range 2000 to 10000 K in 10 K steps over 222 px. With the 11 px margins shown in
    // cctPositions, 8000 K spans 200 px, which is 40 K per pixel, with 10000 K on the left.
    CCTSlider()
    {
        slider.setRange(2000, 10000);
        slider.setStep(10);
        slider.resize(222, 45);
    }
    CCTPickerWidget slider;
};

// Finds the stop at position and returns its colour as RGB, or an invalid QColor if there is none.
// Both sides are offset by 1.0 because qFuzzyCompare cannot compare against 0.0 directly.
QColor stopColour(const QLinearGradient& gradient, double position)
{
    for (const QGradientStop& stop : gradient.stops()) {
        if (qFuzzyCompare(stop.first + 1.0, position + 1.0))
            return stop.second.toRgb();
    }
    return QColor();
}

// Plain mean of the three channels; for example, (204, 229, 255) gives 688 / 3 = 229.
int grey(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace

class TstWhiteSliders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cctPositions();
    void cctPressAtMiddleGivesMiddle();
    void cctWrapperKeepsTenKelvinSteps();
    void cctKeys_data();
    void cctKeys();
    void cctKeyAtLimitStillEmits();
    void cctWheelNotches_data();
    void cctWheelNotches();
    void cctIntensityDarkensGradientAndLabels();
    void cctStoresTemperatureBeyondRange();
    void cctDragNeedsLeftButtonOnly();
    void tintSliderValueToTint_data();
    void tintSliderValueToTint();
    void tintToSliderValue();
    void tintKeysAndWheel();
    void tintGradientFollowsStoredIntensity();
    void tintSliderPainting();
    void cctSliderPainting();
    void narrowSlidersIgnoreMouse_data();
    void narrowSlidersIgnoreMouse();
    void emptyRangesMapToMinimum();
    void tintRangesWithZeroBound();
};

void TstWhiteSliders::initTestCase()
{
    initColourPickerResources();
}

// 10000 K sits at x 11 and 2000 K at x 211. 6000 K sits halfway, at 11 + 4000 / 40 = 111. 12000 K
// is beyond the range and clamps to the left edge.
void TstWhiteSliders::cctPositions()
{
    CCTSlider s;
    QCOMPARE(s.slider.getXPositionFromCCT(10000), 11);
    QCOMPARE(s.slider.getXPositionFromCCT(2000), 211);
    QCOMPARE(s.slider.getXPositionFromCCT(6000), 111);
    QCOMPARE(s.slider.getXPositionFromCCT(12000), 11);
    // The indicator line sits at y 33 of the 45 px height.
    QCOMPARE(s.slider.getPositionIndicatorYPosition(), 33);
    QCOMPARE(s.slider.getPointFromCCT(2000), QPoint(211, 33));
}

void TstWhiteSliders::cctPressAtMiddleGivesMiddle()
{
    CCTSlider s;
    QSignalSpy spy(&s.slider, &CCTPickerWidget::cctChanged);
    press(&s.slider, QPoint(111, 20)); // highlight on, not editing: ignored
    QCOMPARE(spy.count(), 0);
    s.slider.setEditingEnabled(true);
    press(&s.slider, QPoint(111, 20));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 6000);
    QCOMPARE(s.slider.getCCT(), 6000);
    // A press left of the widget clamps to the range maximum of 10000 K.
    press(&s.slider, QPoint(-40, 20));
    QCOMPARE(s.slider.getCCT(), 10000);
}

// The wrapper starts at 4000 K and snaps a slider value of 2345 to 2340. It then shows 2340 on the
// slider, in getColorTemp and in its spin box.
void TstWhiteSliders::cctWrapperKeepsTenKelvinSteps()
{
    ColorTempSliderWidget wrapper;
    QCOMPARE(wrapper.getColorTemp(), 4000);
    QSignalSpy spy(&wrapper, &ColorTempSliderWidget::colorTempChanged);
    wrapper.slider()->eventCCTChanged(2345);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2340);
    QCOMPARE(wrapper.slider()->getCCT(), 2340);
    QCOMPARE(wrapper.getColorTemp(), 2340);
    QCOMPARE(wrapper.findChild<QSpinBox*>(QStringLiteral("colorTempSpinBox"))->value(), 2340);
}

void TstWhiteSliders::cctKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("cct");
    // Up and Right lower the CCT by one 10 K step and Left and Down raise it, matching a slider
    // with 10000 K on the left.
    QTest::newRow("up") << int(Qt::Key_Up) << 3990;
    QTest::newRow("right") << int(Qt::Key_Right) << 3990;
    QTest::newRow("left") << int(Qt::Key_Left) << 4010;
    QTest::newRow("down") << int(Qt::Key_Down) << 4010;
}

void TstWhiteSliders::cctKeys()
{
    QFETCH(int, key);
    QFETCH(int, cct);
    ColorTempSliderWidget wrapper;
    wrapper.setColorTemp(4000);
    QSignalSpy spy(&wrapper, &ColorTempSliderWidget::colorTempChanged);
    QVERIFY(sendKey(wrapper.slider(), key));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), cct);
    // Keys the slider does not handle stay unaccepted and emit nothing.
    QVERIFY(!sendKey(wrapper.slider(), Qt::Key_A));
    QCOMPARE(spy.count(), 1);
}

// At 2000 K, Up cannot go any lower, yet the slider and the wrapper both still emit 2000.
void TstWhiteSliders::cctKeyAtLimitStillEmits()
{
    ColorTempSliderWidget wrapper;
    wrapper.setColorTemp(2000);
    QSignalSpy sliderSpy(wrapper.slider(), &CCTPickerWidget::cctChanged);
    QSignalSpy spy(&wrapper, &ColorTempSliderWidget::colorTempChanged);
    sendKey(wrapper.slider(), Qt::Key_Up);
    QCOMPARE(sliderSpy.count(), 1);
    QCOMPARE(sliderSpy.at(0).at(0).toInt(), 2000);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2000);
}

void TstWhiteSliders::cctWheelNotches_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<QList<int>>("emitted");
    // One notch moves 50 K. Two notches in one event emit once per notch, 3950 then 3900. A half
    // notch emits nothing. Unlike the arrow keys, wheeling up raises the CCT.
    QTest::newRow("+120") << 120 << QList<int>({4050});
    QTest::newRow("-240") << -240 << QList<int>({3950, 3900});
    QTest::newRow("+60") << 60 << QList<int>();
}

void TstWhiteSliders::cctWheelNotches()
{
    QFETCH(int, delta);
    QFETCH(QList<int>, emitted);
    ColorTempSliderWidget wrapper;
    wrapper.setColorTemp(4000);
    QSignalSpy spy(&wrapper, &ColorTempSliderWidget::colorTempChanged);
    wheel(wrapper.slider(), delta);
    QCOMPARE(spy.count(), emitted.size());
    for (int i = 0; i < emitted.size(); ++i)
        QCOMPARE(spy.at(i).at(0).toInt(), emitted[i]);
}

void TstWhiteSliders::cctIntensityDarkensGradientAndLabels()
{
    ColorTempSliderWidget wrapper;
    QCOMPARE(wrapper.slider()->textColor(), QColor(Qt::black));
    QCOMPARE(stopColour(wrapper.slider()->gradient(), 0.75), QColor(255, 255, 255));
    // Through 8-bit HSV, as the darkening works: (204, 229, 255) within one step.
    const QColor cool = stopColour(wrapper.slider()->gradient(), 0.0);
    QCOMPARE(cool.red(), 204);
    QVERIFY(qAbs(cool.green() - 229) <= 1);
    QCOMPARE(cool.blue(), 255);
    // At 0.4 the labels turn white and the gradient is scaled by the intensity: white at 0.75
    // becomes 255 × 0.4 = 102, and the HSV value of the 1.0 stop becomes int(102.0) = 102.
    wrapper.setIntensity(0.4);
    QCOMPARE(wrapper.slider()->textColor(), QColor(Qt::white));
    QCOMPARE(stopColour(wrapper.slider()->gradient(), 0.75), QColor(102, 102, 102));
    QCOMPARE(stopColour(wrapper.slider()->gradient(), 1.0).value(), int(255 * 0.4));
    // At 0.5 the labels switch back to black, so the threshold lies between 0.4 and 0.5.
    wrapper.setIntensity(0.5);
    QCOMPARE(wrapper.slider()->textColor(), QColor(Qt::black));
    // Zero intensity turns even the cool end black.
    wrapper.setIntensity(0.0);
    QCOMPARE(stopColour(wrapper.slider()->gradient(), 0.0), QColor(0, 0, 0));
}

// setColorTemp keeps 12000 K as given while the slider clamps its display to 10000 K, and setting
// the value this way emits nothing.
void TstWhiteSliders::cctStoresTemperatureBeyondRange()
{
    ColorTempSliderWidget wrapper;
    QSignalSpy spy(&wrapper, &ColorTempSliderWidget::colorTempChanged);
    wrapper.setColorTemp(12000);
    QCOMPARE(wrapper.getColorTemp(), 12000);
    QCOMPARE(wrapper.slider()->getCCT(), 10000);
    QCOMPARE(spy.count(), 0);
}

void TstWhiteSliders::cctDragNeedsLeftButtonOnly()
{
    CCTSlider s;
    QSignalSpy spy(&s.slider, &CCTPickerWidget::cctChanged);
    dragTo(&s.slider, QPoint(211, 10)); // a drag edits whatever the editing flag
    QCOMPARE(spy.count(), 1);
    QCOMPARE(s.slider.getCCT(), 2000);
    // A move with no button held is only a hover and emits nothing.
    QMouseEvent hover(QEvent::MouseMove, QPoint(11, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s.slider, &hover);
    QCOMPARE(spy.count(), 1);
}

void TstWhiteSliders::tintSliderValueToTint_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("tint");
    // Slider values map linearly onto ±32767: ±50 reaches the ends, and 1 gives 655, which is
    // 32767 / 50 ≈ 655.3 without the fraction.
    QTest::newRow("-50") << -50 << -32767;
    QTest::newRow("50") << 50 << 32767;
    QTest::newRow("1") << 1 << 655;
    QTest::newRow("-1") << -1 << -655;
    QTest::newRow("0") << 0 << 0;
}

void TstWhiteSliders::tintSliderValueToTint()
{
    QFETCH(int, value);
    QFETCH(int, tint);
    ColorTintSliderWidget wrapper;
    QCOMPARE(wrapper.getColorTint(), 0);
    wrapper.setTintRange(-50, 50);
    QSignalSpy spy(&wrapper, &ColorTintSliderWidget::colorTintChanged);
    wrapper.slider()->eventTintChanged(value);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), tint);
    QCOMPARE(wrapper.getColorTint(), tint);
    QCOMPARE(wrapper.slider()->getTint(), value);
}

// In the reverse mapping, 32767 shows as 50 and 16383 as 25. Since 16383 × 50 / 32767 ≈ 24.998,
// the value is rounded, not truncated. Setting the tint this way emits nothing.
void TstWhiteSliders::tintToSliderValue()
{
    ColorTintSliderWidget wrapper;
    wrapper.setTintRange(-50, 50);
    QSignalSpy spy(&wrapper, &ColorTintSliderWidget::colorTintChanged);
    wrapper.setColorTint(32767);
    QCOMPARE(wrapper.slider()->getTint(), 50);
    QCOMPARE(wrapper.getColorTint(), 32767);
    wrapper.setColorTint(16383);
    QCOMPARE(wrapper.slider()->getTint(), 25);
    QCOMPARE(spy.count(), 0);
}

void TstWhiteSliders::tintKeysAndWheel()
{
    TintPickerWidget slider;
    slider.setRange(-50, 50);
    slider.resize(35, 200);
    QSignalSpy spy(&slider, &TintPickerWidget::tintChanged);
    const struct
    {
        int key;
        int tint;
    } keys[] = {{Qt::Key_Up, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Down, 0}};
    for (const auto& k : keys) {
        QVERIFY(sendKey(&slider, k.key));
        QCOMPARE(spy.last().at(0).toInt(), k.tint);
    }
    // One notch adds 5 and two downward notches take away 10, with one emission per notch: 4 key
    // emissions plus 1 plus 2 gives 7.
    wheel(&slider, 120);
    QCOMPARE(slider.getTint(), 5);
    wheel(&slider, -240);
    QCOMPARE(slider.getTint(), -5);
    QCOMPARE(spy.count(), 7);
    // setTint is silent, and Up at the top still emits 50.
    slider.setTint(50);
    sendKey(&slider, Qt::Key_Up);
    QCOMPARE(spy.count(), 8);
    QCOMPARE(spy.last().at(0).toInt(), 50);
    // On a 35 × 200 slider the indicator runs down the centre at x 17, from y 11 at +50 to y 189
    // at -50, with 0 at y 100.
    QCOMPARE(slider.getPointFromTint(50), QPoint(17, 11));
    QCOMPARE(slider.getPointFromTint(-50), QPoint(17, 189));
    QCOMPARE(slider.getPointFromTint(0), QPoint(17, 100));
}

void TstWhiteSliders::tintGradientFollowsStoredIntensity()
{
    ColorTintSliderWidget wrapper;
    // A new wrapper's gradient has three stops along a vertical 0-to-1 line, the middle one at
    // 0.5.
    QLinearGradient gradient = wrapper.slider()->gradient();
    QCOMPARE(gradient.stops().size(), 3);
    QCOMPARE(gradient.start(), QPointF(0, 0));
    QCOMPARE(gradient.finalStop(), QPointF(0, 1));

    // setColorTempAndIntensity draws the middle stop at intensity 0.3, 255 × 0.3 = 76.5 shown as
    // 76, but it does not keep that intensity: the setColorTemp that follows redraws at full
    // brightness.
    wrapper.setColorTempAndIntensity(4000, 0.3);
    gradient = wrapper.slider()->gradient();
    QCOMPARE(gradient.stops().at(0).first, 0.0);
    QCOMPARE(gradient.stops().at(1).first, 0.5);
    QCOMPARE(gradient.stops().at(2).first, 1.0);
    QCOMPARE(gradient.stops().at(1).second.toRgb(), QColor(76, 76, 76));
    wrapper.setColorTemp(4000);
    gradient = wrapper.slider()->gradient();
    QCOMPARE(gradient.stops().at(1).second.toRgb(), QColor(255, 255, 255));
    // The ends are the tints of 4000 K at full brightness.
    QCOMPARE(gradient.stops().at(0).second.value(), 255);
    QVERIFY(gradient.stops().at(0).second != gradient.stops().at(2).second);

    // setIntensity does keep its value, so a later CCT change still draws the middle stop at 102.
    wrapper.setIntensity(0.4);
    QCOMPARE(wrapper.slider()->gradient().stops().at(1).second.toRgb(), QColor(102, 102, 102));
    wrapper.setColorTemp(3000);
    QCOMPARE(wrapper.slider()->gradient().stops().at(1).second.toRgb(), QColor(102, 102, 102));
}

void TstWhiteSliders::tintSliderPainting()
{
    // The slider sits in a window that is activated, so focus can be given and taken away for the
    // ring checks.
    QWidget window;
    auto* slider = new TintPickerWidget(&window);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setGeometry(10, 10, 35, 200);
    window.resize(60, 220);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A plain white gradient leaves only the slider's own marks in the dark grey and black probes.
    QLinearGradient white(0, 0, 0, 1);
    white.setCoordinateMode(QGradient::ObjectBoundingMode);
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, Qt::white);
    slider->setGradient(white);
    slider->setTint(-10); // indicator at the bottom, away from the probes
    slider->clearFocus();
    QVERIFY(!slider->hasFocus());

    QImage image = slider->grab().toImage();
    const QColor darkGrey(Qt::darkGray);
    COMPARE_PIXELS(image.pixel(17, 40), darkGrey.rgba());  // centre line
    COMPARE_PIXELS(image.pixel(5, 100), darkGrey.rgba());  // left mark
    COMPARE_PIXELS(image.pixel(28, 100), darkGrey.rgba());  // right mark
    COMPARE_PIXELS(image.pixel(12, 100), QColor(Qt::white).rgba());
    COMPARE_PIXELS(image.pixel(0, 50), darkGrey.rgba());  // outline, no rings
    COMPARE_PIXELS(image.pixel(1, 50), QColor(Qt::white).rgba());

    // With focus, the edge shows a black ring, then a white ring inside it, then the dark grey
    // outline, mirrored on the right at 34 and 33.
    slider->setFocus();
    QVERIFY(slider->hasFocus());
    image = slider->grab().toImage();
    COMPARE_PIXELS(image.pixel(0, 50), QColor(Qt::black).rgba());
    COMPARE_PIXELS(image.pixel(1, 50), QColor(Qt::white).rgba());
    COMPARE_PIXELS(image.pixel(2, 50), darkGrey.rgba());
    COMPARE_PIXELS(image.pixel(34, 50), QColor(Qt::black).rgba());
    COMPARE_PIXELS(image.pixel(33, 50), QColor(Qt::white).rgba());

    // Turning the highlight off removes the outer ring, even while the slider has focus.
    slider->setHighlightEnabled(false);
    image = slider->grab().toImage();
    COMPARE_PIXELS(image.pixel(0, 50), QColor(Qt::white).rgba());

    // A disabled slider paints its body greyed, with a channel mean within 2 of 155.
    slider->setEnabled(false);
    image = slider->grab().toImage();
    QVERIFY(qAbs(grey(image.pixel(12, 60)) - 155) <= 2);
}

void TstWhiteSliders::cctSliderPainting()
{
    // Shown at 300 px, the wrapper gives its CCT slider the full width, which the pixel positions
    // below rely on.
    ColorTempSliderWidget wrapper;
    wrapper.resize(300, 45);
    wrapper.setColorTemp(2000);
    wrapper.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wrapper));
    CCTPickerWidget* slider = wrapper.slider();
    QCOMPARE(slider->width(), 300);
    const QImage image = slider->grab().toImage();
    const int y = slider->getPositionIndicatorYPosition();
    const QColor darkGrey(Qt::darkGray);
    COMPARE_PIXELS(image.pixel(40, y), darkGrey.rgba());  // track
    COMPARE_PIXELS(image.pixel(slider->getXPositionFromCCT(6500), y - 2), darkGrey.rgba()); // tick
    // Three pixels right of the 6500 K tick there is no tick colour, so the tick is a thin mark
    // set apart from the track.
    QVERIFY(!ImageCompare::closeTo(image.pixel(slider->getXPositionFromCCT(6500) + 3, y - 2), darkGrey.rgba()));
    // Both labels are drawn in black at full intensity: dark pixels in the
    // upper half at both ends.
    int darkLeft = 0;
    int darkRight = 0;
    // Scans rows 0 to int(45 × 0.45) + 1 = 21 in the outer 60 columns at each end, counting pixels
    // whose channel mean is below 90.
    for (int py = 0; py < int(45 * 0.45) + 2; ++py) {
        for (int px = 0; px < 60; ++px) {
            darkLeft += grey(image.pixel(px, py)) < 90;
            darkRight += grey(image.pixel(299 - px, py)) < 90;
        }
    }
    QVERIFY(darkLeft > 10);
    QVERIFY(darkRight > 10);
}

void TstWhiteSliders::narrowSlidersIgnoreMouse_data()
{
    // Lengths from 0 up to 22 px, which is twice the 11 px margin.
    QTest::addColumn<int>("length");
    QTest::newRow("0") << 0;
    QTest::newRow("10") << 10;
    QTest::newRow("22") << 22;
}

void TstWhiteSliders::narrowSlidersIgnoreMouse()
{
    QFETCH(int, length);
    CCTPickerWidget cct;
    cct.setRange(2000, 10000);
    cct.setCCT(5000);
    cct.resize(length, 45);
    cct.setEditingEnabled(true);
    TintPickerWidget tint;
    tint.setRange(-50, 50);
    tint.resize(35, length);
    tint.setEditingEnabled(true);
    QSignalSpy cctSpy(&cct, &CCTPickerWidget::cctChanged);
    QSignalSpy tintSpy(&tint, &TintPickerWidget::tintChanged);
    // Presses and drags at several points, inside and outside these tiny widgets, change nothing.
    for (const QPoint& p : {QPoint(0, 0), QPoint(5, 5), QPoint(30, 30)}) {
        press(&cct, p);
        dragTo(&cct, p);
        press(&tint, p);
        dragTo(&tint, p);
    }
    QCOMPARE(cctSpy.count(), 0);
    QCOMPARE(tintSpy.count(), 0);
    QCOMPARE(cct.getCCT(), 5000);
    // Positions collapse to the 11 px margin, and painting still runs at these sizes.
    QCOMPARE(cct.getXPositionFromCCT(5000), 11);
    QCOMPARE(tint.getPointFromTint(20).y(), 11);
    cct.grab();
    tint.grab();
    // Keys do not depend on the widget's size, so Up still steps 5000 to 4990.
    sendKey(&cct, Qt::Key_Up);
    QCOMPARE(cct.getCCT(), 4990);
}

// When the minimum equals the maximum, every value maps to the minimum's end: x 211 on the CCT
// slider, even for 900 outside the range, and y 189 on the tint slider. Presses leave the value at
// 5.
void TstWhiteSliders::emptyRangesMapToMinimum()
{
    CCTPickerWidget cct;
    cct.setRange(5, 5);
    cct.resize(222, 45);
    cct.setEditingEnabled(true);
    QCOMPARE(cct.getXPositionFromCCT(5), 211);
    QCOMPARE(cct.getXPositionFromCCT(900), 211);
    press(&cct, QPoint(40, 10));
    QCOMPARE(cct.getCCT(), 5);
    TintPickerWidget tint;
    tint.setRange(5, 5);
    tint.resize(35, 200);
    tint.setEditingEnabled(true);
    press(&tint, QPoint(10, 40));
    QCOMPARE(tint.getTint(), 5);
    QCOMPARE(tint.getPointFromTint(5).y(), 189);
    cct.grab();
    tint.grab();
}

// With a zero bound the wrapper still scales onto ±32767: on 0..50, 0 gives 0 and 25 gives 16384.
// On -50..0, -25 gives -16383, a value of 3 above the zero maximum is cut to 0, and a stored tint
// of 1000 shows as 0.
void TstWhiteSliders::tintRangesWithZeroBound()
{
    ColorTintSliderWidget wrapper;
    QSignalSpy spy(&wrapper, &ColorTintSliderWidget::colorTintChanged);
    wrapper.setTintRange(0, 50);
    wrapper.eventColorTintChanged(0);
    QCOMPARE(spy.last().at(0).toInt(), 0);
    wrapper.eventColorTintChanged(25);
    QCOMPARE(spy.last().at(0).toInt(), 16384);
    wrapper.setTintRange(-50, 0);
    wrapper.eventColorTintChanged(-25);
    QCOMPARE(spy.last().at(0).toInt(), -16383);
    wrapper.eventColorTintChanged(3); // beyond the range's zero maximum
    QCOMPARE(spy.last().at(0).toInt(), 0);
    wrapper.setColorTint(1000);
    QCOMPARE(wrapper.slider()->getTint(), 0);
}

QTEST_MAIN(TstWhiteSliders)
#include "tst_whitesliders.moc"
