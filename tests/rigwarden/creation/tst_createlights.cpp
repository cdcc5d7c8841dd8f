/*
 * Qt Test cases for the dialog that lays out a run of new lights on a map model. Each test builds
 * a fresh model with MapModelFixture and constructs CreateLights on it. It finds the dialog's
 * widgets by object name through child<>, sets them, then either calls handleOkButtonClicked
 * directly or clicks the real OK button. It then checks the model's controllers, lights and
 * groups, or the values written to QSettings. Modal questions are answered by ModalAnswerer or
 * caught by recordBoxes. The per-test setup and cleanup keep settings and shell hooks from leaking
 * between tests.
 */
#include "cataloguenames.h"
#include "controller.h"
#include "createlights.h"
#include "devicedictionary.h"
#include "fixturepropertyfamily.h"
#include "group.h"
#include "light.h"
#include "lightcreationtesting.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "modalanswerer.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace LightCreationTesting;
using namespace RigwardenTesting;

namespace {

// The dialog asked question, with No as its default, or nothing when the
// question is empty.
bool askedOnly(const ModalAnswerer& answerer, const QString& question)
{
    // An empty expected question means the run must have raised no modal box at all.
    if (question.isEmpty())
        return answerer.seen().isEmpty();
    // Otherwise exactly one box must have been seen, and its title, full text and default button
    // must all match; a second box, or Yes as the default, fails the check.
    return answerer.seen().size() == 1 && answerer.seen().first().title == QStringLiteral("Create Quorvel Lights")
        && answerer.seen().first().text == question
        && answerer.seen().first().defaultButton == QStringLiteral("&No");
}

} // namespace

// The run-of-lights dialog and the fixture-property box it shares with the
// string dialog: the type list, the rows each type shows, what a new light
// gets, the run's names, channels and places, and the remembered choices.
class TestCreateLights : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init and cleanup around each test function; each _data
    // slot supplies the rows for the slot of the same name without the suffix.
    void initTestCase();
    void init();
    void cleanup();

    void fixtureTypeList();
    void genericThreeChannelRows();
    void staticChemistryHasNoRowButApplies();
    void deviceDefaultBeatsFallback();
    void strideHalfAndFull();
    void genericLightGetsThreeChannelInput();
    void talloInputModes_data();
    void talloInputModes();
    void strideHalfAppliesPickedChemistry();
    void tintlockFromDictionary();
    void fixtureRowsLieApart();

    void runOnNewInterface_data();
    void runOnNewInterface();
    void numbering_data();
    void numbering();
    void emptyBaseName();
    void runBesideExistingLights_data();
    void runBesideExistingLights();
    void interfaceItemText();
    void autoSet_data();
    void autoSet();
    void cancelStopsTheRun();
    void lightsPastThePortAskFirst_data();
    void lightsPastThePortAskFirst();
    void portFieldFollowsTheInterface_data();
    void portFieldFollowsTheInterface();
    void newInterfaceHasThePortsItsLightsNeed();
    void lightsOnAPortTheInterfaceLacksAskFirst_data();
    void lightsOnAPortTheInterfaceLacksAskFirst();

    void okWritesSettingsCancelWritesNone();
    void restoredPort_data();
    void restoredPort();
    void horizontalWinsOverVertical();
    void mapWithoutInterfaces();
    void autoSetFollowsRaisedPort();
    void badStoredSettings();

    void badInterfaceChoice_data();
    void badInterfaceChoice();

private:
    // Returns the box's item texts in display order, so tests can compare whole lists, order
    // included.
    static QStringList items(QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Each rowTable value pairs a label with its editor, and a row counts as shown when its label
    // is not hidden. Sorting makes the result independent of the table's iteration order, so tests
    // compare against alphabetical lists.
    static QStringList shownRows(CreateLights& dialog)
    {
        QStringList shown;
        for (auto it = dialog.fixtureProperties()->rowTable().constBegin();
             it != dialog.fixtureProperties()->rowTable().constEnd(); ++it) {
            if (!it.value().first->isHidden())
                shown << it.value().first->text();
        }
        shown.sort();
        return shown;
    }
    // Fails the test, naming the text, when the box lacks it; otherwise the index change lets the
    // dialog react as it would to a user's pick.
    static void selectText(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // Orders lights by uid, not by channel; tests that index the result by channel rely on the run
    // handing out rising uids in channel order.
    QList<Light*> lightsByChannel(MapModel& model)
    {
        QList<Light*> lights = model.getLights().values();
        std::sort(lights.begin(), lights.end(),
                  [](Light* a, Light* b) { return a->uid() < b->uid(); });
        return lights;
    }
};

void TestCreateLights::initTestCase()
{
    // Runs once before any test: settings go to an isolated folder, and the model fixture is set
    // up for loopback only.
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
}

void TestCreateLights::init()
{
    // Every test starts from empty settings plus a grid of 12; that grid step is what puts a
    // horizontal run at x = 12, 24, 36.
    clearSettings();
    store(QStringLiteral("/grid"), 12);
}

void TestCreateLights::cleanup()
{
    // Undoes the progress-shower hook that the question tests replace, and wipes settings, so no
    // test sees another's state.
    ShellHooks::reset();
    clearSettings();
}

void TestCreateLights::fixtureTypeList()
{
    // The type list must be in plain QString order, and the dialog must start on Generic 3-Ch,
    // with the fixture box's name prefix following the selected type.
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    auto* box = child<QComboBox>(dialog, "m_fixtureType");
    const QStringList types = items(box);
    // More than three types keeps a nearly empty list from passing the order checks trivially.
    QVERIFY(types.size() > 3);
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(types, sorted);
    // Case-sensitive code-unit order: any upper-case initial before a lower-case one.
    for (int i = 1; i < types.size(); ++i)
        QVERIFY(types[i - 1] < types[i] || types[i - 1] == types[i]);
    QCOMPARE(box->currentText(), QStringLiteral("Generic 3-Ch"));
    QCOMPARE(dialog.fixtureProperties()->namePrefix(), QStringLiteral("Generic 3-Ch"));
}

void TestCreateLights::genericThreeChannelRows()
{
    // Generic 3-Ch shows only the resolution and chemistry rows; picking chemistry token 6 adds
    // the Tallo input-mode row, and going back to RGB hides it again.
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    QCOMPARE(shownRows(dialog),
             (QStringList{QStringLiteral("Input Resolution : "), QStringLiteral("LED Chemistry : ")}));
    auto* chemistry = child<QComboBox>(dialog, "m_ledChemistry");
    // The entry is looked up by the user-facing name converted from the LED_CHEMISTRY token, so
    // the test does not depend on the wording.
    const QString sixName = PropertyMapper::getInstance()->toTokenUserFormat(
        QStringLiteral("LED_CHEMISTRY"), QStringLiteral("6"));
    QVERIFY(chemistry->findText(sixName) >= 0);
    selectText(chemistry, sixName);
    QCOMPARE(shownRows(dialog),
             (QStringList{QStringLiteral("Input Resolution : "), QStringLiteral("LED Chemistry : "),
                          QStringLiteral("Tallo Input Mode : ")}));
    selectText(chemistry, QStringLiteral("RGB"));
    QVERIFY(child<QLabel>(dialog, "m_talloInputModeLabel")->isHidden());

    // Value names in ascending device value.
    QCOMPARE(items(child<QComboBox>(dialog, "m_tintlock")),
             (QStringList{QStringLiteral("Disabled"), QStringLiteral("Enabled")}));
    QCOMPARE(items(child<QComboBox>(dialog, "m_inputResolution")),
             (QStringList{QStringLiteral("16 bit"), QStringLiteral("8 bit")}));
    // 8 bit is the starting resolution even though it is listed second.
    QCOMPARE(child<QComboBox>(dialog, "m_inputResolution")->currentText(), QStringLiteral("8 bit"));
}

void TestCreateLights::staticChemistryHasNoRowButApplies()
{
    // A type with a single fixed chemistry hides the chemistry label and box, yet
    // setFixtureProperties still writes chemistry 11 onto the light.
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    selectType(dialog, QStringLiteral("Linear White Fixed"));
    QVERIFY(child<QLabel>(dialog, "m_ledChemistryLabel")->isHidden());
    QVERIFY(child<QComboBox>(dialog, "m_ledChemistry")->isHidden());
    Light light;
    dialog.setFixtureProperties(&light);
    QCOMPARE(light.getLedChemistry(), 11u);
}

void TestCreateLights::deviceDefaultBeatsFallback()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // Brio Downlight 2 gives Tintlock the default 4; the fallback is 0.
    selectType(dialog, QStringLiteral("Generic 3-Ch"));
    // Picking Disabled by hand first proves that switching type resets the row to the new type's
    // device default rather than keeping the earlier pick.
    selectText(child<QComboBox>(dialog, "m_tintlock"), QStringLiteral("Disabled"));
    selectType(dialog, QStringLiteral("Brio Downlight 2"));
    QVERIFY(!child<QComboBox>(dialog, "m_tintlock")->isHidden());
    QCOMPARE(child<QComboBox>(dialog, "m_tintlock")->currentText(), QStringLiteral("Enabled"));
}

void TestCreateLights::strideHalfAndFull()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // Half Fixture shows the chemistry row with two choices and the first selected; Full Fixture
    // hides it and narrows the choices to RGB alone.
    selectType(dialog, CatalogueNames::StrideFixtureName);
    auto* stride = child<QComboBox>(dialog, "m_stride");
    auto* chemistry = child<QComboBox>(dialog, "m_ledChemistry");
    QVERIFY(!stride->isHidden());
    selectText(stride, QStringLiteral("Half Fixture"));
    QVERIFY(!chemistry->isHidden());
    QCOMPARE(items(chemistry), (QStringList{QStringLiteral("RGB-RGB"), QStringLiteral("RGB-WWW")}));
    QCOMPARE(chemistry->currentIndex(), 0);
    selectText(stride, QStringLiteral("Full Fixture"));
    QVERIFY(chemistry->isHidden());
    QCOMPARE(items(chemistry), QStringList{QStringLiteral("RGB")});
}

void TestCreateLights::genericLightGetsThreeChannelInput()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    auto* tallo = child<QComboBox>(dialog, "m_talloInputMode");
    // Whatever the Tallo box shows, a generic light gets the generic serial, chemistry 0 and input
    // mode 1, so the box's choice does not reach this type.
    for (int i = 0; i < tallo->count(); ++i) {
        tallo->setCurrentIndex(i);
        Light light;
        dialog.setFixtureProperties(&light);
        QCOMPARE(light.serialNumber(), CatalogueNames::GenericThreeChannelBase);
        QCOMPARE(light.getLedChemistry(), 0u);
        QCOMPARE(light.getTalloInputMode(), 1);
    }
    // A null light must be accepted; the test passes as long as the call returns.
    dialog.setFixtureProperties(nullptr);
}

void TestCreateLights::talloInputModes_data()
{
    // The two properties map the same raw value oppositely: on TalloInputMode, 0 gives mode 1 and
    // 1 gives mode 0, while TalloBrioInputMode passes the value straight through.
    QTest::addColumn<QString>("property");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("inputMode");
    QTest::newRow("tallo 0") << QString(PropertyNames::TalloInputMode) << 0u << 1;
    QTest::newRow("tallo 1") << QString(PropertyNames::TalloInputMode) << 1u << 0;
    QTest::newRow("tallo/brio 0") << QString(PropertyNames::TalloBrioInputMode) << 0u << 0;
    QTest::newRow("tallo/brio 1") << QString(PropertyNames::TalloBrioInputMode) << 1u << 1;
}

void TestCreateLights::talloInputModes()
{
    QFETCH(QString, property);
    QFETCH(uint, value);
    QFETCH(int, inputMode);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    Light light;
    // A starting mode of 7 matches no expected result, so each row proves that setLightProperties
    // overwrote it.
    light.setTalloInputMode(7);
    dialog.setLightProperties(&light, property, value);
    QCOMPARE(light.getTalloInputMode(), inputMode);
}

void TestCreateLights::strideHalfAppliesPickedChemistry()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // With Half Fixture and RGB-WWW the light gets chemistry 254 and multi-channel on; switching
    // to Full Fixture gives a second light chemistry 0 and multi-channel off.
    selectType(dialog, CatalogueNames::StrideFixtureName);
    selectText(child<QComboBox>(dialog, "m_stride"), QStringLiteral("Half Fixture"));
    selectText(child<QComboBox>(dialog, "m_ledChemistry"), QStringLiteral("RGB-WWW"));
    Light half;
    dialog.setFixtureProperties(&half);
    QCOMPARE(half.getLedChemistry(), 254u);
    QVERIFY(half.getStrideMultiChannelEnabled());

    selectText(child<QComboBox>(dialog, "m_stride"), QStringLiteral("Full Fixture"));
    Light full;
    dialog.setFixtureProperties(&full);
    QCOMPARE(full.getLedChemistry(), 0u);
    QVERIFY(!full.getStrideMultiChannelEnabled());
}

void TestCreateLights::tintlockFromDictionary()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    selectType(dialog, QStringLiteral("Linear White Fixed"));
    Light light;
    dialog.setFixtureProperties(&light);
    // The light's Tintlock profile and IO mode must equal what the device dictionary returns for
    // its serial and its chemistry's user name; the IO mode is also keyed by the light's colour
    // control mode.
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    const quint64 serial = light.serialNumber();
    const QString chemistry = PropertyMapper::getInstance()->toTokenUserFormat(
        QStringLiteral("LED_CHEMISTRY"), QStringLiteral("11"));
    QCOMPARE(quint64(light.getTintlockProfileId()),
             dictionary->getTintlockProfileId(serial, QString(), chemistry));
    QCOMPARE(quint64(light.getTintlockIoMode()),
             dictionary->getTintlockIoMode(serial, QString(), chemistry,
                                           light.getColorControlMode()));
}

void TestCreateLights::runOnNewInterface_data()
{
    // With the grid of 12, a horizontal run starts at x 12 and steps x by 12 at y 24; a vertical
    // run swaps the axes.
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QList<QPoint>>("positions");
    QTest::newRow("horizontal") << false << QList<QPoint>{{12, 24}, {24, 24}, {36, 24}};
    QTest::newRow("vertical") << true << QList<QPoint>{{24, 12}, {24, 24}, {24, 36}};
}

void TestCreateLights::runOnNewInterface()
{
    QFETCH(bool, vertical);
    QFETCH(QList<QPoint>, positions);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(3);
    child<QRadioButton>(dialog, vertical ? "m_verticalRadioButton" : "m_horizontalRadioButton")
        ->setChecked(true);
    // With no interfaces in the model, a new interface is the preselected target.
    QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isChecked());
    dialog.handleOkButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(model->getControllers().size(), 1);
    Controller* controller = model->getControllers().values().first();
    // The interface name is built from the base name Light; the two spaces are part of the
    // expected text.
    QCOMPARE(controller->name(), QStringLiteral("Light  Interface"));
    QCOMPARE(int(controller->type()), 2);
    QCOMPARE(int(controller->getVersion()), 2);
    QCOMPARE(int(controller->getPortCount()), 1);

    const QList<Light*> lights = lightsByChannel(*model);
    QCOMPARE(lights.size(), 3);
    QSet<quint64> fixtures;
    // Each light sits three channels after the one before it on port index 0, is its own fixture,
    // has a group of its own with the same name, and is listed under the new interface. For i = 0
    // the expected name is Light Generic 3-Ch 01-001.
    for (int i = 0; i < 3; ++i) {
        Light* light = lights[i];
        const QString name = QStringLiteral("Light Generic 3-Ch 01-00%1").arg(i + 1);
        QCOMPARE(light->name(), name);
        QCOMPARE(light->channel(), 3 * i);
        QCOMPARE(QPoint(int(light->geometry().x), int(light->geometry().y)), positions[i]);
        QCOMPARE(light->controllerUID(), controller->uid());
        QCOMPARE(int(light->portNumber()), 0);
        QCOMPARE(light->fixtureUID(), light->uid());
        fixtures.insert(light->fixtureUID());
        QVERIFY(model->getGroup(light->uid()));
        QCOMPARE(model->getGroup(light->uid())->name(), name);
        QVERIFY(controller->getLights().contains(light->uid()));
    }
    // Three distinct fixture uids confirm that no two lights share a fixture.
    QCOMPARE(fixtures.size(), 3);
}

void TestCreateLights::numbering_data()
{
    // Channels are zero-based: address 10 starts at channel 9. In these rows the trailing number
    // is the channel divided by the light's width, plus one. So 9/3+1 gives 004 and 1/3+1 gives
    // 001. At 16 bit each light takes six channels, so 6/6+1 gives 002.
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("address 1") << 1 << "8 bit" << QList<int>{0, 3, 6}
                               << QStringList{"001", "002", "003"};
    QTest::newRow("address 10") << 10 << "8 bit" << QList<int>{9, 12, 15}
                                << QStringList{"004", "005", "006"};
    QTest::newRow("address 2") << 2 << "8 bit" << QList<int>{1, 4, 7}
                               << QStringList{"001", "002", "003"};
    QTest::newRow("16 bit") << 1 << "16 bit" << QList<int>{0, 6, 12}
                            << QStringList{"001", "002", "003"};
}

void TestCreateLights::numbering()
{
    QFETCH(int, address);
    QFETCH(QString, resolution);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, numbers);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(3);
    child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(address);
    selectText(child<QComboBox>(dialog, "m_inputResolution"), resolution);
    dialog.handleOkButtonClicked();
    const QList<Light*> lights = lightsByChannel(*model);
    QCOMPARE(lights.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lights[i]->channel(), channels[i]);
        QCOMPARE(lights[i]->name(), QStringLiteral("Light Generic 3-Ch 01-") + numbers[i]);
    }
}

void TestCreateLights::emptyBaseName()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // With the base name cleared, the interface becomes " Interface" and light names lose their
    // prefix. Port field 7 is stored as port index 6 but appears as 07 in the name.
    child<QLineEdit>(dialog, "m_nameLineEdit")->clear();
    child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(7);
    dialog.handleOkButtonClicked();
    QCOMPARE(model->getControllers().values().first()->name(), QStringLiteral(" Interface"));
    Light* light = model->getLights().values().first();
    QCOMPARE(light->name(), QStringLiteral("Generic 3-Ch 07-001"));
    QCOMPARE(int(light->portNumber()), 6);
}

void TestCreateLights::runBesideExistingLights_data()
{
    // Existing lights sit at (0,0) and (500,300). A horizontal run starts at x 12 and y 324, which
    // is 24 past the largest y. A vertical run starts at x 524, which is 24 past the largest x,
    // and y 12.
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPoint>("firstPosition");
    QTest::newRow("horizontal") << false << QPoint(12, 324);
    QTest::newRow("vertical") << true << QPoint(524, 12);
}

void TestCreateLights::runBesideExistingLights()
{
    QFETCH(bool, vertical);
    QFETCH(QPoint, firstPosition);
    auto model = MapModelFixture::newModel();
    Controller* controller = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    for (const QPoint& p : {QPoint(0, 0), QPoint(500, 300)}) {
        Light* light = addLight(*model, controller, 0, 0);
        Geometry g;
        g.x = p.x();
        g.y = p.y();
        light->setGeometry(g);
    }
    // Uids taken before the run let the loop below skip the two lights placed by hand.
    const QSet<quint64> before = MapModelFixture::uidsOf(model->getLights());
    CreateLights dialog(model.get(), nullptr);
    child<QRadioButton>(dialog, vertical ? "m_verticalRadioButton" : "m_horizontalRadioButton")
        ->setChecked(true);
    dialog.handleOkButtonClicked();
    // Three lights in all means the run added one light, the count field's starting value, onto
    // the preselected existing interface.
    QCOMPARE(model->getLights().size(), 3);
    for (Light* light : model->getLights()) {
        if (before.contains(light->uid()))
            continue;
        QCOMPARE(QPoint(int(light->geometry().x), int(light->geometry().y)), firstPosition);
        QCOMPARE(light->controllerUID(), quint64(0x10ABCD));
    }
}

void TestCreateLights::interfaceItemText()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    CreateLights dialog(model.get(), nullptr);
    // An existing interface is listed as its uid in eight zero-padded upper-case hex digits,
    // followed by its name, and it makes the existing-interface choice the preselected target.
    QCOMPARE(items(child<QComboBox>(dialog, "m_controllerComboBox")),
             QStringList{QStringLiteral("0010ABCD Atrium")});
    QVERIFY(child<QRadioButton>(dialog, "m_existingInterfaceRadioButton")->isChecked());
}

void TestCreateLights::autoSet_data()
{
    // Rows come from the LightCreationTesting helper, which supplies the existingLight,
    // newInterface and expected columns fetched below.
    addAutoSetRows();
}

void TestCreateLights::autoSet()
{
    QFETCH(int, existingLight);
    QFETCH(bool, newInterface);
    QFETCH(QString, expected);
    auto model = MapModelFixture::newModel();
    addAutoSetInterface<CreateLights>(*model, existingLight);
    // The setup helper reports failures through QTest itself, so a failed setup must end the test
    // here rather than open the dialog on a half-built model.
    if (QTest::currentTestFailed())
        return;
    CreateLights dialog(model.get(), nullptr);
    child<QRadioButton>(dialog, newInterface ? "m_newInterfaceRadioButton"
                                             : "m_existingInterfaceRadioButton")
        ->setChecked(true);
    // Ticking auto-set must put the same next free address into both the value field and the
    // address spin box.
    child<QCheckBox>(dialog, "m_dmxAutoSetCheckBox")->setChecked(true);
    QCOMPARE(child<QLineEdit>(dialog, "m_dmxAutoSetValue")->text(), expected);
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), expected.toInt());
}

void TestCreateLights::cancelStopsTheRun()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(1000);
    // Most of the run lies past the port: the lights are wanted all the same.
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Yes);
    // cancelAtTen runs the click and must report that it cancelled. The run then stops with
    // exactly ten lights, yet the dialog is still accepted and each of those lights already has
    // its matching group. The one recorded box is the past-the-port question.
    QVERIFY(cancelAtTen([&dialog] { dialog.handleOkButtonClicked(); }));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(model->getLights().size(), 10);
    for (Light* light : model->getLights()) {
        QVERIFY(model->getGroup(light->uid()));
        QCOMPARE(model->getGroup(light->uid())->name(), light->name());
    }
}

// Lights beyond channel 512 can never be sent: asked once, as the string
// dialog asks, before anything is made; No makes nothing, not even the new
// interface, and leaves the dialog open.
void TestCreateLights::lightsPastThePortAskFirst_data()
{
    // Channels run zero-based from first - 1, and each light takes three. In the all-fit row, 170
    // lights from 1 end on channel 509. Three lights from 504 put the last one on 509 to 511. From
    // 510, the first light fills 509 to 511 and the other 999 start at 512 or later.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::newRow("all fit") << 170 << 1 << false << QString();
    QTest::newRow("last one fits exactly") << 3 << 504 << false << QString();
    QTest::newRow("1000 from 510, no")
        << 1000 << 510 << false
        << QStringLiteral("999 of the 1000 lights would lie beyond channel 512 of port 1, which "
                          "the port cannot send.\nAdd them anyway?");
    QTest::newRow("1000 from 510, yes")
        << 1000 << 510 << true
        << QStringLiteral("999 of the 1000 lights would lie beyond channel 512 of port 1, which "
                          "the port cannot send.\nAdd them anyway?");
}

void TestCreateLights::lightsPastThePortAskFirst()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    // With the progress dialog's display replaced by a no-op, the answerer is expected to record
    // nothing but the question.
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // The dialog is shown and exposed so the real OK button can be clicked and its visibility
    // checked after a No.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(count);
    child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(first);
    ModalAnswerer answerer({ModalAnswerer::press(yes ? QMessageBox::Yes : QMessageBox::No)});
    QTest::mouseClick(child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
    QVERIFY(askedOnly(answerer, question));
    if (question.isEmpty() || yes) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<Light*> lights = lightsByChannel(*model);
        QCOMPARE(lights.size(), count);
        // The last light's channel is first - 1 + 3 × (count - 1): 170 from 1 gives 507, and 1000
        // from 510 gives 3506.
        QCOMPARE(lights.last()->channel(), first - 1 + 3 * (count - 1));
        return;
    }
    // After No, the result stays 0 and the dialog stays open with OK enabled; neither the lights
    // nor the new interface exist.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(child<QPushButton>(dialog, "buttonOk")->isEnabled());
    QCOMPARE(model->getLights().size(), 0);
    QCOMPARE(model->getControllers().size(), 0);
}

// The port field offers only the ports the chosen interface has; for a new
// interface, every port the field allows.
void TestCreateLights::portFieldFollowsTheInterface_data()
{
    // From a stored port of 32, the field's maximum and value clamp to the interface's port count.
    // Choosing a new interface lifts the maximum to 32, and returning to the existing interface
    // clamps a value of 20 back down.
    QTest::addColumn<int>("ports");
    QTest::newRow("one port") << 1;
    QTest::newRow("four ports") << 4;
}

void TestCreateLights::portFieldFollowsTheInterface()
{
    QFETCH(int, ports);
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), ports);
    store(CreateLights::KEY_PORTNUMBER, 32);
    CreateLights dialog(model.get(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* port = child<QSpinBox>(dialog, "m_portNumberSpinBox");
    QCOMPARE(port->maximum(), ports);
    QCOMPARE(port->value(), ports);
    QTest::mouseClick(child<QRadioButton>(dialog, "m_newInterfaceRadioButton"), Qt::LeftButton);
    QCOMPARE(port->maximum(), 32);
    port->setValue(20);
    QTest::mouseClick(child<QRadioButton>(dialog, "m_existingInterfaceRadioButton"), Qt::LeftButton);
    QCOMPARE(port->maximum(), ports);
    QCOMPARE(port->value(), ports);

    QTest::mouseClick(child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Controller* atrium = model->getController(0x10ABCD);
    // Whatever was picked along the way, OK must put every light on a port index below the
    // interface's port count.
    for (Light* light : model->getLights())
        QVERIFY(int(light->portNumber()) < int(atrium->getPortCount()));
}

// A new interface is made with as many ports as the run's port needs.
void TestCreateLights::newInterfaceHasThePortsItsLightsNeed()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // Port field 5 gives an interface of five ports with the lights on index 4, and 05 appears in
    // the name before the last hyphen.
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(2);
    child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(5);
    QTest::mouseClick(child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
    QCOMPARE(model->getControllers().size(), 1);
    Controller* controller = model->getControllers().values().first();
    QCOMPARE(int(controller->getPortCount()), 5);
    for (Light* light : model->getLights()) {
        QCOMPARE(int(light->portNumber()), 4);
        QCOMPARE(light->name().left(light->name().lastIndexOf(QLatin1Char('-'))),
                 QStringLiteral("Light Generic 3-Ch 05"));
    }
}

// The port field counts the interface's ports, not how they are numbered:
// a run onto a number the interface lacks is asked about first, as the
// string dialog's is. No makes nothing and leaves the dialog open.
void TestCreateLights::lightsOnAPortTheInterfaceLacksAskFirst_data()
{
    // The interface has two ports, numbered 1 and 3, so the field's maximum of 2 still allows 2, a
    // number it lacks, which raises the question; 1 exists and raises none.
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    const QString lacking = QStringLiteral("3 lights are on port 2, which Atrium does not have. They will not be "
                                           "sent until they are moved. Add anyway?");
    QTest::newRow("port 2 of ports 1 and 3, No") << 2 << false << lacking;
    QTest::newRow("port 2 of ports 1 and 3, Yes") << 2 << true << lacking;
    QTest::newRow("port 1 of ports 1 and 3") << 1 << false << QString();
}

void TestCreateLights::lightsOnAPortTheInterfaceLacksAskFirst()
{
    QFETCH(int, port);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 2);
    // Gives port index 1 the number 3, then calls buildPortRedirect before the dialog opens, so
    // the interface's ports read 1 and 3.
    atrium->setPortNumber(1, 3);
    atrium->buildPortRedirect();
    CreateLights dialog(model.get(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(3);
    child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(port);
    ModalAnswerer answerer({ModalAnswerer::press(yes ? QMessageBox::Yes : QMessageBox::No)});
    QTest::mouseClick(child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
    QVERIFY(askedOnly(answerer, question));
    if (question.isEmpty() || yes) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(atrium->getAllLights().size(), 3);
        for (Light* light : atrium->getAllLights())
            QCOMPARE(int(light->portNumber()), port - 1);
        return;
    }
    QCOMPARE(dialog.result(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(child<QPushButton>(dialog, "buttonOk")->isEnabled());
    QCOMPARE(model->getLights().size(), 0);
    // The existing interface is kept on No; only the lights are withheld.
    QCOMPARE(model->getControllers().size(), 1);
}

void TestCreateLights::okWritesSettingsCancelWritesNone()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 3);
    {
        CreateLights dialog(model.get(), nullptr);
        child<QSpinBox>(dialog, "m_countSpinBox")->setValue(5);
        QTest::mouseClick(child<QPushButton>(dialog, "buttonCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    // Cancel must leave only the grid key that init stored; QSettings lists it without the leading
    // slash.
    QCOMPARE(settings.allKeys(), QStringList{QStringLiteral("grid")});

    CreateLights dialog(model.get(), nullptr);
    child<QSpinBox>(dialog, "m_countSpinBox")->setValue(2);
    child<QRadioButton>(dialog, "m_verticalRadioButton")->setChecked(true);
    child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(40);
    child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(3);
    child<QCheckBox>(dialog, "m_portNumberAutoIncrement")->setChecked(true);
    child<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Hall"));
    // Refused interface: the settings are written all the same.
    model->deleteController(0x10ABCD, true);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    // The one recorded box is the refusal of the deleted interface. The settings object is then
    // synced before reading back what OK wrote.
    dialog.handleOkButtonClicked();
    QCOMPARE(boxes.size(), 1);
    settings.sync();
    QCOMPARE(settings.value(CreateLights::KEY_COUNT).toInt(), 2);
    QCOMPARE(settings.value(CreateLights::KEY_LAYOUTVERTICALLY).toBool(), true);
    QCOMPARE(settings.value(CreateLights::KEY_LAYOUTHORIZONTALLY).toBool(), false);
    // The interface is stored by its list text, uid and name together.
    QCOMPARE(settings.value(CreateLights::KEY_INTERFACE).toString(), QStringLiteral("0010ABCD Atrium"));
    QCOMPARE(settings.value(CreateLights::KEY_NEWINTERFACE).toBool(), false);
    QCOMPARE(settings.value(CreateLights::KEY_BASEDMXADDR).toInt(), 40);
    QCOMPARE(settings.value(CreateLights::KEY_DMXAUTOSET).toBool(), false);
    QCOMPARE(settings.value(CreateLights::KEY_PORTNUMBER).toInt(), 3);
    QCOMPARE(settings.value(CreateLights::KEY_PORTNUMBERAUTOINCREMENT).toBool(), true);
    QCOMPARE(settings.value(CreateLights::KEY_BASENAME).toString(), QStringLiteral("Hall"));
    // Pins the exact key string, since stored choices are found by it.
    QCOMPARE(CreateLights::KEY_PORTNUMBER, QStringLiteral("/CreateLights/portnum"));
}

void TestCreateLights::restoredPort_data()
{
    // With auto-increment on and no interfaces, a stored port is raised by one on opening, so 3
    // becomes 4; 32, the field's highest value for a new interface, stays 32.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("32 stays") << 32 << 32;
    QTest::newRow("3 raised") << 3 << 4;
}

void TestCreateLights::restoredPort()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    store(CreateLights::KEY_PORTNUMBER, stored);
    store(CreateLights::KEY_PORTNUMBERAUTOINCREMENT, true);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), shown);
}

void TestCreateLights::horizontalWinsOverVertical()
{
    // Both layout flags are stored true, and the horizontal choice is the one restored.
    store(CreateLights::KEY_LAYOUTVERTICALLY, true);
    store(CreateLights::KEY_LAYOUTHORIZONTALLY, true);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    QVERIFY(child<QRadioButton>(dialog, "m_horizontalRadioButton")->isChecked());
}

void TestCreateLights::mapWithoutInterfaces()
{
    // A stored preference for an existing interface cannot apply to an empty map: that choice is
    // disabled and the new-interface choice is checked.
    store(CreateLights::KEY_NEWINTERFACE, false);
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    QVERIFY(!child<QRadioButton>(dialog, "m_existingInterfaceRadioButton")->isEnabled());
    QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isChecked());
}

void TestCreateLights::autoSetFollowsRaisedPort()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 2);
    // The light on port index 1, channel 0, takes addresses 1 to 3 of port 2. The stored port 1 is
    // raised to 2 by auto-increment, and auto-set then offers 4, the next free address on that
    // port.
    addLight(*model, controller, 1, 0); // port 2 in the dialog's counting
    store(CreateLights::KEY_PORTNUMBER, 1);
    store(CreateLights::KEY_PORTNUMBERAUTOINCREMENT, true);
    store(CreateLights::KEY_DMXAUTOSET, true);
    CreateLights dialog(model.get(), nullptr);
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), 2);
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), 4);
}

void TestCreateLights::badStoredSettings()
{
    // Unreadable or out-of-range stored values are replaced on opening: the text count gives 1,
    // port -5 gives 1, address 600 is capped at 512, and an unknown interface falls back to the
    // one listed.
    store(CreateLights::KEY_COUNT, QStringLiteral("abc"));
    store(CreateLights::KEY_PORTNUMBER, -5);
    store(CreateLights::KEY_BASEDMXADDR, 600);
    store(CreateLights::KEY_INTERFACE, QStringLiteral("FFFF Nowhere"));
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    CreateLights dialog(model.get(), nullptr);
    QCOMPARE(child<QSpinBox>(dialog, "m_countSpinBox")->value(), 1);
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), 1);
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), 512);
    QCOMPARE(child<QComboBox>(dialog, "m_controllerComboBox")->currentText(),
             QStringLiteral("0010ABCD Atrium"));
}

void TestCreateLights::badInterfaceChoice_data()
{
    // Rows and checks come from LightCreationTesting; the lambda lets the shared check trigger
    // this dialog's OK.
    addBadInterfaceChoiceRows();
}

void TestCreateLights::badInterfaceChoice()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    CreateLights dialog(model.get(), nullptr);
    checkBadInterfaceChoice(*model, dialog, [&dialog] { dialog.handleOkButtonClicked(); });
}

void TestCreateLights::fixtureRowsLieApart()
{
    auto model = MapModelFixture::newModel();
    CreateLights dialog(model.get(), nullptr);
    // The row-spacing check is shared as well and takes the dialog itself.
    checkFixtureRowsApart(dialog);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestCreateLights)
#include "tst_createlights.moc"
