/*
 * Drives the light editor dialog over a fresh MapModel for each test function. initTestCase
 * prepares settings, the fixture, resources and the device dictionary once; init builds a model
 * with one controller whose uid becomes m_interface; cleanup destroys it. The helpers add lights
 * bound to that controller and find the property table, a token's row and its options box. The
 * tests check which rows appear for the chosen lights, how shared and differing values show, how
 * tokens are written to and read from a Light, and when a record counts as a change. They also
 * check how pending and apply steps on the dialog's undo stack move records, the changed set,
 * italic tree fonts and light values on do and undo.
 */
#include "controller.h"
#include "devicedictionary.h"
#include "deviceview.h"
#include "editlightscommand.h"
#include "editlightsdata.h"
#include "editlightsdialog.h"
#include "editlightslight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "settingsfolder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// The light editor's property table, its records and its undo steps, on
// lights of test-only models: "Test Alpha" 00A1xxxx (resolution, Tintlock),
// "Test Beta" 00B2xxxx (resolution, dimming curve), and catalogue models.
class TestEditLightsTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noTokensNoRows();
    void unionOfTwoModels();
    void sharedAndDifferingValues();
    void pendingChoicesShowInTheBox();
    void genericThreeChannelWithoutInputMode();
    void strideChemistry();
    void sharedSecondaryRangeKeepsEachModelsRows_data();
    void sharedSecondaryRangeKeepsEachModelsRows();
    void tintlockReadsAsItsOptions();
    void lightOnASupplyTakesTheChainedModelsTokens();
    void writeAndRead_data();
    void writeAndRead();
    void records();
    void lightChanged_data();
    void lightChanged();
    void pendingSteps();
    void applyStepAndUndo();
    void applyStepMovesSerial();
    void applyStepWithAValueTheLightAdjusts();

private:
    // Creates a parentless Light, binds it to the m_interface controller and hands it to the
    // model. It returns the model's own pointer for that uid, so tests work on the object the
    // model keeps.
    Light* addLight(quint64 uid, const QString& name, quint64 serial, int channel);
    // Returns null if the dialog has no child with this object name; rowOf and box then
    // dereference that null.
    static QTableWidget* table(EditLightsDialog& editor);
    static int rowOf(EditLightsDialog& editor, const QString& token);
    static QComboBox* box(EditLightsDialog& editor, const QString& token);
    static QStringList options(QComboBox* box);
    // Maps each light's uid to the dialog's live pending record, not a copy; EditLightsCommand
    // receives this hash as the records it rewrites.
    QHash<quint64, EditLightsData*> pendingOf(EditLightsDialog& editor, const QSet<Light*>& lights);

    // Rebuilt in init and released in cleanup, so no light or controller carries over from one
    // test function or data row to the next.
    std::unique_ptr<MapModel> m_model;
    // Uid of the "North" controller created in init; addLight binds every new light to it.
    quint64 m_interface = 0;
};

void TestEditLightsTable::initTestCase()
{
    // Runs once for the whole run. The dictionary is a singleton loaded from the test data's
    // devices folder, so the test-only models exist for every test.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    DeviceDictionary::getInstance()->loadJsonData(QStringLiteral(RIGWARDEN_TEST_DATA "/devices"));
}

void TestEditLightsTable::init()
{
    // Each test function gets its own model with one controller, "North", on which lights are
    // placed.
    m_model = MapModelFixture::newModel();
    Controller* controller = m_model->createController(PulsorController);
    // The uid is taken from the model before addController, and m_interface copies it afterwards.
    controller->setUID(m_model->getUniqueID());
    controller->setName(QStringLiteral("North"));
    m_interface = controller->uid();
    m_model->addController(controller);
}

void TestEditLightsTable::cleanup()
{
    m_model.reset();
}

Light* TestEditLightsTable::addLight(quint64 uid, const QString& name, quint64 serial, int channel)
{
    auto* light = new Light(nullptr);
    light->setUID(uid);
    light->setName(name);
    light->setSerialNumber(serial);
    light->setChannel(channel);
    light->setControllerUID(m_interface);
    m_model->addLight(light);
    return m_model->getLight(uid);
}

QTableWidget* TestEditLightsTable::table(EditLightsDialog& editor)
{
    return editor.findChild<QTableWidget*>(QStringLiteral("m_propertyTable"));
}

int TestEditLightsTable::rowOf(EditLightsDialog& editor, const QString& token)
{
    QTableWidget* t = table(editor);
    for (int row = 0; row < t->rowCount(); ++row) {
        // Rows are matched by the token stored in column 0's UserRole, not by the shown name;
        // "INPUT_RESOLUTION", for example, is shown as "Resolution". Returns -1 when no row
        // carries the token.
        if (t->item(row, 0) && t->item(row, 0)->data(Qt::UserRole).toString() == token)
            return row;
    }
    return -1;
}

QComboBox* TestEditLightsTable::box(EditLightsDialog& editor, const QString& token)
{
    const int row = rowOf(editor, token);
    // The options box is the cell widget in column 2. This is null when the token has no row or
    // the cell holds another kind of widget.
    return row < 0 ? nullptr : qobject_cast<QComboBox*>(table(editor)->cellWidget(row, 2));
}

QStringList TestEditLightsTable::options(QComboBox* box)
{
    QStringList items;
    // Keeps item order, including the leading "No Change" or "Various" item.
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QHash<quint64, EditLightsData*> TestEditLightsTable::pendingOf(EditLightsDialog& editor,
                                                              const QSet<Light*>& lights)
{
    QHash<quint64, EditLightsData*> pending;
    for (Light* light : lights)
        pending.insert(light->uid(), editor.pendingRecord(light->uid()));
    return pending;
}

// ---- Rows ---------------------------------------------------------------------------

void TestEditLightsTable::noTokensNoRows()
{
    // On the plain interface this serial yields no tokens. The table then has no rows and is
    // hidden rather than shown empty.
    Light* light = addLight(0x101, QStringLiteral("A"), 0x7E000001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    QCOMPARE(table(editor)->rowCount(), 0);
    QVERIFY(table(editor)->isHidden());
}

void TestEditLightsTable::unionOfTwoModels()
{
    // A is a Test Alpha light and B a Test Beta light, so their union is three rows and only
    // INPUT_RESOLUTION is common to both.
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00B20001, 3);
    b->setDimmingCurve(2);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    QTableWidget* t = table(editor);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->columnCount(), 3);
    QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Current Value"));
    QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("Options"));
    QCOMPARE(t->maximumHeight(), 180);
    // The sort indicator sits on the name column, so the rows come out in alphabetical order of
    // their shown names.
    QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), 0);
    QStringList names;
    for (int row = 0; row < t->rowCount(); ++row)
        names << t->item(row, 0)->text();
    QCOMPARE(names, (QStringList{"Dimming Curve", "Resolution", "Tintlock"}));
    // Dimming curve 2 shows as "Tungsten".
    QCOMPARE(t->item(rowOf(editor, "DIMMING_CURVE"), 1)->text(), QStringLiteral("Tungsten"));
    // A row not shared by every selected light gets a disabled box. Only the common row is
    // editable, and its box carries its token in the "token" property.
    QVERIFY(!box(editor, "DIMMING_CURVE")->isEnabled());
    QVERIFY(!box(editor, "TINTLOCK_ENABLED")->isEnabled());
    QVERIFY(box(editor, "INPUT_RESOLUTION")->isEnabled());
    QCOMPARE(box(editor, "INPUT_RESOLUTION")->property("token").toString(), QStringLiteral("INPUT_RESOLUTION"));
    QCOMPARE(editor.commonTokens(), QSet<QString>{"INPUT_RESOLUTION"});
}

void TestEditLightsTable::sharedAndDifferingValues()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    // Resolution 1 reads as "8 bit" and 0 as "16 bit".
    a->setResolution(1);
    b->setResolution(1);
    {
        EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
        QCOMPARE(table(editor)->item(rowOf(editor, "INPUT_RESOLUTION"), 1)->text(), QStringLiteral("8 bit"));
        QComboBox* options = box(editor, "INPUT_RESOLUTION");
        // With one shared value, the box offers "No Change" plus only the other values. "No
        // Change" has no item data, and "16 bit" carries value 0.
        QCOMPARE(TestEditLightsTable::options(options), (QStringList{"No Change", "16 bit"}));
        QCOMPARE(options->currentIndex(), 0);
        QVERIFY(!options->itemData(0).isValid());
        QCOMPARE(options->itemData(1).toULongLong(), 0ull);
    }
    // Once the lights differ, Current Value reads "Various".
    b->setResolution(0);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    QCOMPARE(table(editor)->item(rowOf(editor, "INPUT_RESOLUTION"), 1)->text(), QStringLiteral("Various"));
    // Nothing pending yet: the first item says so; every value is offered.
    QCOMPARE(options(box(editor, "INPUT_RESOLUTION")), (QStringList{"No Change", "16 bit", "8 bit"}));
}

void TestEditLightsTable::pendingChoicesShowInTheBox()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    a->setResolution(1);
    b->setResolution(1);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    const QSet<Light*> both{a, b};
    // Copies each light's pending record into a before and an after record, and sets
    // INPUT_RESOLUTION in the after record from values by uid. It then pushes a PendingEdit step
    // and repopulates the table, as the dialog does after a choice.
    auto step = [&](const QHash<quint64, quint32>& values) {
        QHash<quint64, EditLightsData*> before, after;
        for (Light* light : both) {
            EditLightsData* pending = editor.pendingRecord(light->uid());
            before.insert(light->uid(), new EditLightsData(pending));
            auto* next = new EditLightsData(pending);
            next->updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), values.value(light->uid()));
            after.insert(light->uid(), next);
        }
        editor.undoStack()->push(new EditLightsCommand(EditLightsCommand::PendingEdit, both,
                                                       editor.deviceView(), editor.changedLightsSet(),
                                                       pendingOf(editor, both), before, after));
        editor.populatePropertiesTable();
    };
    // Both lights get 0 ("16 bit"), unlike their stored 1. The box shows "16 bit" behind a "No
    // Change" first item, both lights join the changed set, and their tree items turn italic.
    step({{0x101, 0}, {0x102, 0}});
    QComboBox* options = box(editor, "INPUT_RESOLUTION");
    QCOMPARE(options->itemText(0), QStringLiteral("No Change"));
    QCOMPARE(options->currentText(), QStringLiteral("16 bit"));
    QCOMPARE(editor.changedLights(), both);
    QVERIFY(editor.deviceView()->lightItem(0x101)->font(0).italic());

    // Pending values now differ (0 against 1), so the first item becomes "Various" and is
    // selected. B's pending 1 matches its light, so B leaves the changed set and loses italics
    // while A stays.
    step({{0x101, 0}, {0x102, 1}});
    options = box(editor, "INPUT_RESOLUTION");
    QCOMPARE(options->itemText(0), QStringLiteral("Various"));
    QCOMPARE(options->currentIndex(), 0);
    QCOMPARE(editor.changedLights(), QSet<Light*>{a});
    QVERIFY(!editor.deviceView()->lightItem(0x102)->font(0).italic());
}

// ---- Special tokens -----------------------------------------------------------------

void TestEditLightsTable::genericThreeChannelWithoutInputMode()
{
    // With chemistry 0 this light gets no TALLO_INPUT_MODE row, though INPUT_RESOLUTION is still
    // shown.
    Light* light = addLight(0x101, QStringLiteral("A"), 0x000D0005, 0);
    light->setLedChemistry(0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    QCOMPARE(rowOf(editor, "TALLO_INPUT_MODE"), -1);
    QVERIFY(rowOf(editor, "INPUT_RESOLUTION") >= 0);
    // Once its chemistry is not 0 the row is there: it is not taken from the cache.
    light->setLedChemistry(5);
    // Repopulating rereads the light's chemistry, so setting chemistry 5 makes the row appear
    // without building a new dialog.
    editor.populatePropertiesTable();
    QVERIFY(rowOf(editor, "TALLO_INPUT_MODE") >= 0);
}

void TestEditLightsTable::strideChemistry()
{
    // With multi-channel off and chemistry 0, the LED_CHEMISTRY row exists, but its box holds only
    // "No Change" and is disabled.
    Light* light = addLight(0x101, QStringLiteral("A"), 0x100C0001, 0);
    light->setStrideMultiChannelEnabled(false);
    light->setLedChemistry(0);
    {
        EditLightsDialog editor(m_model.get(), {light}, nullptr);
        QComboBox* options = box(editor, "LED_CHEMISTRY");
        QVERIFY(options);
        QCOMPARE(TestEditLightsTable::options(options), QStringList{"No Change"});
        QVERIFY(!options->isEnabled());
    }
    // Turning multi-channel on makes the light report chemistry 253. A new dialog then offers
    // "RGB-WWW".
    light->setStrideMultiChannelEnabled(true);
    QCOMPARE(light->getLedChemistry(), 253u);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    QCOMPARE(options(box(editor, "LED_CHEMISTRY")), (QStringList{"No Change", "RGB-WWW"}));
}

void TestEditLightsTable::sharedSecondaryRangeKeepsEachModelsRows_data()
{
    // The test runs with both orders of the lights passed to the dialog, to show that order does
    // not change each light's tokens.
    QTest::addColumn<bool>("secondFirst");
    QTest::newRow("first model first") << false;
    QTest::newRow("second model first") << true;
}

void TestEditLightsTable::sharedSecondaryRangeKeepsEachModelsRows()
{
    QFETCH(bool, secondFirst);
    // Both serials share the same upper range and differ in the product part of Device Info, so
    // tokens must follow the product, not the range alone.
    Light* one = addLight(0x101, QStringLiteral("One"), 0x7FF700000001ull, 0);
    one->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.0777-P.0001-F.0001"));
    Light* two = addLight(0x102, QStringLiteral("Two"), 0x7FF700000002ull, 3);
    two->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.0777-P.0002-F.0001"));
    Light* first = secondFirst ? two : one;
    Light* second = secondFirst ? one : two;
    EditLightsDialog editor(m_model.get(), {first, second}, nullptr);
    // Each light keeps only its own product's token, whichever light was passed first.
    QCOMPARE(editor.getApplicableTokens(one), QSet<QString>{"RDM_DIMMING_CURVE"});
    QCOMPARE(editor.getApplicableTokens(two), QSet<QString>{"RDM_DMX_PERSONALITY"});
    // Selecting the second light in the tree narrows the table to that light's single row.
    editor.deviceView()->lightItem(second->uid())->setSelected(true);
    QCOMPARE(table(editor)->rowCount(), 1);
    QCOMPARE(table(editor)->item(0, 0)->data(Qt::UserRole).toString(),
             second == one ? QStringLiteral("RDM_DIMMING_CURVE") : QStringLiteral("RDM_DMX_PERSONALITY"));
}

void TestEditLightsTable::lightOnASupplyTakesTheChainedModelsTokens()
{
    // A second controller with one port of type 3; isGlintra is checked as a precondition before
    // the light is moved onto it.
    Controller* supply = m_model->createController(PulsorController);
    supply->setUID(m_model->getUniqueID());
    supply->setName(QStringLiteral("Supply"));
    supply->setSerialNumber(0x39020001);
    supply->setPortCount(1);
    supply->setPortType(0, 3);
    m_model->addController(supply);
    QVERIFY(supply->isGlintra());
    Light* light = addLight(0x101, QStringLiteral("A"), 0x7E000001, 0);
    light->setControllerUID(supply->uid());
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // On the supply the light resolves to base serial 0xFDAC0000 and takes that model's five
    // tokens.
    QCOMPARE(editor.getBaseSerialForLight(light), quint64(0xFDAC0000));
    QCOMPARE(editor.tokenSet(), (QSet<QString>{"LED_CHEMISTRY", "DIMMING_CURVE", "INPUT_RESOLUTION",
                                              "TINTLOCK_ENABLED", "TINTLOCK_INPUT_MODE"}));
    // Off the supply the same light has no rows.
    light->setControllerUID(m_interface);
    // Back on m_interface, repopulating empties the token set, so tokens depend on the light's
    // current controller.
    editor.populatePropertiesTable();
    QVERIFY(editor.tokenSet().isEmpty());
}

void TestEditLightsTable::tintlockReadsAsItsOptions()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    // Tintlock 0 reads as "Disabled", and the box offers only "Enabled" besides "No Change".
    light->setTintlockEnabled(0);
    {
        EditLightsDialog editor(m_model.get(), {light}, nullptr);
        QCOMPARE(table(editor)->item(rowOf(editor, "TINTLOCK_ENABLED"), 1)->text(), QStringLiteral("Disabled"));
        QCOMPARE(options(box(editor, "TINTLOCK_ENABLED")), (QStringList{"No Change", "Enabled"}));
        EditLightsData record(light);
        record.updateTokenValue(QStringLiteral("TINTLOCK_ENABLED"), 1);
        // A record holding TINTLOCK_ENABLED 1 still reports no change against a light at 0.
        QVERIFY(!record.lightChanged(light));
    }
    // A stored 4 reads as "Enabled".
    light->setTintlockEnabled(4);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    QCOMPARE(table(editor)->item(rowOf(editor, "TINTLOCK_ENABLED"), 1)->text(), QStringLiteral("Enabled"));
}

// ---- Writing and reading ------------------------------------------------------------

void TestEditLightsTable::writeAndRead_data()
{
    // Each row writes value with setLightProperties and expects readBack from getLightProperties.
    // DMX_OFFSET is not stored on the light, so it reads back 0.
    QTest::addColumn<QString>("token");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("readBack");
    QTest::newRow("tallo input mode 0") << "TALLO_ENABLE" << 0u << 0u;
    QTest::newRow("tallo input mode 1") << "TALLO_ENABLE" << 1u << 1u;
    QTest::newRow("tallo/brio input mode 1") << "TALLO_INPUT_MODE" << 1u << 1u;
    QTest::newRow("unilock mode 5") << "UNILOCK_INPUT_MODE" << 5u << 5u;
    QTest::newRow("led chemistry 2") << "LED_CHEMISTRY" << 2u << 2u;
    QTest::newRow("dmx personality 2") << "RDM_DMX_PERSONALITY" << 2u << 2u;
    QTest::newRow("dimming curve 2") << "DIMMING_CURVE" << 2u << 2u;
    QTest::newRow("not a light setting") << "DMX_OFFSET" << 7u << 0u;
}

void TestEditLightsTable::writeAndRead()
{
    QFETCH(QString, token);
    QFETCH(quint32, value);
    QFETCH(quint32, readBack);
    Light* light = addLight(0x101, QStringLiteral("A"), 0x10030001, 0);
    // These give the mode checks a known start: Color Control Mode "N-Ch In/Out" and tallo input
    // mode 1.
    light->setProperty(QStringLiteral("Color Control Mode"), QStringLiteral("N-Ch In/Out"));
    light->setTalloInputMode(1);
    const int channel = light->channel();
    EditLightsDialog::setLightProperties(light, token, value);
    QCOMPARE(EditLightsData::getLightProperties(light, token), readBack);
    // No token write may move the light's channel.
    QCOMPARE(light->channel(), channel);
    if (token == QLatin1String("TALLO_ENABLE"))
        QCOMPARE(light->getTalloInputMode(), value == 0 ? 1 : 0);
    if (token == QLatin1String("TALLO_INPUT_MODE"))
        QCOMPARE(light->getTalloInputMode(), 1);
    // UNILOCK_INPUT_MODE 5 sets color control mode 5 and swaps the "Color Control Mode" property
    // for "Unilock Mode".
    if (token == QLatin1String("UNILOCK_INPUT_MODE")) {
        QCOMPARE(light->getColorControlMode(), 5u);
        QVERIFY(light->hasProperty(QStringLiteral("Unilock Mode")));
        QVERIFY(!light->hasProperty(QStringLiteral("Color Control Mode")));
    }
    // LED_CHEMISTRY 2 also sets the Tintlock profile id to the dictionary's RGBW profile for this
    // serial.
    if (token == QLatin1String("LED_CHEMISTRY")) {
        DeviceDictionary* dictionary = DeviceDictionary::getInstance();
        QCOMPARE(quint64(light->getTintlockProfileId()),
                 dictionary->getTintlockProfileId(light->serialNumber(), QString(), QStringLiteral("RGBW")));
    }
    // Personality 2 is stored as its text. Text the table does not know reads back as 0.
    if (token == QLatin1String("RDM_DMX_PERSONALITY")) {
        QCOMPARE(light->getProperty(QStringLiteral("DMX Personality")),
                 QStringLiteral("3-Ch In/N-Ch Out + Unilock"));
        light->setProperty(QStringLiteral("DMX Personality"), QStringLiteral("no such value"));
        QCOMPARE(EditLightsData::getLightProperties(light, token), 0u);
    }
}

// ---- Records and commands -----------------------------------------------------------

void TestEditLightsTable::records()
{
    EditLightsData empty;
    // A default record checked against a null light reports no change.
    QVERIFY(!empty.lightChanged(nullptr));
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setResolution(1);
    EditLightsData record(light);
    record.updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 0);
    // updateTokenValues reloads tokens from the light, so the 0 set just before is overwritten by
    // the light's 1.
    record.updateTokenValues(light);
    QCOMPARE(record.getTokenValue(QStringLiteral("INPUT_RESOLUTION")), 1u);
    QVERIFY(!record.lightChanged(light));
}

void TestEditLightsTable::lightChanged_data()
{
    // Each row changes one field of a record that matches the light; every field alone must make
    // lightChanged true.
    QTest::addColumn<int>("field");
    QTest::newRow("name") << 0;
    QTest::newRow("serial") << 1;
    QTest::newRow("port") << 2;
    QTest::newRow("channel") << 3;
    QTest::newRow("prefix") << 4;
    QTest::newRow("product code") << 5;
    QTest::newRow("token") << 6;
}

void TestEditLightsTable::lightChanged()
{
    QFETCH(int, field);
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setResolution(1);
    EditLightsData record(light);
    record.updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 1);
    // Precondition: before the edit, the record matches the light exactly.
    QVERIFY(!record.lightChanged(light));
    switch (field) {
    case 0: record.setLightName(QStringLiteral("a")); break;
    case 1: record.setSerial(0x00A10002); break;
    case 2: record.setPortNumber(1); break;
    case 3: record.setDmxAddress(4); break;
    case 4: record.setLightNamePrefix(QStringLiteral("P")); break;
    case 5: record.setProductCode(QStringLiteral("D.1")); break;
    default: record.updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 0); break;
    }
    QVERIFY(record.lightChanged(light));
}

void TestEditLightsTable::pendingSteps()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setResolution(1);
    light->setDimmingCurve(1);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // Counts updatedLight from the model, to show that pending steps never touch the light.
    QSignalSpy updated(m_model.get(), &MapModel::updatedLight);
    const QSet<Light*> one{light};
    // Two PendingEdit steps set the pending name to "Choice 0" and then "Choice 1". Each before
    // record copies the pending record at the time of its step.
    for (quint32 value : {0u, 1u}) {
        EditLightsData* pending = editor.pendingRecord(0x101);
        auto* after = new EditLightsData(pending);
        after->setLightName(QStringLiteral("Choice %1").arg(value));
        editor.undoStack()->push(new EditLightsCommand(
            EditLightsCommand::PendingEdit, one, editor.deviceView(), editor.changedLightsSet(),
            pendingOf(editor, one), {{0x101, new EditLightsData(pending)}}, {{0x101, after}}));
    }
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("Choice 1"));
    // Undo restores the second step's before copy, "Choice 0".
    editor.undoStack()->undo();
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("Choice 0"));
    QCOMPARE(light->name(), QStringLiteral("A"));
    QCOMPARE(updated.count(), 0);
    // Undo leaves both commands on the stack, since count includes undone commands; the light
    // itself kept "A" and was never updated.
    QCOMPARE(editor.undoStack()->count(), 2);
}

void TestEditLightsTable::applyStepAndUndo()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setResolution(1);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    const QSet<Light*> one{light};
    // The pending record is edited directly and the light is marked changed and italic, as the
    // dialog does before an apply.
    EditLightsData* pending = editor.pendingRecord(0x101);
    pending->setLightName(QStringLiteral("B"));
    pending->updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 0);
    editor.changedLightsSet()->insert(light);
    editor.deviceView()->setLightChanged(light, true);

    // The before record holds the light's current values, with resolution 1.
    auto* before = new EditLightsData(light);
    before->updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 1);
    // ApplyToLights writes the after record into the light, removes it from the changed set and
    // clears its italics.
    editor.undoStack()->push(new EditLightsCommand(EditLightsCommand::ApplyToLights, one,
                                                   editor.deviceView(), editor.changedLightsSet(),
                                                   pendingOf(editor, one), {{0x101, before}},
                                                   {{0x101, new EditLightsData(pending)}}));
    QCOMPARE(light->name(), QStringLiteral("B"));
    QCOMPARE(light->getResolution(), 0u);
    QVERIFY(editor.changedLights().isEmpty());
    QVERIFY(!editor.deviceView()->lightItem(0x101)->font(0).italic());

    // Undo restores the light from the before record and returns it to the changed set with
    // italics, while the pending record still holds "B" and 0.
    editor.undoStack()->undo();
    QCOMPARE(light->name(), QStringLiteral("A"));
    QCOMPARE(light->getResolution(), 1u);
    QCOMPARE(editor.changedLights(), one);
    QVERIFY(editor.deviceView()->lightItem(0x101)->font(0).italic());
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("B"));
    QCOMPARE(editor.pendingRecord(0x101)->getTokenValue(QStringLiteral("INPUT_RESOLUTION")), 0u);
}

void TestEditLightsTable::applyStepMovesSerial()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    a->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.old"));
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    DeviceView* tree = editor.deviceView();
    const QSet<Light*> one{a};
    // The new serial is in the Test Beta range and the product code is cleared, so the light
    // changes model.
    auto* after = new EditLightsData(a);
    after->setSerial(0x00B20001);
    after->setProductCode(QString());
    // The tree has moved the light by the time the serial is written.
    bool movedFirst = false;
    // On the first updatedLight after the new serial lands, records whether the tree had already
    // moved the item under Test Beta.
    connect(a, &Light::updatedLight, this, [&] {
        if (a->serialNumber() == 0x00B20001 && !movedFirst)
            movedFirst = tree->lightItem(0x101)->parent() == tree->deviceItem(QStringLiteral("Test Beta"));
    });
    editor.undoStack()->push(new EditLightsCommand(EditLightsCommand::ApplyToLights, one, tree,
                                                   editor.changedLightsSet(), pendingOf(editor, one),
                                                   {{0x101, new EditLightsData(a)}}, {{0x101, after}}));
    QVERIFY(movedFirst);
    QCOMPARE(a->serialNumber(), quint64(0x00B20001));
    QCOMPARE(tree->lightItem(0x101)->parent(), tree->deviceItem(QStringLiteral("Test Beta")));

    // Undo restores the serial and Device Info "D.old" and moves the item back under Test Alpha.
    // Test Beta, now without lights, has no device item.
    editor.undoStack()->undo();
    QCOMPARE(a->serialNumber(), quint64(0x00A10001));
    QCOMPARE(a->getProperty(QStringLiteral("Device Info")), QStringLiteral("D.old"));
    QCOMPARE(tree->lightItem(0x101)->parent(), tree->deviceItem(QStringLiteral("Test Alpha")));
    QVERIFY(!tree->deviceItem(QStringLiteral("Test Beta")));
}

void TestEditLightsTable::applyStepWithAValueTheLightAdjusts()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setTintlockEnabled(0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    const QSet<Light*> one{light};
    auto* after = new EditLightsData(light);
    // Asks for TINTLOCK_ENABLED 2, a value the light does not keep as given.
    after->updateTokenValue(QStringLiteral("TINTLOCK_ENABLED"), 2);
    editor.undoStack()->push(new EditLightsCommand(EditLightsCommand::ApplyToLights, one,
                                                   editor.deviceView(), editor.changedLightsSet(),
                                                   pendingOf(editor, one),
                                                   {{0x101, new EditLightsData(light)}}, {{0x101, after}}));
    // The light reads back 1, not the requested 2.
    QCOMPARE(EditLightsData::getLightProperties(light, QStringLiteral("TINTLOCK_ENABLED")), 1u);
    // The light stays in the changed set after the apply, since it does not hold the applied
    // value.
    QCOMPARE(editor.changedLights(), one);
}

QTEST_MAIN(TestEditLightsTable)
#include "tst_editlightstable.moc"
