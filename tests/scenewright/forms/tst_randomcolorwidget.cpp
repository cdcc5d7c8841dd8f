/*
 * Drives RandomColorWidget against RandomColorEffect objects that newEffect fills with known
 * values, and checks what the form shows and writes. Text fields write the effect as their text
 * changes, whether set, typed or passed to the form's setters, and the tests check which readings
 * are taken and which are left. The cycle count spin box shows values within 1 to 1000. The start
 * colour dialog is answered through ColourDialogDriver's whenOpen, which picks a colour and closes
 * the dialog. cleanup flushes deferred deletes after each test.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "randomcoloreffect.h"
#include "randomcolorwidget.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace ColourDialogDriver;

class TestRandomColorWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formLooksAsItShould();
    void buildingWritesNothing();
    void factoryMakesTheForm();
    void insertedDigitWritesAndMovesTheCursor();
    void timePerColour_data();
    void timePerColour();
    void fadeAndOffsetWrittenAsTheyRead();
    void countSpinBox();
    void settersWriteThroughTheControls();
    void colourDialogKeepsContextHelp();
    void badTextsAreSafe();

private:
    std::unique_ptr<RandomColorEffect> newEffect();

    QTemporaryDir m_home;
    std::unique_ptr<MapModel> m_model;
};

void TestRandomColorWidget::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestRandomColorWidget::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<RandomColorEffect> TestRandomColorWidget::newEffect()
{
    // Every test starts from these values: 2.5 s per colour, 0.75 s fade, 12 colours, 0.125 s
    // offset and a fixed start colour.
    auto effect = std::make_unique<RandomColorEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    effect->setTime(2.5);
    effect->setFadeTime(0.75);
    effect->setCycleCount(12);
    effect->setOffset(0.125);
    effect->setStartColor(VtColor::fromRgb8(10, 200, 90));
    return effect;
}

void TestRandomColorWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Random Color"));
    QCOMPARE(form.minimumSize(), QSize(323, 206));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.findChild<QGroupBox*>("groupBox11")->title(), QStringLiteral("Timing"));
    QCOMPARE(form.findChild<QGroupBox*>("groupBox13")->title(), QStringLiteral("Colors"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1")->text(), QStringLiteral("Time per color (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1_2")->text(), QStringLiteral("Fade Time (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel3")->text(), QStringLiteral("Cycle after this many colors:"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1_3")->text(), QStringLiteral("Light-to-Light Offset (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel8")->text(), QStringLiteral("Start Color"));
    QCOMPARE(form.findChild<QPushButton*>("m_startColorButton")->text(), QStringLiteral("Choose Color"));
    auto* count = form.findChild<QSpinBox*>("m_cycleCountSpinBox");
    QCOMPARE(count->minimum(), 1);
    // Values past 1000 are shown clamped, as countSpinBox checks.
    QCOMPARE(count->maximum(), 1000);
    QCOMPARE(count->minimumWidth(), 80);
    QCOMPARE(count->maximumWidth(), 80);
    QCOMPARE(form.swatch()->minimumSize(), QSize(20, 20));
}

void TestRandomColorWidget::buildingWritesNothing()
{
    auto effect = newEffect();
    // Snapshot of the effect's text, compared once the form is built.
    const QString before = FormTesting::effectText(effect.get());
    // The spy exists before the form, so a write made while building would be counted.
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    RandomColorWidget form(effect.get(), m_model.get());
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(cycle.count(), 0);
    QCOMPARE(form.findChild<QLineEdit*>("m_timeEdit")->text(), QStringLiteral("2.5"));
    QCOMPARE(form.findChild<QLineEdit*>("m_fadeTimeEdit")->text(), QStringLiteral("0.75"));
    QCOMPARE(form.findChild<QSpinBox*>("m_cycleCountSpinBox")->value(), 12);
    QCOMPARE(form.findChild<QLineEdit*>("m_offsetEdit")->text(), QStringLiteral("0.125"));
}

void TestRandomColorWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(RandomColorType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<RandomColorWidget*>(form.get()));
}

void TestRandomColorWidget::insertedDigitWritesAndMovesTheCursor()
{
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    // Puts "1" at position 1 of "2.5", giving "21.5".
    FormTesting::typeAt(edit, 1, QStringLiteral("1"));
    QCOMPARE(effect->getTime(), 21.5);
    QCOMPARE(edit->text(), QStringLiteral("21.5"));
    // The cursor ends at 4, the end of "21.5", not at 2 just after the inserted digit.
    QCOMPARE(edit->cursorPosition(), 4);
}

void TestRandomColorWidget::timePerColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("time");
    QTest::newRow("zero is taken") << "0" << 0.0;
    // Text that reads as 0 is taken like a typed 0.
    QTest::newRow("text reading 0 is taken") << "abc" << 0.0;
    // 0.0005 is below one millisecond and is not taken; the 2.5 from newEffect stays.
    QTest::newRow("below a millisecond") << "0.0005" << 2.5;
    // Not-a-number and infinity are not taken either.
    QTest::newRow("nan") << "nan" << 2.5;
    QTest::newRow("inf") << "inf" << 2.5;
    // A negative time is taken as it reads.
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("one millisecond") << "0.001" << 0.001;
}

void TestRandomColorWidget::timePerColour()
{
    QFETCH(QString, text);
    QFETCH(double, time);
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    auto* edit = form.findChild<QLineEdit*>("m_timeEdit");
    edit->setText(text);
    QCOMPARE(effect->getTime(), time);
    // The text stays as set, whether or not it was taken.
    QCOMPARE(edit->text(), text);
}

void TestRandomColorWidget::fadeAndOffsetWrittenAsTheyRead()
{
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    FormTesting::retype(form.findChild<QLineEdit*>("m_fadeTimeEdit"), QStringLiteral("abc"));
    // The fade time takes "abc" as 0, the same way the time per colour does.
    QCOMPARE(effect->getFadeTime(), 0.0);
    FormTesting::retype(form.findChild<QLineEdit*>("m_fadeTimeEdit"), QStringLiteral("1.25"));
    QCOMPARE(effect->getFadeTime(), 1.25);
    FormTesting::retype(form.findChild<QLineEdit*>("m_offsetEdit"), QStringLiteral("0.5"));
    QCOMPARE(effect->getOffset(), 0.5);
}

void TestRandomColorWidget::countSpinBox()
{
    auto effect = newEffect();
    // More than the box's maximum of 1000.
    effect->setCycleCount(5000);
    const unsigned int stored = effect->getCycleCount();
    RandomColorWidget form(effect.get(), m_model.get());
    auto* count = form.findChild<QSpinBox*>("m_cycleCountSpinBox");
    // The box shows 1000, but the stored count is not written back.
    QCOMPARE(count->value(), 1000);
    QCOMPARE(effect->getCycleCount(), stored);

    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    count->setValue(7);
    QCOMPARE(effect->getCycleCount(), 7u);
    // One change of the count emits one cycleTimeChanged, carrying the effect's new cycle time.
    QCOMPARE(cycle.count(), 1);
    QCOMPARE(cycle.at(0).at(0).toUInt(), effect->getCycleTime());
}

void TestRandomColorWidget::settersWriteThroughTheControls()
{
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    // Goes through the time field: the effect and the field's text both change, with one
    // cycleTimeChanged.
    form.setCycleTime(QStringLiteral("4"));
    QCOMPARE(effect->getTime(), 4.0);
    QCOMPARE(form.findChild<QLineEdit*>("m_timeEdit")->text(), QStringLiteral("4"));
    QCOMPARE(cycle.count(), 1);
    form.setFadeTime(QStringLiteral("0.2"));
    QCOMPARE(effect->getFadeTime(), 0.2);
    form.setCycleCount(3);
    QCOMPARE(effect->getCycleCount(), 3u);
    form.setOffset(QStringLiteral("0.05"));
    QCOMPARE(effect->getOffset(), 0.05);
}

void TestRandomColorWidget::colourDialogKeepsContextHelp()
{
    auto effect = newEffect();
    const VtColor original = effect->getStartColor();
    RandomColorWidget form(effect.get(), m_model.get());
    RandomColorEffect* target = effect.get();
    bool seen = false;
    // Registered before the click; it runs once the dialog is open.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        QCOMPARE(body->minimumSize(), QSize(800, 600));
        pickMain(body, VtColor(Qt::magenta));
        // The pick is written to the effect while the dialog is still open.
        QCOMPARE(target->getStartColor().getQColor(), QColor(Qt::magenta));
        // Escape gives the effect and the form the colour they had before.
        end(dialog, body, Close::Escape);
    });
    form.findChild<QPushButton*>("m_startColorButton")->click();
    QVERIFY(seen);
    QCOMPARE(effect->getStartColor().aName(), original.aName());
    QCOMPARE(form.color().aName(), original.aName());
}

void TestRandomColorWidget::badTextsAreSafe()
{
    auto effect = newEffect();
    RandomColorWidget form(effect.get(), m_model.get());
    for (const char* name : {"m_timeEdit", "m_fadeTimeEdit", "m_offsetEdit"}) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        // Every text in FormTesting::badTexts goes into each of the three fields in turn.
        for (const QString& text : FormTesting::badTexts()) {
            edit->setText(text);
            QCOMPARE(edit->text(), text);
            // All three values must stay finite whatever text was set.
            QVERIFY(std::isfinite(effect->getTime()));
            QVERIFY(std::isfinite(effect->getFadeTime()));
            QVERIFY(std::isfinite(effect->getOffset()));
            // Called only to compute the cycle time from the stored values; its result is not
            // checked.
            effect->getCycleTime();
        }
    }
}

QTEST_MAIN(TestRandomColorWidget)
#include "tst_randomcolorwidget.moc"
