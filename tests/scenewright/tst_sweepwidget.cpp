/*
 * Checks the sweep effect's edit form against a SweepEffect built on the fixture map's SouthChase.
 * It covers the layout and captions, how the form loads an effect's values, how cycle-time text
 * becomes milliseconds, and which actions write back to the effect. Each test builds a fresh
 * effect through newEffect and a form over it. Writes are watched with QSignalSpy on
 * cycleTimeChanged or by reading the effect's getters. The colour tests drive the picker dialog
 * through whenOpen, whose callback runs while the dialog is open. initTestCase points the home and
 * config folders at a temporary folder and loads the map once, and init clears the settings before
 * each test.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "editortesting.h"
#include "effectformfactory.h"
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

// Makes VtColor usable in QVariant at compile time; initTestCase registers it at run time too.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

using Writes = QList<uint>;
// The milliseconds reported by each cycleTimeChanged signal, in order; it must be a meta-type to
// serve as a data column.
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

    // Kept as a member so the temporary folder, which HOME points at, exists for every test; it is
    // removed when the test object is destroyed.
    QTemporaryDir m_home;
    // Loaded once and shared by all tests; every effect and form points into it, so it must
    // outlive all of them.
    std::unique_ptr<MapModel> m_model;
};

void TestSweepWidget::initTestCase()
{
    qRegisterMetaType<VtColor>();
    QVERIFY(m_home.isValid());
    // Both variables point into the temporary folder, so anything written under the home or config
    // folder lands in a folder that is removed after the run.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    SettingsFolder::isolate();
    initColourPickerResources();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestSweepWidget::init()
{
    // Clears the default settings before each test, so nothing one test stored can change another.
    QSettings().clear();
}

void TestSweepWidget::cleanup()
{
    // Runs pending deleteLater calls, so widgets queued for deletion go before the next test while
    // the model they point into still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<SweepEffect> TestSweepWidget::newEffect()
{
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
    for (const auto& box : boxes) {
        auto* group = form.findChild<QGroupBox*>(box.first);
        QVERIFY2(group, qPrintable(box.first));
        QCOMPARE(group->title(), box.second);
    }
    const QList<QPair<QString, QString>> labels{{"textLabel1", "Cycle Time (sec):"},
                                                {"textLabel15", "Sweep Color"},
                                                {"textLabel16", "Background Color"}};
    for (const auto& label : labels) {
        auto* widget = form.findChild<QLabel*>(label.first);
        QVERIFY2(widget, qPrintable(label.first));
        QCOMPARE(widget->text(), label.second);
    }
    // With no validator any text reaches setTime, which is why cycleTimeTexts covers hex text,
    // signs and a 40-digit number.
    QVERIFY(!form.findChild<QLineEdit*>("m_cycleTimeEdit")->validator());
    const QList<QPair<QString, QString>> checks{{"m_reverseCheckbox", "Reverse"},
                                                {"m_fgTransparentCheckbox", "Trans"},
                                                {"m_bgTransparentCheckbox", "Trans"}};
    for (const auto& check : checks) {
        auto* box = form.findChild<QCheckBox*>(check.first);
        QVERIFY2(box, qPrintable(check.first));
        QCOMPARE(box->text(), check.second);
    }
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
    // 2.999 seconds is kept as 2999 ms but shown as whole seconds, "2"; the spy proves that
    // filling the edit writes nothing back, so the stored 2999 survives.
    QCOMPARE(form.findChild<QLineEdit*>("m_cycleTimeEdit")->text(), QStringLiteral("2"));
    QCOMPARE(effect->getCycleTime(), 2999u);
    QCOMPARE(cycles.count(), 0);
    QVERIFY(form.findChild<QCheckBox*>("m_reverseCheckbox")->isChecked());
    QVERIFY(form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("m_fgTransparentCheckbox")->isChecked());
    QCOMPARE(form.fgColor().aName(), effect->getFgColor().aName());
    QCOMPARE(form.bgColor().aName(), effect->getBgColor().aName());
}

void TestSweepWidget::cycleTimeTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Writes>("writes");
    // Each keystroke writes the whole text so far: "2" gives 2000, then "25" gives 25000.
    QTest::newRow("25") << "25" << Writes{2000, 25000};
    // "2." and "2.5" are not whole numbers, so after the 2000 from "2", each of them writes 0.
    QTest::newRow("2.5") << "2.5" << Writes{2000, 0, 0};
}

void TestSweepWidget::cycleTimeTyping()
{
    QFETCH(QString, typed);
    QFETCH(Writes, writes);
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_cycleTimeEdit");
    QSignalSpy clearing(effect.get(), &Effect::cycleTimeChanged);
    // Clearing the edit is a write of its own, to 0, so the spy for the typing is only made after
    // it.
    edit->clear();
    QCOMPARE(clearing.count(), 1);
    QCOMPARE(effect->getCycleTime(), 0u);
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    QTest::keyClicks(edit, typed);
    Writes seen;
    for (const QList<QVariant>& report : cycles)
        seen << report.at(0).toUInt();
    QCOMPARE(seen, writes);
}

void TestSweepWidget::cycleTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("milliseconds");
    // A number too large, here 40 digits, writes 0, as do "-0" and hex text; a leading plus is
    // accepted, so "+5" gives 5000.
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
    // Starting from 3000 ms makes a write of 0 visible, and the spy shows that setTime writes
    // exactly once, even when the result is 0.
    effect->setCycleTime(3.0);
    SweepWidget form(effect.get(), m_model.get());
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    form.setTime(text);
    QCOMPARE(cycles.count(), 1);
    QCOMPARE(effect->getCycleTime(), milliseconds);
}

void TestSweepWidget::reverseWritesOnClickOnly()
{
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    auto* reverse = form.findChild<QCheckBox*>("m_reverseCheckbox");
    // setReversed only sets the box and leaves the effect alone. The first click then unchecks the
    // box and writes false; the second checks it and writes true.
    form.setReversed(true);
    QVERIFY(reverse->isChecked());
    QVERIFY(!effect->getReverse());
    reverse->click();
    QVERIFY(!effect->getReverse());
    reverse->click();
    QVERIFY(effect->getReverse());
}

void TestSweepWidget::transparentBoxesWrite()
{
    auto effect = newEffect();
    SweepWidget form(effect.get(), m_model.get());
    // Unlike setReversed, setFgTrans writes to the effect at once.
    form.setFgTrans(true);
    QVERIFY(effect->getFgTransparency());
    form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->click();
    QVERIFY(effect->getBgTransparency());
    // setBgTrans touches only the background flag; the foreground flag set earlier stays on.
    form.setBgTrans(false);
    QVERIFY(!effect->getBgTransparency());
    QVERIFY(effect->getFgTransparency());
}

void TestSweepWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(SweepType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<SweepWidget*>(made.get()));

    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* sweep = makeEffect(m_model.get(), QStringLiteral("Sweep"), 1, QStringLiteral("Sweep"), 0,
                               ShowFixture::SouthChase);
    Effect* other = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 2, QStringLiteral("Wash"), 1,
                               ShowFixture::NorthChase);
    QVERIFY(sweep && other);
    root->addChild(sweep);
    root->addChild(other);
    // root is moved into the editor, which from then on holds both children.
    Editor editor = makeEditor(m_model.get(), std::move(root));
    editor.table()->selectRow(editor.widget->getRow(1));
    // A QPointer turns null once the form is deleted, which is how the final check sees the sweep
    // form go when the other row is selected.
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(qobject_cast<SweepWidget*>(form.data()));
    editor.table()->selectRow(editor.widget->getRow(2));
    QVERIFY(!form);
}

void TestSweepWidget::colourKeys_data()
{
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("how");
    // Three rows for each colour field, foreground then background: closed with OK, with Cancel
    // and with Escape.
    for (bool background : {false, true}) {
        const char* field = background ? "bgColor" : "fgColor";
        QTest::addRow("%s, ok", field) << background << int(Close::Ok);
        QTest::addRow("%s, cancel", field) << background << int(Close::Cancel);
        QTest::addRow("%s, escape", field) << background << int(Close::Escape);
    }
}

void TestSweepWidget::colourKeys()
{
    QFETCH(bool, background);
    QFETCH(int, how);
    const VtColor fg = VtColor::fromRgb8(0, 200, 100);
    const VtColor bg = VtColor::fromRgb8(30, 20, 10);
    auto effect = newEffect();
    effect->setFgColor(fg);
    effect->setBgColor(bg);
    SweepWidget form(effect.get(), m_model.get());
    SweepEffect* target = effect.get();
    // The second and last colour picked; after OK, only this one should remain.
    const VtColor last = VtColor(0.33, 0.34);
    // Each pick writes to the effect at once, which is checked before the dialog is closed the way
    // the row asks.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        for (const VtColor& colour : {VtColor(Qt::red), last}) {
            pickMain(body, colour);
            QCOMPARE((background ? target->getBgColor() : target->getFgColor()).aName(), colour.aName());
        }
        end(dialog, body, Close(how));
    });
    if (background)
        form.chooseBgColorClicked();
    else
        form.chooseFgColorClicked();
    // OK keeps the last colour picked; Cancel and Escape restore the colour from before the
    // dialog, for example 30, 20, 10 in the background rows.
    const VtColor expected = Close(how) == Close::Ok ? last : (background ? bg : fg);
    QCOMPARE((background ? effect->getBgColor() : effect->getFgColor()).aName(), expected.aName());
    QCOMPARE((background ? form.bgColor() : form.fgColor()).aName(), expected.aName());
    // The other colour field is never touched, whatever the field or the way the dialog closed.
    QCOMPARE((background ? effect->getFgColor() : effect->getBgColor()).aName(), (background ? fg : bg).aName());
}

QTEST_MAIN(TestSweepWidget)
#include "tst_sweepwidget.moc"
