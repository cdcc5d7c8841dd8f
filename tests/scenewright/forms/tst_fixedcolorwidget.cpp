/*
 * Tests FixedColorWidget, the parameter form of the Fixed Color effect. It covers building the
 * form without writing to the effect, the form's layout and swatch palette, creation through the
 * factory and the show editor, and the colour dialog opened by "Choose Color". Dialog tests
 * register a whenOpen handler and then click the button or call chooseStartColorClicked. The
 * handler picks colours and closes the dialog in a chosen way; picks reach the effect at once, and
 * any close except OK puts the original colour back. Further tests cover the fixture-profile
 * records handed to the picker, that a large group's profile list is computed only once, the
 * maximised demo-mode dialog, and the EffectForm number conversions.
 */
#include "colourdialogdriver.h"
#include "editortesting.h"
#include "formtesting.h"
#include "metawidget.h"
#include "colourpickerresources.h"
#include "effectform.h"
#include "effectformfactory.h"
#include "fixedcoloreffect.h"
#include "fixedcolorwidget.h"
#include "group.h"
#include "light.h"
#include "mapmodelfixture.h"
#include "profileselector.h"
#include "nchannelpickerwidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorpickerutils.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Makes VtColor known to Qt's meta-type system; initTestCase also registers it at runtime with
// qRegisterMetaType.
Q_DECLARE_METATYPE(VtColor)

using namespace ColourDialogDriver;
using namespace EditorTesting;

class TestFixedColorWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buildingWritesNothing();
    void formLooksAsItShould();
    void swatchShowsScreenColour();
    void factoryMakesTheForm();
    void showEditorShowsTheForm();
    void dialogShape();
    void liveChangesReachTheEffect();
    void notAcceptedRestores_data();
    void notAcceptedRestores();
    void okWithoutTouching();
    void comparisonAndTreeReachTheEffect();
    void groupProfilesReachThePicker();
    void profileRecordsOfARealGroup_data();
    void profileRecordsOfARealGroup();
    void largeGroupProfilesAreComputedOnce();
    void invalidColourOpensTheDialog();
    void missingGroupStillWrites();
    void favouriteGoesToProjectSwatches();
    void demoModeDialog();
    void demoModeFromTheShowEditor();
    void conversions();

private:
    // Creates a Fixed Color effect on the given group with its colour already set; the caller owns
    // it.
    std::unique_ptr<FixedColorEffect> newEffect(quint64 group, const VtColor& colour);
    // A map of its own whose one group holds lights of the given (profile
    // id, Tintlock) pairs, in order; the group's uid goes to groupUid.
    static std::unique_ptr<MapModel> profiledMap(const QList<QPair<int, bool>>& lights, quint64& groupUid);

    QTemporaryDir m_home;
    // The shown map, loaded once and shared by every test except the ones that build their own map
    // through profiledMap.
    std::unique_ptr<MapModel> m_model;
};

void TestFixedColorWidget::initTestCase()
{
    qRegisterMetaType<VtColor>();
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestFixedColorWidget::init()
{
    // Starts each test with empty settings, so that notAcceptedRestores can require
    // colorPickerZoomLevel to be absent before the dialog opens.
    QSettings().clear();
}

void TestFixedColorWidget::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<FixedColorEffect> TestFixedColorWidget::newEffect(quint64 group, const VtColor& colour)
{
    auto effect = std::make_unique<FixedColorEffect>(m_model.get(), group, nullptr);
    effect->setColor(colour);
    return effect;
}

void TestFixedColorWidget::buildingWritesNothing()
{
    // Three starting colours: an 8-bit RGB colour, a colour built from two numbers, and a
    // default-constructed VtColor.
    for (const VtColor& colour : {VtColor::fromRgb8(12, 34, 56), VtColor(0.3, 0.31), VtColor()}) {
        auto effect = newEffect(ShowFixture::NorthChase, colour);
        const QString before = effect->getColor().aName();
        FixedColorWidget form(effect.get(), m_model.get());
        // grab() renders the form, so painting also runs; neither building nor painting may change
        // the effect's colour.
        form.grab();
        QCOMPARE(effect->getColor().aName(), before);
        QCOMPARE(form.color().aName(), before);
    }
}

void TestFixedColorWidget::formLooksAsItShould()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::red));
    FixedColorWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Fixed Color"));
    QCOMPARE(form.minimumSize(), QSize(264, 206));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Children are found by object name, so renaming groupBox9, textLabel4, m_colorFrame or
    // m_startColorButton breaks these checks.
    auto* box = form.findChild<QGroupBox*>(QStringLiteral("groupBox9"));
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("Colors"));
    auto* label = box->findChild<QLabel*>(QStringLiteral("textLabel4"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("RGB Color"));
    auto* swatch = box->findChild<QFrame*>(QStringLiteral("m_colorFrame"));
    QVERIFY(swatch);
    QCOMPARE(swatch->minimumSize(), QSize(20, 20));
    QCOMPARE(swatch->maximumSize(), QSize(20, 20));
    QCOMPARE(swatch->frameShape(), QFrame::StyledPanel);
    QCOMPARE(swatch->frameShadow(), QFrame::Sunken);
    auto* button = box->findChild<QPushButton*>(QStringLiteral("m_startColorButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Choose Color"));
}

void TestFixedColorWidget::swatchShowsScreenColour()
{
    for (const VtColor& colour : {VtColor::fromRgb8(200, 100, 0), VtColor(0.35, 0.36), VtColor()}) {
        auto effect = newEffect(ShowFixture::NorthChase, colour);
        FixedColorWidget form(effect.get(), m_model.get());
        QFrame* swatch = form.swatch();
        QVERIFY(swatch->autoFillBackground());
        const QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
        // All three palette groups carry the same solid brush, so the swatch shows the same colour
        // when the window is inactive or disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QBrush brush = swatch->palette().brush(group, swatch->backgroundRole());
            QCOMPARE(brush.style(), Qt::SolidPattern);
            QCOMPARE(brush.color(), screen);
        }
    }
}

void TestFixedColorWidget::factoryMakesTheForm()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(FixedColorType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<FixedColorWidget*>(form.get()));
    // indexOfMethod finds only signals, slots and Q_INVOKABLE methods, so enableDemoMode must be
    // one of these.
    QVERIFY(form->metaObject()->indexOfMethod("enableDemoMode()") >= 0);
}

void TestFixedColorWidget::showEditorShowsTheForm()
{
    // A root composite holds a Fixed Color effect (1) and a Sweep (2). Selecting the first row
    // must show FixedColorWidget, and selecting the Sweep row must remove it without changing the
    // colour.
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* fixed = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, QStringLiteral("Wash"), 0,
                               ShowFixture::NorthChase);
    Effect* other = makeEffect(m_model.get(), QStringLiteral("Sweep"), 2, QStringLiteral("Sweep"), 1,
                               ShowFixture::NorthChase);
    QVERIFY(fixed && other);
    const VtColor colour = VtColor::fromRgb8(40, 50, 60);
    static_cast<FixedColorEffect*>(fixed)->setColor(colour);
    root->addChild(fixed);
    root->addChild(other);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    editor.table()->selectRow(editor.widget->getRow(1));
    // A QPointer becomes null when its widget is destroyed, which is how the form's removal is
    // seen.
    QPointer<QWidget> form = editor.widget->effectWidget();
    QVERIFY(qobject_cast<FixedColorWidget*>(form.data()));
    editor.table()->selectRow(editor.widget->getRow(2));
    // No events run between selectRow and this check, so the old form must already be destroyed,
    // not just scheduled with deleteLater.
    QVERIFY(!form);
    QCOMPARE(static_cast<FixedColorEffect*>(fixed)->getColor().aName(), colour.aName());
}

void TestFixedColorWidget::dialogShape()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(dialog && body);
        seen = true;
        QCOMPARE(dialog->parent(), nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Color"));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        // Modal: a second click on "Choose Color" cannot reach the form.
        QVERIFY(dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        // The picker body keeps a minimum of 800x600 in the normal dialog; demoModeDialog checks
        // that this minimum is not used in demo mode.
        QCOMPARE(body->minimumSize(), QSize(800, 600));
        auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), body);
        end(dialog, body, Close::Cancel);
    });
    // Clicks the real button rather than calling the slot, so the button's connection is tested as
    // well.
    form.findChild<QPushButton*>(QStringLiteral("m_startColorButton"))->click();
    QVERIFY(seen);
}

void TestFixedColorWidget::liveChangesReachTheEffect()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // Each pick must reach the effect at once, while the dialog is still open, not only when
        // it closes.
        for (const VtColor& colour : {VtColor::fromRgb8(1, 2, 3), VtColor(0.32, 0.33), VtColor(Qt::blue)}) {
            pickMain(body, colour);
            QCOMPARE(target->getColor().aName(), colour.aName());
        }
        end(dialog, body, Close::Ok);
    });
    // Returns only after the handler has closed the modal dialog.
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().aName(), VtColor(Qt::blue).aName());
    QCOMPARE(form.color().aName(), VtColor(Qt::blue).aName());
}

void TestFixedColorWidget::notAcceptedRestores_data()
{
    // Three ways of closing without accepting; each is stored as an int and turned back into Close
    // before use.
    QTest::addColumn<int>("how");
    QTest::newRow("cancel") << int(Close::Cancel);
    QTest::newRow("escape") << int(Close::Escape);
    QTest::newRow("close button") << int(Close::CloseButton);
}

void TestFixedColorWidget::notAcceptedRestores()
{
    QFETCH(int, how);
    const VtColor original = VtColor::fromRgb8(90, 80, 70);
    auto effect = newEffect(ShowFixture::NorthChase, original);
    FixedColorWidget form(effect.get(), m_model.get());
    // Absent because init cleared the settings, so the check after the dialog proves that closing
    // wrote the key.
    QVERIFY(!QSettings().contains(QStringLiteral("colorPickerZoomLevel")));
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::red));
        pickMain(body, VtColor(Qt::cyan));
        pickMain(body, VtColor(0.3, 0.3));
        end(dialog, body, Close(how));
    });
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().aName(), original.aName());
    QCOMPARE(form.color().aName(), original.aName());
    // The swatch also goes back to the original's screen colour, not to the last pick.
    QCOMPARE(form.swatch()->palette().brush(QPalette::Active, form.swatch()->backgroundRole()).color(),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(original));
    // Every way of closing saves the picker's settings.
    QVERIFY(QSettings().contains(QStringLiteral("colorPickerZoomLevel")));
}

void TestFixedColorWidget::okWithoutTouching()
{
    const VtColor original = VtColor::fromRgb8(9, 8, 7);
    auto effect = newEffect(ShowFixture::NorthChase, original);
    FixedColorWidget form(effect.get(), m_model.get());
    int writes = 0;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // Even with no pick, OK reports the shown colour once through mainColorChanged; because
        // that colour is the original, the effect ends unchanged.
        connect(body, &ColorPickerWidget::mainColorChanged, [&](VtColor) { ++writes; });
        end(dialog, body, Close::Ok);
    });
    form.chooseStartColorClicked();
    QCOMPARE(writes, 1);
    QCOMPARE(effect->getColor().aName(), original.aName());
}

void TestFixedColorWidget::comparisonAndTreeReachTheEffect()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        // Picks from comparison swatch 2 and clicks in the library tree also write through to the
        // effect at once, and the cancel undoes both.
        pickComparison(body, 2, VtColor(Qt::magenta));
        QCOMPARE(target->getColor().getQColor(), QColor(Qt::magenta));
        auto* tree = body->findChild<VtColorPickerLib::VtColorLibraryTreeView*>();
        QVERIFY(tree);
        emit tree->colorItemClicked(VtColor(Qt::darkYellow), QString());
        QCOMPARE(target->getColor().getQColor(), QColor(Qt::darkYellow));
        end(dialog, body, Close::Cancel);
    });
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().getQColor(), QColor(Qt::green));
}

void TestFixedColorWidget::groupProfilesReachThePicker()
{
    Group* group = m_model->getGroup(ShowFixture::NorthChase);
    QVERIFY(group);
    const QList<FixtureProfile> profiles = group->getLightProfiles();
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    // Stays at -1 if the dialog never opens.
    int shown = -1;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        auto* page = picker(body)->body()->rgbChannelPage();
        shown = page->findChild<VtColorPickerLib::ProfileSelector*>()->count();
        end(dialog, body, Close::Cancel);
    });
    form.chooseStartColorClicked();
    // The selector lists each profile id once, so its count is compared with the number of
    // distinct ids, not with the number of profiles.
    QSet<int> ids;
    for (const FixtureProfile& profile : profiles)
        ids.insert(int(profile.profileId));
    // With a group that has no profiles, nothing is compared.
    if (!profiles.isEmpty())
        QCOMPARE(shown, ids.size());
}

std::unique_ptr<MapModel> TestFixedColorWidget::profiledMap(const QList<QPair<int, bool>>& lights,
                                                            quint64& groupUid)
{
    auto model = MapModelFixture::newModel();
    QList<quint64> uids;
    // Each light gets a fresh uid from the model and the pair's profile id; the bool chooses
    // between the two Tintlock values written below.
    for (const auto& profile : lights) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setTintlockProfileId(profile.first);
        light->setTintlockEnabled(profile.second ? 4u : 0u);
        model->addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(SynchronizedGroup, model->getUniqueID(), QStringLiteral("Mixed"));
    group->appendChildren(uids);
    model->addGroup(group);
    groupUid = group->uid();
    return model;
}

void TestFixedColorWidget::profileRecordsOfARealGroup_data()
{
    using Lights = QList<QPair<int, bool>>;
    // Each record is written as "profile:state" in the order the picker's page holds them;
    // selected is the profile the selector shows.
    QTest::addColumn<Lights>("lights");
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("selected");
    // Id 5 occurs once with Tintlock on and once off and gets state 2; id 7, only off, gets 0; and
    // in "both on" each id gets 1. Id 5 is selected here because it occurs twice, while in the
    // third row id 7 is selected because it does.
    QTest::newRow("one id both ways") << Lights{{5, true}, {7, false}, {5, false}} << "7:0 5:2" << 5;
    QTest::newRow("both on") << Lights{{5, true}, {7, true}} << "5:1 7:1" << 5;
    QTest::newRow("most common later") << Lights{{5, true}, {7, false}, {7, false}} << "5:1 7:0" << 7;
}

void TestFixedColorWidget::profileRecordsOfARealGroup()
{
    using Lights = QList<QPair<int, bool>>;
    QFETCH(Lights, lights);
    QFETCH(QString, records);
    QFETCH(int, selected);
    quint64 groupUid = 0;
    std::unique_ptr<MapModel> model = profiledMap(lights, groupUid);
    FixedColorEffect effect(model.get(), groupUid, nullptr);
    effect.setColor(VtColor(Qt::green));
    FixedColorWidget form(&effect, model.get());
    QStringList handed;
    int shownProfile = -1;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        auto* page = picker(body)->body()->rgbChannelPage();
        for (const VtColorPickerLib::FixtureData& record : page->fixtureDataList())
            handed << QStringLiteral("%1:%2").arg(int(record.profile)).arg(record.state);
        shownProfile = int(page->findChild<VtColorPickerLib::ProfileSelector*>()->currentProfile());
        end(dialog, body, Close::Cancel);
    });
    form.chooseStartColorClicked();
    QCOMPARE(handed.join(QLatin1Char(' ')), records);
    QCOMPARE(shownProfile, selected);
}

void TestFixedColorWidget::largeGroupProfilesAreComputedOnce()
{
    QList<QPair<int, bool>> lights;
    // Lights with i divisible by 3 get id 5 and the others id 7, and even i turns Tintlock on.
    // Each id therefore occurs both on and off: four entries in the group's list, but two records
    // on the page.
    for (int i = 0; i < 15000; ++i)
        lights << qMakePair(i % 3 == 0 ? 5 : 7, i % 2 == 0);
    quint64 groupUid = 0;
    std::unique_ptr<MapModel> model = profiledMap(lights, groupUid);
    Group* group = model->getGroup(groupUid);
    QVERIFY(group);
    // The group's own list, kept alive here: a second computation would
    // give the group a list of its own again.
    const QList<FixtureProfile> first = group->getLightProfiles();
    QCOMPARE(first.size(), 4);
    FixedColorEffect effect(model.get(), groupUid, nullptr);
    FixedColorWidget form(&effect, model.get());
    int opened = 0;
    // The dialog is opened twice, so a second opening would show whether the profiles are computed
    // again.
    for (int round = 0; round < 2; ++round) {
        whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
            QVERIFY(body);
            ++opened;
            QCOMPARE(picker(body)->body()->rgbChannelPage()->fixtureDataList().size(), 2);
            end(dialog, body, Close::Cancel);
        });
        form.chooseStartColorClicked();
    }
    QCOMPARE(opened, 2);
    // The group still returns the same implicitly shared list after both openings, so neither
    // opening recomputed it.
    QVERIFY(group->getLightProfiles().isSharedWith(first));
}

void TestFixedColorWidget::invalidColourOpensTheDialog()
{
    // A default VtColor. The swatch shows its screen colour, the dialog opens on it, and OK keeps
    // it.
    auto effect = newEffect(ShowFixture::NorthChase, VtColor());
    FixedColorWidget form(effect.get(), m_model.get());
    const QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor());
    QCOMPARE(form.swatch()->palette().brush(QPalette::Active, form.swatch()->backgroundRole()).color(), screen);
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QCOMPARE(picker(body)->getColor().aName(), VtColor().aName());
        end(dialog, body, Close::Ok);
    });
    form.chooseStartColorClicked();
    QVERIFY(seen);
    QCOMPARE(effect->getColor().aName(), VtColor().aName());
}

void TestFixedColorWidget::missingGroupStillWrites()
{
    // The uid is expected to name no group in the map, so picks must still write to the effect
    // when the group lookup finds nothing.
    auto effect = newEffect(0xdeadbeefULL, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    FixedColorEffect* target = effect.get();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::blue));
        QCOMPARE(target->getColor().getQColor(), QColor(Qt::blue));
        end(dialog, body, Close::Ok);
    });
    form.chooseStartColorClicked();
    QCOMPARE(effect->getColor().getQColor(), QColor(Qt::blue));
}

void TestFixedColorWidget::favouriteGoesToProjectSwatches()
{
    auto effect = newEffect(ShowFixture::NorthChase, VtColor(Qt::green));
    FixedColorWidget form(effect.get(), m_model.get());
    // The colour library is a single shared instance, so the test measures the change in row count
    // rather than an absolute count.
    VtColorLibrary* library = VtColorLibrary::Instance();
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        const QModelIndex list = library->getIndexOfListId(VtColorLibrary::ProjectSwatchesList);
        const int before = library->rowCount(list);
        picker(body)->addCurrentColorToFavorites();
        QCOMPARE(library->rowCount(list), before + 1);
        end(dialog, body, Close::Cancel);
    });
    form.chooseStartColorClicked();
    // The favourite goes to the project swatches, and closing the dialog must not write
    // userColors.xml in the application support folder.
    QVERIFY(!QFile::exists(VtColorLibrary::applicationSupportDir() + QStringLiteral("/userColors.xml")));
}

void TestFixedColorWidget::demoModeDialog()
{
    const VtColor original = VtColor::fromRgb8(3, 4, 5);
    auto effect = newEffect(ShowFixture::NorthChase, original);
    FixedColorWidget form(effect.get(), m_model.get());
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        // Masking with WindowType_Mask keeps only the window type, so the demo dialog must be a
        // plain top-level Window and not a Dialog.
        QCOMPARE(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        // The 800x600 minimum of the normal dialog is not used in demo mode.
        QVERIFY(body->minimumSize() != QSize(800, 600));
        pickMain(body, VtColor(Qt::red));
        end(dialog, body, Close::CloseButton);
    });
    form.enableDemoMode();
    QVERIFY(seen);
    // Closing with the title-bar button restores the original colour, as it does outside demo
    // mode.
    QCOMPARE(effect->getColor().aName(), original.aName());
}

void TestFixedColorWidget::demoModeFromTheShowEditor()
{
    auto root = std::make_unique<MetaEffect>(m_model.get(), 0, nullptr);
    Effect* fixed = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 1, QStringLiteral("Wash"), 0,
                               ShowFixture::NorthChase);
    QVERIFY(fixed);
    const VtColor colour = VtColor::fromRgb8(70, 60, 50);
    static_cast<FixedColorEffect*>(fixed)->setColor(colour);
    root->addChild(fixed);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QCOMPARE(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        pickMain(body, VtColor(Qt::red));
        QCOMPARE(static_cast<FixedColorEffect*>(fixed)->getColor().getQColor(), QColor(Qt::red));
        end(dialog, body, Close::Escape);
    });
    // Demo mode started from the editor reaches the same maximised dialog; the red pick is written
    // live and Escape restores the colour.
    editor.widget->enableDemoMode();
    QVERIFY(seen);
    QCOMPARE(static_cast<FixedColorEffect*>(fixed)->getColor().aName(), colour.aName());
}

void TestFixedColorWidget::conversions()
{
    QCOMPARE(EffectForm::formatNumber(1.5), QStringLiteral("1.5"));
    // The default keeps six significant digits, so 1234567 becomes "1.23457e+06"; the second
    // argument sets the digits, giving "0.123".
    QCOMPARE(EffectForm::formatNumber(1234567.0), QStringLiteral("1.23457e+06"));
    QCOMPARE(EffectForm::formatNumber(0.123456, 3), QStringLiteral("0.123"));
    // 2999 gives "2": the fraction is cut off, not rounded up to 3.
    QCOMPARE(EffectForm::formatWholeSeconds(2999), QStringLiteral("2"));
    QCOMPARE(EffectForm::readDouble(QStringLiteral("2.5")), 2.5);
    // Only a dot is read as the decimal point; "2,5" fails like "abc" and reads as 0.
    QCOMPARE(EffectForm::readDouble(QStringLiteral("2,5")), 0.0);
    QCOMPARE(EffectForm::readDouble(QStringLiteral("abc")), 0.0);
    QCOMPARE(EffectForm::readUnsigned(QStringLiteral("42")), 42u);
    // A negative number reads as 0 rather than wrapping round to a large unsigned value.
    QCOMPARE(EffectForm::readUnsigned(QStringLiteral("-1")), 0u);
    QCOMPARE(EffectForm::readUnsigned(QStringLiteral("x")), 0u);
}

QTEST_MAIN(TestFixedColorWidget)
#include "tst_fixedcolorwidget.moc"
