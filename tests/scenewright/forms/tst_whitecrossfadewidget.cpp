/*
 * Checks the white cross-fade editor form. The form has a fade-time field and a start and an end
 * block of white levels; each block has temperature and intensity sliders, warm and cool
 * slider/spin-box pairs, an input-type combo that turns a stack of pages, and a Trans box. The
 * tests cover layout and tab order, loading that clamps values for display without writing them,
 * how fade-time text is parsed and range-checked, which controls write to the effect and which
 * setters only move controls, and the factory and editor paths. The form is built from the effect
 * alone. initTestCase calls SettingsFolder::isolate and loads the shared map once.
 */
#include "editortesting.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "metawidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "whitecrossfadeeffect.h"
#include "whitecrossfadewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

using namespace EditorTesting;

namespace {

// Returns true when the listed widgets appear in this order in the focus chain, ignoring widgets
// not in the list. From each entry it follows nextInFocusChain past unlisted widgets, and the
// first listed widget it meets must be the next entry. For [a, b, c] with a chain a, x, b, y, c it
// passes; if c came before b it fails. An empty or one-item list passes.
bool tabOrderIs(const QList<QWidget*>& order)
{
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* w = order.at(i)->nextInFocusChain();
        // The walk stops on coming back to the start, so an entry whose chain reaches no other
        // listed widget fails instead of looping forever.
        while (w != order.at(i) && !order.contains(w))
            w = w->nextInFocusChain();
        if (w != order.at(i + 1))
            return false;
    }
    return true;
}

} // namespace

class TestWhiteCrossFadeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formLooksAsItShould();
    void loadingShowsTheEffect();
    void loadingShowsHeldValues();
    void fadeTimeShown_data();
    void fadeTimeShown();
    void typingAFadeTime();
    void fadeTimeTexts_data();
    void fadeTimeTexts();
    void levelPairWritesOnce_data();
    void levelPairWritesOnce();
    void temperatureAndIntensityWrite();
    void inputTypeTurnsItsOwnStack();
    void transparentBoxesWrite();
    void settersChangeOnlyWhatTheySay();
    void factoryMakesTheForm();

private:
    std::unique_ptr<WhiteCrossFadeEffect> newEffect();

    std::unique_ptr<MapModel> m_model;
};

void TestWhiteCrossFadeWidget::initTestCase()
{
    SettingsFolder::isolate();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

std::unique_ptr<WhiteCrossFadeEffect> TestWhiteCrossFadeWidget::newEffect()
{
    // init() must run before the form reads the effect; the unique_ptr owns it.
    auto effect = std::make_unique<WhiteCrossFadeEffect>(m_model.get(), ShowFixture::AllLights, nullptr);
    effect->init();
    return effect;
}

void TestWhiteCrossFadeWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("White Cross Fade"));
    QCOMPARE(form.minimumSize(), QSize(393, 300));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    const QList<QPair<QString, QString>> boxes{{"groupBox4", "Timing"},
                                               {"m_mainGroupBoxStart", "Starting White Levels"},
                                               {"m_mainGroupBoxEnd", "Ending White Levels"}};
    FormTesting::checkTexts<QGroupBox>(form, boxes);
    QCOMPARE(form.findChild<QLabel*>("textLabel1")->text(), QStringLiteral("Cycle Time (sec):"));
    // No validator; the form itself decides which fade times to accept.
    QVERIFY(!form.findChild<QLineEdit*>("m_timeEdit")->validator());

    // Per side: the name stem, the group box, the input-type label and the two stack page names
    // passed to the shared white-level check.
    const QList<std::tuple<QString, QString, QString, QString, QString>> sides{
        {"Start", "m_mainGroupBoxStart", "textLabel5", "WStackPage", "WStackPage1"},
        {"End", "m_mainGroupBoxEnd", "textLabel5_2", "WStackPage2", "WStackPage3"}};
    for (const auto& [side, boxName, typeLabel, page0, page1] : sides) {
        auto* box = form.findChild<QGroupBox*>(boxName);
        FormTesting::checkWhiteLevels(box, side, typeLabel, page0, page1);
        // A failed check inside the helper only returns from the helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Trans box names are built from the lower-case side, for example m_startTransCheckbox.
        auto* trans = box->findChild<QCheckBox*>("m_" + side.toLower() + "TransCheckbox");
        QVERIFY(trans);
        QCOMPARE(trans->text(), QStringLiteral("Trans"));
    }

    // Expected tab order: the fade time first, then for each side its white-level controls
    // followed by its Trans box.
    QList<QWidget*> order{form.findChild<QWidget*>("m_timeEdit")};
    for (const QString& side : {QStringLiteral("Start"), QStringLiteral("End")}) {
        for (const QString& name : FormTesting::whiteLevelsTabOrder(side))
            order << form.findChild<QWidget*>(name);
        order << form.findChild<QWidget*>("m_" + side.toLower() + "TransCheckbox");
    }
    // tabOrderIs dereferences every entry, so a widget that was not found must fail here first.
    QVERIFY(!order.contains(nullptr));
    QVERIFY(tabOrderIs(order));
}

void TestWhiteCrossFadeWidget::loadingShowsTheEffect()
{
    auto effect = newEffect();
    effect->setTemperatureStart(10);
    effect->setIntensityStart(20);
    effect->setWarmStart(30);
    effect->setCoolStart(40);
    effect->setInputTypeStart(1);
    effect->setStartTransparency(true);
    effect->setTemperatureEnd(50);
    effect->setIntensityEnd(60);
    effect->setWarmEnd(70);
    effect->setCoolEnd(80);
    effect->setInputTypeEnd(0);
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    WhiteCrossFadeWidget form(effect.get());
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTempStart")->value(), 10);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensityStart")->value(), 20);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarmStart")->value(), 30);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarmStart")->value(), 30);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCoolStart")->value(), 40);
    // The input type picks the stack page: 1 on the start side shows page 1, and 0 on the end side
    // shows page 0.
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputTypeStart")->currentIndex(), 1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStackStart")->currentIndex(), 1);
    QVERIFY(form.findChild<QCheckBox*>("m_startTransCheckbox")->isChecked());
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTempEnd")->value(), 50);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensityEnd")->value(), 60);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarmEnd")->value(), 70);
    QCOMPARE(form.findChild<QSlider*>("m_sliderCoolEnd")->value(), 80);
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputTypeEnd")->currentIndex(), 0);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStackEnd")->currentIndex(), 0);
    QVERIFY(!form.findChild<QCheckBox*>("m_endTransCheckbox")->isChecked());
    // Loading writes nothing: no cycle-time signal, and the fade stays at the 5 s that a fresh
    // effect has.
    QCOMPARE(cycles.count(), 0);
    QCOMPARE(effect->getTime(), 5.0);
}

void TestWhiteCrossFadeWidget::loadingShowsHeldValues()
{
    auto effect = newEffect();
    effect->setTemperatureStart(9999);
    effect->setIntensityEnd(101);
    effect->setWarmEnd(300);
    effect->setInputTypeEnd(7);
    WhiteCrossFadeWidget form(effect.get());
    // Out-of-range values are clamped only in the controls. Temperature 9999 shows as 510,
    // intensity 101 as 100, and warm 300 as 255 in both spin box and slider. Input type 7 leaves
    // the combo with no selection while the stack stays on page 0. The effect keeps every raw
    // value.
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTempStart")->value(), 510);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensityEnd")->value(), 100);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarmEnd")->value(), 255);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarmEnd")->value(), 255);
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputTypeEnd")->currentIndex(), -1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStackEnd")->currentIndex(), 0);
    QCOMPARE(effect->getTemperatureStart(), 9999u);
    QCOMPARE(effect->getIntensityEnd(), 101u);
    QCOMPARE(effect->getWarmEnd(), 300u);
    QCOMPARE(effect->getInputTypeEnd(), 7u);
}

void TestWhiteCrossFadeWidget::fadeTimeShown_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    // The field shows the time with at most six significant digits and switches to exponent form
    // for large values, so 1/3 shows as "0.333333" and 1234567 as "1.23457e+06".
    QTest::newRow("5") << 5.0 << "5";
    QTest::newRow("2.5") << 2.5 << "2.5";
    QTest::newRow("1/3") << 1.0 / 3.0 << "0.333333";
    QTest::newRow("1234567") << 1234567.0 << "1.23457e+06";
}

void TestWhiteCrossFadeWidget::fadeTimeShown()
{
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    auto effect = newEffect();
    effect->setTime(seconds);
    WhiteCrossFadeWidget form(effect.get());
    QCOMPARE(form.findChild<QLineEdit*>("m_timeEdit")->text(), shown);
    QCOMPARE(effect->getTime(), seconds);
}

void TestWhiteCrossFadeWidget::typingAFadeTime()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    edit->clear();
    // An empty field is no fade: the effect keeps its 5 s.
    QCOMPARE(cycles.count(), 0);
    QCOMPARE(effect->getTime(), 5.0);
    // Typing "2" writes 2 s and signals 2000; the signal carries milliseconds while getTime
    // returns seconds.
    QTest::keyClick(edit, Qt::Key_2);
    QCOMPARE(effect->getTime(), 2.0);
    QCOMPARE(cycles.count(), 1);
    QCOMPARE(cycles.last().at(0).toUInt(), 2000u);
    // ".5" is typed one key at a time; the last write gives 2.5 s, signalled as 2500 ms.
    QTest::keyClicks(edit, QStringLiteral(".5"));
    QCOMPARE(effect->getTime(), 2.5);
    QCOMPARE(cycles.last().at(0).toUInt(), 2500u);
    QCOMPARE(edit->text(), QStringLiteral("2.5"));
}

void TestWhiteCrossFadeWidget::fadeTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::addColumn<double>("seconds");
    // Rejected text leaves the effect alone. That covers empty text, zero, negative, non-numeric,
    // infinite, NaN and huge values, 0.0004 s (0.4 ms), and 4294967.296 s, which is one
    // millisecond past the largest uint. Accepted: 0.001 s is 1 ms, and 4294967.295 s is exactly
    // 4294967295 ms.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("0") << "0" << false << 0.0;
    QTest::newRow("-1") << "-1" << false << 0.0;
    QTest::newRow("abc") << "abc" << false << 0.0;
    QTest::newRow("1e308") << "1e308" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("0.0004") << "0.0004" << false << 0.0;
    QTest::newRow("4294967.296") << "4294967.296" << false << 0.0;
    QTest::newRow("0.001") << "0.001" << true << 0.001;
    QTest::newRow("4294967.295") << "4294967.295" << true << 4294967.295;
    QTest::newRow("12.75") << "12.75" << true << 12.75;
}

void TestWhiteCrossFadeWidget::fadeTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, written);
    QFETCH(double, seconds);
    auto effect = newEffect();
    effect->setTime(3.0);
    WhiteCrossFadeWidget form(effect.get());
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    form.setCycleTime(text);
    QCOMPARE(form.findChild<QLineEdit*>("m_timeEdit")->text(), text);
    // Rejected or not, the text stays in the field; only accepted text emits one change and
    // replaces the 3 s set first.
    QCOMPARE(cycles.count(), written ? 1 : 0);
    QCOMPARE(effect->getTime(), written ? seconds : 3.0);
}

void TestWhiteCrossFadeWidget::levelPairWritesOnce_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("fromSlider");
    // Rows for each of the four warm/cool pairs, driven once from the slider and once from the
    // spin box.
    for (const char* level : {"WarmStart", "CoolStart", "WarmEnd", "CoolEnd"}) {
        QTest::addRow("%s slider", level) << level << true;
        QTest::addRow("%s spin box", level) << level << false;
    }
}

void TestWhiteCrossFadeWidget::levelPairWritesOnce()
{
    QFETCH(QString, level);
    QFETCH(bool, fromSlider);
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    auto* slider = form.findChild<QSlider*>("m_slider" + level);
    auto* spin = form.findChild<QSpinBox*>("m_spinBox" + level);
    QVERIFY(slider && spin);
    WhiteCrossFadeEffect* target = effect.get();
    auto read = [&]() -> uint {
        if (level == "WarmStart")
            return target->getWarmStart();
        if (level == "CoolStart")
            return target->getCoolStart();
        if (level == "WarmEnd")
            return target->getWarmEnd();
        return target->getCoolEnd();
    };
    auto write = [&](uint value) {
        if (level == "WarmStart")
            target->setWarmStart(value);
        else if (level == "CoolStart")
            target->setCoolStart(value);
        else if (level == "WarmEnd")
            target->setWarmEnd(value);
        else
            target->setCoolEnd(value);
    };
    // The spin box is the one that writes. This runs after the form's own
    // handlers of its change: the level is written by then, and any later
    // write (the slider's echo) would overwrite the mark.
    const uint mark = 999;
    // Counts the spin box's change signals; a value bouncing between slider and spin box would
    // push this above 1.
    int handled = 0;
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [&](int value) {
        ++handled;
        // By the time this handler runs, the effect must already hold the new value.
        QCOMPARE(read(), uint(value));
        write(mark);
    });
    // One slider step from the fresh level of 127 gives 128; setting the spin box to 9 must move
    // the slider to 9 as well.
    if (fromSlider)
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        spin->setValue(9);
    QCOMPARE(handled, 1);
    // The mark surviving shows that nothing wrote the level after the spin box's handlers.
    QCOMPARE(read(), mark);
    QCOMPARE(slider->value(), fromSlider ? 128 : 9);
    QCOMPARE(spin->value(), slider->value());
}

void TestWhiteCrossFadeWidget::temperatureAndIntensityWrite()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    // Sliders write at once, and each writes only its own field: one step up from the start
    // temperature of 255 gives 256 while the end stays 255; intensities start at 50 and step to 51
    // and 49.
    form.findChild<QSlider*>("m_sliderColorTempStart")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(effect->getTemperatureStart(), 256u);
    QCOMPARE(effect->getTemperatureEnd(), 255u);
    form.findChild<QSlider*>("m_sliderColorTempEnd")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(effect->getTemperatureEnd(), 254u);
    form.findChild<QSlider*>("m_sliderIntensityStart")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(effect->getIntensityStart(), 51u);
    form.findChild<QSlider*>("m_sliderIntensityEnd")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(effect->getIntensityEnd(), 49u);
}

void TestWhiteCrossFadeWidget::inputTypeTurnsItsOwnStack()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    auto* startCombo = form.findChild<QComboBox*>("m_comboBoxInputTypeStart");
    auto* endCombo = form.findChild<QComboBox*>("m_comboBoxInputTypeEnd");
    auto* startStack = form.findChild<QStackedWidget*>("m_widgetStackStart");
    auto* endStack = form.findChild<QStackedWidget*>("m_widgetStackEnd");
    // The down arrow moves the combo to index 1, which turns only that side's stack and writes
    // only that side's input type.
    QTest::keyClick(startCombo, Qt::Key_Down);
    QCOMPARE(startStack->currentIndex(), 1);
    QCOMPARE(endStack->currentIndex(), 0);
    QCOMPARE(effect->getInputTypeStart(), 1u);
    QCOMPARE(effect->getInputTypeEnd(), 0u);
    QTest::keyClick(endCombo, Qt::Key_Down);
    QCOMPARE(endStack->currentIndex(), 1);
    QCOMPARE(startStack->currentIndex(), 1);
    QCOMPARE(effect->getInputTypeEnd(), 1u);
    QTest::keyClick(startCombo, Qt::Key_Up);
    QCOMPARE(startStack->currentIndex(), 0);
    QCOMPARE(endStack->currentIndex(), 1);
    QCOMPARE(effect->getInputTypeStart(), 0u);
    QCOMPARE(effect->getInputTypeEnd(), 1u);
}

void TestWhiteCrossFadeWidget::transparentBoxesWrite()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    // A click writes the start box; setEndTransparency writes the effect too.
    form.findChild<QCheckBox*>("m_startTransCheckbox")->click();
    QVERIFY(effect->getStartTransparency());
    QVERIFY(!effect->getEndTransparency());
    form.setEndTransparency(true);
    QVERIFY(effect->getEndTransparency());
    form.findChild<QCheckBox*>("m_startTransCheckbox")->click();
    QVERIFY(!effect->getStartTransparency());
}

void TestWhiteCrossFadeWidget::settersChangeOnlyWhatTheySay()
{
    auto effect = newEffect();
    WhiteCrossFadeWidget form(effect.get());
    // These level setters only move the controls: both the slider and the spin box of a pair
    // follow, but the effect keeps 127 for all four levels.
    form.setWarmStart(1);
    form.setCoolStart(2);
    form.setWarmEnd(3);
    form.setCoolEnd(4);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarmStart")->value(), 1);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCoolStart")->value(), 2);
    QCOMPARE(form.findChild<QSlider*>("m_sliderCoolStart")->value(), 2);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarmEnd")->value(), 3);
    QCOMPARE(form.findChild<QSlider*>("m_sliderCoolEnd")->value(), 4);
    QCOMPARE(effect->getWarmStart(), 127u);
    QCOMPARE(effect->getCoolStart(), 127u);
    QCOMPARE(effect->getWarmEnd(), 127u);
    QCOMPARE(effect->getCoolEnd(), 127u);

    // Setting the input type updates the combo yet neither turns the stack nor writes the effect.
    form.setInputTypeStart(1);
    form.setInputTypeEnd(1);
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputTypeStart")->currentIndex(), 1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStackStart")->currentIndex(), 0);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStackEnd")->currentIndex(), 0);
    QCOMPARE(effect->getInputTypeStart(), 0u);
    QCOMPARE(effect->getInputTypeEnd(), 0u);

    // These setters, by contrast, do write: temperature, intensity and the fade-time text.
    form.setTemperatureStart(100);
    form.setIntensityEnd(90);
    form.setCycleTime(QStringLiteral("8"));
    QCOMPARE(effect->getTemperatureStart(), 100u);
    QCOMPARE(effect->getIntensityEnd(), 90u);
    QCOMPARE(effect->getTime(), 8.0);
}

void TestWhiteCrossFadeWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    // The unique_ptr owns the made form and deletes it when the test ends.
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(WhiteCrossFadeType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<WhiteCrossFadeWidget*>(made.get()));

    // Second path: a root MetaEffect holding one white cross-fade child is shown in a full editor,
    // which must show this form once the row that getRow(1) names is selected.
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* fade = makeEffect(m_model.get(), QStringLiteral("White Cross Fade"), 1, QStringLiteral("Dusk"), 0,
                              ShowFixture::AllLights);
    QVERIFY(fade);
    root->addChild(fade);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    editor.table()->selectRow(editor.widget->getRow(1));
    QVERIFY(qobject_cast<WhiteCrossFadeWidget*>(editor.widget->effectWidget()));
}

QTEST_MAIN(TestWhiteCrossFadeWidget)
#include "tst_whitecrossfadewidget.moc"
