/*
 * Checks CrossFadeWidget, the form for a cross-fade effect with a cycle time, start and end
 * colours and a Trans flag for each end. Every test works on a fresh CrossFadeEffect from
 * newEffect. It types into the time edit, clicks the check boxes, calls the form's public setters
 * or opens the colour dialog through ColourDialogDriver, then reads the effect back.
 * FormTesting::effectText gives a text snapshot of the effect, so equal snapshots before and after
 * show that building the form or cancelling a dialog wrote nothing. Cycle-time writes are also
 * counted through the effect's cycleTimeChanged signal.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "crossfadeeffect.h"
#include "crossfadewidget.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ColourDialogDriver;

class TestCrossFadeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formLooksAsItShould();
    void buildingWritesNothing();
    void factoryMakesTheForm();
    void timeShownAndTyped();
    void insertedDigitWritesAndMovesTheCursor();
    void unplayableTimesAreNotWritten_data();
    void unplayableTimesAreNotWritten();
    void transBoxesWriteTheirOwnFlag();
    void publicSettersWriteThroughTheControls();
    void cancelRestoresOnlyItsField_data();
    void cancelRestoresOnlyItsField();
    void unknownKeyWritesNothing();
    void badTextsAreSafe();

private:
    std::unique_ptr<CrossFadeEffect> newEffect();

    QTemporaryDir m_home;
    // Loaded once in initTestCase and shared by every effect the tests create.
    std::unique_ptr<MapModel> m_model;
};

void TestCrossFadeWidget::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    // Every test needs the map, so a failed load fails initTestCase and QtTest then runs none of
    // the tests.
    QVERIFY(m_model);
}

void TestCrossFadeWidget::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<CrossFadeEffect> TestCrossFadeWidget::newEffect()
{
    // Each call makes a fresh effect on the fixture's NorthChase, so no test sees another test's
    // writes.
    auto effect = std::make_unique<CrossFadeEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    effect->setTime(2.5);
    effect->setStartColor(VtColor::fromRgb8(250, 10, 10));
    effect->setEndColor(VtColor::fromRgb8(10, 10, 250));
    // Start and end differ in colour and in Trans flag, so a write to the wrong field shows up.
    effect->setStartTrans(false);
    effect->setEndTrans(true);
    return effect;
}

void TestCrossFadeWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Cross Fade"));
    QCOMPARE(form.minimumSize(), QSize(381, 160));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.findChild<QGroupBox*>("groupBox4")->title(), QStringLiteral("Timing"));
    QCOMPARE(form.findChild<QGroupBox*>("groupBox7")->title(), QStringLiteral("Colors"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1")->text(), QStringLiteral("Cycle Time (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel3")->text(), QStringLiteral("Start Color"));
    QCOMPARE(form.findChild<QLabel*>("textLabel2")->text(), QStringLiteral("End Color"));
    for (const char* name : {"m_startTransCheckbox", "m_endTransCheckbox"})
        QCOMPARE(form.findChild<QCheckBox*>(QLatin1String(name))->text(), QStringLiteral("Trans"));
    for (const char* name : {"m_startColorButton", "m_endColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(QLatin1String(name))->text(), QStringLiteral("Choose Color"));
    QCOMPARE(form.startSwatch()->maximumSize(), QSize(20, 20));
    QCOMPARE(form.endSwatch()->maximumSize(), QSize(20, 20));
    QCOMPARE(form.findChild<QLineEdit*>("m_timeEdit")->maximumWidth(), 60);

    // Tab order: time, start button, start Trans, end button, end Trans.
    QStringList order;
    // Walks the focus chain from the time edit, skipping widgets that take no focus or whose names
    // lack the m_ prefix, and records the first five named controls it meets.
    QWidget* widget = form.findChild<QLineEdit*>("m_timeEdit");
    for (int i = 0; i < 5; ++i) {
        order << widget->objectName();
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || !widget->objectName().startsWith(QLatin1String("m_")))
            widget = widget->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"m_timeEdit", "m_startColorButton", "m_startTransCheckbox", "m_endColorButton",
                                 "m_endTransCheckbox"}));
}

void TestCrossFadeWidget::buildingWritesNothing()
{
    auto effect = newEffect();
    const QString before = FormTesting::effectText(effect.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    CrossFadeWidget form(effect.get(), m_model.get());
    // Building the form must not write: the snapshot is unchanged and no cycleTimeChanged was
    // sent.
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(cycle.count(), 0);
    // The boxes mirror the flags set in newEffect: start off, end on.
    QVERIFY(!form.findChild<QCheckBox*>("m_startTransCheckbox")->isChecked());
    QVERIFY(form.findChild<QCheckBox*>("m_endTransCheckbox")->isChecked());
    QCOMPARE(form.startColor().aName(), effect->getStartColor().aName());
    QCOMPARE(form.endColor().aName(), effect->getEndColor().aName());
}

void TestCrossFadeWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(CrossFadeType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<CrossFadeWidget*>(form.get()));
}

void TestCrossFadeWidget::timeShownAndTyped()
{
    auto effect = newEffect();
    effect->setTime(0.25);
    CrossFadeWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    QCOMPARE(edit->text(), QStringLiteral("0.25"));
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    FormTesting::retype(edit, QStringLiteral("2"));
    QCOMPARE(effect->getTime(), 2.0);
    QCOMPARE(cycle.count(), 1);
    // The signal carries milliseconds: 2 s × 1000 = 2000.
    QCOMPARE(cycle.at(0).at(0).toUInt(), 2000u);
}

void TestCrossFadeWidget::insertedDigitWritesAndMovesTheCursor()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    QCOMPARE(edit->text(), QStringLiteral("2.5"));
    // Inserting "1" after the first character of "2.5" gives "21.5", written at once as 21.5 s.
    FormTesting::typeAt(edit, 1, QStringLiteral("1"));
    QCOMPARE(effect->getTime(), 21.5);
    QCOMPARE(edit->text(), QStringLiteral("21.5"));
    // The cursor ends at 4, the end of "21.5", not at 2 just after the inserted digit.
    QCOMPARE(edit->cursorPosition(), 4);
}

void TestCrossFadeWidget::unplayableTimesAreNotWritten_data()
{
    QTest::addColumn<QString>("text");
    // Each row is text the effect cannot play: empty, zero, not a number, positive but only a
    // nanosecond, or not finite.
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("a nanosecond") << "1e-9";
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
}

void TestCrossFadeWidget::unplayableTimesAreNotWritten()
{
    QFETCH(QString, text);
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    edit->setText(text);
    QCOMPARE(effect->getTime(), 2.5);
    QCOMPARE(cycle.count(), 0);
    // The edit keeps the rejected text rather than reverting to "2.5".
    QCOMPARE(edit->text(), text);
    // Negative times are written as they read.
    edit->setText(QStringLiteral("-1"));
    QCOMPARE(effect->getTime(), -1.0);
}

void TestCrossFadeWidget::transBoxesWriteTheirOwnFlag()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    // Start was off and end on; each click flips only its own flag.
    form.findChild<QCheckBox*>("m_startTransCheckbox")->click();
    QVERIFY(effect->getStartTrans());
    QVERIFY(effect->getEndTrans());
    form.findChild<QCheckBox*>("m_endTransCheckbox")->click();
    QVERIFY(!effect->getEndTrans());
    QVERIFY(effect->getStartTrans());
}

void TestCrossFadeWidget::publicSettersWriteThroughTheControls()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    // Each setter reaches the effect as a click or typed text would.
    form.setStartTransparency(true);
    QVERIFY(effect->getStartTrans());
    form.setEndTransparency(false);
    QVERIFY(!effect->getEndTrans());
    form.setTime(QStringLiteral("3.5"));
    QCOMPARE(effect->getTime(), 3.5);
    // The colour setters only paint.
    form.setStartColor(VtColor(Qt::green));
    QCOMPARE(effect->getStartColor().aName(), VtColor::fromRgb8(250, 10, 10).aName());
}

void TestCrossFadeWidget::cancelRestoresOnlyItsField_data()
{
    QTest::addColumn<bool>("end");
    QTest::newRow("start") << false;
    QTest::newRow("end") << true;
}

void TestCrossFadeWidget::cancelRestoresOnlyItsField()
{
    QFETCH(bool, end);
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    CrossFadeEffect* target = effect.get();
    // Each ColourField ties a button and a frame name to two getters, one reading the effect and
    // one reading the form, so the helper can compare both sides of a field.
    const FormTesting::ColourField start{"m_startColorButton", "m_startColorFrame",
                                         [&] { return target->getStartColor(); }, [&] { return form.startColor(); }};
    const FormTesting::ColourField finish{"m_endColorButton", "m_endColorFrame",
                                          [&] { return target->getEndColor(); }, [&] { return form.endColor(); }};
    // The row swaps the two ColourField values, so the same helper covers cancelling on the start
    // field and on the end field.
    FormTesting::checkColourField(form, end ? finish : start, end ? start : finish,
                                  {VtColor(Qt::yellow), VtColor(Qt::cyan), VtColor(0.31, 0.33)}, Close::Cancel);
}

void TestCrossFadeWidget::unknownKeyWritesNothing()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    const QString before = FormTesting::effectText(effect.get());
    bool seen = false;
    // whenOpen is armed before the call that opens the dialog; seen is checked after that call
    // returns, showing the callback ran while the dialog was open.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        // The dialog opens on the colour passed to chooseColorClicked, not on either colour of the
        // effect.
        QCOMPARE(picker(body)->getColor().getQColor(), QColor(Qt::darkGreen));
        pickMain(body, VtColor(Qt::white));
        ColourDialogDriver::end(dialog, body, Close::Cancel);
    });
    // "middle" names neither end, so after picking white and cancelling, neither the snapshot nor
    // the two swatches may change.
    form.chooseColorClicked(VtColor(Qt::darkGreen), QStringLiteral("middle"));
    QVERIFY(seen);
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(form.startColor().aName(), effect->getStartColor().aName());
    QCOMPARE(form.endColor().aName(), effect->getEndColor().aName());
}

void TestCrossFadeWidget::badTextsAreSafe()
{
    auto effect = newEffect();
    CrossFadeWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    for (const QString& text : FormTesting::badTexts()) {
        edit->setText(text);
        QCOMPARE(edit->text(), text);
        // Whatever text is typed, the stored time must stay finite.
        QVERIFY(std::isfinite(effect->getTime()));
        // Called only so the cycle time is computed from whatever was stored; its result is not
        // checked.
        effect->getCycleTime();
    }
}

QTEST_MAIN(TestCrossFadeWidget)
#include "tst_crossfadewidget.moc"
