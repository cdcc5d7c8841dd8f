/*
 * Exercises SelectionWidget, the form over a SelectionEffect, with Qt Test. It checks the form's
 * fixed layout and that building it leaves the effect's text and colours as they were. It checks
 * that the form factory returns this form, and how its two colour buttons use the colour picker
 * dialog. Each test builds a fresh effect with a red selection colour and a dark blue background,
 * on the map loaded once in initTestCase. Dialog tests register a callback with whenOpen before
 * the click that opens the dialog; the callback picks a colour and ends the dialog with end.
 * cleanup flushes deferred deletions so one test's dialogs are gone before the next starts.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "nchannelpickerwidget.h"
#include "selectioneffect.h"
#include "selectionwidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "vtcolorpickerutils.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ColourDialogDriver;

namespace {

// Records what reaches the virtual handler of the selection colour.
class RecordingSelectionWidget : public SelectionWidget
{
public:
    using SelectionWidget::SelectionWidget;
    // Colour names in the order the handler received them, so a test can see both the live picks
    // from the dialog and any colour put back when the dialog is not accepted.
    QStringList seen;

    // Records before forwarding, so the base handler still does its work and the form otherwise
    // behaves as a plain SelectionWidget.
    void handleCurrentFgColorChanged(VtColor color) override
    {
        seen << color.aName();
        SelectionWidget::handleCurrentFgColorChanged(color);
    }
};

} // namespace

class TestSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formLooksAsItShould();
    void buildingWritesNothing();
    void factoryMakesTheForm();
    void okKeepsTheNewColour_data();
    void okKeepsTheNewColour();
    void cancelGoesThroughTheVirtualHandler();
    void dialogOffersNoProfilesAndKeepsHelp();

private:
    std::unique_ptr<SelectionEffect> newEffect();

    // Held as a member so the temporary directory lasts until the test object is destroyed;
    // QTemporaryDir removes it then by default.
    QTemporaryDir m_home;
    // Loaded once for the whole run and shared by every effect that newEffect builds.
    std::unique_ptr<MapModel> m_model;
};

void TestSelectionWidget::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestSelectionWidget::cleanup()
{
    // Runs pending deleteLater calls now, so objects scheduled for deletion in one test do not
    // outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<SelectionEffect> TestSelectionWidget::newEffect()
{
    auto effect = std::make_unique<SelectionEffect>(m_model.get(), ShowFixture::AllLights, nullptr);
    // Two clearly different colours let the tests tell which field a dialog changed and check that
    // the other one stayed put.
    effect->setFgColor(VtColor::fromRgb8(255, 0, 0));
    effect->setBgColor(VtColor::fromRgb8(0, 0, 40));
    return effect;
}

void TestSelectionWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    SelectionWidget form(effect.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Selection"));
    QCOMPARE(form.minimumSize(), QSize(320, 206));
    // The form is expected to add no window flags of its own, so its flags match a default
    // QWidget's.
    QCOMPARE(form.windowFlags(), QWidget().windowFlags());
    QCOMPARE(form.findChild<QGroupBox*>("groupBox24")->title(), QStringLiteral("Colors"));
    QCOMPARE(form.findChild<QLabel*>("textLabel10")->text(), QStringLiteral("Selection Color"));
    QCOMPARE(form.findChild<QLabel*>("textLabel9")->text(), QStringLiteral("Background Color"));
    QCOMPARE(form.fgSwatch()->maximumSize(), QSize(20, 20));
    QCOMPARE(form.bgSwatch()->maximumSize(), QSize(20, 20));
    for (const char* name : {"m_fgColorButton", "m_bgColorButton"})
        QCOMPARE(form.findChild<QPushButton*>(QLatin1String(name))->text(), QStringLiteral("Choose Color"));
}

void TestSelectionWidget::buildingWritesNothing()
{
    auto effect = newEffect();
    // The effect's text is taken before the form exists, so any write made while building the form
    // shows up as a difference.
    const QString before = FormTesting::effectText(effect.get());
    SelectionWidget form(effect.get());
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(form.fgColor().aName(), effect->getFgColor().aName());
    QCOMPARE(form.bgColor().aName(), effect->getBgColor().aName());
}

void TestSelectionWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(SelectionType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<SelectionWidget*>(form.get()));
}

void TestSelectionWidget::okKeepsTheNewColour_data()
{
    // One row drives the selection colour button and the other drives the background button, with
    // the same checks.
    QTest::addColumn<bool>("background");
    QTest::newRow("selection colour") << false;
    QTest::newRow("background colour") << true;
}

void TestSelectionWidget::okKeepsTheNewColour()
{
    QFETCH(bool, background);
    auto effect = newEffect();
    // Colour of the field this row does not touch, kept to prove that only the chosen field
    // changes.
    const VtColor otherBefore = background ? effect->getFgColor() : effect->getBgColor();
    SelectionWidget form(effect.get());
    SelectionEffect* target = effect.get();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::green));
        // Checked while the dialog is still open: the pick has already reached the effect before
        // OK is pressed.
        QCOMPARE((background ? target->getBgColor() : target->getFgColor()).getQColor(), QColor(Qt::green));
        end(dialog, body, Close::Ok);
    });
    // The click blocks in the dialog until the callback ends it, so the checks below see the state
    // after OK.
    form.findChild<QPushButton*>(background ? "m_bgColorButton" : "m_fgColorButton")->click();
    QCOMPARE((background ? effect->getBgColor() : effect->getFgColor()).getQColor(), QColor(Qt::green));
    QCOMPARE((background ? form.bgColor() : form.fgColor()).getQColor(), QColor(Qt::green));
    QFrame* swatch = background ? form.bgSwatch() : form.fgSwatch();
    // The swatch shows the screen representation of the colour, which need not equal the colour's
    // own QColor.
    QCOMPARE(swatch->palette().brush(QPalette::Active, swatch->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::green)));
    QCOMPARE((background ? effect->getFgColor() : effect->getBgColor()).aName(), otherBefore.aName());
}

void TestSelectionWidget::cancelGoesThroughTheVirtualHandler()
{
    auto effect = newEffect();
    const VtColor saved = effect->getFgColor();
    RecordingSelectionWidget form(effect.get());
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::blue));
        end(dialog, body, Close::Cancel);
    });
    form.findChild<QPushButton*>("m_fgColorButton")->click();
    // Cancel reaches the handler twice: first blue from the live pick, then the saved colour put
    // back, and both go through the overridden virtual.
    QCOMPARE(form.seen, (QStringList{VtColor(Qt::blue).aName(), saved.aName()}));
    QCOMPARE(effect->getFgColor().aName(), saved.aName());
    QCOMPARE(form.fgColor().aName(), saved.aName());
}

void TestSelectionWidget::dialogOffersNoProfilesAndKeepsHelp()
{
    auto effect = newEffect();
    SelectionWidget form(effect.get());
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Color"));
        QCOMPARE(body->minimumSize(), QSize(800, 600));
        // No fixture profiles are handed to the picker's RGB channel page for this form.
        QVERIFY(picker(body)->body()->rgbChannelPage()->fixtureDataList().isEmpty());
        end(dialog, body, Close::CloseButton);
    });
    // The slot is called directly instead of clicking the button; it still opens the dialog and
    // runs the queued callback.
    form.setBgColorClicked();
    QVERIFY(seen);
}

QTEST_MAIN(TestSelectionWidget)
#include "tst_selectionwidget.moc"
