/*
 * Checks the streak effect's editor form against a StreakEffect built on the fixture map. It
 * covers the fixed layout, how loading copies effect values into the controls, how each control
 * writes back, and how the colour dialogs and the factory-made editor behave. initTestCase loads
 * one MapModel that all tests share. Each test makes a fresh effect with newEffect, and most wrap
 * it in a StreakWidget on the stack, so QSettings is the only state that could carry over; init
 * clears it before every test. Data-driven tests pair a _data function that declares columns with
 * a body that QFETCHes them.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "metawidget.h"
#include "nchannelpickerwidget.h"
#include "profileselector.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "streakeffect.h"
#include "streakwidget.h"
#include "vtcolorpickerutils.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// VtColor must be a declared metatype so that QVariant, and through it QSignalSpy and test data
// rows, can hold it.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

using Writes = QList<uint>;
// QTest::addColumn and QFETCH need the list of expected cycle-time writes to be a declared
// metatype.
Q_DECLARE_METATYPE(Writes)

class TestStreakWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void loadingShowsTheEffect();
    void loadingShowsHeldValues();
    void cycleTimeTyping_data();
    void cycleTimeTyping();
    void cycleTimeTexts_data();
    void cycleTimeTexts();
    void spinBoxesWriteAtOnce();
    void reverseAndWrapWriteOnClickOnly();
    void transparentBoxesWrite();
    void factoryAndShowEditor();
    void colourKeys_data();
    void colourKeys();
    void missingGroupOpensWithoutProfiles();

private:
    std::unique_ptr<StreakEffect> newEffect(quint64 group = ShowFixture::NorthChase);

    // The temporary home lives as long as the test object and is removed with it.
    QTemporaryDir m_home;
    // Loaded once and shared by every test; each effect and form only gets a raw pointer to it.
    std::unique_ptr<MapModel> m_model;
};

void TestStreakWidget::initTestCase()
{
    // The run-time registration is done before any spy or data row needs the type.
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestStreakWidget::init()
{
    // Clears stored settings so that values a form saved in an earlier test cannot change what
    // this one sees.
    QSettings().clear();
}

void TestStreakWidget::cleanup()
{
    // Forms and dialogs released with deleteLater are only destroyed when DeferredDelete events
    // run; flushing them here keeps one test's leftovers out of the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<StreakEffect> TestStreakWidget::newEffect(quint64 group)
{
    // nullptr goes in as the last constructor argument and the unique_ptr owns the effect; init()
    // must run before a form reads it.
    auto effect = std::make_unique<StreakEffect>(m_model.get(), group, nullptr);
    effect->init();
    return effect;
}

void TestStreakWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    StreakWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Streak"));
    QCOMPARE(form.minimumSize(), QSize(403, 300));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    const QList<QPair<QString, QString>> boxes{{"groupBox14", "Timing"},
                                               {"groupBox15", "Pulse"},
                                               {"groupBox16", "Colors"}};
    FormTesting::checkTexts<QGroupBox>(form, boxes);
    const QList<QPair<QString, QString>> labels{{"textLabel1", "Cycle Time (sec):"},
                                                {"textLabel2", "Pulse Width"},
                                                {"textLabel1_3", "Forward Tail Width"},
                                                {"textLabel2_2", "Reverse Tail Width"},
                                                {"textLabel14", "Pulse Color"},
                                                {"textLabel13", "Background Color"}};
    FormTesting::checkTexts<QLabel>(form, labels);
    // No validator is set, so any text reaches the form's own parsing; cycleTimeTexts shows what
    // it makes of bad input.
    QVERIFY(!form.findChild<QLineEdit*>("m_cycleTimeEdit")->validator());
    // Width may not go below 1, while both tails may be 0; all three stop at 1000.
    const QList<std::tuple<const char*, int, int>> spins{
        {"m_widthSpinBox", 1, 1000}, {"m_fwdSpinBox", 0, 1000}, {"m_revSpinBox", 0, 1000}};
    for (const auto& [name, low, high] : spins) {
        auto* spin = form.findChild<QSpinBox*>(name);
        QVERIFY2(spin, name);
        QCOMPARE(spin->minimum(), low);
        QCOMPARE(spin->maximum(), high);
    }
    const QList<QPair<QString, QString>> boxesToCheck{{"m_reverseCheckBox", "Reverse"},
                                                      {"m_wrapCheckBox", "Wrap"},
                                                      {"m_fgTransparentCheckbox", "Trans"},
                                                      {"m_bgTransparentCheckbox", "Trans"}};
    FormTesting::checkTexts<QCheckBox>(form, boxesToCheck);
    for (const char* name : {"m_fgColorFrame", "m_bgColorFrame"}) {
        auto* swatch = form.findChild<QFrame*>(name);
        QCOMPARE(swatch->maximumSize(), QSize(20, 20));
        QCOMPARE(swatch->frameShape(), QFrame::StyledPanel);
        QCOMPARE(swatch->frameShadow(), QFrame::Sunken);
    }
    for (const char* name : {"m_fgColorButton", "m_bgColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(name)->text(), QStringLiteral("Choose Color"));
}

void TestStreakWidget::loadingShowsTheEffect()
{
    auto effect = newEffect();
    effect->setCycleTime(10.9);
    effect->setWidth(7);
    effect->setFwdTail(3);
    effect->setRevTail(2);
    effect->setReverse(true);
    effect->setWrap(true);
    effect->setFgTransparency(true);
    effect->setFgColor(VtColor::fromRgb8(10, 20, 30));
    effect->setBgColor(VtColor(0.32, 0.33));
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    StreakWidget form(effect.get(), m_model.get());
    // The field shows whole seconds only: 10.9 s is held as 10900 ms but shown as "10", and
    // loading must not write that back, which the zero signal count confirms.
    QCOMPARE(form.findChild<QLineEdit*>("m_cycleTimeEdit")->text(), QStringLiteral("10"));
    QCOMPARE(effect->getCycleTime(), 10900u);
    QCOMPARE(cycles.count(), 0);
    QCOMPARE(form.findChild<QSpinBox*>("m_widthSpinBox")->value(), 7);
    QCOMPARE(form.findChild<QSpinBox*>("m_fwdSpinBox")->value(), 3);
    QCOMPARE(form.findChild<QSpinBox*>("m_revSpinBox")->value(), 2);
    QVERIFY(form.findChild<QCheckBox*>("m_reverseCheckBox")->isChecked());
    QVERIFY(form.findChild<QCheckBox*>("m_wrapCheckBox")->isChecked());
    QVERIFY(form.findChild<QCheckBox*>("m_fgTransparentCheckbox")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->isChecked());
    QCOMPARE(form.fgColor().aName(), effect->getFgColor().aName());
    QCOMPARE(form.bgColor().aName(), effect->getBgColor().aName());
    // The swatch fills its own background; its disabled-state brush must equal the screen colour
    // computed from the effect's background colour.
    auto* swatch = form.findChild<QFrame*>("m_bgColorFrame");
    QVERIFY(swatch->autoFillBackground());
    QCOMPARE(swatch->palette().brush(QPalette::Disabled, swatch->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(effect->getBgColor()));
}

void TestStreakWidget::loadingShowsHeldValues()
{
    // Values outside the spin box ranges are clamped for display only: width 0 shows as 1, and a
    // forward tail of 2000 and the largest uint reverse tail both show as 1000, while the effect
    // keeps all three raw values.
    auto effect = newEffect();
    effect->setWidth(0);
    effect->setFwdTail(2000);
    effect->setRevTail(4294967295u);
    StreakWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QSpinBox*>("m_widthSpinBox")->value(), 1);
    QCOMPARE(form.findChild<QSpinBox*>("m_fwdSpinBox")->value(), 1000);
    QCOMPARE(form.findChild<QSpinBox*>("m_revSpinBox")->value(), 1000);
    QCOMPARE(effect->getWidth(), 0u);
    QCOMPARE(effect->getFwdTail(), 2000u);
    QCOMPARE(effect->getRevTail(), 4294967295u);
    // The first change writes the control's value.
    form.findChild<QSpinBox*>("m_fwdSpinBox")->stepDown();
    // Stepping down from the clamped 1000 writes 999, not 1999.
    QCOMPARE(effect->getFwdTail(), 999u);
}

void TestStreakWidget::cycleTimeTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Writes>("writes");
    // Each row lists the cycle time in ms written after every typed character: "25" writes 2000
    // then 25000, while "2." and "2.5" each write 0 because text that is not a whole number reads
    // as 0; "-1" and "7s" end at 0 in the same way.
    QTest::newRow("25") << "25" << Writes{2000, 25000};
    QTest::newRow("2.5") << "2.5" << Writes{2000, 0, 0};
    QTest::newRow("-1") << "-1" << Writes{0, 0};
    QTest::newRow("7s") << "7s" << Writes{7000, 0};
}

void TestStreakWidget::cycleTimeTyping()
{
    QFETCH(QString, typed);
    QFETCH(Writes, writes);
    auto effect = newEffect();
    StreakWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_cycleTimeEdit");
    // Clearing the field writes 0 before typing starts.
    edit->clear();
    QCOMPARE(effect->getCycleTime(), 0u);
    QCOMPARE(FormTesting::cycleTimesWhileTyping(edit, effect.get(), typed), writes);
    QCOMPARE(effect->getCycleTime(), writes.last());
}

void TestStreakWidget::cycleTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("milliseconds");
    // Empty text, 40 digits that overflow, hexadecimal and letters all read as 0; "-0" gives 0 and
    // a leading plus is allowed, so "+5" gives 5000 ms.
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("40 digits") << "1234567890123456789012345678901234567890" << 0u;
    QTest::newRow("-0") << "-0" << 0u;
    QTest::newRow("+5") << "+5" << 5000u;
    QTest::newRow("0x10") << "0x10" << 0u;
    QTest::newRow("letters") << "abc" << 0u;
    QTest::newRow("whole") << "42" << 42000u;
}

void TestStreakWidget::cycleTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(uint, milliseconds);
    auto effect = newEffect();
    effect->setCycleTime(3.0);
    StreakWidget form(effect.get(), m_model.get());
    // The spy is made after the form, so only the write from setCycleTime is counted; each row
    // must emit exactly one change, since every expected value differs from the 3000 ms set first.
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    form.setCycleTime(text);
    // The field keeps the text as given, even when it reads as 0.
    QCOMPARE(form.findChild<QLineEdit*>("m_cycleTimeEdit")->text(), text);
    QCOMPARE(cycles.count(), 1);
    QCOMPARE(effect->getCycleTime(), milliseconds);
}

void TestStreakWidget::spinBoxesWriteAtOnce()
{
    auto effect = newEffect();
    StreakWidget form(effect.get(), m_model.get());
    // Spin boxes write on every value change: one step up from the fresh effect's width gives 5,
    // one step from each zero tail gives 1, and the form's setters write in the same way.
    form.findChild<QSpinBox*>("m_widthSpinBox")->stepUp();
    QCOMPARE(effect->getWidth(), 5u);
    form.findChild<QSpinBox*>("m_fwdSpinBox")->stepUp();
    QCOMPARE(effect->getFwdTail(), 1u);
    form.findChild<QSpinBox*>("m_revSpinBox")->stepUp();
    QCOMPARE(effect->getRevTail(), 1u);
    form.setWidth(20);
    QCOMPARE(effect->getWidth(), 20u);
    form.setFwdTail(30);
    QCOMPARE(effect->getFwdTail(), 30u);
    form.setRevTail(40);
    QCOMPARE(effect->getRevTail(), 40u);
}

void TestStreakWidget::reverseAndWrapWriteOnClickOnly()
{
    auto effect = newEffect();
    StreakWidget form(effect.get(), m_model.get());
    FormTesting::checkChaseReverse(form, effect.get(), QStringLiteral("m_reverseCheckBox"));
    auto* wrap = form.findChild<QCheckBox*>("m_wrapCheckBox");
    // setWrap only checks the box and the effect keeps false; the first click unchecks it and
    // still writes false, and only the second writes true.
    form.setWrap(true);
    QVERIFY(wrap->isChecked());
    QVERIFY(!effect->getWrap());
    wrap->click();
    QVERIFY(!effect->getWrap());
    wrap->click();
    QVERIFY(effect->getWrap());
}

void TestStreakWidget::transparentBoxesWrite()
{
    auto effect = newEffect();
    StreakWidget form(effect.get(), m_model.get());
    FormTesting::checkChaseTransparentBoxes(form, effect.get());
}

void TestStreakWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    FormTesting::checkFactoryAndEditor<StreakWidget>(m_model.get(), effect.get(), StreakType,
                                                    QStringLiteral("Streak"), ShowFixture::NorthChase);
}

void TestStreakWidget::colourKeys_data()
{
    // One row for each colour field and each way of closing the dialog, including the window's
    // close button.
    FormTesting::colourFieldRows("background", "fgColor", "bgColor",
                                 {Close::Ok, Close::Cancel, Close::Escape, Close::CloseButton});
}

void TestStreakWidget::colourKeys()
{
    QFETCH(bool, background);
    QFETCH(int, how);
    auto effect = newEffect();
    effect->setFgColor(VtColor::fromRgb8(0, 200, 100));
    effect->setBgColor(VtColor::fromRgb8(30, 20, 10));
    StreakWidget form(effect.get(), m_model.get());
    StreakEffect* target = effect.get();
    // Each field names its button and swatch and reads the colour both from the effect and from
    // the form; the lambdas capture by reference, so they see the current state whenever the
    // helper calls them.
    const FormTesting::ColourField fg{"m_fgColorButton", "m_fgColorFrame", [&] { return target->getFgColor(); },
                                      [&] { return form.fgColor(); }};
    const FormTesting::ColourField bg{"m_bgColorButton", "m_bgColorFrame", [&] { return target->getBgColor(); },
                                      [&] { return form.bgColor(); }};
    // The field under test is passed first and the other one second, so the helper can check that
    // the other one stays as it was; the three colours are picked in turn.
    FormTesting::checkColourField(form, background ? bg : fg, background ? fg : bg,
                                  {VtColor(Qt::red), VtColor(0.3, 0.32), VtColor::fromRgb8(9, 99, 199)}, Close(how));
}

void TestStreakWidget::missingGroupOpensWithoutProfiles()
{
    // The effect is built on an arbitrary group id instead of NorthChase.
    auto effect = newEffect(0xdeadbeefULL);
    StreakWidget form(effect.get(), m_model.get());
    StreakEffect* target = effect.get();
    int shown = -1;
    // whenOpen installs a callback that runs once the colour dialog opens, so the checks inside
    // happen while the dialog is still up.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // Counts the profiles offered on the RGB channel page of the picker opened for this
        // effect.
        shown = picker(body)->body()->rgbChannelPage()->findChild<VtColorPickerLib::ProfileSelector*>()->count();
        pickMain(body, VtColor(Qt::blue));
        // The effect already holds blue before the dialog closes, so picking writes at once.
        QCOMPARE(target->getFgColor().getQColor(), QColor(Qt::blue));
        end(dialog, body, Close::Ok);
    });
    form.chooseFgColorClicked();
    ColorPickerWidget untouched;
    // The count must equal that of a picker built with no effect at all.
    QCOMPARE(shown,
             picker(&untouched)->body()->rgbChannelPage()->findChild<VtColorPickerLib::ProfileSelector*>()->count());
    QCOMPARE(effect->getFgColor().getQColor(), QColor(Qt::blue));
}

QTEST_MAIN(TestStreakWidget)
#include "tst_streakwidget.moc"
