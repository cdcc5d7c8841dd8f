/*
 * Tests the Chasing Rainbow editing form. Each test builds its form on a fresh effect from
 * newEffect, and every effect shares the map model loaded once in initTestCase. The tests check
 * the form's layout and texts, that building it changes nothing in the effect, and that each edit
 * and check box writes straight to the effect. They also drive the colour dialog through
 * ColourDialogDriver to check its live preview, Cancel and OK. cleanup runs after every test and
 * flushes deferred deletions, so the next test starts without them.
 */
#include "chasingrainboweffect.h"
#include "chasingrainbowwidget.h"
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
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

class TestChasingRainbowWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formLooksAsItShould();
    void buildingWritesNothing();
    void factoryMakesTheForm();
    void cycleTimeInWholeSeconds();
    void offsetShown_data();
    void offsetShown();
    void offsetWritten();
    void directionBoxesWriteAtOnce();
    void colourDialog();
    void badTextsAreSafe();

private:
    // Returns a new effect owned by the caller. Cycle time is set in seconds (2.5) but read back
    // in milliseconds (2500).
    std::unique_ptr<ChasingRainbowEffect> newEffect();

    QTemporaryDir m_home;
    // Loaded once for the whole run and shared by every effect and form, so it must outlive each
    // test's objects.
    std::unique_ptr<MapModel> m_model;
};

void TestChasingRainbowWidget::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestChasingRainbowWidget::cleanup()
{
    // Deletes every object queued with deleteLater before the next test runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<ChasingRainbowEffect> TestChasingRainbowWidget::newEffect()
{
    auto effect = std::make_unique<ChasingRainbowEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    effect->setCycleTime(2.5);
    effect->setGroupOffset(30);
    effect->setReverseDir(true);
    effect->setStartColor(VtColor::fromRgb8(200, 30, 40));
    return effect;
}

void TestChasingRainbowWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Chasing Rainbow"));
    QCOMPARE(form.minimumSize(), QSize(371, 300));
    // No flags of its own: those of any parentless widget.
    QCOMPARE(form.windowFlags(), QWidget().windowFlags());
    QStringList titles;
    for (const char* name : {"groupBox2", "groupBox4", "groupBox3"})
        titles << form.findChild<QGroupBox*>(QLatin1String(name))->title();
    QCOMPARE(titles, (QStringList{"Timing", "Direction", "Colors"}));
    QCOMPARE(form.findChild<QLabel*>("textLabel1")->text(), QStringLiteral("Cycle Time (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel2")->text(), QStringLiteral("Light-to-Light Offset (deg):"));
    QCOMPARE(form.findChild<QCheckBox*>("m_reverseDirCheckBox")->text(), QStringLiteral("Reverse Direction"));
    QCOMPARE(form.findChild<QCheckBox*>("m_reverseColorCheckBox")->text(), QStringLiteral("Reverse Color Cycle"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1_2")->text(), QStringLiteral("Start Color"));
    QCOMPARE(form.findChild<QPushButton*>("m_colorButton")->text(), QStringLiteral("Choose Color"));
    QCOMPARE(form.swatch()->minimumSize(), QSize(20, 20));
    QCOMPARE(form.swatch()->maximumSize(), QSize(20, 20));
    for (const char* name : {"m_cycleTimeEdit", "m_groupOffsetEdit"}) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        QCOMPARE(edit->minimumWidth(), 60);
        QCOMPARE(edit->maximumWidth(), 60);
        // Neither edit has a validator, so any text reaches the form; badTextsAreSafe depends on
        // this.
        QVERIFY(!edit->validator());
    }
}

void TestChasingRainbowWidget::buildingWritesNothing()
{
    auto effect = newEffect();
    // The effect's text is taken before the form exists. An equal text afterwards, and no
    // cycleTimeChanged signal, show that filling the fields writes nothing back.
    const QString before = FormTesting::effectText(effect.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    ChasingRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(cycle.count(), 0);
    QVERIFY(form.findChild<QCheckBox*>("m_reverseDirCheckBox")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("m_reverseColorCheckBox")->isChecked());
    QCOMPARE(form.color().aName(), effect->getStartColor().aName());
}

void TestChasingRainbowWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(ChasingRainbowType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<ChasingRainbowWidget*>(form.get()));
}

void TestChasingRainbowWidget::cycleTimeInWholeSeconds()
{
    auto effect = newEffect();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_cycleTimeEdit");
    // The 2.5 s cycle shows as "2", but the effect keeps 2500 ms until the text is edited. Typing
    // "1.5" then stores 1500, so a typed fraction is kept.
    QCOMPARE(edit->text(), QStringLiteral("2"));
    QCOMPARE(effect->getCycleTime(), 2500u);
    FormTesting::retype(edit, QStringLiteral("1.5"));
    QCOMPARE(effect->getCycleTime(), 1500u);
}

void TestChasingRainbowWidget::offsetShown_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 30.0 << "30";
    // Six significant digits are shown, so 12.3456789 rounds to "12.3457". The effect's own value
    // is left unrounded.
    QTest::newRow("six digits") << 12.3456789 << "12.3457";
    QTest::newRow("small") << 0.0001 << "0.0001";
}

void TestChasingRainbowWidget::offsetShown()
{
    QFETCH(double, degrees);
    QFETCH(QString, shown);
    auto effect = newEffect();
    effect->setGroupOffset(degrees);
    ChasingRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QLineEdit*>("m_groupOffsetEdit")->text(), shown);
    QCOMPARE(effect->getGroupOffset(), degrees);
}

void TestChasingRainbowWidget::offsetWritten()
{
    auto effect = newEffect();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_groupOffsetEdit");
    FormTesting::retype(edit, QStringLiteral("-45.5"));
    QCOMPARE(effect->getGroupOffset(), -45.5);
    FormTesting::retype(edit, QStringLiteral("abc"));
    // Text that is not a number writes 0.0 to the effect rather than keeping -45.5.
    QCOMPARE(effect->getGroupOffset(), 0.0);
}

void TestChasingRainbowWidget::directionBoxesWriteAtOnce()
{
    auto effect = newEffect();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    // One click turns the reversed direction (true from newEffect) off at once. The other box's
    // setting stays false.
    form.findChild<QCheckBox*>("m_reverseDirCheckBox")->click();
    QVERIFY(!effect->getReverseDir());
    QVERIFY(!effect->getReverseColor());
    form.findChild<QCheckBox*>("m_reverseColorCheckBox")->click();
    QVERIFY(effect->getReverseColor());
    QVERIFY(!effect->getReverseDir());
}

void TestChasingRainbowWidget::colourDialog()
{
    auto effect = newEffect();
    const VtColor original = effect->getStartColor();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    ChasingRainbowEffect* target = effect.get();
    bool seen = false;
    // whenOpen runs this callback once the dialog is open. There, each pick updates both the
    // effect and the form's colour straight away, before the dialog closes.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(body->minimumSize(), QSize(800, 600));
        QCOMPARE(picker(body)->getColor().aName(), original.aName());
        for (const VtColor& colour : {VtColor(Qt::yellow), VtColor(0.3, 0.32)}) {
            pickMain(body, colour);
            QCOMPARE(target->getStartColor().aName(), colour.aName());
            QCOMPARE(form.color().aName(), colour.aName());
        }
        // Cancel must put back the colour held when the dialog opened, on the effect and on the
        // form alike.
        end(dialog, body, Close::Cancel);
    });
    form.findChild<QPushButton*>("m_colorButton")->click();
    QVERIFY(seen);
    QCOMPARE(effect->getStartColor().aName(), original.aName());
    QCOMPARE(form.color().aName(), original.aName());

    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::cyan));
        end(dialog, body, Close::Ok);
    });
    // Calling the slot directly opens the same dialog as the button. Closing with OK keeps the
    // picked cyan.
    form.chooseColorClicked();
    QCOMPARE(effect->getStartColor().getQColor(), QColor(Qt::cyan));
}

void TestChasingRainbowWidget::badTextsAreSafe()
{
    auto effect = newEffect();
    ChasingRainbowWidget form(effect.get(), m_model.get());
    for (const char* name : {"m_cycleTimeEdit", "m_groupOffsetEdit"}) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        for (const QString& text : FormTesting::badTexts()) {
            edit->setText(text);
            // The edits keep every bad text as typed, and the group offset must stay finite.
            QCOMPARE(edit->text(), text);
            QVERIFY(std::isfinite(effect->getGroupOffset()));
            // The cycle time is only read here; this check passes as long as reading it returns.
            effect->getCycleTime();
        }
    }
}

QTEST_MAIN(TestChasingRainbowWidget)
#include "tst_chasingrainbowwidget.moc"
