/*
 * Tests each slider editor alone: RGB, HSB, opacity, intensity, the five-channel DMX group and one
 * DMX slider. A change made through a slider or its spin box must keep the pair in step, update
 * the percent label and emit once. Setting values from code must emit nothing. Other tests pin
 * down rounding, clamping, locale-independent percent text, the DMX names and values, and the
 * form's texts and sizes. child() looks controls up by object name and warns about missing ones,
 * and cleanup resets the default locale that one test changes.
 */
#include "dmxsliderswidget.h"
#include "dmxsliderwidget.h"
#include "hsbsliderswidget.h"
#include "intensitysliderwidget.h"
#include "opacitysliderwidget.h"
#include "rgbsliderswidget.h"

#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

// VtColor must travel in QVariant so QSignalSpy can record colorChanged arguments.
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// Returns nullptr when no child matches, after a warning naming it, so a crash on the result can
// be traced to the missing name.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The colour is the first argument of the recorded emission at index.
VtColor colourAt(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<VtColor>();
}

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows for
// its namesake.
class TstSliderWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void rgbUserChangeOfRed_data();
    void rgbUserChangeOfRed();
    void typingIntoSpinBoxMovesSlider();
    void valuesSetByCodeEmitNothing();
    void rgbRoundsFractionsHalfAwayFromZero_data();
    void rgbRoundsFractionsHalfAwayFromZero();
    void showingEmittedColourChangesNothing();
    void percentTextsIgnoreLocale_data();
    void percentTextsIgnoreLocale();
    void hsbStartsAtOpaqueRed();
    void hsbKeepsAchromaticHue();
    void hsbHueSliderStoresValue();
    void dmxStartsWithFiveNumberedSliders();
    void dmxNamesChooseShownSliders();
    void dmxValuesBeyondFifthIgnored();
    void dmxEmptyNamesGiveEmptyVector();
    void intensityRangeMovesValueAndEmitsOnce();
    void intensityPercentOfItsMaximum_data();
    void intensityPercentOfItsMaximum();
    void formTexts();
    void valuesOutsideRangesAreSafe();
};

// Registration lets QSignalSpy store VtColor arguments.
void TstSliderWidgets::initTestCase()
{
    qRegisterMetaType<VtColor>();
}

// percentTextsIgnoreLocale sets a German default locale; restoring C after every test keeps it
// from reaching later tests.
void TstSliderWidgets::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TstSliderWidgets::rgbUserChangeOfRed_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("slider") << QStringLiteral("redSlider");
    QTest::newRow("spin box") << QStringLiteral("redSpinBox");
}

// A new RGB editor starts at white. Red 128 shows 128/255 = 50.196%, printed as "50.2%", and green
// stays at 100.0%. The emitted colour is fully opaque, with every alpha bit set, and has profile
// 0.
void TstSliderWidgets::rgbUserChangeOfRed()
{
    QFETCH(QString, control);
    RgbSlidersWidget widget;
    QSignalSpy spy(&widget, &RgbSlidersWidget::colorChanged);
    auto* slider = child<QSlider>(&widget, "redSlider");
    auto* spinBox = child<QSpinBox>(&widget, "redSpinBox");
    if (control == QLatin1String("redSlider"))
        slider->setValue(128);
    else
        spinBox->setValue(128);

    QCOMPARE(slider->value(), 128);
    QCOMPARE(spinBox->value(), 128);
    QCOMPARE(child<QLabel>(&widget, "redPercentLabel")->text(), QStringLiteral("50.2%"));
    QCOMPARE(child<QLabel>(&widget, "greenPercentLabel")->text(), QStringLiteral("100.0%"));
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = colourAt(spy, 0);
    QCOMPARE(emitted, VtColor::fromRgb8(128, 255, 255, 255, ColorUtils::ProfileGenericRgb));
    QCOMPARE(emitted.alpha, 0xFFFFFFFFu);
    QCOMPARE(int(emitted.tintlockProfile), 0);
}

// selectAll makes the typed text replace the old value. Typing can emit at intermediate values
// such as 1 and 12, so the test only checks that the last emission is 128.
void TstSliderWidgets::typingIntoSpinBoxMovesSlider()
{
    RgbSlidersWidget widget;
    widget.show();
    QSignalSpy spy(&widget, &RgbSlidersWidget::colorChanged);
    auto* spinBox = child<QSpinBox>(&widget, "redSpinBox");
    spinBox->selectAll();
    QTest::keyClicks(spinBox, QStringLiteral("128"));

    QCOMPARE(child<QSlider>(&widget, "redSlider")->value(), 128);
    QCOMPARE(child<QLabel>(&widget, "redPercentLabel")->text(), QStringLiteral("50.2%"));
    QVERIFY(spy.count() >= 1);
    QCOMPARE(colourAt(spy, spy.count() - 1), VtColor::fromRgb8(128, 255, 255));
}

// Each setter is fed odd inputs too, including Yxy, invalid and magenta colours and the values 300
// and -4, and none of the five editors may emit.
void TstSliderWidgets::valuesSetByCodeEmitNothing()
{
    RgbSlidersWidget rgb;
    HsbSlidersWidget hsb;
    OpacitySliderWidget opacity;
    IntensitySliderWidget intensity;
    DmxSlidersWidget dmx;
    dmx.show();
    QSignalSpy rgbSpy(&rgb, &RgbSlidersWidget::colorChanged);
    QSignalSpy hsbSpy(&hsb, &HsbSlidersWidget::colorChanged);
    QSignalSpy opacitySpy(&opacity, &OpacitySliderWidget::opacityChanged);
    QSignalSpy intensitySpy(&intensity, &IntensitySliderWidget::intensityChanged);
    QSignalSpy dmxSpy(&dmx, &DmxSlidersWidget::dmxChanged);

    const QList<VtColor> colours = {VtColor::fromRgb8(1, 2, 3), VtColor::fromHsv8(200, 10, 20),
                                    VtColor::fromRgb8(128, 128, 128), VtColor(0.31, 0.33), VtColor(),
                                    VtColor(Qt::magenta)};
    for (const VtColor& colour : colours) {
        rgb.setColor(colour);
        hsb.setColor(colour);
    }
    for (int value : {0, 17, 128, 255, 300, -4}) {
        opacity.setOpacity(value);
        intensity.setIntensity(value);
        dmx.setSliderValues({value, value + 1, value + 2});
    }
    QCOMPARE(rgbSpy.count(), 0);
    QCOMPARE(hsbSpy.count(), 0);
    QCOMPARE(opacitySpy.count(), 0);
    QCOMPARE(intensitySpy.count(), 0);
    QCOMPARE(dmxSpy.count(), 0);
}

// 0.5 * 255 = 127.5 rounds up to 128, and 0.498 * 255 = 126.99 rounds to 127.
void TstSliderWidgets::rgbRoundsFractionsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<int>("shown");
    QTest::newRow("0.5") << 0.5 << 128;
    QTest::newRow("0.498") << 0.498 << 127;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 255;
}

void TstSliderWidgets::rgbRoundsFractionsHalfAwayFromZero()
{
    QFETCH(double, red);
    QFETCH(int, shown);
    RgbSlidersWidget widget;
    widget.setColor(VtColor::fromRgbF(red, 0.0, 0.0));
    QCOMPARE(child<QSpinBox>(&widget, "redSpinBox")->value(), shown);
    QCOMPARE(child<QSlider>(&widget, "redSlider")->value(), shown);
    QCOMPARE(child<QLabel>(&widget, "redPercentLabel")->text(), RgbSlidersWidget::getPercentString(shown));
}

// Feeding the last emitted colour back through setColor must leave every control unchanged. The
// HSB count of 3 comes only from the three slider moves; setColor added nothing.
void TstSliderWidgets::showingEmittedColourChangesNothing()
{
    RgbSlidersWidget rgb;
    QSignalSpy rgbSpy(&rgb, &RgbSlidersWidget::colorChanged);
    child<QSlider>(&rgb, "greenSlider")->setValue(77);
    child<QSlider>(&rgb, "blueSlider")->setValue(1);
    rgb.setColor(colourAt(rgbSpy, rgbSpy.count() - 1));
    QCOMPARE(child<QSpinBox>(&rgb, "redSpinBox")->value(), 255);
    QCOMPARE(child<QSpinBox>(&rgb, "greenSpinBox")->value(), 77);
    QCOMPARE(child<QSpinBox>(&rgb, "blueSpinBox")->value(), 1);

    HsbSlidersWidget hsb;
    QSignalSpy hsbSpy(&hsb, &HsbSlidersWidget::colorChanged);
    child<QSlider>(&hsb, "hueSlider")->setValue(211);
    child<QSlider>(&hsb, "saturationSlider")->setValue(99);
    child<QSlider>(&hsb, "brightnessSlider")->setValue(180);
    hsb.setColor(colourAt(hsbSpy, hsbSpy.count() - 1));
    QCOMPARE(hsb.hue(), 211);
    QCOMPARE(hsb.saturation(), 99);
    QCOMPARE(hsb.brightness(), 180);
    QCOMPARE(hsbSpy.count(), 3);
}

// Each locale gets three rows named after its tag, such as "de_DE 128". German would normally use
// a comma, yet the text must keep a point.
void TstSliderWidgets::percentTextsIgnoreLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
        const QByteArray tag = locale.toLatin1();
        QTest::newRow((tag + " 0").constData()) << locale << 0 << QStringLiteral("0.0%");
        QTest::newRow((tag + " 128").constData()) << locale << 128 << QStringLiteral("50.2%");
        QTest::newRow((tag + " 255").constData()) << locale << 255 << QStringLiteral("100.0%");
    }
}

// The RGB, HSB and opacity strings come from static helpers; intensity uses a member because its
// percentage depends on the widget's own maximum.
void TstSliderWidgets::percentTextsIgnoreLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, value);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(RgbSlidersWidget::getPercentString(value), text);
    QCOMPARE(HsbSlidersWidget::getPercentString(value), text);
    QCOMPARE(OpacitySliderWidget::getPercentString(value), text);
    IntensitySliderWidget intensity;
    QCOMPARE(intensity.getPercentString(value), text);
    OpacitySliderWidget opacity;
    opacity.setOpacity(value);
    QCOMPARE(child<QLabel>(&opacity, "opacityPercentLabel")->text(), text);
}

// A new HSB editor is opaque red: hue 0 with saturation and brightness 255. Hue runs 0..359 and
// shows a degree sign.
void TstSliderWidgets::hsbStartsAtOpaqueRed()
{
    HsbSlidersWidget widget;
    QCOMPARE(widget.hue(), 0);
    QCOMPARE(widget.saturation(), 255);
    QCOMPARE(widget.brightness(), 255);
    QCOMPARE(widget.getColor(), VtColor::fromHsv8(0, 255, 255, 255, ColorUtils::ProfileGenericRgb));
    auto* hueSpinBox = child<QSpinBox>(&widget, "hueSpinBox");
    QCOMPARE(hueSpinBox->minimum(), 0);
    QCOMPARE(hueSpinBox->maximum(), 359);
    QCOMPARE(hueSpinBox->suffix(), QString(QChar(0x00B0)));
    QCOMPARE(child<QSlider>(&widget, "hueSlider")->maximum(), 359);
    QCOMPARE(child<QLabel>(&widget, "hueSpacerLabel")->text(), QString());
    QCOMPARE(child<QLabel>(&widget, "hueSpacerLabel")->width(), 58);
}

// A grey has no hue, so hue() gives -1 while the spin box and slider show 0. A later saturation
// change keeps hue -1 in the emitted HSV colour instead of turning it into 0.
void TstSliderWidgets::hsbKeepsAchromaticHue()
{
    HsbSlidersWidget widget;
    QSignalSpy spy(&widget, &HsbSlidersWidget::colorChanged);
    widget.setColor(VtColor::fromRgb8(128, 128, 128));
    QCOMPARE(widget.hue(), -1);
    QCOMPARE(child<QSpinBox>(&widget, "hueSpinBox")->value(), 0);
    QCOMPARE(child<QSlider>(&widget, "hueSlider")->value(), 0);
    QCOMPARE(widget.saturation(), 0);
    QCOMPARE(widget.brightness(), 128);

    child<QSlider>(&widget, "saturationSlider")->setValue(40);
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = colourAt(spy, 0);
    QCOMPARE(emitted.spec, VtColor::Hsv);
    QCOMPARE(emitted.hue8(), -1);
    QCOMPARE(emitted, VtColor::fromHsv8(-1, 40, 128, 255, ColorUtils::ProfileGenericRgb));
}

// Near-black has no hue either. Moving the hue slider stores and emits the new hue of 200.
void TstSliderWidgets::hsbHueSliderStoresValue()
{
    HsbSlidersWidget widget;
    widget.setColor(VtColor::fromRgb8(10, 10, 10));
    QSignalSpy spy(&widget, &HsbSlidersWidget::colorChanged);
    child<QSlider>(&widget, "hueSlider")->setValue(200);
    QCOMPARE(widget.hue(), 200);
    QCOMPARE(child<QSpinBox>(&widget, "hueSpinBox")->value(), 200);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(colourAt(spy, 0).hue8(), 200);
}

// By default there are five sliders named "0" to "4", all at 0 and all children of the group, and
// the first one receives the group's focus.
void TstSliderWidgets::dmxStartsWithFiveNumberedSliders()
{
    DmxSlidersWidget widget;
    QCOMPARE(DmxSlidersWidget::getDefaultSlidersLabels(),
             QStringList({"0", "1", "2", "3", "4"}));
    QCOMPARE(widget.sliders().size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(widget.sliders()[i]->sliderName(), QString::number(i));
        QCOMPARE(widget.sliders()[i]->getValue(), 0);
        QVERIFY(!widget.sliders()[i]->isHidden());
        QCOMPARE(widget.sliders()[i]->parentWidget(), &widget);
    }
    QCOMPARE(widget.focusProxy(), widget.sliders()[0]);
}

// The number of names decides how many sliders are shown; with three names, sliders 3 and 4 are
// hidden. dmxChanged then carries one value per name, here three.
void TstSliderWidgets::dmxNamesChooseShownSliders()
{
    DmxSlidersWidget widget;
    widget.show();
    QStringList names = {"Red", "Green", "Blue"};
    widget.setSliderNames(names);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(widget.sliders()[i]->sliderName(), names[i]);
        QVERIFY(widget.sliders()[i]->isVisible());
    }
    QVERIFY(!widget.sliders()[3]->isVisible());
    QVERIFY(!widget.sliders()[4]->isVisible());

    widget.setSliderValues({10, 20, 30});
    QSignalSpy spy(&widget, &DmxSlidersWidget::dmxChanged);
    child<QSlider>(widget.sliders()[1], "dmxSlider")->setValue(99);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QVector<int>>(), QVector<int>({10, 99, 30}));
    QCOMPARE(child<QSpinBox>(widget.sliders()[1], "dmxSpinBox")->value(), 99);

    // Typing into a channel's spin box moves its slider and reports too.
    child<QSpinBox>(widget.sliders()[2], "dmxSpinBox")->setValue(7);
    QCOMPARE(child<QSlider>(widget.sliders()[2], "dmxSlider")->value(), 7);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).value<QVector<int>>(), QVector<int>({10, 99, 7}));
}

// Only the first five values are used; 6 and 7 have no slider to go to.
void TstSliderWidgets::dmxValuesBeyondFifthIgnored()
{
    DmxSlidersWidget widget;
    widget.setSliderValues({1, 2, 3, 4, 5, 6, 7});
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(widget.sliders()[i]->getValue(), i + 1);
        QCOMPARE(child<QSlider>(widget.sliders()[i], "dmxSlider")->value(), i + 1);
    }
}

// With no names every slider is hidden and dmxChanged carries an empty vector. It is still emitted
// once when a hidden slider moves.
void TstSliderWidgets::dmxEmptyNamesGiveEmptyVector()
{
    DmxSlidersWidget widget;
    widget.show();
    QStringList none;
    widget.setSliderNames(none);
    for (DmxSliderWidget* slider : widget.sliders())
        QVERIFY(!slider->isVisible());
    QSignalSpy spy(&widget, &DmxSlidersWidget::dmxChanged);
    child<QSlider>(widget.sliders()[0], "dmxSlider")->setValue(5);
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).value<QVector<int>>().isEmpty());
}

// Intensity starts at 255. Shrinking the range to 0..100 clamps it to 100 and emits once. Widening
// the range again emits nothing because the value already fits.
void TstSliderWidgets::intensityRangeMovesValueAndEmitsOnce()
{
    IntensitySliderWidget widget;
    QSignalSpy spy(&widget, &IntensitySliderWidget::intensityChanged);
    QCOMPARE(widget.getIntensity(), 255);
    widget.setIntensityRange(0, 100);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 100);
    QCOMPARE(widget.getIntensity(), 100);
    QCOMPARE(child<QSlider>(&widget, "intensitySlider")->value(), 100);
    QCOMPARE(child<QLabel>(&widget, "intensityPercentLabel")->text(), QStringLiteral("100.0%"));

    widget.setIntensityRange(0, 200); // contains the value: nothing to report
    QCOMPARE(spy.count(), 1);
}

// The percentage is taken of the range's maximum: 50 of 100 is "50.0%" and 128 of 255 is "50.2%".
// A maximum of 0 shows "0.0%".
void TstSliderWidgets::intensityPercentOfItsMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0..255, 128") << 255 << 128 << QStringLiteral("50.2%");
    QTest::newRow("0..100, 50") << 100 << 50 << QStringLiteral("50.0%");
    QTest::newRow("0..100, 100") << 100 << 100 << QStringLiteral("100.0%");
    QTest::newRow("0..0, 0") << 0 << 0 << QStringLiteral("0.0%");
}

void TstSliderWidgets::intensityPercentOfItsMaximum()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    IntensitySliderWidget widget;
    widget.setIntensityRange(0, maximum);
    widget.setIntensity(value);
    QCOMPARE(child<QLabel>(&widget, "intensityPercentLabel")->text(), text);
    QCOMPARE(child<QSpinBox>(&widget, "intensitySpinBox")->value(), value);
}

// The table pairs each label's object name with its text and tooltip.
void TstSliderWidgets::formTexts()
{
    RgbSlidersWidget rgb;
    HsbSlidersWidget hsb;
    const struct
    {
        QWidget* widget;
        const char* label;
        const char* text;
        const char* tip;
    } labels[] = {
        {&rgb, "redLabel", "R:", "Red"},
        {&rgb, "greenLabel", "G:", "Green"},
        {&rgb, "blueLabel", "B:", "Blue"},
        {&hsb, "hueLabel", "H:", "Hue"},
        {&hsb, "saturationLabel", "S:", "Saturation"},
        {&hsb, "brightnessLabel", "V:", "Value/Brightness"},
    };
    for (const auto& l : labels) {
        QCOMPARE(child<QLabel>(l.widget, l.label)->text(), QString::fromUtf8(l.text));
        QCOMPARE(child<QLabel>(l.widget, l.label)->toolTip(), QString::fromUtf8(l.tip));
    }
    OpacitySliderWidget opacity;
    IntensitySliderWidget intensity;
    QCOMPARE(child<QLabel>(&opacity, "opacityLabel")->text(), QStringLiteral("Opacity:"));
    QCOMPARE(child<QLabel>(&intensity, "intensityLabel")->text(), QStringLiteral("Intensity:"));
    // A lone DmxSliderWidget is named "Red" and hands its focus to its spin box.
    DmxSliderWidget dmx;
    QCOMPARE(dmx.sliderName(), QStringLiteral("Red"));
    QCOMPARE(dmx.focusProxy(), child<QSpinBox>(&dmx, "dmxSpinBox"));

    QList<QSpinBox*> spinBoxes = rgb.findChildren<QSpinBox*>();
    spinBoxes << hsb.findChildren<QSpinBox*>() << opacity.findChildren<QSpinBox*>()
              << intensity.findChildren<QSpinBox*>();
    // Three RGB, three HSB, one opacity and one intensity spin box make 8, each fixed at 62 pixels
    // wide.
    QCOMPARE(spinBoxes.size(), 8);
    for (QSpinBox* spinBox : spinBoxes) {
        QCOMPARE(spinBox->minimumWidth(), 62);
        QCOMPARE(spinBox->maximumWidth(), 62);
    }
    for (QSlider* slider : rgb.findChildren<QSlider*>()) {
        QCOMPARE(slider->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
    }
}

// An invalid colour shows 0 in both editors. Opacity is clamped to 0..255, so 300 gives 255 and -5
// gives 0.
void TstSliderWidgets::valuesOutsideRangesAreSafe()
{
    RgbSlidersWidget rgb;
    rgb.setColor(VtColor());
    QCOMPARE(child<QSpinBox>(&rgb, "redSpinBox")->value(), 0);
    HsbSlidersWidget hsb;
    hsb.setColor(VtColor());
    QCOMPARE(child<QSpinBox>(&hsb, "hueSpinBox")->value(), 0);

    OpacitySliderWidget opacity;
    opacity.setOpacity(300);
    QCOMPARE(child<QSlider>(&opacity, "opacitySlider")->value(), 255);
    QCOMPARE(child<QSpinBox>(&opacity, "opacitySpinBox")->value(), 255);
    opacity.setOpacity(-5);
    QCOMPARE(child<QSlider>(&opacity, "opacitySlider")->value(), 0);

    // A control set out of range in code is clamped and then reported as
    // its clamped value.
    QSignalSpy spy(&rgb, &RgbSlidersWidget::colorChanged);
    // QSlider clamps 999 to its maximum of 255. The colour was black after setColor(VtColor()), so
    // the emission is pure blue.
    child<QSlider>(&rgb, "blueSlider")->setValue(999);
    QCOMPARE(child<QSpinBox>(&rgb, "blueSpinBox")->value(), 255);
    QCOMPARE(colourAt(spy, 0), VtColor::fromRgb8(0, 0, 255));
}

// QTEST_MAIN supplies main(); the moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TstSliderWidgets)
#include "tst_sliderwidgets.moc"
