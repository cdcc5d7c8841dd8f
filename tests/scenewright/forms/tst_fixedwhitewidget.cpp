/*
 * Checks FixedWhiteWidget against a FixedWhiteEffect built on the shared map. It covers the form's
 * layout and tab order, how the form shows the effect's values when it is built, which control
 * changes write back to the effect, and how the factory and the show editor create and drop the
 * form. initTestCase loads the map once into m_model. Each test then builds a fresh effect through
 * newEffect and a form on it, finds controls by object name, drives them and reads the effect's
 * getters.
 */
#include "editortesting.h"
#include "effectformfactory.h"
#include "fixedwhiteeffect.h"
#include "fixedwhitewidget.h"
#include "formtesting.h"
#include "metawidget.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

using namespace EditorTesting;

namespace {

// Whether moving focus forward from each widget reaches the next one in the
// list before any other widget of the list.
bool tabOrderIs(const QList<QWidget*>& order)
{
    // Empty and one-widget lists pass. For each widget the walk follows the focus chain and skips
    // widgets outside the list. It stops at the first list member or on coming back round to the
    // start. Coming back to the start means no other member follows it, which fails unless the
    // list repeats that widget.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* w = order.at(i)->nextInFocusChain();
        while (w != order.at(i) && !order.contains(w))
            w = w->nextInFocusChain();
        if (w != order.at(i + 1))
            return false;
    }
    return true;
}

} // namespace

// Each slot is one test that builds its own effect and form, so tests share only the map.
class TestFixedWhiteWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formLooksAsItShould();
    void loadingShowsTheEffect();
    void loadingShowsHeldValues();
    void unknownInputTypeShowsNoChoice();
    void switchingInputTypeKeepsBothPages();
    void levelStepWritesOnce_data();
    void levelStepWritesOnce();
    void slidersWrite();
    void settersChangeOnlyWhatTheySay();
    void factoryAndShowEditor();

private:
    // Builds an effect over ShowFixture::AllLights on m_model and runs init. Other tests rely on
    // the starting values this gives, such as warm and cool at 127.
    std::unique_ptr<FixedWhiteEffect> newEffect();

    // Loaded once for the whole run; every effect points into it, so it must outlive them.
    std::unique_ptr<MapModel> m_model;
};

void TestFixedWhiteWidget::initTestCase()
{
    // Called before the map is loaded, so everything after runs with the isolated settings folder.
    SettingsFolder::isolate();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

std::unique_ptr<FixedWhiteEffect> TestFixedWhiteWidget::newEffect()
{
    auto effect = std::make_unique<FixedWhiteEffect>(m_model.get(), ShowFixture::AllLights, nullptr);
    effect->init();
    return effect;
}

void TestFixedWhiteWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    FixedWhiteWidget form(effect.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Fixed White"));
    QCOMPARE(form.minimumSize(), QSize(364, 240));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* box = form.findChild<QGroupBox*>("m_mainGroupBox");
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("White Levels"));
    FormTesting::checkWhiteLevels(box, QString(), "textLabel5", "WStackPage", "WStackPage1");

    // Widgets in the expected tab order. A name that is not found gives nullptr, which is caught
    // before tabOrderIs would dereference it.
    QList<QWidget*> order;
    for (const QString& name : FormTesting::whiteLevelsTabOrder(QString()))
        order << form.findChild<QWidget*>(name);
    QVERIFY(!order.contains(nullptr));
    QVERIFY(tabOrderIs(order));
}

void TestFixedWhiteWidget::loadingShowsTheEffect()
{
    auto effect = newEffect();
    effect->setTemperature(300);
    effect->setIntensity(40);
    effect->setWarm(12);
    effect->setCool(34);
    // Input type 1 must select both combo entry 1 and stack page 1.
    effect->setInputType(1);
    FixedWhiteWidget form(effect.get());
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTemp")->value(), 300);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensity")->value(), 40);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarm")->value(), 12);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarm")->value(), 12);
    QCOMPARE(form.findChild<QSlider*>("m_sliderCool")->value(), 34);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCool")->value(), 34);
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputType")->currentIndex(), 1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStack")->currentIndex(), 1);
}

void TestFixedWhiteWidget::loadingShowsHeldValues()
{
    auto effect = newEffect();
    effect->setTemperature(600);
    // All four values lie past what the controls can show.
    effect->setIntensity(4294967295u);
    effect->setWarm(300);
    effect->setCool(256);
    FixedWhiteWidget form(effect.get());
    // Values are clamped for display: 600 shows as 510, the largest unsigned 32-bit value as 100,
    // and 300 and 256 as 255. The getters below still return the stored values, so building the
    // form wrote nothing back.
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTemp")->value(), 510);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensity")->value(), 100);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarm")->value(), 255);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarm")->value(), 255);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCool")->value(), 255);
    QCOMPARE(effect->getTemperature(), 600u);
    QCOMPARE(effect->getIntensity(), 4294967295u);
    QCOMPARE(effect->getWarm(), 300u);
    QCOMPARE(effect->getCool(), 256u);
    // The first change writes the control's value.
    form.findChild<QSlider*>("m_sliderWarm")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The shown 255 minus one step gives 254. Cool was not touched, so it keeps its unshowable
    // 256.
    QCOMPARE(effect->getWarm(), 254u);
    QCOMPARE(effect->getCool(), 256u);
}

void TestFixedWhiteWidget::unknownInputTypeShowsNoChoice()
{
    auto effect = newEffect();
    effect->setInputType(5);
    FixedWhiteWidget form(effect.get());
    // An input type with no combo entry leaves the combo with no selection (-1) and the stack on
    // page 0, and the effect keeps 5.
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputType")->currentIndex(), -1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStack")->currentIndex(), 0);
    QCOMPARE(effect->getInputType(), 5u);
}

void TestFixedWhiteWidget::switchingInputTypeKeepsBothPages()
{
    auto effect = newEffect();
    effect->setTemperature(100);
    effect->setIntensity(60);
    effect->setWarm(20);
    effect->setCool(220);
    FixedWhiteWidget form(effect.get());
    auto* combo = form.findChild<QComboBox*>("m_comboBoxInputType");
    auto* stack = form.findChild<QStackedWidget*>("m_widgetStack");
    QCOMPARE(stack->currentIndex(), 0);

    // The key moves the combo to its next entry as a user change would: this writes input type 1
    // and flips the stack page.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(effect->getInputType(), 1u);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(stack->currentIndex(), 1);
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(effect->getInputType(), 0u);
    QCOMPARE(stack->currentIndex(), 0);

    // Switching pages resets nothing: the controls on both pages and the effect keep their values.
    QCOMPARE(form.findChild<QSlider*>("m_sliderColorTemp")->value(), 100);
    QCOMPARE(form.findChild<QSlider*>("m_sliderIntensity")->value(), 60);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarm")->value(), 20);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCool")->value(), 220);
    QCOMPARE(effect->getTemperature(), 100u);
    QCOMPARE(effect->getIntensity(), 60u);
    QCOMPARE(effect->getWarm(), 20u);
    QCOMPARE(effect->getCool(), 220u);
}

// Four rows, one for each of the two levels changed from each of its two linked controls.
void TestFixedWhiteWidget::levelStepWritesOnce_data()
{
    QTest::addColumn<bool>("warm");
    QTest::addColumn<bool>("fromSlider");
    QTest::newRow("warm slider") << true << true;
    QTest::newRow("warm spin box") << true << false;
    QTest::newRow("cool slider") << false << true;
    QTest::newRow("cool spin box") << false << false;
}

void TestFixedWhiteWidget::levelStepWritesOnce()
{
    QFETCH(bool, warm);
    QFETCH(bool, fromSlider);
    auto effect = newEffect();
    FixedWhiteWidget form(effect.get());
    auto* slider = form.findChild<QSlider*>(warm ? "m_sliderWarm" : "m_sliderCool");
    auto* spin = form.findChild<QSpinBox*>(warm ? "m_spinBoxWarm" : "m_spinBoxCool");
    FixedWhiteEffect* target = effect.get();
    // Reads whichever getter the row's level selects.
    auto level = [&] { return warm ? target->getWarm() : target->getCool(); };
    // Runs after the form's own handler of the control that changed: the
    // level is written by then, and a later write would overwrite the mark.
    const uint mark = 999;
    // Counts valueChanged emissions of the control that was driven; exactly one is expected per
    // step.
    int handled = 0;
    auto checkAndMark = [&](int value) {
        ++handled;
        QCOMPARE(level(), uint(value));
        // Overwriting the level means any later write by the form, such as one from syncing the
        // other control, would replace the mark and fail the check after the step.
        warm ? target->setWarm(mark) : target->setCool(mark);
    };
    if (fromSlider) {
        connect(slider, &QSlider::valueChanged, this, checkAndMark);
        // One step up from the 127 that init gives leads to 128.
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else {
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, checkAndMark);
        // 200 is inside the spin box range, so the slider must follow it unchanged.
        spin->setValue(200);
    }
    QCOMPARE(handled, 1);
    QCOMPARE(level(), mark);
    // The paired slider and spin box must end on the same value whichever one was driven.
    QCOMPARE(slider->value(), spin->value());
    QCOMPARE(slider->value(), fromSlider ? 128 : 200);
}

void TestFixedWhiteWidget::slidersWrite()
{
    auto effect = newEffect();
    FixedWhiteWidget form(effect.get());
    form.findChild<QSlider*>("m_sliderColorTemp")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // 265 and 49 follow from the values init gives and from each slider's page and single step.
    QCOMPARE(effect->getTemperature(), 265u);
    form.findChild<QSlider*>("m_sliderIntensity")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(effect->getIntensity(), 49u);
}

void TestFixedWhiteWidget::settersChangeOnlyWhatTheySay()
{
    auto effect = newEffect();
    FixedWhiteWidget form(effect.get());
    // setWarm and setCool move both linked controls yet write nothing: the effect keeps the 127
    // from init.
    form.setWarm(10);
    form.setCool(11);
    QCOMPARE(form.findChild<QSlider*>("m_sliderWarm")->value(), 10);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxWarm")->value(), 10);
    QCOMPARE(form.findChild<QSlider*>("m_sliderCool")->value(), 11);
    QCOMPARE(form.findChild<QSpinBox*>("m_spinBoxCool")->value(), 11);
    QCOMPARE(effect->getWarm(), 127u);
    QCOMPARE(effect->getCool(), 127u);

    // setInputType only selects the combo entry; neither the stack page nor the effect changes.
    form.setInputType(1);
    QCOMPARE(form.findChild<QComboBox*>("m_comboBoxInputType")->currentIndex(), 1);
    QCOMPARE(form.findChild<QStackedWidget*>("m_widgetStack")->currentIndex(), 0);
    QCOMPARE(effect->getInputType(), 0u);

    // Unlike the setters above, setTemperature and setIntensity write through to the effect.
    form.setTemperature(400);
    QCOMPARE(effect->getTemperature(), 400u);
    form.setIntensity(7);
    QCOMPARE(effect->getIntensity(), 7u);
}

void TestFixedWhiteWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    // The factory must map WhiteFixedColorType to this form.
    std::unique_ptr<QWidget> made(EffectFormFactory::makeForm(WhiteFixedColorType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<FixedWhiteWidget*>(made.get()));

    // The shared show: "Glow" is the white fixed colour.
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    // Row 2 of the shared show holds the white fixed colour effect, so its editor must be this
    // form.
    editor.table()->selectRow(editor.widget->getRow(2));
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(qobject_cast<FixedWhiteWidget*>(form.data()));
    // Selecting another row destroys the form, which the QPointer shows by turning null.
    editor.table()->selectRow(editor.widget->getRow(1));
    QVERIFY(!form);
}

QTEST_MAIN(TestFixedWhiteWidget)
#include "tst_fixedwhitewidget.moc"
