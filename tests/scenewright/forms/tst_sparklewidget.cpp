/*
 * Tests SparkleWidget, the form over a SparkleEffect, which is built with the map model so its
 * colour picker can be offered the light profiles of the effect's group. Spin boxes, the time box
 * and the transparency boxes write into the effect when they change, loading only shows the
 * effect's values, and the colour setters only show a colour. The colour buttons open a picker
 * driven through whenOpen, pickMain and end; FormTesting::checkColourField is given the field to
 * drive and the other field, the colours to pick and how to close. Settings are cleared before
 * each test, and deferred deletions are flushed after it.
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
#include "sparkleeffect.h"
#include "sparklewidget.h"
#include "vtcolorpickerutils.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Lets VtColor be held in a QVariant, as the metatype system needs for values of that type;
// initTestCase also registers it at run time.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

class TestSparkleWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void loadingShowsHeldValues_data();
    void loadingShowsHeldValues();
    void loadingShowsTheEffect();
    void spinStepsWriteAtOnce();
    void timeStepWritesWholeSeconds();
    void settersWriteThroughTheControls();
    void transparentBoxesWrite();
    void factoryAndShowEditor();
    void notAcceptedRestoresOnlyItsField_data();
    void notAcceptedRestoresOnlyItsField();
    void acceptKeepsLastColour_data();
    void acceptKeepsLastColour();
    void groupProfilesReachThePicker();
    void missingGroupOpensWithoutProfiles();
    void unknownKeyWritesNothing();

private:
    // Defaults to NorthChase, whose light profiles the profile test counts; the missing-group test
    // passes an id of its own.
    std::unique_ptr<SparkleEffect> newEffect(quint64 group = ShowFixture::NorthChase);
    int shownProfiles(ColorPickerWidget* body);

    // Kept as a member so the isolated directory lasts until the test object is destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<MapModel> m_model;
};

void TestSparkleWidget::initTestCase()
{
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestSparkleWidget::init()
{
    // Wipes all settings before each test function, so values saved in one test cannot change what
    // a later test sees.
    QSettings().clear();
}

void TestSparkleWidget::cleanup()
{
    // Runs pending deleteLater calls, so dialogs deleted late in one test are gone before the next
    // starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<SparkleEffect> TestSparkleWidget::newEffect(quint64 group)
{
    auto effect = std::make_unique<SparkleEffect>(m_model.get(), group, nullptr);
    effect->init();
    return effect;
}

int TestSparkleWidget::shownProfiles(ColorPickerWidget* body)
{
    auto* page = picker(body)->body()->rgbChannelPage();
    // Counts the entries of the profile selector on the picker's RGB channel page, which is the
    // number of profiles offered.
    return page->findChild<VtColorPickerLib::ProfileSelector*>()->count();
}

void TestSparkleWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    SparkleWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Sparkle"));
    QCOMPARE(form.minimumSize(), QSize(439, 252));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);

    const QList<QPair<QString, QString>> boxes{{"groupBox6", "Timing"},
                                               {"groupBox7", "Appearance"},
                                               {"groupBox16", "Colors"}};
    FormTesting::checkTexts<QGroupBox>(form, boxes);
    const QList<QPair<QString, QString>> labels{{"textLabel1", "Decay Rate"},
                                                {"textLabel2", "Density"},
                                                {"textLabel3", "Time Constant"},
                                                {"textLabel12", "Sparkle Color"},
                                                {"textLabel11", "Background Color"}};
    FormTesting::checkTexts<QLabel>(form, labels);
    for (const char* name : {"m_decaySpinBox", "m_densitySpinBox", "m_timeSpinBox"}) {
        auto* spin = form.findChild<QSpinBox*>(name);
        QVERIFY2(spin, name);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 100);
    }
    for (const char* name : {"m_sparkleColorFrame", "m_bgColorFrame"}) {
        auto* swatch = form.findChild<QFrame*>(name);
        QVERIFY2(swatch, name);
        QCOMPARE(swatch->minimumSize(), QSize(20, 20));
        QCOMPARE(swatch->maximumSize(), QSize(20, 20));
        QCOMPARE(swatch->frameShape(), QFrame::StyledPanel);
        QCOMPARE(swatch->frameShadow(), QFrame::Sunken);
    }
    for (const char* name : {"m_fgColorButton", "m_bgColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(name)->text(), QStringLiteral("Choose Color"));
    for (const char* name : {"m_sparkleTransparentCheckbox", "m_bgTransparentCheckbox"})
        QCOMPARE(form.findChild<QCheckBox*>(name)->text(), QStringLiteral("Transparent"));
}

void TestSparkleWidget::loadingShowsHeldValues_data()
{
    QTest::addColumn<uint>("decay");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("shownDecay");
    QTest::addColumn<int>("shownTime");
    QTest::newRow("decay 0, 2.5 s") << 0u << 2.5 << 1 << 2;
    QTest::newRow("decay 500, 0.8 s") << 500u << 0.8 << 100 << 1;
    QTest::newRow("decay 4294967295, 200 s") << 4294967295u << 200.0 << 100 << 100;
    // A row already inside 1 to 100, shown as held: decay 42 and 7 seconds.
    QTest::newRow("in range") << 42u << 7.0 << 42 << 7;
}

void TestSparkleWidget::loadingShowsHeldValues()
{
    QFETCH(uint, decay);
    QFETCH(double, seconds);
    QFETCH(int, shownDecay);
    QFETCH(int, shownTime);
    auto effect = newEffect();
    effect->setDecayRate(decay);
    effect->setCycleTime(seconds);
    const unsigned int cycle = effect->getCycleTime();
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    SparkleWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QSpinBox*>("m_decaySpinBox")->value(), shownDecay);
    QCOMPARE(form.findChild<QSpinBox*>("m_timeSpinBox")->value(), shownTime);
    // Nothing goes back until a control changes.
    QCOMPARE(effect->getDecayRate(), decay);
    QCOMPARE(effect->getCycleTime(), cycle);
    QCOMPARE(cycles.count(), 0);
}

void TestSparkleWidget::loadingShowsTheEffect()
{
    auto effect = newEffect();
    effect->setDensity(33);
    effect->setSparkleTransparency(true);
    effect->setSparkleColor(VtColor::fromRgb8(10, 20, 30));
    effect->setBgColor(VtColor(0.31, 0.32));
    // The effect's values are changed away from their defaults before the form is built, so each
    // shown value proves a real load.
    SparkleWidget form(effect.get(), m_model.get());
    QCOMPARE(form.findChild<QSpinBox*>("m_densitySpinBox")->value(), 33);
    QVERIFY(form.findChild<QCheckBox*>("m_sparkleTransparentCheckbox")->isChecked());
    QVERIFY(!form.findChild<QCheckBox*>("m_bgTransparentCheckbox")->isChecked());
    QCOMPARE(form.sparkleColor().aName(), effect->getSparkleColor().aName());
    QCOMPARE(form.bgColor().aName(), effect->getBgColor().aName());
    for (const auto& [name, colour] : {std::make_pair("m_sparkleColorFrame", effect->getSparkleColor()),
                                       std::make_pair("m_bgColorFrame", effect->getBgColor())}) {
        auto* swatch = form.findChild<QFrame*>(name);
        QVERIFY(swatch->autoFillBackground());
        // Each swatch fills its background, and its Inactive brush is the screen representation of
        // the effect's colour.
        QCOMPARE(swatch->palette().brush(QPalette::Inactive, swatch->backgroundRole()).color(),
                 VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour));
    }
    QCOMPARE(effect->getDensity(), 33u);
}

void TestSparkleWidget::spinStepsWriteAtOnce()
{
    auto effect = newEffect();
    SparkleWidget form(effect.get(), m_model.get());
    auto* decay = form.findChild<QSpinBox*>("m_decaySpinBox");
    auto* density = form.findChild<QSpinBox*>("m_densitySpinBox");
    // Steps from the effect's default of 10 to 11, and the density from 10 to 9.
    decay->stepUp();
    QCOMPARE(effect->getDecayRate(), 11u);
    density->stepDown();
    QCOMPARE(effect->getDensity(), 9u);
    // A typed digit writes before the field is left.
    decay->selectAll();
    QTest::keyClicks(decay, QStringLiteral("7"));
    QCOMPARE(effect->getDecayRate(), 7u);
    QTest::keyClicks(decay, QStringLiteral("5"));
    QCOMPARE(effect->getDecayRate(), 75u);
}

void TestSparkleWidget::timeStepWritesWholeSeconds()
{
    auto effect = newEffect();
    // Loads as 2, since the box shows whole seconds.
    effect->setCycleTime(2.75);
    SparkleWidget form(effect.get(), m_model.get());
    QSignalSpy cycles(effect.get(), &Effect::cycleTimeChanged);
    auto* time = form.findChild<QSpinBox*>("m_timeSpinBox");
    QCOMPARE(time->value(), 2);
    // 2 stepped up is 3, written as 3000 ms, so the .75 second fraction is lost on the first step.
    time->stepUp();
    QCOMPARE(effect->getCycleTime(), 3000u);
    QCOMPARE(cycles.count(), 1);
    // The signal carries the new cycle time as its first argument.
    QCOMPARE(cycles.last().at(0).toUInt(), 3000u);
    time->stepDown();
    QCOMPARE(effect->getCycleTime(), 2000u);
    QCOMPARE(cycles.count(), 2);
}

void TestSparkleWidget::settersWriteThroughTheControls()
{
    auto effect = newEffect();
    SparkleWidget form(effect.get(), m_model.get());
    form.setDecay(55);
    QCOMPARE(effect->getDecayRate(), 55u);
    form.setDensity(66);
    QCOMPARE(effect->getDensity(), 66u);
    form.setTime(12);
    QCOMPARE(effect->getCycleTime(), 12000u);
    form.setSparkleTrans(true);
    QVERIFY(effect->getSparkleTransparency());
    form.setBgTrans(true);
    QVERIFY(effect->getBgTransparency());

    // The colour setters show the colour only.
    const QString sparkle = effect->getSparkleColor().aName();
    form.setSparkleColor(VtColor(Qt::red));
    form.setBgColor(VtColor(Qt::blue));
    QCOMPARE(effect->getSparkleColor().aName(), sparkle);
    // The background stays the black the effect is expected to start with, not the blue just
    // shown.
    QCOMPARE(effect->getBgColor().getQColor(), QColor(Qt::black));
}

void TestSparkleWidget::transparentBoxesWrite()
{
    auto effect = newEffect();
    SparkleWidget form(effect.get(), m_model.get());
    auto* sparkleBox = form.findChild<QCheckBox*>("m_sparkleTransparentCheckbox");
    auto* bgBox = form.findChild<QCheckBox*>("m_bgTransparentCheckbox");
    // Each box writes only its own flag, and a second click clears it again.
    sparkleBox->click();
    QVERIFY(effect->getSparkleTransparency());
    QVERIFY(!effect->getBgTransparency());
    bgBox->click();
    QVERIFY(effect->getBgTransparency());
    sparkleBox->click();
    QVERIFY(!effect->getSparkleTransparency());
}

void TestSparkleWidget::factoryAndShowEditor()
{
    auto effect = newEffect();
    // A shared helper is handed the form type, effect, factory type, effect name and group to
    // check the factory and editor paths.
    FormTesting::checkFactoryAndEditor<SparkleWidget>(m_model.get(), effect.get(), SparkleType,
                                                     QStringLiteral("Sparkle"), ShowFixture::NorthChase);
}

void TestSparkleWidget::notAcceptedRestoresOnlyItsField_data()
{
    // Builds rows over both fields, once for each of the three non-accepting ways to close.
    FormTesting::colourFieldRows("background", "sparkle", "background",
                                 {Close::Cancel, Close::Escape, Close::CloseButton});
}

void TestSparkleWidget::notAcceptedRestoresOnlyItsField()
{
    QFETCH(bool, background);
    QFETCH(int, how);
    auto effect = newEffect();
    effect->setSparkleColor(VtColor::fromRgb8(200, 190, 180));
    effect->setBgColor(VtColor::fromRgb8(5, 6, 7));
    SparkleWidget form(effect.get(), m_model.get());
    SparkleEffect* target = effect.get();
    // A field bundles its button and swatch names with getters for the effect's colour and the
    // form's colour.
    const FormTesting::ColourField sparkle{"m_fgColorButton", "m_sparkleColorFrame",
                                           [&] { return target->getSparkleColor(); },
                                           [&] { return form.sparkleColor(); }};
    const FormTesting::ColourField bg{"m_bgColorButton", "m_bgColorFrame", [&] { return target->getBgColor(); },
                                      [&] { return form.bgColor(); }};
    // The driven field is passed first and the other field second, chosen by the row's background
    // flag.
    FormTesting::checkColourField(form, background ? bg : sparkle, background ? sparkle : bg,
                                  {VtColor(Qt::red), VtColor(0.3, 0.3), VtColor(Qt::cyan)}, Close(how));
}

void TestSparkleWidget::acceptKeepsLastColour_data()
{
    QTest::addColumn<bool>("background");
    // One row drives the sparkle colour field and the other the background field.
    QTest::newRow("sparkle") << false;
    QTest::newRow("background") << true;
}

void TestSparkleWidget::acceptKeepsLastColour()
{
    QFETCH(bool, background);
    auto effect = newEffect();
    SparkleWidget form(effect.get(), m_model.get());
    SparkleEffect* target = effect.get();
    const FormTesting::ColourField sparkle{"m_fgColorButton", "m_sparkleColorFrame",
                                           [&] { return target->getSparkleColor(); },
                                           [&] { return form.sparkleColor(); }};
    const FormTesting::ColourField bg{"m_bgColorButton", "m_bgColorFrame", [&] { return target->getBgColor(); },
                                      [&] { return form.bgColor(); }};
    FormTesting::checkColourField(form, background ? bg : sparkle, background ? sparkle : bg,
                                  {VtColor(Qt::magenta), VtColor::fromRgb8(1, 2, 3)}, Close::Ok);
}

void TestSparkleWidget::groupProfilesReachThePicker()
{
    auto effect = newEffect(ShowFixture::NorthChase);
    SparkleWidget form(effect.get(), m_model.get());
    // Profile ids go into a set, so several lights that share a profile count once.
    QSet<int> ids;
    for (const FixtureProfile& profile : m_model->getGroup(ShowFixture::NorthChase)->getLightProfiles())
        ids.insert(int(profile.profileId));
    QVERIFY(!ids.isEmpty());
    int shown = -1;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        shown = shownProfiles(body);
        end(dialog, body, Close::Cancel);
    });
    // Cancelling is enough here, since only the number of profiles the picker showed is checked.
    form.chooseBgColorClicked();
    // The picker is expected to offer exactly the distinct profiles of the group's lights.
    QCOMPARE(shown, ids.size());
}

void TestSparkleWidget::missingGroupOpensWithoutProfiles()
{
    // The effect is built on a group id other than the ones the fixture names, and the form must
    // still open the picker.
    auto effect = newEffect(0xdeadbeefULL);
    SparkleWidget form(effect.get(), m_model.get());
    SparkleEffect* target = effect.get();
    int shown = -1;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        shown = shownProfiles(body);
        pickMain(body, VtColor(Qt::blue));
        // With no group behind it, a live pick still reaches the effect's sparkle colour.
        QCOMPARE(target->getSparkleColor().getQColor(), QColor(Qt::blue));
        end(dialog, body, Close::Ok);
    });
    form.chooseSparkleColorClicked();
    // A picker handed no profiles offers every profile it knows.
    ColorPickerWidget untouched;
    // The count shown matches a picker built with nothing handed to it.
    QCOMPARE(shown, shownProfiles(&untouched));
    QCOMPARE(effect->getSparkleColor().getQColor(), QColor(Qt::blue));
}

void TestSparkleWidget::unknownKeyWritesNothing()
{
    auto effect = newEffect();
    const QString sparkle = effect->getSparkleColor().aName();
    const QString bg = effect->getBgColor().aName();
    SparkleWidget form(effect.get(), m_model.get());
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        pickMain(body, VtColor(Qt::yellow));
        end(dialog, body, Close::Cancel);
    });
    // Keys are compared case-sensitively.
    form.chooseColorClicked(VtColor(Qt::green), QStringLiteral("Sparkle"));
    QVERIFY(seen);
    // Even the yellow live pick leaves both colours and the form's sparkle colour as they were.
    QCOMPARE(effect->getSparkleColor().aName(), sparkle);
    QCOMPARE(effect->getBgColor().aName(), bg);
    QCOMPARE(form.sparkleColor().aName(), sparkle);
}

QTEST_MAIN(TestSparkleWidget)
#include "tst_sparklewidget.moc"
