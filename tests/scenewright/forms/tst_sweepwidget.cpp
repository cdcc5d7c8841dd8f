/*
 * Checks the sweep effect's editor form with the same helpers as the streak form. It covers the
 * layout, loading from a SweepEffect on the SouthChase group, cycle-time parsing, the reverse and
 * transparency boxes, the colour dialogs and the factory editor. Each test makes a fresh effect
 * with newEffect, and most wrap it in a SweepWidget over the single map that initTestCase loads.
 * init clears QSettings and cleanup runs deferred deletes, so tests do not see each other's state.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "metawidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "sweepeffect.h"
#include "sweepwidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets QVariant, and thus spies and data rows, hold VtColor values.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

using Writes = QList<uint>;
// Needed so QTest::addColumn and QFETCH accept the list of expected writes.
Q_DECLARE_METATYPE(Writes)

class TestSweepWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void loadingShowsTheEffect();
    void cycleTimeTyping_data();
    void cycleTimeTyping();
    void cycleTimeTexts_data();
    void cycleTimeTexts();
    void reverseWritesOnClickOnly();
    void transparentBoxesWrite();
    void factoryAndShowEditor();
    void colourKeys_data();
    void colourKeys();

private:
    std::unique_ptr<SweepEffect> newEffect();

    // The temporary home is kept for the whole run and handed to isolateHome.
    QTemporaryDir m_home;
    std::unique_ptr<MapModel> m_model;
};

void TestSweepWidget::initTestCase()
{
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestSweepWidget::init()
{
    // Stored settings from earlier tests are cleared before each one.
    QSettings().clear();
}

void TestSweepWidget::cleanup()
{
    // Objects released with deleteLater are destroyed here, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<SweepEffect> TestSweepWidget::newEffect()
{
    // init() must run before a form reads the effect; the unique_ptr owns it.
    auto effect = std::make_unique<SweepEffect>(m_model.get(), ShowFixture::SouthChase, nullptr);
    effect->init();
    return effect;
}

void TestSweepWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Sweep"));
    QCOMPARE(form.minimumSize(), QSize(416, 200));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    const QList<QPair<QString, QString>> boxes{{"groupBox19", "Timing"},
                                               {"groupBox20", "Sweep"},
                                               {"groupBox24", "Colors"}};
    FormTesting::checkTexts<QGroupBox>(form, boxes);
    const QList<QPair<QString, QString>> labels{{"textLabel1", "Cycle Time (sec):"},
                                                {"textLabel15", "Sweep Color"},
                                                {"textLabel16", "Background Color"}};
    FormTesting::checkTexts<QLabel>(form, labels);
    // No validator, so any text reaches the form's own parsing.
    QVERIFY(!form.findChild<QLineEdit*>("m_cycleTimeEdit")->validator());
    const QList<QPair<QString, QString>> checks{{"m_reverseCheckbox", "Reverse"},
                                                {"m_fgTransparentCheckbox", "Trans"},
                                                {"m_bgTransparentCheckbox", "Trans"}};
    FormTesting::checkTexts<QCheckBox>(form, checks);
    for (const char* name : {"m_fgColorFrame", "m_bgColorFrame"})
        QCOMPARE(form.findChild<QFrame*>(name)->maximumSize(), QSize(20, 20));
    for (const char* name : {"m_fgColorButton", "m_bgColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(name)->text(), QStringLiteral("Choose Color"));
}

void TestSweepWidget::loadingShowsTheEffect()
{
    auto effect = newEffect();
    effect->setCycleTime(2.999);
    effect->setReverse(true);
    effect->setBgTransparency(true);
    effect->setFgColor(VtColor::fromRgb8(1, 2, 3));
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    SweepWidget form(effect.get(), m_model.get());
    // Only whole seconds are shown: 2.999 s is kept as 2999 ms yet displayed as "2", and loading
    // emits no cycle-time change.
    QCOMPARE(form.findChild<QLineEdit*>("m_cycleTimeEdit")->text(), QStringLiteral("2"));
    QCOMPARE(effect->getCycleTime(), 2999u);
    QCOMPARE(cycles.count(), 0);
    QVERIFY(form.findChild<QCheckBox*>("m_reverseCheckbox")->isChecked());
    QVERIFY(form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->isChecked());
    // Only the background box was set, so the foreground box stays clear.
    QVERIFY(!form.findChild<QCheckBox*>("m_fgTransparentCheckbox")->isChecked());
    QCOMPARE(form.fgColor().aName(), effect->getFgColor().aName());
    QCOMPARE(form.bgColor().aName(), effect->getBgColor().aName());
}

void TestSweepWidget::cycleTimeTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Writes>("writes");
    // Writes after each key: "2" gives 2000 and "25" gives 25000; "2." and "2.5" both give 0.
    QTest::newRow("25") << "25" << Writes{2000, 25000};
    QTest::newRow("2.5") << "2.5" << Writes{2000, 0, 0};
}

void TestSweepWidget::cycleTimeTyping()
{
    QFETCH(QString, typed);
    QFETCH(Writes, writes);
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_cycleTimeEdit");
    // The spy is made before clearing, so the write of 0 from the emptied field is counted exactly
    // once.
    QSignalSpy clearing(effect.get(), &Effect::cycleTimeChanged);
    edit->clear();
    QCOMPARE(clearing.count(), 1);
    QCOMPARE(effect->getCycleTime(), 0u);
    QCOMPARE(FormTesting::cycleTimesWhileTyping(edit, effect.get(), typed), writes);
}

void TestSweepWidget::cycleTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("milliseconds");
    // Overflowing digits, "-0" and hexadecimal read as 0; a leading plus is allowed, so "+5" gives
    // 5000 ms.
    QTest::newRow("40 digits") << "1234567890123456789012345678901234567890" << 0u;
    QTest::newRow("-0") << "-0" << 0u;
    QTest::newRow("+5") << "+5" << 5000u;
    QTest::newRow("0x10") << "0x10" << 0u;
    QTest::newRow("whole") << "8" << 8000u;
}

void TestSweepWidget::cycleTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(uint, milliseconds);
    auto effect = newEffect();
    effect->setCycleTime(3.0);
    SweepWidget form(effect.get(), m_model.get());
    // Set up after the form, so only the write from setTime counts; every expected value differs
    // from the 3000 ms set first.
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    // On the sweep form, the slot that takes the cycle-time text is named setTime.
    form.setTime(text);
    QCOMPARE(cycles.count(), 1);
    QCOMPARE(effect->getCycleTime(), milliseconds);
}

void TestSweepWidget::reverseWritesOnClickOnly()
{
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    // The shared helper checks that the reverse box writes on a click only.
    FormTesting::checkChaseReverse(form, effect.get(), QStringLiteral("m_reverseCheckbox"));
}

void TestSweepWidget::transparentBoxesWrite()
{
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    FormTesting::checkChaseTransparentBoxes(form, effect.get());
}

void TestSweepWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    FormTesting::checkFactoryAndEditor<SweepWidget>(m_model.get(), effect.get(), SweepType,
                                                   QStringLiteral("Sweep"), ShowFixture::SouthChase);
}

void TestSweepWidget::colourKeys_data()
{
    // The rows cover Ok, Cancel and Escape, each for both colour fields.
    FormTesting::colourFieldRows("background", "fgColor", "bgColor", {Close::Ok, Close::Cancel, Close::Escape});
}

void TestSweepWidget::colourKeys()
{
    QFETCH(bool, background);
    QFETCH(int, how);
    auto effect = newEffect();
    effect->setFgColor(VtColor::fromRgb8(0, 200, 100));
    effect->setBgColor(VtColor::fromRgb8(30, 20, 10));
    SweepWidget form(effect.get(), m_model.get());
    SweepEffect* target = effect.get();
    const FormTesting::ColourField fg{"m_fgColorButton", "m_fgColorFrame", [&] { return target->getFgColor(); },
                                      [&] { return form.fgColor(); }};
    const FormTesting::ColourField bg{"m_bgColorButton", "m_bgColorFrame", [&] { return target->getBgColor(); },
                                      [&] { return form.bgColor(); }};
    // Foreground and background swap roles per row, so the field not under test can be checked as
    // unchanged.
    FormTesting::checkColourField(form, background ? bg : fg, background ? fg : bg,
                                  {VtColor(Qt::red), VtColor(0.33, 0.34)}, Close(how));
}

QTEST_MAIN(TestSweepWidget)
#include "tst_sweepwidget.moc"
