/*
 * Qt Test suite for the burst, spiral and text forms, each driven against a real effect built on a
 * map model. The model is loaded once in initTestCase after settings are isolated, and every test
 * shares it while building its own fresh effects. A typical test constructs an effect, optionally
 * presets it, wraps it in its form, and then looks the controls up by object name. It checks three
 * things: that opening the form copies values in without writing back, that each control writes
 * through to the effect and prompts an output-size report, and that every text-form control only
 * logs one warning. The spies and the serialized effect text taken before the form exists show
 * what the form changed.
 */
#include "effectformfactory.h"
#include "formtesting.h"
#include "messagelog.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "xybursteffect.h"
#include "xyburstwidget.h"
#include "xyspiraleffect.h"
#include "xyspiralwidget.h"
#include "xytexteffect.h"
#include "xytextwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Recursive lookup by object name. It yields nullptr when no child of type T has that name, which
// the text-form test relies on to prove a control is absent.
template<class T>
T* child(QWidget& form, const char* name)
{
    return form.findChild<T*>(QLatin1String(name));
}

// Flattens a spy on a one-argument signal into that argument per emission, in emission order, so
// whole write sequences can be compared in one QCOMPARE.
QList<uint> noticesOf(const QSignalSpy& spy)
{
    QList<uint> out;
    for (const QList<QVariant>& notice : spy)
        out << notice.at(0).toUInt();
    return out;
}

} // namespace

// Each slot builds its effects and forms on the stack and declares the effect first. The form is
// therefore destroyed before the effect it points at.
class TestXYForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void factoryMakesTheForms();
    void burstLooksAsItShould();
    void burstLoadsAndWritesNothing();
    // Rows cover both forms because burst and spiral must parse the cycle-time field identically.
    void cycleTimeWritesEveryWholeNumber_data();
    void cycleTimeWritesEveryWholeNumber();
    void burstControlsWrite();
    void outputSizeLabelFollowsTheEffect();
    // Feeds non-finite and out-of-range stored centres to both forms and checks where the spin
    // boxes end up.
    void centresHeldToTheRange_data();
    void centresHeldToTheRange();
    void spiralLooksAsItShould();
    void spiralLoadsAndWritesNothing();
    void spiralRotationWritesOnce();
    void spiralControlsWrite();
    void textFormLooksAsItShould();
    // One row per text-form control, each paired with the single warning that control must log.
    void textFormOnlyLogs_data();
    void textFormOnlyLogs();
    void textFormTypingLogsPerCharacter();

private:
    // Loaded once for the whole run; the effects take a raw pointer to it, so it must outlive
    // every test slot.
    std::unique_ptr<MapModel> m_model;
};

// Runs once before any test. Settings are isolated before the map loads so no user settings leak
// into the model or the forms.
void TestXYForms::initTestCase()
{
    SettingsFolder::isolate();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

// Effects are declared before the unique_ptrs, so the forms are deleted first. Each makeForm type
// tag must yield the matching widget class.
void TestXYForms::factoryMakesTheForms()
{
    XYBurstEffect burst(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralEffect spiral(m_model.get(), ShowFixture::AllLights, nullptr);
    XYTextEffect text(m_model.get(), ShowFixture::AllLights, nullptr);
    std::unique_ptr<QWidget> one(EffectFormFactory::makeForm(XYBurstType, &burst, m_model.get()));
    std::unique_ptr<QWidget> two(EffectFormFactory::makeForm(XYSpiralType, &spiral, m_model.get()));
    std::unique_ptr<QWidget> three(EffectFormFactory::makeForm(TextType, &text, m_model.get()));
    QVERIFY(qobject_cast<XYBurstWidget*>(one.get()));
    QVERIFY(qobject_cast<XYSpiralWidget*>(two.get()));
    QVERIFY(qobject_cast<XYTextWidget*>(three.get()));
}

void TestXYForms::burstLooksAsItShould()
{
    XYBurstEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYBurstWidget form(&effect);
    QCOMPARE(form.windowTitle(), QStringLiteral("XY Burst"));
    QCOMPARE(form.minimumSize(), QSize(378, 300));
    QCOMPARE(form.maximumSize(), QSize(32767, 32767));
    QCOMPARE(form.size(), QSize(378, 300));
    // Only the stay-on-top bit is tested; other window flags may vary by platform.
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(child<QGroupBox>(form, "groupBox56")->title(), QStringLiteral("Timing"));
    QCOMPARE(child<QGroupBox>(form, "groupBox57")->title(), QStringLiteral("Geometry"));
    QCOMPARE(child<QLineEdit>(form, "m_cycleTimeEdit")->maximumWidth(), 60);
    // No validator is installed, so any text, including letters, reaches the effect's parsing.
    QVERIFY(!child<QLineEdit>(form, "m_cycleTimeEdit")->validator());
    QCOMPARE(child<QSpinBox>(form, "m_widthSpinBox")->minimum(), 1);
    QCOMPARE(child<QSpinBox>(form, "m_widthSpinBox")->maximum(), 10000);
    // Both centre boxes share one range; centresHeldToTheRange depends on these limits.
    for (const char* name : {"m_centerXSpinBox", "m_centerYSpinBox"}) {
        QCOMPARE(child<QSpinBox>(form, name)->minimum(), -9999);
        QCOMPARE(child<QSpinBox>(form, name)->maximum(), 9999);
    }
    QCOMPARE(child<QCheckBox>(form, "m_cycleDirCheckbox")->text(), QStringLiteral("Reverse Direction"));
    QCOMPARE(child<QCheckBox>(form, "m_rainbowDirCheckbox")->text(), QStringLiteral("Reverse Rainbow"));
    QCOMPARE(child<QLabel>(form, "m_outputSizeLabel")->alignment(), Qt::AlignCenter);
}

// Values are chosen so the form has to round or clamp them. The test checks that doing so never
// writes the adjusted value back.
void TestXYForms::burstLoadsAndWritesNothing()
{
    XYBurstEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    // Stored as milliseconds: 10.9 s becomes 10900 ms, while the edit shows whole seconds, "10".
    effect.setCycleTime(10.9);
    // A width of 0 lies below the spin box minimum of 1, so the box shows 1 while the effect keeps
    // 0.
    effect.setWidth(0);
    // Centres are truncated toward zero for display: -2.7 shows -2 and 3.9 shows 3.
    effect.setCenterX(-2.7);
    effect.setCenterY(3.9);
    effect.setCycleDir(true);
    // Serialized snapshot taken before the form exists; the final comparison proves construction
    // changed nothing persisted.
    const QString before = ShowElement::text(effect);
    // Both spies attach before the form is built, so any write or size report made during
    // construction would be counted.
    QSignalSpy notices(&effect, &Effect::cycleTimeChanged);
    QSignalSpy sizes(&effect, &XYBurstEffect::updateOutputSizeLabel);
    XYBurstWidget form(&effect);
    QCOMPARE(child<QLineEdit>(form, "m_cycleTimeEdit")->text(), QStringLiteral("10"));
    QCOMPARE(child<QSpinBox>(form, "m_widthSpinBox")->value(), 1);
    QCOMPARE(child<QSpinBox>(form, "m_centerXSpinBox")->value(), -2);
    QCOMPARE(child<QSpinBox>(form, "m_centerYSpinBox")->value(), 3);
    QVERIFY(child<QCheckBox>(form, "m_cycleDirCheckbox")->isChecked());
    QVERIFY(!child<QCheckBox>(form, "m_rainbowDirCheckbox")->isChecked());
    QCOMPARE(child<QLabel>(form, "m_outputSizeLabel")->text(), effect.getOutputSize());
    QCOMPARE(notices.count(), 0);
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(effect.getWidth(), 0u);
    QCOMPARE(effect.getCycleTime(), 10900u);
    QCOMPARE(ShowElement::text(effect), before);
}

void TestXYForms::cycleTimeWritesEveryWholeNumber_data()
{
    QTest::addColumn<bool>("spiral");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<uint>>("written"); // cycle lengths in ms, in order
    for (bool spiral : {false, true}) {
        const char* kind = spiral ? "spiral" : "burst";
        // keyClicks sends one character at a time, and each intermediate text is written. "1"
        // writes 1000, then "12" writes 12000.
        QTest::addRow("%s: 12", kind) << spiral << "12" << QList<uint>{1000, 12000};
        // "2" writes 2000. "2." and "2.5" each write 0, so only a whole-number text yields a
        // nonzero length.
        QTest::addRow("%s: 2.5", kind) << spiral << "2.5" << QList<uint>{2000, 0, 0};
        // Every letter leaves the text non-numeric, so each of the three keystrokes writes 0.
        QTest::addRow("%s: abc", kind) << spiral << "abc" << QList<uint>{0, 0, 0};
    }
}

void TestXYForms::cycleTimeWritesEveryWholeNumber()
{
    QFETCH(bool, spiral);
    QFETCH(QString, typed);
    QFETCH(QList<uint>, written);
    XYBurstEffect burst(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralEffect spiralEffect(m_model.get(), ShowFixture::AllLights, nullptr);
    // Spies and getters go through the Effect base so one body serves both forms.
    Effect& effect = spiral ? static_cast<Effect&>(spiralEffect) : static_cast<Effect&>(burst);
    // Declared after both effects, so the form is destroyed before either effect.
    std::unique_ptr<QWidget> form(spiral ? static_cast<QWidget*>(new XYSpiralWidget(&spiralEffect))
                                         : static_cast<QWidget*>(new XYBurstWidget(&burst)));
    auto* field = child<QLineEdit>(*form, "m_cycleTimeEdit");
    QSignalSpy notices(&effect, &Effect::cycleTimeChanged);
    // Clearing the field writes 0 s.
    field->clear();
    // Emptying the field counts as a write of 0, which also gives every row the same starting
    // text.
    QCOMPARE(noticesOf(notices), (QList<uint>{0}));
    // Dropped so that only the writes caused by typing are compared against the row's list.
    notices.clear();
    QTest::keyClicks(field, typed);
    QCOMPARE(noticesOf(notices), written);
    // The effect keeps the last value written: 12000 for "12", and 0 for "2.5" and "abc".
    QCOMPARE(effect.getCycleTime(), written.last());
}

// Alternates between driving the real control and calling the form's slot directly; both paths
// must reach the effect.
void TestXYForms::burstControlsWrite()
{
    XYBurstEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYBurstWidget form(&effect);
    // Setting the value on the spin box fires its valueChanged connection, which stores -25 as a
    // double centre.
    child<QSpinBox>(form, "m_centerXSpinBox")->setValue(-25);
    QCOMPARE(effect.getCenterX(), -25.0);
    form.setCenterY(40);
    QCOMPARE(effect.getCenterY(), 40.0);
    child<QSpinBox>(form, "m_widthSpinBox")->setValue(250);
    QCOMPARE(effect.getWidth(), 250u);
    form.setWidth(7);
    QCOMPARE(effect.getWidth(), 7u);
    // click() toggles from the default unchecked state, so the effect's cycle direction becomes
    // true.
    child<QCheckBox>(form, "m_cycleDirCheckbox")->click();
    QVERIFY(effect.getCycleDir());
    form.setRainbow(true);
    QVERIFY(effect.getRainbowDir());
    form.setDirection(false);
    QVERIFY(!effect.getCycleDir());
    // The slot takes text in seconds: "3" becomes 3000 ms.
    form.setCycleTime(QStringLiteral("3"));
    QCOMPARE(effect.getCycleTime(), 3000u);
}

void TestXYForms::outputSizeLabelFollowsTheEffect()
{
    XYBurstEffect burst(m_model.get(), ShowFixture::AllLights, nullptr);
    XYBurstWidget burstForm(&burst);
    // The signal is emitted from outside the effect to prove the form's label is connected to it.
    emit burst.updateOutputSizeLabel(QStringLiteral("7 x 8"));
    QCOMPARE(child<QLabel>(burstForm, "m_outputSizeLabel")->text(), QStringLiteral("7 x 8"));
    // A centre change initialises the effect, which reports its size.
    QSignalSpy burstSizes(&burst, &XYBurstEffect::updateOutputSizeLabel);
    // One centre write gives exactly one size report, and the label then matches the effect's own
    // getOutputSize().
    burstForm.setCenterX(1);
    QCOMPARE(burstSizes.count(), 1);
    QCOMPARE(child<QLabel>(burstForm, "m_outputSizeLabel")->text(), burst.getOutputSize());
    // The slot can also be called directly, bypassing the effect.
    burstForm.setOutputSizeLabel(QStringLiteral("1 x 2"));
    QCOMPARE(child<QLabel>(burstForm, "m_outputSizeLabel")->text(), QStringLiteral("1 x 2"));

    XYSpiralEffect spiral(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralWidget spiralForm(&spiral);
    emit spiral.updateOutputSizeLabel(QStringLiteral("9 x 10"));
    QCOMPARE(child<QLabel>(spiralForm, "m_outputSizeLabel")->text(), QStringLiteral("9 x 10"));
    // The spiral form updates its label the same way after a twist write.
    spiralForm.setTwist(-3);
    QCOMPARE(child<QLabel>(spiralForm, "m_outputSizeLabel")->text(), spiral.getOutputSize());
}

void TestXYForms::centresHeldToTheRange_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("centre");
    QTest::addColumn<int>("twist");
    // NaN and infinity land on centre 0 and twist 10.
    QTest::newRow("nan") << "nan" << 0 << 10;
    QTest::newRow("inf") << "inf" << 0 << 10;
    // Finite but huge values clamp to the spin limits: ±9999 for centres and ±100 for twist.
    QTest::newRow("1e12") << "1e12" << 9999 << 100;
    QTest::newRow("-1e12") << "-1e12" << -9999 << -100;
}

void TestXYForms::centresHeldToTheRange()
{
    QFETCH(QString, stored);
    QFETCH(int, centre);
    QFETCH(int, twist);
    XYBurstEffect burst(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralEffect spiral(m_model.get(), ShowFixture::AllLights, nullptr);
    // All three elements receive the same raw text, so each row checks centre and twist handling
    // together.
    const QString children =
        QStringLiteral("<centerx>%1</centerx><centery>%1</centery><twist>%1</twist>").arg(stored);
    // load must accept these values; the clamping is checked in the forms, not in the parser.
    QVERIFY(ShowElement::load(burst, children));
    QVERIFY(ShowElement::load(spiral, children));
    XYBurstWidget burstForm(&burst);
    XYSpiralWidget spiralForm(&spiral);
    for (QWidget* form : {static_cast<QWidget*>(&burstForm), static_cast<QWidget*>(&spiralForm)}) {
        QCOMPARE(child<QSpinBox>(*form, "m_centerXSpinBox")->value(), centre);
        QCOMPARE(child<QSpinBox>(*form, "m_centerYSpinBox")->value(), centre);
    }
    // Only the spiral form has a twist box.
    QCOMPARE(child<QSpinBox>(spiralForm, "m_twistSpinBox")->value(), twist);
}

void TestXYForms::spiralLooksAsItShould()
{
    XYSpiralEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralWidget form(&effect);
    QCOMPARE(form.windowTitle(), QStringLiteral("XY Spiral"));
    QCOMPARE(form.minimumSize(), QSize(378, 300));
    QCOMPARE(form.maximumSize(), QSize(32767, 32767));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(child<QGroupBox>(form, "groupBox59")->title(), QStringLiteral("Geometry"));
    // The rotation group holds both radio buttons; 270 to 272 check that they share one exclusive
    // group, so exactly one can be checked.
    QCOMPARE(child<QGroupBox>(form, "buttonGroup2")->title(), QStringLiteral("Rotation"));
    QCOMPARE(child<QSpinBox>(form, "m_twistSpinBox")->minimum(), -100);
    QCOMPARE(child<QSpinBox>(form, "m_twistSpinBox")->maximum(), 100);
    QCOMPARE(child<QSpinBox>(form, "m_numberSpinBox")->minimum(), 1);
    QCOMPARE(child<QSpinBox>(form, "m_numberSpinBox")->maximum(), 20);
    auto* cw = child<QRadioButton>(form, "m_cwRadioButton");
    auto* ccw = child<QRadioButton>(form, "m_ccwRadioButton");
    QCOMPARE(cw->text(), QStringLiteral("Clockwise"));
    QCOMPARE(ccw->text(), QStringLiteral("Counterclockwise"));
    QVERIFY(cw->group());
    QCOMPARE(cw->group(), ccw->group());
    QVERIFY(cw->group()->exclusive());
}

void TestXYForms::spiralLoadsAndWritesNothing()
{
    XYSpiralEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    effect.setCycleTime(10.9);
    // 30 exceeds the spin maximum of 20, so the box shows 20 while the effect keeps 30 until the
    // user changes it.
    effect.setNumber(30);
    effect.setTwist(2.5);
    effect.setClockwise(false);
    effect.setCenterX(-2.7);
    const QString before = ShowElement::text(effect);
    QSignalSpy notices(&effect, &Effect::cycleTimeChanged);
    QSignalSpy sizes(&effect, &XYSpiralEffect::updateOutputSizeLabel);
    XYSpiralWidget form(&effect);
    QCOMPARE(child<QLineEdit>(form, "m_cycleTimeEdit")->text(), QStringLiteral("10"));
    QCOMPARE(child<QSpinBox>(form, "m_numberSpinBox")->value(), 20);
    // A twist of 2.5 displays as 2, truncated like the centres.
    QCOMPARE(child<QSpinBox>(form, "m_twistSpinBox")->value(), 2);
    QVERIFY(child<QRadioButton>(form, "m_ccwRadioButton")->isChecked());
    QVERIFY(!child<QRadioButton>(form, "m_cwRadioButton")->isChecked());
    QCOMPARE(child<QSpinBox>(form, "m_centerXSpinBox")->value(), -2);
    QCOMPARE(notices.count(), 0);
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(effect.getNumber(), 30u);
    QCOMPARE(ShowElement::text(effect), before);
    // Moving the box off its clamped value is what finally writes: 19 reaches the effect.
    child<QSpinBox>(form, "m_numberSpinBox")->setValue(19);
    QCOMPARE(effect.getNumber(), 19u);
}

void TestXYForms::spiralRotationWritesOnce()
{
    XYSpiralEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralWidget form(&effect);
    // A new spiral defaults to clockwise, and the form reflects that on opening.
    QVERIFY(effect.getClockwise());
    QVERIFY(child<QRadioButton>(form, "m_cwRadioButton")->isChecked());
    // Each write initialises the effect, which reports its size once.
    QSignalSpy writes(&effect, &XYSpiralEffect::updateOutputSizeLabel);
    // Switching radios unchecks one and checks the other, yet only one size report follows, so a
    // single write is made per click.
    child<QRadioButton>(form, "m_ccwRadioButton")->click();
    QVERIFY(!effect.getClockwise());
    QCOMPARE(writes.count(), 1);
    child<QRadioButton>(form, "m_cwRadioButton")->click();
    QVERIFY(effect.getClockwise());
    QCOMPARE(writes.count(), 2);
    // The slot sets the effect and also re-checks the matching radio.
    form.setClockWise(false);
    QVERIFY(!effect.getClockwise());
    QVERIFY(child<QRadioButton>(form, "m_ccwRadioButton")->isChecked());
}

void TestXYForms::spiralControlsWrite()
{
    XYSpiralEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYSpiralWidget form(&effect);
    child<QSpinBox>(form, "m_twistSpinBox")->setValue(-100);
    QCOMPARE(effect.getTwist(), -100.0);
    form.setNumber(5);
    QCOMPARE(effect.getNumber(), 5u);
    child<QSpinBox>(form, "m_centerXSpinBox")->setValue(-25);
    QCOMPARE(effect.getCenterX(), -25.0);
    form.setCenterY(12);
    QCOMPARE(effect.getCenterY(), 12.0);
    // "8" typed as seconds is stored as 8000 ms.
    form.setCycleTime(QStringLiteral("8"));
    QCOMPARE(effect.getCycleTime(), 8000u);
}

void TestXYForms::textFormLooksAsItShould()
{
    XYTextEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    XYTextWidget form(&effect);
    QCOMPARE(form.windowTitle(), QStringLiteral("XY Text"));
    QCOMPARE(form.minimumSize(), QSize(442, 300));
    QCOMPARE(form.size(), QSize(442, 300));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(child<QLineEdit>(form, "m_lineEdit")->text(), QStringLiteral("Hello"));
    QCOMPARE(child<QSpinBox>(form, "m_sizeSpinBox")->value(), 12);
    QCOMPARE(child<QSpinBox>(form, "m_sizeSpinBox")->minimum(), 1);
    QCOMPARE(child<QSpinBox>(form, "m_sizeSpinBox")->maximum(), 500);
    // Unlike the burst and spiral forms, this edit starts at "5.0" with one decimal.
    QCOMPARE(child<QLineEdit>(form, "m_cycleTimeEdit")->text(), QStringLiteral("5.0"));
    // The font combo starts empty, so textFormOnlyLogs emits its activation signal directly
    // instead of choosing an item.
    QCOMPARE(child<QComboBox>(form, "m_fontComboBox")->count(), 0);
    QCOMPARE(child<QComboBox>(form, "m_fontComboBox")->minimumWidth(), 280);
    // Absence is expected: child() returns nullptr when no such control exists.
    QVERIFY(!child<QCheckBox>(form, "m_underlineCheckBox"));
    QStringList titles;
    for (const char* name : {"groupBox6", "groupBox7", "groupBox8"})
        titles << child<QGroupBox>(form, name)->title();
    QCOMPARE(titles, (QStringList{"Text String", "Timing", "Colors"}));

    // The keyboard focus goes through the controls in this order.
    const QStringList order{"m_lineEdit",       "m_fontComboBox",  "m_boldCheckBox",
                            "m_italicCheckBox", "m_smoothCheckBox", "m_sizeSpinBox",
                            "m_cycleTimeEdit",  "m_fgColorButton", "m_fgTransparentCheckBox",
                            "m_bgColorButton",  "m_bgTransparentCheckBox"};
    // Walks the focus chain once around, starting and ending at the line edit. Names not in the
    // list are skipped, and repeats are counted once.
    QStringList seen;
    QWidget* start = child<QWidget>(form, "m_lineEdit");
    QWidget* widget = start;
    do {
        if (order.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    // Equal lists mean every listed control is reachable by Tab, in exactly this order.
    QCOMPARE(seen, order);
}

void TestXYForms::textFormOnlyLogs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("warning");
    QTest::newRow("text colour") << "m_fgColorButton" << "XYTextWidget::textColorClicked(): Not implemented yet";
    QTest::newRow("background colour") << "m_bgColorButton"
                                       << "XYTextWidget::bgColorClicked(): Not implemented yet";
    QTest::newRow("bold") << "m_boldCheckBox" << "XYTextWidget::m_boldCheckBox_toggled(bool): Not implemented yet";
    QTest::newRow("italic") << "m_italicCheckBox"
                            << "XYTextWidget::m_italicCheckBox_toggled(bool): Not implemented yet";
    QTest::newRow("smooth") << "m_smoothCheckBox"
                            << "XYTextWidget::m_smoothCheckBox_toggled(bool): Not implemented yet";
    QTest::newRow("text trans") << "m_fgTransparentCheckBox"
                                << "XYTextWidget::m_fgTransparentCheckBox_toggled(bool): Not implemented yet";
    QTest::newRow("background trans") << "m_bgTransparentCheckBox"
                                      << "XYTextWidget::m_bgTransparentCheckBox_toggled(bool): Not implemented yet";
    QTest::newRow("size") << "m_sizeSpinBox"
                          << "XYTextWidget::m_sizeSpinBox_valueChanged(int): Not implemented yet";
    QTest::newRow("font") << "m_fontComboBox"
                          << "XYTextWidget::m_fontComboBox_activated( const QString &): Not implemented yet";
    QTest::newRow("cycle time") << "m_cycleTimeEdit"
                                << "XYTextWidget::m_cycleTimeEdit_textChanged( const QString &): Not implemented yet";
}

// Each row pokes one control and expects exactly one warning, in the "default" category, with no
// dialog opened and the effect unchanged.
void TestXYForms::textFormOnlyLogs()
{
    QFETCH(QString, control);
    QFETCH(QString, warning);
    XYTextEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    const QString before = ShowElement::text(effect);
    XYTextWidget form(&effect);
    QWidget* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    MessageLog log;
    // Checkboxes and push buttons are both QAbstractButton, so click() covers the colour buttons
    // and all toggles; a spin box steps up one and a line edit gets a single '1'.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->stepUp();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        emit combo->textActivated(QStringLiteral("Sans"));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QTest::keyClick(edit, '1');
    // No colour dialog or other modal window may be left open by the click.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(log.warnings, QStringList{warning});
    QCOMPARE(log.warningCategories, QStringList{"default"});
    // The serialized effect must match its pre-form snapshot, proving the control wrote nothing.
    QCOMPARE(ShowElement::text(effect), before);
}

void TestXYForms::textFormTypingLogsPerCharacter()
{
    XYTextEffect effect(m_model.get(), ShowFixture::AllLights, nullptr);
    const QString before = ShowElement::text(effect);
    XYTextWidget form(&effect);
    MessageLog log;
    // Two keystrokes give two textChanged emissions, each logging once.
    QTest::keyClicks(child<QLineEdit>(form, "m_lineEdit"), QStringLiteral("ab"));
    const QString warning =
        QStringLiteral("XYTextWidget::m_lineEdit_textChanged( const QString &): Not implemented yet");
    QCOMPARE(log.warnings, (QStringList{warning, warning}));
    QCOMPARE(log.warningCategories, (QStringList{"default", "default"}));
    QCOMPARE(ShowElement::text(effect), before);
    // The effect text keeps its default "Hello", even though the edit now contains the typed
    // characters.
    QCOMPARE(effect.getText(), QStringLiteral("Hello"));
}

// Creates the QApplication the widgets need and runs every private slot in declaration order.
QTEST_MAIN(TestXYForms)
#include "tst_xyforms.moc"
