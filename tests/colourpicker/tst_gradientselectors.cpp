// Mouse events go through the window system layer, as a real click does, so
// that the application's button and modifier state is the one a focus
// handler sees.
#define QTEST_QPA_MOUSE_HANDLING

#include "focuswindow.h"
#include "hsbspectrumwidget.h"
#include "hsbtintsandshadeswidget.h"
#include "imagecompare.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <limits>

// Registers VtColor with QVariant so that QSignalSpy arguments can be read back with
// value<VtColor>(). It works together with the qRegisterMetaType call in initTestCase.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Filtering starts here, so only paint events delivered after construction are counted. Tests
    // therefore flush pending events before creating a counter.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Every event is passed on unchanged; the counter only observes.
        return QObject::eventFilter(watched, event);
    }
};

// A window holding a line edit and one selector below it, shown and active,
// with room around the selector for drags past its edges.
struct SelectorWindow : FocusWindow
{
    // FocusWindow receives the selector; a window must be checked through its ok flag before a
    // test relies on focus or mouse input.
    explicit SelectorWindow(GradientColorSelectorWidget* selector, QSize size = QSize(200, 150))
        : FocusWindow(selector, size, 100)
        , selector(selector)
    {
    }
    // Plain pointer to the same widget given to FocusWindow; this struct never deletes it.
    GradientColorSelectorWidget* selector;
};

// A hidden widget gets its resize event only when shown; lay it out now.
void resizeHidden(GradientColorSelectorWidget& widget, int width, int height)
{
    widget.resize(width, height);
    // Recomputes the image border and images for the new size, which a shown widget would do on
    // its resize event; without it getImageBorder would still reflect the old size.
    widget.reloadImages();
}

int grey(QRgb pixel)
{
    // Integer mean of the three colour channels with alpha ignored, so a darkened pixel can be
    // checked against one expected level.
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace

class TstGradientSelectors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void imageBorderHasOddStepCount_data();
    void imageBorderHasOddStepCount();
    void transformMapsWidgetOntoImage();
    void highlightBorderSize();
    void unchangedSizesDoNotReload();
    void indicatorPoints();
    void spectrumMouseClampsAtEdges_data();
    void spectrumMouseClampsAtEdges();
    void tintsMouseStopsShortOfFullBrightness();
    void arrowKeysStepAndAlwaysEmit_data();
    void arrowKeysStepAndAlwaysEmit();
    void otherKeysAreIgnored();
    void setHsbClampsAndEmits();
    void setColorNeverEmits();
    void greyColour();
    void editingFlagFollowsFocus_data();
    void editingFlagFollowsFocus();
    void focusedSelectorDrawsRings();
    void disabledSpectrumDarkensIndicatorWithoutRings();
    void disabledTintsAndShadesDarkened();
    void zoomAreaOutlinedOnlyWhenIndicated();
    void fuzzyEqualZoomAreaDoesNotRepaint();
    void degenerateSizesAreHarmless_data();
    void degenerateSizesAreHarmless();
};

void TstGradientSelectors::initTestCase()
{
    // Runtime registration, so QSignalSpy can store colorChanged arguments of type VtColor.
    qRegisterMetaType<VtColor>();
}

void TstGradientSelectors::imageBorderHasOddStepCount_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("border");
    // 138 / 14 = 9 steps of 14, plus one pixel.
    QTest::newRow("highlight on") << QSize(200, 150) << true << 14 << QRect(QPoint(6, 12), QPoint(193, 138));
    // With the highlight off the border is 2: 150 - 4 = 146 rows allow ten steps of 14. That is an
    // even count, so nine are used and the image keeps 127 rows from 12 to 138.
    QTest::newRow("highlight off") << QSize(200, 150) << false << 14 << QRect(QPoint(2, 12), QPoint(197, 138));
    // H - 2b = 140: ten whole steps become nine.
    QTest::newRow("even count reduced") << QSize(200, 152) << true << 14 << QRect(QPoint(6, 13), QPoint(193, 139));
    // With step 1, 150 - 12 = 138 rows give 137 steps, which is already odd, so the image fills
    // rows 6 to 143.
    QTest::newRow("step 1") << QSize(200, 150) << true << 1 << QRect(QPoint(6, 6), QPoint(193, 143));
}

void TstGradientSelectors::imageBorderHasOddStepCount()
{
    QFETCH(QSize, size);
    QFETCH(bool, highlight);
    QFETCH(int, step);
    QFETCH(QRect, border);
    HsbSpectrumWidget widget;
    widget.setHighlightEnabled(highlight);
    widget.setStepSize(step);
    resizeHidden(widget, size.width(), size.height());
    QCOMPARE(widget.getImageBorder(), border);
    // The cached border and a fresh calculation must agree, which shows that reloadImages stored
    // the new value.
    QCOMPARE(widget.calculateImageBorder(), border);
    // The invariant under test: the distance from the first to the last image row is a whole
    // number of steps, and that number is odd.
    QCOMPARE((border.height() - 1) % step, 0);
    QCOMPARE((border.height() - 1) / step % 2, 1);
}

void TstGradientSelectors::transformMapsWidgetOntoImage()
{
    HsbTintsAndShadesWidget widget;
    widget.setStepSize(14);
    resizeHidden(widget, 200, 150);
    const QTransform t = widget.getImageTransform();
    QCOMPARE(t.map(QPointF(0, 0)), QPointF(6, 12));
    const QPointF far = t.map(QPointF(200, 150));
    // The far widget corner lands one pixel past the border's bottom-right (193, 138). So the
    // whole 200 x 150 widget is scaled onto the 188 x 127 image. The compare is fuzzy because the
    // scale factors are fractional.
    QVERIFY(qFuzzyCompare(far.x(), 194.0));
    QVERIFY(qFuzzyCompare(far.y(), 139.0));
}

void TstGradientSelectors::highlightBorderSize()
{
    HsbSpectrumWidget widget;
    QCOMPARE(widget.getHighlightBorderSize(), 6);
    widget.setHighlightEnabled(false);
    QCOMPARE(widget.getHighlightBorderSize(), 2);
    // While the highlight is off, the getter reports 2, but the new size is kept and shows again
    // once the highlight is back on.
    widget.setHighlightBorderSize(9);
    QCOMPARE(widget.getHighlightBorderSize(), 2);
    widget.setHighlightEnabled(true);
    QCOMPARE(widget.getHighlightBorderSize(), 9);
    // Both resets restore defaults: border 6 and step 1.
    widget.resetHighlightBorderSize();
    widget.resetStepSize();
    QCOMPARE(widget.getHighlightBorderSize(), 6);
    QCOMPARE(widget.getStepSize(), 1);
}

void TstGradientSelectors::unchangedSizesDoNotReload()
{
    HsbSpectrumWidget widget;
    widget.setStepSize(14);
    widget.resize(200, 150);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Flushes the show's own paints before the counter is installed.
    QCoreApplication::processEvents();
    PaintCounter paints(&widget);
    // Setting the values already in use must not schedule a repaint.
    widget.setStepSize(14);
    widget.setHighlightBorderSize(6);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
    widget.setStepSize(10);
    QCoreApplication::processEvents();
    // A real change repaints exactly once. With step 10, 138 rows give 13 steps, which is odd, so
    // the image spans rows 10 to 140.
    QCOMPARE(paints.count, 1);
    QCOMPARE(widget.getImageBorder(), QRect(QPoint(6, 10), QPoint(193, 140)));
}

void TstGradientSelectors::indicatorPoints()
{
    HsbSpectrumWidget spectrum;
    spectrum.setStepSize(14);
    resizeHidden(spectrum, 200, 150);
    // Hue runs along x and saturation down y, with full saturation at the top. The half-way row
    // rounds to 76 here, but to 75 for the tints widget below.
    QCOMPARE(spectrum.getPointFromHueAndSaturation(0.5, 0.5), QPoint(100, 76));
    QCOMPARE(spectrum.getPointFromHueAndSaturation(0.0, 1.0), QPoint(6, 12));
    // A negative hue maps to the left edge, and saturation 0 maps to row 139, one row below the
    // last image row 138.
    QCOMPARE(spectrum.getPointFromHueAndSaturation(-1.0, 0.0), QPoint(6, 139));

    HsbTintsAndShadesWidget tints;
    tints.setStepSize(14);
    resizeHidden(tints, 200, 150);
    QCOMPARE(tints.getPointFromSaturationAndBrightness(0.5, 0.5), QPoint(100, 75));
    // In the tints widget the top-left corner is full saturation at zero brightness.
    QCOMPARE(tints.getPointFromSaturationAndBrightness(1.0, 0.0), QPoint(6, 12));
}

void TstGradientSelectors::spectrumMouseClampsAtEdges_data()
{
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    // Dragging past the right edge clamps the hue just short of 1.0, not to 1.0.
    QTest::newRow("past right") << QPoint(260, 75) << 0.9999 << 0.5;
    QTest::newRow("past left") << QPoint(-30, 75) << 0.0 << 0.5;
    QTest::newRow("past top") << QPoint(100, -20) << 0.5 << 1.0;
    QTest::newRow("past bottom") << QPoint(100, 190) << 0.5 << 0.0;
}

void TstGradientSelectors::spectrumMouseClampsAtEdges()
{
    QFETCH(QPoint, target);
    QFETCH(double, hue);
    QFETCH(double, saturation);
    auto* spectrum = new HsbSpectrumWidget;
    spectrum->setStepSize(14);
    SelectorWindow window(spectrum, QSize(200, 150));
    QVERIFY(window.ok);
    spectrum->setHighlightEnabled(false); // alone on its page: always edits
    spectrum->reloadImages();
    // The brightness set here is not shown by the spectrum, so the drag must leave it at 0.7.
    spectrum->setHsb(0, 0, 0.7);
    // The spy is created after setHsb, so only emissions from the mouse are counted.
    QSignalSpy spy(spectrum, &HsbSpectrumWidget::colorChanged);

    // Image border (2, 12)-(197, 138). From the middle (hue 98 / 196,
    // saturation 1 - 63 / 127) out past an edge.
    QCOMPARE(spectrum->getImageBorder(), QRect(QPoint(2, 12), QPoint(197, 138)));
    const QPoint middle(100, 75);
    QTest::mousePress(spectrum, Qt::LeftButton, Qt::NoModifier, middle);
    // A press alone already emits and sets the colour.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spectrum->getHue(), 0.5);
    QTest::mouseMove(spectrum, target);
    QTest::mouseRelease(spectrum, Qt::LeftButton, Qt::NoModifier, target);
    // The move and the release together add exactly one more emission.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spectrum->getHue(), hue);
    // Rows whose target stays on the middle row keep the saturation set by the press; exact
    // compares hold because both sides compute the same quotient.
    if (saturation == 0.5)
        QCOMPARE(spectrum->getSaturation(), 1.0 - 63.0 / 127.0);
    else
        QCOMPARE(spectrum->getSaturation(), saturation);
    QCOMPARE(spectrum->getBrightness(), 0.7);
}

void TstGradientSelectors::tintsMouseStopsShortOfFullBrightness()
{
    auto* tints = new HsbTintsAndShadesWidget;
    tints->setStepSize(14);
    SelectorWindow window(tints);
    QVERIFY(window.ok);
    tints->setHighlightEnabled(false);
    tints->reloadImages();
    tints->setHsb(0.3, 0.5, 0.5);
    // The image's last column (197) is one pixel short of full brightness.
    QTest::mousePress(tints, Qt::LeftButton, Qt::NoModifier, QPoint(197, 12));
    QCOMPARE(tints->getBrightness(), 195.0 / 196.0);
    QCOMPARE(tints->getSaturation(), 1.0);
    QCOMPARE(tints->getHue(), 0.3);
    // Dragging far past the bottom-right clamps brightness to 0.9999 and saturation to 0, and the
    // hue set before is untouched.
    QTest::mouseMove(tints, QPoint(290, 240));
    QCOMPARE(tints->getBrightness(), 0.9999);
    QCOMPARE(tints->getSaturation(), 0.0);
    QTest::mouseRelease(tints, Qt::LeftButton, Qt::NoModifier, QPoint(290, 240));

    // The keyboard can still reach full brightness: one Right step of 0.01 from 0.9999 is clamped
    // to exactly 1.0.
    tints->setFocus();
    QTest::keyClick(tints, Qt::Key_Right);
    QCOMPARE(tints->getBrightness(), 1.0);
}

void TstGradientSelectors::arrowKeysStepAndAlwaysEmit_data()
{
    QTest::addColumn<bool>("spectrum");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("brightness");
    // From hue 0.5, saturation 1, brightness 0.5.
    QTest::newRow("spectrum left") << true << int(Qt::Key_Left) << 0.49 << 1.0 << 0.5;
    QTest::newRow("spectrum right") << true << int(Qt::Key_Right) << 0.51 << 1.0 << 0.5;
    // Up at full saturation leaves the value at 1.0 but must still emit.
    QTest::newRow("spectrum up at full") << true << int(Qt::Key_Up) << 0.5 << 1.0 << 0.5;
    QTest::newRow("spectrum down") << true << int(Qt::Key_Down) << 0.5 << 0.99 << 0.5;
    QTest::newRow("tints left") << false << int(Qt::Key_Left) << 0.5 << 1.0 << 0.49;
    QTest::newRow("tints right") << false << int(Qt::Key_Right) << 0.5 << 1.0 << 0.51;
    QTest::newRow("tints up at full") << false << int(Qt::Key_Up) << 0.5 << 1.0 << 0.5;
    QTest::newRow("tints down") << false << int(Qt::Key_Down) << 0.5 << 0.99 << 0.5;
}

void TstGradientSelectors::arrowKeysStepAndAlwaysEmit()
{
    QFETCH(bool, spectrum);
    QFETCH(int, key);
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(double, brightness);
    HsbSpectrumWidget spectrumWidget;
    HsbTintsAndShadesWidget tintsWidget;
    // The cast gives both branches of the conditional one common pointer type.
    GradientColorSelectorWidget* widget = spectrum ? static_cast<GradientColorSelectorWidget*>(&spectrumWidget)
                                                   : &tintsWidget;
    widget->setHsb(0.5, 1.0, 0.5);
    QSignalSpy spy(widget, &GradientColorSelectorWidget::colorChanged);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // The event is sent straight to the widget, so neither focus nor a shown window is needed
    // here.
    QCoreApplication::sendEvent(widget, &press);
    QVERIFY(press.isAccepted());
    // Exactly one emission per key press, whether or not the value changed.
    QCOMPARE(spy.count(), 1);
    QVERIFY(qFuzzyCompare(widget->getHue(), hue));
    QVERIFY(qFuzzyCompare(widget->getSaturation(), saturation));
    QVERIFY(qFuzzyCompare(widget->getBrightness(), brightness));
    // The emitted colour is rebuilt from the widget's current HSB values in the generic RGB
    // profile.
    QCOMPARE(spy.at(0).at(0).value<VtColor>(),
             VtColor::fromHsvF(widget->getHue(), widget->getSaturation(), widget->getBrightness(), 1.0,
                               ColorUtils::ProfileGenericRgb));
}

void TstGradientSelectors::otherKeysAreIgnored()
{
    HsbSpectrumWidget widget;
    QSignalSpy spy(&widget, &HsbSpectrumWidget::colorChanged);
    for (int key : {int(Qt::Key_A), int(Qt::Key_Space), int(Qt::Key_PageUp), int(Qt::Key_Home)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        // Keys that are not arrows stay unaccepted, so they can propagate to the parent, and they
        // must not emit.
        QVERIFY(!press.isAccepted());
    }
    QCOMPARE(spy.count(), 0);
}

void TstGradientSelectors::setHsbClampsAndEmits()
{
    HsbSpectrumWidget widget;
    QSignalSpy spy(&widget, &HsbSpectrumWidget::colorChanged);
    widget.setHsb(std::numeric_limits<double>::quiet_NaN(), 2.0, -1.0);
    // A NaN hue becomes 0, and out-of-range saturation and brightness are clamped to [0, 1].
    QCOMPARE(widget.getHue(), 0.0);
    QCOMPARE(widget.getSaturation(), 1.0);
    QCOMPARE(widget.getBrightness(), 0.0);
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    // The emitted colour is HSV with full 32-bit alpha and tintlock profile 0.
    QCOMPARE(emitted.spec, VtColor::Hsv);
    QCOMPARE(emitted.alpha, 0xFFFFFFFFu);
    QCOMPARE(int(emitted.tintlockProfile), 0);
    QCOMPARE(emitted, VtColor::fromHsvF(0.0, 1.0, 0.0, 1.0, ColorUtils::ProfileGenericRgb));

    const double inf = std::numeric_limits<double>::infinity();
    widget.setHsb(inf, -inf, inf);
    // Positive infinity clamps to 1 and negative infinity to 0, with no NaN leaking through.
    QCOMPARE(widget.getHue(), 1.0);
    QCOMPARE(widget.getSaturation(), 0.0);
    QCOMPARE(widget.getBrightness(), 1.0);
    // Unchanged values still emit.
    widget.setHsb(1.0, 0.0, 1.0);
    // One emission per setHsb call, three in all.
    QCOMPARE(spy.count(), 3);
}

void TstGradientSelectors::setColorNeverEmits()
{
    HsbSpectrumWidget spectrum;
    HsbTintsAndShadesWidget tints;
    QSignalSpy spectrumSpy(&spectrum, &HsbSpectrumWidget::colorChanged);
    QSignalSpy tintsSpy(&tints, &HsbTintsAndShadesWidget::colorChanged);
    // setColor stays silent for every colour here, including a default VtColor and black.
    for (const VtColor& colour : {VtColor::fromHsv8(120, 128, 64), VtColor(0.3, 0.3), VtColor(),
                                  VtColor::fromRgb8(0, 0, 0)}) {
        spectrum.setColor(colour);
        tints.setColor(colour);
    }
    QCOMPARE(spectrumSpy.count(), 0);
    QCOMPARE(tintsSpy.count(), 0);
    spectrum.setColor(VtColor::fromHsv8(120, 255, 51));
    // An 8-bit HSV colour (120, 255, 51) becomes hue 120 / 360 = 1/3, saturation 1 and brightness
    // 51 / 255 = 0.2.
    QVERIFY(qFuzzyCompare(spectrum.getHue(), 1.0 / 3.0));
    QCOMPARE(spectrum.getSaturation(), 1.0);
    QCOMPARE(spectrum.getBrightness(), 0.2);
}

void TstGradientSelectors::greyColour()
{
    HsbSpectrumWidget spectrum;
    spectrum.setStepSize(14);
    resizeHidden(spectrum, 200, 150);
    spectrum.setColor(VtColor::fromRgb8(90, 90, 90));
    // An achromatic colour gives the spectrum a hue of -1, which places its indicator at the left
    // edge.
    QCOMPARE(spectrum.getHue(), -1.0);
    QCOMPARE(spectrum.getSaturation(), 0.0);
    const QRect border = spectrum.getImageBorder();
    // Saturation 0 puts the point one row below the image, at border.top() + height.
    QCOMPARE(spectrum.getPointFromHueAndSaturation(spectrum.getHue(), spectrum.getSaturation()),
             QPoint(border.left(), border.top() + border.height()));

    HsbTintsAndShadesWidget tints;
    tints.setColor(VtColor::fromRgb8(90, 90, 90));
    // For the same grey, the tints widget reports hue 0 instead of -1.
    QCOMPARE(tints.getHue(), 0.0);
    QCOMPARE(tints.getSaturation(), 0.0);
}

void TstGradientSelectors::editingFlagFollowsFocus_data()
{
    QTest::addColumn<QString>("focusBy");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("firstPressEdits");
    QTest::newRow("tab") << "tab" << true << true;
    QTest::newRow("left click") << "left" << true << true;
    // With the highlight on, a right click or a Control-click gives focus without editing. With
    // the highlight off, those same clicks edit.
    QTest::newRow("right click") << "right" << true << false;
    QTest::newRow("control click") << "control" << true << false;
    QTest::newRow("right click, highlight off") << "right" << false << true;
    QTest::newRow("control click, highlight off") << "control" << false << true;
}

void TstGradientSelectors::editingFlagFollowsFocus()
{
    QFETCH(QString, focusBy);
    QFETCH(bool, highlight);
    QFETCH(bool, firstPressEdits);
    auto* spectrum = new HsbSpectrumWidget;
    spectrum->setStepSize(14);
    SelectorWindow window(spectrum);
    QVERIFY(window.ok);
    // Set after the window is built; the line edit keeps the initial focus, so the spectrum starts
    // unfocused.
    spectrum->setHighlightEnabled(highlight);
    QVERIFY(window.lineEdit->hasFocus());
    QSignalSpy spy(spectrum, &HsbSpectrumWidget::colorChanged);
    const QPoint inside(50, 40);

    if (focusBy == QLatin1String("tab")) {
        QTest::keyClick(window.lineEdit, Qt::Key_Tab);
        QVERIFY(spectrum->hasFocus());
        QTest::mousePress(spectrum, Qt::LeftButton, Qt::NoModifier, inside);
    } else if (focusBy == QLatin1String("left")) {
        QTest::mousePress(spectrum, Qt::LeftButton, Qt::NoModifier, inside);
    } else if (focusBy == QLatin1String("right")) {
        QTest::mousePress(spectrum, Qt::RightButton, Qt::NoModifier, inside);
    } else {
        QTest::mousePress(spectrum, Qt::LeftButton, Qt::ControlModifier, inside);
    }
    QVERIFY(spectrum->hasFocus());
    QCOMPARE(spy.count(), firstPressEdits ? 1 : 0);

    // A release inside the image enables the next press.
    const Qt::MouseButton button = focusBy == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
    const Qt::KeyboardModifiers modifiers =
        focusBy == QLatin1String("control") ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mouseRelease(spectrum, button, modifiers, inside);
    // The release has enabled editing.
    QVERIFY(spectrum->getEditingEnabled());
    const int before = spy.count();
    QTest::mousePress(spectrum, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    // After that release, a plain left press edits at once.
    QCOMPARE(spy.count(), before + 1);
    QTest::mouseRelease(spectrum, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));

    // Losing the focus clears the flag again.
    window.lineEdit->setFocus();
    // With the highlight on, losing focus clears the flag. With the highlight off, the flag stays
    // set, matching the "always edits" case above.
    QCOMPARE(spectrum->getEditingEnabled(), !highlight);
}

void TstGradientSelectors::focusedSelectorDrawsRings()
{
    auto* spectrum = new HsbSpectrumWidget;
    spectrum->setStepSize(14);
    SelectorWindow window(spectrum);
    QVERIFY(window.ok);
    const QRect border(QPoint(6, 12), QPoint(193, 138));
    QCOMPARE(spectrum->getImageBorder(), border);

    // Without focus: no rings.
    QImage image = spectrum->grab().toImage();
    // (3, 75) lies in the left margin, where the outer black ring would be drawn.
    QVERIFY(image.pixelColor(3, 75) != QColor(Qt::black));

    spectrum->setFocus();
    QVERIFY(spectrum->hasFocus());
    image = spectrum->grab().toImage();
    // Left, right, top and bottom sides, from the image edge outwards.
    const int y = 75;
    const int x = 100;
    // Offsets 0 to 3 from each border edge: two white pixels, then mid grey, then black, the same
    // on all four sides.
    const QColor expected[4] = {Qt::white, Qt::white, QColor(0x80, 0x80, 0x80), Qt::black};
    for (int i = 0; i < 4; ++i) {
        COMPARE_PIXELS(image.pixel(border.left() - i, y), expected[i].rgba());
        COMPARE_PIXELS(image.pixel(border.right() + i, y), expected[i].rgba());
        COMPARE_PIXELS(image.pixel(x, border.top() - i), expected[i].rgba());
        COMPARE_PIXELS(image.pixel(x, border.bottom() + i), expected[i].rgba());
    }

    // With the highlight off, focus draws no rings.
    spectrum->setHighlightEnabled(false);
    spectrum->reloadImages();
    image = spectrum->grab().toImage();
    const QRect plain = spectrum->getImageBorder();
    // With the highlight off, the border shrinks. The check only requires that at least one of the
    // former ring positions no longer shows its ring colour.
    QVERIFY(image.pixelColor(plain.left() - 2, y) != QColor(0x80, 0x80, 0x80) ||
            image.pixelColor(x, plain.top() - 3) != QColor(Qt::black));
}

void TstGradientSelectors::disabledSpectrumDarkensIndicatorWithoutRings()
{
    auto* spectrum = new HsbSpectrumWidget;
    spectrum->setStepSize(14);
    SelectorWindow window(spectrum);
    QVERIFY(window.ok);
    spectrum->setHsb(0.5, 0.5, 1.0);
    spectrum->setFocus();
    // Hue and saturation 0.5 put the spectrum indicator at (100, 76), as indicatorPoints shows; at
    // brightness 1 it is pure white.
    const QPoint indicator(100, 76);

    QImage enabled = spectrum->grab().toImage();
    QCOMPARE(grey(enabled.pixel(indicator)), 255);

    spectrum->setEnabled(false);
    QImage disabled = spectrum->grab().toImage();
    // White under black of alpha 100: 255 x 155 / 255.
    QVERIFY(qAbs(grey(disabled.pixel(indicator)) - 155) <= 3);
    // An image pixel away from the indicator is darkened alike.
    const QPoint far(30, 30);
    const QColor before = enabled.pixelColor(far);
    const QColor after = disabled.pixelColor(far);
    // Red must scale by about 155 / 255; the tolerance of 3 absorbs rounding.
    QVERIFY(qAbs(after.red() - before.red() * 155 / 255) <= 3);
    // Focus is still set, yet a disabled widget draws no black ring.
    QVERIFY(disabled.pixelColor(3, 75) != QColor(Qt::black));
}

void TstGradientSelectors::disabledTintsAndShadesDarkened()
{
    auto* tints = new HsbTintsAndShadesWidget;
    tints->setStepSize(14);
    SelectorWindow window(tints);
    QVERIFY(window.ok);
    tints->setHsb(0.0, 0.0, 1.0); // indicator at the top right
    const QPoint indicator = tints->getPointFromSaturationAndBrightness(0.0, 1.0);
    // The probe sits on the middle row, four pixels left of the indicator at the right edge.
    const QPoint probe(indicator.x() - 4, 75);
    QImage enabled = tints->grab().toImage();
    tints->setEnabled(false);
    QImage disabled = tints->grab().toImage();
    const QColor before = enabled.pixelColor(probe);
    const QColor after = disabled.pixelColor(probe);
    // The shade is darkened by the same 155 / 255 factor, checked on the green channel.
    QVERIFY(qAbs(after.green() - before.green() * 155 / 255) <= 3);
}

void TstGradientSelectors::zoomAreaOutlinedOnlyWhenIndicated()
{
    auto* spectrum = new HsbSpectrumWidget;
    spectrum->setStepSize(14);
    SelectorWindow window(spectrum);
    QVERIFY(window.ok);
    spectrum->setHsb(0.9, 0.1, 1.0);
    const QImage none = spectrum->grab().toImage();

    spectrum->setZoomArea(QRectF(0.25, 0.25, 0.5, 0.5));
    // Setting a zoom area alone changes nothing on screen.
    COMPARE_IMAGES(spectrum->grab().toImage(), none);

    spectrum->setZoomAreaIndicationEnabled(true);
    const QImage shown = spectrum->grab().toImage();
    // The outline's left edge: x1 + r(0.25 x 188) - 1 = 52, from y 43 to 107.
    const int left = 6 + 47 - 1;
    QVERIFY(!ImageCompare::closeTo(shown.pixel(left, 75), none.pixel(left, 75)));
    // Three pixels further out, the picture is identical, so the outline is a thin line.
    COMPARE_PIXELS(shown.pixel(left - 3, 75), none.pixel(left - 3, 75));

    spectrum->setZoomAreaIndicationEnabled(false);
    // Turning the indication off restores the original picture exactly.
    COMPARE_IMAGES(spectrum->grab().toImage(), none);
}

void TstGradientSelectors::fuzzyEqualZoomAreaDoesNotRepaint()
{
    HsbSpectrumWidget widget;
    widget.resize(200, 150);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setZoomArea(QRectF(0.1, 0.2, 0.3, 0.4));
    QCoreApplication::processEvents();
    PaintCounter paints(&widget);
    // A difference of 1e-14 counts as equal, so nothing is repainted.
    widget.setZoomArea(QRectF(0.1, 0.2, 0.3 + 1e-14, 0.4));
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
    widget.setZoomArea(QRectF(0.1, 0.2, 0.31, 0.4));
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 1);
    // A real change repaints once and is stored as given.
    QCOMPARE(widget.getZoomArea(), QRectF(0.1, 0.2, 0.31, 0.4));
}

void TstGradientSelectors::degenerateSizesAreHarmless_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("step");
    QTest::newRow("0 x 0") << QSize(0, 0) << 1;
    QTest::newRow("10 x 10") << QSize(10, 10) << 1;
    QTest::newRow("1 x 400") << QSize(1, 400) << 1;
    // At 12 x 12 the two 6-pixel highlight borders leave no room for an image.
    QTest::newRow("12 x 12") << QSize(12, 12) << 1;
    // Only 20 - 12 = 8 rows remain, fewer than one 14-pixel step.
    QTest::newRow("200 x 20, step 14") << QSize(200, 20) << 14;
    QTest::newRow("step 0") << QSize(200, 150) << 0;
}

// Each size runs against both selector kinds. Beyond the two counts checked, the test only
// requires that painting, mouse, keys and resizing all complete.
void TstGradientSelectors::degenerateSizesAreHarmless()
{
    QFETCH(QSize, size);
    QFETCH(int, step);
    for (int kind = 0; kind < 2; ++kind) {
        GradientColorSelectorWidget* selector = kind == 0 ? static_cast<GradientColorSelectorWidget*>(
                                                                new HsbSpectrumWidget)
                                                          : new HsbTintsAndShadesWidget;
        selector->setStepSize(step);
        SelectorWindow window(selector, size);
        QVERIFY(window.ok);
        auto* spectrum = qobject_cast<HsbSpectrumWidget*>(selector);
        if (spectrum) {
            spectrum->setZoomArea(QRectF(0.2, 0.2, 0.5, 0.5));
            spectrum->setZoomAreaIndicationEnabled(true);
        }
        selector->setHsb(0.5, 0.5, 0.5);
        QSignalSpy spy(selector, &GradientColorSelectorWidget::colorChanged);
        selector->setFocus();
        selector->grab();
        for (const QPoint& p : {QPoint(0, 0), QPoint(5, 5), QPoint(size.width() / 2, size.height() / 2)}) {
            QTest::mousePress(selector, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseMove(selector, p + QPoint(3, 3));
            QTest::mouseRelease(selector, Qt::LeftButton, Qt::NoModifier, p);
        }
        const bool image = selector->hasImage();
        // Mouse input emits only when the widget has an image to map the point onto.
        QCOMPARE(spy.count() > 0, image);
        spy.clear();
        QTest::keyClick(selector, Qt::Key_Left);
        QTest::keyClick(selector, Qt::Key_Down);
        // Each arrow key emits once, but only if the widget actually took focus.
        QCOMPARE(spy.count(), selector->hasFocus() ? 2 : 0);
        selector->setEnabled(false);
        selector->grab();
        // Painting after switching to the transposed size exercises the layout again at the other
        // degenerate shape.
        selector->setFixedSize(size.transposed());
        selector->grab();
    }
}

QTEST_MAIN(TstGradientSelectors)
#include "tst_gradientselectors.moc"
