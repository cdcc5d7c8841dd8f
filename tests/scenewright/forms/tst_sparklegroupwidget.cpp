/*
 * Tests SparkleGroupWidget, the form over a SparkleGroupEffect, whose colour buttons open Qt's
 * QColorDialog. Its spin boxes and check boxes write into the effect as soon as they change, while
 * the colour setters only change what is shown. Colour dialogs are driven by whenColourDialogOpen,
 * queued before the button click so that its step runs inside the dialog's modal loop. The tests
 * check that colours chosen in the dialog reach the effect live, that accepting keeps them, and
 * that each of the three non-accepting closes puts both colours back. The map model is loaded
 * once, and each test builds its own initialised effect.
 */
#include "editortesting.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "metawidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "sparklegroupeffect.h"
#include "sparklegroupwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace EditorTesting;

namespace {

// The four ways a test ends the dialog; Ok accepts it, and Cancel, Escape and the close button all
// reject it through QDialog.
enum class Close { Ok, Cancel, Escape, CloseButton };

// Runs step once Qt's colour dialog is the modal window, from inside its
// own loop, then ends it the given way.
void whenColourDialogOpen(std::function<void(QColorDialog*)> step, Close how, int triesLeft = 100)
{
    // A zero-delay timer fires only once the event loop runs, which after the click is the
    // dialog's own exec loop; the captures are by value because the lambda outlives this call.
    QTimer::singleShot(0, [step, how, triesLeft] {
        // The modal widget may not be the colour dialog yet on the first pass, so the check is
        // retried on later passes of the loop.
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                whenColourDialogOpen(step, how, triesLeft - 1);
            // After 100 retries the helper gives up without running step or closing anything.
            return;
        }
        // Step runs before the dialog is closed, so its checks see the effect and form while the
        // dialog is still open.
        step(dialog);
        switch (how) {
        case Close::Ok:
            dialog->accept();
            break;
        case Close::Cancel:
            dialog->reject();
            break;
        case Close::Escape:
            // Sends a real key event, so the keyboard path through QDialog is tested rather than a
            // direct reject call.
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Close::CloseButton:
            dialog->close();
            break;
        }
    });
}

QColor swatchColour(QWidget* form, const char* name)
{
    auto* swatch = form->findChild<QFrame*>(name);
    // Reads the Active background brush, which is the colour the swatch frame shows.
    return swatch->palette().brush(QPalette::Active, swatch->backgroundRole()).color();
}

} // namespace

class TestSparkleGroupWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formLooksAsItShould();
    void loadingShowsHeldValues_data();
    void loadingShowsHeldValues();
    void controlsWriteAtOnce();
    void timeIsReadFromTheText();
    void factoryAndShowEditor();
    void dialogStartsFromTheColour();
    void liveChangesAndAccept_data();
    void liveChangesAndAccept();
    void notAcceptedRestores_data();
    void notAcceptedRestores();
    void whiteLabelsStayZero();

private:
    std::unique_ptr<SparkleGroupEffect> newEffect();

    std::unique_ptr<MapModel> m_model;
};

void TestSparkleGroupWidget::initTestCase()
{
    SettingsFolder::isolate();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

std::unique_ptr<SparkleGroupEffect> TestSparkleGroupWidget::newEffect()
{
    auto effect = std::make_unique<SparkleGroupEffect>(m_model.get(), ShowFixture::AllLights, nullptr);
    effect->init();
    return effect;
}

void TestSparkleGroupWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    SparkleGroupWidget form(effect.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Group Sparkle"));
    QCOMPARE(form.minimumSize(), QSize(439, 206));
    // Unlike a plain widget, this form asks to stay above other windows.
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    const QList<QPair<QString, QString>> boxes{{"groupBox6", "Timing"},
                                               {"groupBox7", "Appearance"},
                                               {"groupBox16", "Colors"}};
    // Each pair gives an object name and the text its widget must show.
    FormTesting::checkTexts<QGroupBox>(form, boxes);
    const QList<QPair<QString, QString>> labels{{"textLabel1", "Decay Rate"},
                                                {"textLabel2", "Density"},
                                                {"textLabel3", "Time Constant"},
                                                {"textLabel12", "Sparkle Color"},
                                                {"textLabel1_sparkle_w", "White Value"},
                                                {"textLabel11", "Background Color"},
                                                {"textLabel1_bg_w", "White Value"}};
    FormTesting::checkTexts<QLabel>(form, labels);
    // All three spin boxes share the range 1 to 100, and the loaded values are expected to be held
    // to that range.
    for (const char* name : {"m_decaySpinBox", "m_densitySpinBox", "m_timeSpinBox"}) {
        auto* spin = form.findChild<QSpinBox*>(name);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 100);
    }
    for (const char* name : {"m_sparkleWhiteLabel", "m_bgWhiteLabel"}) {
        auto* value = form.findChild<QLabel*>(name);
        QCOMPARE(value->frameShape(), QFrame::Box);
        QCOMPARE(value->minimumWidth(), 25);
    }
    for (const char* name : {"m_sparkleColorFrame", "m_bgColorFrame"})
        QCOMPARE(form.findChild<QFrame*>(name)->maximumSize(), QSize(20, 20));
    for (const char* name : {"m_sparkleTransparentCheckbox", "m_bgTransparentCheckbox"})
        QCOMPARE(form.findChild<QCheckBox*>(name)->text(), QStringLiteral("Trans"));
    for (const char* name : {"m_fgColorButton", "m_bgColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(name)->text(), QStringLiteral("Choose Color"));
}

void TestSparkleGroupWidget::loadingShowsHeldValues_data()
{
    QTest::addColumn<uint>("decay");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("shownDecay");
    QTest::addColumn<int>("shownTime");
    // Decay 0 is expected to show as the minimum 1, and 2.5 seconds as 2 whole seconds.
    QTest::newRow("decay 0, 2.5 s") << 0u << 2.5 << 1 << 2;
    // Decay 500 is above the maximum and shows as 100, while 0.8 seconds shows as 1, the minimum.
    QTest::newRow("decay 500, 0.8 s") << 500u << 0.8 << 100 << 1;
    // The largest unsigned int and 200 seconds both show as the maximum 100, so huge values must
    // not wrap.
    QTest::newRow("decay 4294967295, 200 s") << 4294967295u << 200.0 << 100 << 100;
}

void TestSparkleGroupWidget::loadingShowsHeldValues()
{
    QFETCH(uint, decay);
    QFETCH(double, seconds);
    QFETCH(int, shownDecay);
    QFETCH(int, shownTime);
    auto effect = newEffect();
    effect->setDecayRate(decay);
    effect->setCycleTime(seconds);
    // Set before the form is built, so the background box should load checked and the sparkle box
    // unchecked.
    effect->setBgTransparency(true);
    // Snapshot and spy are both taken before the form exists, so anything written while loading
    // would show up below.
    const unsigned int cycle = effect->getCycleTime();
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    SparkleGroupWidget form(effect.get());
    QCOMPARE(form.findChild<QSpinBox*>("m_decaySpinBox")->value(), shownDecay);
    QCOMPARE(form.findChild<QSpinBox*>("m_timeSpinBox")->value(), shownTime);
    QVERIFY(form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("m_sparkleTransparentCheckbox")->isChecked());
    QCOMPARE(form.sparkleColor(), effect->getSparkleColor());
    QCOMPARE(form.bgColor(), effect->getBgColor());
    QCOMPARE(effect->getDecayRate(), decay);
    QCOMPARE(effect->getCycleTime(), cycle);
    // Loading a value outside the spin range must not write the bounded value back into the
    // effect.
    QCOMPARE(cycles.count(), 0);
}

void TestSparkleGroupWidget::controlsWriteAtOnce()
{
    auto effect = newEffect();
    SparkleGroupWidget form(effect.get());
    // One step up from the decay of 10 the effect is expected to hold after init.
    form.findChild<QSpinBox*>("m_decaySpinBox")->stepUp();
    QCOMPARE(effect->getDecayRate(), 11u);
    form.findChild<QSpinBox*>("m_densitySpinBox")->stepDown();
    QCOMPARE(effect->getDensity(), 9u);
    form.findChild<QCheckBox*>("m_sparkleTransparentCheckbox")->click();
    QVERIFY(effect->getSparkleTransparency());
    // The slot setters write through to the effect just as a click on the control does.
    form.setBgTrans(true);
    QVERIFY(effect->getBgTransparency());
    form.setDecay(3);
    QCOMPARE(effect->getDecayRate(), 3u);
    form.setDensity(4);
    QCOMPARE(effect->getDensity(), 4u);
    // The colour setters show the colour only.
    const QColor before = effect->getSparkleColor();
    // Unlike the other setters, this one changes only the form's display and leaves the effect's
    // colour alone.
    form.setSparkleColor(Qt::red);
    QCOMPARE(effect->getSparkleColor(), before);
}

void TestSparkleGroupWidget::timeIsReadFromTheText()
{
    auto effect = newEffect();
    effect->setCycleTime(2.5);
    SparkleGroupWidget form(effect.get());
    // Spy made after the form, so only emissions from the changes below are counted.
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    auto* time = form.findChild<QSpinBox*>("m_timeSpinBox");
    // The box holds whole seconds and the effect holds milliseconds: 7 becomes 7000, with exactly
    // one cycleTimeChanged.
    time->setValue(7);
    QCOMPARE(effect->getCycleTime(), 7000u);
    QCOMPARE(cycles.count(), 1);
    form.setTime(42);
    QCOMPARE(effect->getCycleTime(), 42000u);
    // A typed digit writes at once.
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("9"));
    QCOMPARE(effect->getCycleTime(), 9000u);
    // The second 9 is appended to make 99, still inside 1 to 100, giving 99000.
    QTest::keyClicks(time, QStringLiteral("9"));
    QCOMPARE(effect->getCycleTime(), 99000u);
    // The handler itself reads decimal unsigned text.
    form.handleTimeChanged(QStringLiteral("12"));
    QCOMPARE(effect->getCycleTime(), 12000u);
    // Text that is not a whole unsigned decimal is expected to give 0 rather than 1500.
    form.handleTimeChanged(QStringLiteral("1.5"));
    QCOMPARE(effect->getCycleTime(), 0u);
}

void TestSparkleGroupWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    // The factory, given the sparkle group type, is expected to build this form for the effect.
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(SparkleGroupType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<SparkleGroupWidget*>(made.get()));

    // A root MetaEffect with two children: a sparkle group with id 1 and a fixed-colour effect
    // with id 2.
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* sparkle = makeEffect(m_model.get(), QStringLiteral("Sparkle Group"), 1, QStringLiteral("Twinkle"), 0,
                                 ShowFixture::AllLights);
    Effect* other = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 2, QStringLiteral("Wash"), 1,
                               ShowFixture::NorthChase);
    QVERIFY(sparkle && other);
    root->addChild(sparkle);
    root->addChild(other);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    // Selecting the sparkle group's row makes the editor show its form.
    editor.table()->selectRow(editor.widget->getRow(1));
    // QPointer becomes null when the form is destroyed, which is what the last check relies on.
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(qobject_cast<SparkleGroupWidget*>(form.data()));
    editor.table()->selectRow(editor.widget->getRow(2));
    // Selecting another effect's row destroys the sparkle group form rather than keeping it
    // hidden.
    QVERIFY(!form);
}

void TestSparkleGroupWidget::dialogStartsFromTheColour()
{
    auto effect = newEffect();
    effect->setSparkleColor(QColor(12, 34, 56));
    SparkleGroupWidget form(effect.get());
    QPointer<QColorDialog> seen;
    QColor initial;
    whenColourDialogOpen(
        [&](QColorDialog* dialog) {
            seen = dialog;
            initial = dialog->currentColor();
            // The dialog is a child of the form, and its starting colour is the effect's sparkle
            // colour.
            QCOMPARE(dialog->parent(), &form);
        },
        Close::Cancel);
    form.findChild<QPushButton*>("m_fgColorButton")->click();
    QCOMPARE(initial, QColor(12, 34, 56));
    // Each click makes a dialog of its own and deletes it when it closes.
    QVERIFY(seen.isNull());
}

void TestSparkleGroupWidget::liveChangesAndAccept_data()
{
    QTest::addColumn<bool>("background");
    // One row drives the sparkle colour button and the other the background button.
    QTest::newRow("sparkle") << false;
    QTest::newRow("background") << true;
}

void TestSparkleGroupWidget::liveChangesAndAccept()
{
    QFETCH(bool, background);
    auto effect = newEffect();
    // Colour of the field this row does not touch, which must come through unchanged.
    const QColor otherBefore = background ? effect->getSparkleColor() : effect->getBgColor();
    SparkleGroupWidget form(effect.get());
    SparkleGroupEffect* target = effect.get();
    // A colour whose screen colour would differ is shown as it is.
    const QColor last(250, 10, 120, 200);
    whenColourDialogOpen(
        [&](QColorDialog* dialog) {
            dialog->setOption(QColorDialog::ShowAlphaChannel);
            // Each colour is set in turn, and each must reach the effect and the swatch at once
            // while the dialog stays open.
            for (const QColor& colour : {QColor(Qt::red), QColor(0, 128, 255), last}) {
                dialog->setCurrentColor(colour);
                QCOMPARE(background ? target->getBgColor() : target->getSparkleColor(), colour);
                QCOMPARE(swatchColour(&form, background ? "m_bgColorFrame" : "m_sparkleColorFrame"), colour);
            }
            // Accepting writes nothing more: a colour put into the effect
            // behind the form's back stays.
            background ? target->setBgColor(Qt::darkCyan) : target->setSparkleColor(Qt::darkCyan);
        },
        Close::Ok);
    // Calls the slots directly; each one opens the dialog, and the queued step runs inside it.
    if (background)
        form.chooseBgColorClicked();
    else
        form.chooseSparkleColorClicked();
    // Accepting writes nothing new, so the dark cyan written behind the form's back stays in the
    // effect.
    QCOMPARE(background ? effect->getBgColor() : effect->getSparkleColor(), QColor(Qt::darkCyan));
    // The form's own colour is the last one picked in the dialog, not what the effect now holds.
    QCOMPARE(background ? form.bgColor() : form.sparkleColor(), last);
    QCOMPARE(background ? effect->getSparkleColor() : effect->getBgColor(), otherBefore);
}

void TestSparkleGroupWidget::notAcceptedRestores_data()
{
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("how");
    // Six rows: each field crossed with cancel, escape and the close button.
    for (bool background : {false, true}) {
        const char* field = background ? "background" : "sparkle";
        // The close way is stored as an int and cast back with Close(how), which avoids
        // registering a metatype for the enum.
        QTest::addRow("%s, cancel", field) << background << int(Close::Cancel);
        QTest::addRow("%s, escape", field) << background << int(Close::Escape);
        QTest::addRow("%s, close button", field) << background << int(Close::CloseButton);
    }
}

void TestSparkleGroupWidget::notAcceptedRestores()
{
    QFETCH(bool, background);
    QFETCH(int, how);
    // Distinct starting colours, so a restore that swapped or missed a field would fail.
    const QColor sparkleColour(200, 100, 50);
    const QColor bgColour(1, 2, 3);
    auto effect = newEffect();
    effect->setSparkleColor(sparkleColour);
    effect->setBgColor(bgColour);
    SparkleGroupWidget form(effect.get());
    SparkleGroupEffect* target = effect.get();
    whenColourDialogOpen(
        [&](QColorDialog* dialog) {
            dialog->setCurrentColor(Qt::green);
            dialog->setCurrentColor(Qt::yellow);
            // Before closing, the live writes have left yellow in the effect, so the checks below
            // prove a real restore.
            QCOMPARE(background ? target->getBgColor() : target->getSparkleColor(), QColor(Qt::yellow));
        },
        Close(how));
    form.findChild<QPushButton*>(background ? "m_bgColorButton" : "m_fgColorButton")->click();
    // Both fields, the form's colours and both swatches must all be back to the starting values,
    // whichever field was driven.
    QCOMPARE(effect->getSparkleColor(), sparkleColour);
    QCOMPARE(effect->getBgColor(), bgColour);
    QCOMPARE(form.sparkleColor(), sparkleColour);
    QCOMPARE(form.bgColor(), bgColour);
    QCOMPARE(swatchColour(&form, "m_sparkleColorFrame"), sparkleColour);
    QCOMPARE(swatchColour(&form, "m_bgColorFrame"), bgColour);
}

void TestSparkleGroupWidget::whiteLabelsStayZero()
{
    auto effect = newEffect();
    // The effect starts white; afterwards both white value labels must still read 0 after a white
    // pick and a grey set.
    effect->setSparkleColor(Qt::white);
    SparkleGroupWidget form(effect.get());
    whenColourDialogOpen([](QColorDialog* dialog) { dialog->setCurrentColor(QColor(255, 255, 255)); }, Close::Ok);
    form.chooseBgColorClicked();
    form.setSparkleColor(QColor(128, 128, 128));
    QCOMPARE(form.findChild<QLabel*>("m_sparkleWhiteLabel")->text(), QStringLiteral("0"));
    QCOMPARE(form.findChild<QLabel*>("m_bgWhiteLabel")->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestSparkleGroupWidget)
#include "tst_sparklegroupwidget.moc"
