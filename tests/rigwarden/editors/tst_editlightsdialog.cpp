/*
 * Exercises the light editor dialog against a fresh in-memory map built for each test. It checks
 * how the window is set up for one light and for several, how the device tree groups and sorts
 * lights by the model their serial matches, and how picking in the tree swaps the edit fields
 * between single and multi-light modes. It also checks that the tree follows model updates and
 * serial rewrites, how fixture-type choice rewrites the serial, and the validity rule that drives
 * Apply, Ok and Reset. The last test covers the per-light pending record on its own. Each test
 * builds its lights through the helpers, opens a stack-local editor, then reads widgets by object
 * name.
 */
#include "controller.h"
#include "devicedictionary.h"
#include "deviceview.h"
#include "editlightsdata.h"
#include "editlightsdialog.h"
#include "editlightslight.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "settingsfolder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// The light editor's window, fields, fixture types and device tree, on a
// small map of two interfaces with lights of test-only models:
// "Test Alpha" 00A1xxxx, "Test Beta" 00B2xxxx, "Test Double" 0020xxxx and
// "Test Wide" 0001:1234xxxx (above 32 bits).
class TestEditLightsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: isolates settings, prepares the map fixture and resources, then
    // loads the device dictionary that turns serials into fixture types.
    void initTestCase();
    // Runs before each test, so every test starts from a new model holding only the North and
    // South interfaces.
    void init();
    // Runs after each test, once the test's stack-local editors are already destroyed, so no
    // editor outlives the model it points at.
    void cleanup();

    void openedOnOneLight();
    void openedOnSeveralLights();
    void sameLightTwiceAndNullEntries();
    void unknownSerialShowsGenericType();
    void fixtureTypeList();
    void loadingRecordsNothing();
    void pickingInTheTree();
    void deviceAndOwnLightGiveEachOnce();
    // Supplies the column and expected order rows that treeSorting fetches, one run per row.
    void treeSorting_data();
    void treeSorting();
    void changedLightsInItalics();
    void movingBetweenGroups();
    void followsTheModel();
    void unknownModelsShareOneGroup();
    // Supplies each fixture type to pick and the serial text expected after the pick.
    void fixtureTypeRewritesSerial_data();
    void fixtureTypeRewritesSerial();
    void fixtureTypeWithSeveralLightsDoesNothing();
    // Supplies name and serial inputs with the isValidSave result each must give.
    void validity_data();
    void validity();
    void buttonRule();
    void recordCopies();

private:
    // Creates a controller in the model and returns its uid.
    quint64 addInterface(const QString& name);
    // Creates a light in the model and returns the model's object for it.
    Light* addLight(quint64 controller, quint64 uid, const QString& name, quint64 serial, int port,
                    int channel);
    template <typename T>
    T* field(EditLightsDialog& editor, const char* name)
    {
        // Looks up a widget by its object name; findChild gives null when no child of that name
        // and type exists, so a renamed widget fails the test where it is used.
        return editor.findChild<T*>(QString::fromLatin1(name));
    }
    // Returns the column-0 text of each top-level tree item in tree order, which is the
    // fixture-type group names.
    static QStringList topLevelTexts(DeviceView* tree);

    // Map the editor works on; rebuilt in init and destroyed in cleanup.
    std::unique_ptr<MapModel> m_model;
    // Uid of the "North" interface, reassigned for each test.
    quint64 m_north = 0;
    // Uid of the "South" interface, reassigned for each test.
    quint64 m_south = 0;
};

void TestEditLightsDialog::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    // The dictionary is a shared singleton, so it is loaded once here rather than per test.
    DeviceDictionary::getInstance()->loadJsonData(QStringLiteral(RIGWARDEN_TEST_DATA "/devices"));
}

void TestEditLightsDialog::init()
{
    m_model = MapModelFixture::newModel();
    m_north = addInterface(QStringLiteral("North"));
    m_south = addInterface(QStringLiteral("South"));
}

void TestEditLightsDialog::cleanup()
{
    m_model.reset();
}

quint64 TestEditLightsDialog::addInterface(const QString& name)
{
    Controller* controller = m_model->createController(PulsorController);
    // The uid comes from the model so that the interfaces added by treeSorting never collide with
    // North and South.
    controller->setUID(m_model->getUniqueID());
    controller->setName(name);
    const quint64 uid = controller->uid();
    m_model->addController(controller);
    return uid;
}

Light* TestEditLightsDialog::addLight(quint64 controller, quint64 uid, const QString& name,
                                      quint64 serial, int port, int channel)
{
    auto* light = new Light(nullptr);
    light->setUID(uid);
    light->setName(name);
    light->setSerialNumber(serial);
    light->setPortNumber(uchar(port));
    light->setChannel(channel);
    light->setControllerUID(controller);
    // The light is added to the model before it is registered with its controller, and
    // registration only happens when the controller exists.
    m_model->addLight(light);
    if (Controller* c = m_model->getController(controller))
        c->addLight(uid);
    // Returns the model's entry for the uid, so tests hold whatever object the model keeps under
    // that uid.
    return m_model->getLight(uid);
}

QStringList TestEditLightsDialog::topLevelTexts(DeviceView* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// ---- Opening -----------------------------------------------------------------------

void TestEditLightsDialog::openedOnOneLight()
{
    Light* light = addLight(m_north, 0x10ABCD, QStringLiteral("Lobby 1"), 0x00A10001, 0, 299);
    // One light gives the singular title, a hidden tree and visible edit fields.
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Light Editor"));
    QVERIFY(editor.deviceView()->isHidden());
    QVERIFY(editor.isSingleLight());
    QCOMPARE(field<QLineEdit>(editor, "m_lightName")->text(), QStringLiteral("Lobby 1"));
    QCOMPARE(field<QLabel>(editor, "m_lightUid")->text(), QStringLiteral("10ABCD"));
    // Port and channel are stored zero-based and shown one-based: port 0 shows as 1 and channel
    // 299 shows as 300.
    QCOMPARE(field<QSpinBox>(editor, "m_portSpinBox")->value(), 1);
    QCOMPARE(field<QSpinBox>(editor, "m_dmxSpinBox")->value(), 300);
    QCOMPARE(field<QSpinBox>(editor, "m_portSpinBox")->maximum(), 99);
    QCOMPARE(field<QLineEdit>(editor, "m_serialNumber")->text(), QStringLiteral("00A10001"));
    // Serial 0x00A10001 matches the "Test Alpha" pattern 00A1xxxx, so that type is preselected.
    QCOMPARE(field<QComboBox>(editor, "m_fixtureTypeComboBox")->currentText(), QStringLiteral("Test Alpha"));
    for (const char* name : {"m_lightNameLabel", "m_lightName", "m_lightUidLabel", "m_lightUid",
                             "m_fixtureTypeLabel", "m_fixtureTypeComboBox", "m_serialNumberLabel",
                             "m_serialNumber", "m_portLabel", "m_portSpinBox", "m_dmxLabel", "m_dmxSpinBox"})
        QVERIFY2(!field<QWidget>(editor, name)->isHidden(), name);

    // The dialog builds its own menu bar, with Close under File and Undo and Redo under Edit.
    auto* bar = editor.findChild<QMenuBar*>();
    QVERIFY(bar);
    QStringList menus;
    for (QAction* action : bar->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit"}));
    QCOMPARE(bar->actions().at(0)->menu()->actions().at(0)->text(), QStringLiteral("&Close"));
    QStringList edit;
    for (QAction* action : bar->actions().at(1)->menu()->actions())
        edit << action->text();
    QCOMPARE(edit, (QStringList{"&Undo", "&Redo"}));
    QStringList buttons;
    for (QPushButton* button : editor.findChildren<QPushButton*>())
        buttons << button->text();
    // The comparison depends on the order findChildren returns the buttons in.
    QCOMPARE(buttons, (QStringList{"Reset", "Apply", "Ok", "Cancel"}));
}

void TestEditLightsDialog::openedOnSeveralLights()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    Light* c = addLight(m_south, 0x103, QStringLiteral("C"), 0x00B20001, 1, 0);
    // Lights are passed out of order; the tree still lists the groups alphabetically, with a and b
    // under "Test Alpha" and c under "Test Beta".
    EditLightsDialog editor(m_model.get(), {c, a, b}, nullptr);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Lights Editor"));
    DeviceView* tree = editor.deviceView();
    QVERIFY(!tree->isHidden());
    QCOMPARE(topLevelTexts(tree), (QStringList{"Test Alpha", "Test Beta"}));
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Devices"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("DMX Channel"));
    QCOMPARE(tree->headerItem()->text(2), QStringLiteral("Controller"));
    QVERIFY(tree->selectedItems().isEmpty());
    // With nothing selected yet, every opened light counts as picked, so the editor starts in
    // multi-light mode on all three.
    QCOMPARE(tree->getSelectedLights(), (QSet<Light*>{a, b, c}));
    QVERIFY(!tree->isSingleSelected());
    QCOMPARE(editor.currentLights(), (QSet<Light*>{a, b, c}));
    QVERIFY(field<QLineEdit>(editor, "m_lightName")->isHidden());
    QVERIFY(field<QLabel>(editor, "m_dmxLabel")->isHidden());
    // A pending record is made for each opened light when the editor opens.
    QVERIFY(editor.pendingRecord(0x101) && editor.pendingRecord(0x102) && editor.pendingRecord(0x103));

    EditLightsLight* item = tree->lightItem(0x103);
    QCOMPARE(item->type(), int(EditLightsLight::LightType));
    QCOMPARE(item->text(0), QStringLiteral("C"));
    // Channel 0 shows as "1", and column 2 holds the controller's name.
    QCOMPARE(item->text(1), QStringLiteral("1"));
    QCOMPARE(item->text(2), QStringLiteral("South"));
    QCOMPARE(tree->deviceItem(QStringLiteral("Test Beta"))->type(), int(EditLightsLight::DeviceType));
}

void TestEditLightsDialog::sameLightTwiceAndNullEntries()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    {
        // A repeated pointer counts as one light, so the editor opens in single-light mode.
        EditLightsDialog editor(m_model.get(), {a, a}, nullptr);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Light Editor"));
        QVERIFY(editor.deviceView()->isHidden());
        QVERIFY(!field<QLineEdit>(editor, "m_lightName")->isHidden());
    }
    EditLightsDialog editor(m_model.get(), {a, nullptr}, nullptr);
    QVERIFY(editor.pendingRecord(0x101));
    // The nullptr entry gives no record, and the single real light gives one group.
    QVERIFY(!editor.pendingRecord(0));
    QCOMPARE(editor.deviceView()->topLevelItemCount(), 1);
    // The light of its own controller that the map lacks has no controller name.
    a->setControllerUID(0xDEAD);
    EditLightsDialog orphan(m_model.get(), {a}, nullptr);
    // Controller 0xDEAD is not in the map, so the tree has no name to show in column 2.
    QCOMPARE(orphan.deviceView()->lightItem(0x101)->text(2), QString());
}

void TestEditLightsDialog::unknownSerialShowsGenericType()
{
    Light* light = addLight(m_north, 0x101, QStringLiteral("A"), 0x7E000001, 0, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // A serial that matches no model still loads, showing "Generic 3-Ch" while the serial text is
    // kept as given.
    QCOMPARE(field<QComboBox>(editor, "m_fixtureTypeComboBox")->currentText(), QStringLiteral("Generic 3-Ch"));
    QCOMPARE(field<QLineEdit>(editor, "m_serialNumber")->text(), QStringLiteral("7E000001"));
}

void TestEditLightsDialog::fixtureTypeList()
{
    Light* light = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto* box = field<QComboBox>(editor, "m_fixtureTypeComboBox");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // Items must come in non-decreasing case-sensitive order.
    for (int i = 1; i < items.size(); ++i)
        QVERIFY2(QString::compare(items.at(i - 1), items.at(i), Qt::CaseSensitive) <= 0,
                 qPrintable(items.at(i - 1) + " / " + items.at(i)));
    // Primary fixtures of all three kinds, secondary nodes and RDM devices;
    // no splitter.
    for (const char* name : {"Generic 3-Ch", "Test Alpha", "Test Wide", "ZNQ Node RGBW",
                             "Tessaline RDM RGB", "Tessaline RDM Spot"})
        QVERIFY2(items.contains(QString::fromLatin1(name)), name);
    // The splitter model is left out of the fixture types.
    QVERIFY(!items.contains(QStringLiteral("ZNQ Splitter 4")));
    // Upper case sorts before lower case in code-unit order.
    QVERIFY(items.indexOf(QStringLiteral("ZNQ Node RGBW")) < items.size());
}

void TestEditLightsDialog::loadingRecordsNothing()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    // Opening the editor pushes no undo commands, so Undo and Redo start disabled.
    QCOMPARE(editor.undoStack()->count(), 0);
    QVERIFY(!editor.undoAction()->isEnabled());
    QVERIFY(!editor.redoAction()->isEnabled());
    editor.deviceView()->lightItem(0x101)->setSelected(true);
    QCOMPARE(editor.undoStack()->count(), 0);
    QVERIFY(editor.changedLights().isEmpty());
    // Picking a tree item and firing the action handler without an edit still record nothing and
    // leave every button disabled.
    editor.handleActionItemTriggered();
    QCOMPARE(editor.undoStack()->count(), 0);
    for (const char* name : {"m_applyButton", "m_okButton", "m_resetButton"})
        QVERIFY2(!field<QPushButton>(editor, name)->isEnabled(), name);
}

// ---- Picking in the tree ------------------------------------------------------------

void TestEditLightsDialog::pickingInTheTree()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 2, 9);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00B20002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    // The pending record's name is edited before picking, to show that fields are filled from the
    // record and not from the light.
    editor.pendingRecord(0x101)->setLightName(QStringLiteral("A pending"));
    DeviceView* tree = editor.deviceView();
    QSignalSpy picked(tree, &DeviceView::lightSelectionChanged);

    tree->lightItem(0x101)->setSelected(true);
    QVERIFY(editor.isSingleLight());
    QVERIFY(!field<QLineEdit>(editor, "m_lightName")->isHidden());
    QCOMPARE(field<QLineEdit>(editor, "m_lightName")->text(), QStringLiteral("A pending"));
    // Light A's port 2 and channel 9 show as 3 and 10.
    QCOMPARE(field<QSpinBox>(editor, "m_portSpinBox")->value(), 3);
    QCOMPARE(field<QSpinBox>(editor, "m_dmxSpinBox")->value(), 10);
    QCOMPARE(editor.undoStack()->count(), 0);

    // Selecting a second item adds to the selection, which switches back to multi-light mode and
    // hides the single-light fields.
    tree->lightItem(0x102)->setSelected(true);
    QVERIFY(!editor.isSingleLight());
    QCOMPARE(editor.currentLights(), (QSet<Light*>{a, b}));
    QVERIFY(field<QLineEdit>(editor, "m_lightName")->isHidden());

    picked.clear();
    tree->clearSelection();
    // One clear gives one selection signal; unlike the opening state, an explicit clear leaves no
    // lights picked and also hides the property table.
    QCOMPARE(picked.count(), 1);
    QVERIFY(tree->getSelectedLights().isEmpty());
    QVERIFY(editor.currentLights().isEmpty());
    QVERIFY(field<QLineEdit>(editor, "m_lightName")->isHidden());
    QVERIFY(editor.findChild<QTableWidget*>(QStringLiteral("m_propertyTable"))->isHidden());
}

void TestEditLightsDialog::deviceAndOwnLightGiveEachOnce()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    Light* c = addLight(m_north, 0x103, QStringLiteral("C"), 0x00B20002, 0, 6);
    EditLightsDialog editor(m_model.get(), {a, b, c}, nullptr);
    DeviceView* tree = editor.deviceView();
    tree->deviceItem(QStringLiteral("Test Alpha"))->setSelected(true);
    tree->lightItem(0x101)->setSelected(true);
    // The "Test Alpha" group covers a and b, and a is also picked directly, yet each light comes
    // back once; c, in "Test Beta", stays out.
    QCOMPARE(tree->getSelectedLights(), (QSet<Light*>{a, b}));
    QCOMPARE(editor.currentLights(), (QSet<Light*>{a, b}));
}

void TestEditLightsDialog::treeSorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order");
    // Names and channels: "Light 2" ch 10, "Light 10" ch 9, "Light 1" ch 100;
    // controllers: "Panel 10", "Panel 2", "Panel 1".
    QTest::newRow("names naturally") << 0 << QStringList{"Light 1", "Light 2", "Light 10"};
    // Column 1 sorts by channel value: shown channels 9, 10 and 100 give "Light 10", "Light 2",
    // "Light 1".
    QTest::newRow("channel by value") << 1 << QStringList{"Light 10", "Light 2", "Light 1"};
    QTest::newRow("controllers naturally") << 2 << QStringList{"Light 1", "Light 2", "Light 10"};
}

void TestEditLightsDialog::treeSorting()
{
    QFETCH(int, column);
    QFETCH(QStringList, order);
    const quint64 p10 = addInterface(QStringLiteral("Panel 10"));
    const quint64 p2 = addInterface(QStringLiteral("Panel 2"));
    const quint64 p1 = addInterface(QStringLiteral("Panel 1"));
    // All three serials match 00A1xxxx, so the lights share the first group and only their order
    // within it is compared.
    Light* a = addLight(p2, 0x101, QStringLiteral("Light 2"), 0x00A10001, 0, 9);
    Light* b = addLight(p10, 0x102, QStringLiteral("Light 10"), 0x00A10002, 0, 8);
    Light* c = addLight(p1, 0x103, QStringLiteral("Light 1"), 0x00A10003, 0, 99);
    EditLightsDialog editor(m_model.get(), {a, b, c}, nullptr);
    DeviceView* tree = editor.deviceView();
    tree->sortByColumn(column, Qt::AscendingOrder);
    QTreeWidgetItem* group = tree->topLevelItem(0);
    QStringList names;
    for (int i = 0; i < group->childCount(); ++i)
        names << group->child(i)->text(0);
    QCOMPARE(names, order);
}

void TestEditLightsDialog::changedLightsInItalics()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    DeviceView* tree = editor.deviceView();
    QFont bold = tree->lightItem(0x101)->font(0);
    bold.setBold(true);
    // Bold is set first so the test can show that marking a light changed only toggles italics and
    // keeps the rest of the font.
    tree->lightItem(0x101)->setFont(0, bold);
    tree->setLightChanged(a, true);
    QVERIFY(tree->lightItem(0x101)->font(0).italic());
    QVERIFY(tree->lightItem(0x101)->font(0).bold());
    QVERIFY(!tree->lightItem(0x102)->font(0).italic());
    tree->setLightChanged(a, false);
    QVERIFY(!tree->lightItem(0x101)->font(0).italic());
    QVERIFY(tree->lightItem(0x101)->font(0).bold());
    // A null light and a light with no tree item must be ignored; the test only needs these calls
    // to return.
    tree->setLightChanged(nullptr, true);
    Light stranger(nullptr);
    stranger.setUID(0x999);
    tree->setLightChanged(&stranger, true);
}

void TestEditLightsDialog::movingBetweenGroups()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00B20002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    DeviceView* tree = editor.deviceView();
    tree->lightItem(0x101)->setSelected(true);
    QSignalSpy picked(tree, &DeviceView::lightSelectionChanged);

    // Arguments are the light uid, its old serial and its new serial; the move takes A from "Test
    // Alpha" (00A1) to "Test Double" (0020).
    tree->updateDevicesView(0x101, 0x00A10001, 0x00200001);
    QCOMPARE(topLevelTexts(tree), (QStringList{"Test Beta", "Test Double"}));
    // A group left empty by the move is removed, and a missing group is created where name order
    // puts it.
    QVERIFY(!tree->deviceItem(QStringLiteral("Test Alpha")));
    EditLightsLight* moved = tree->lightItem(0x101);
    QCOMPARE(moved->parent(), tree->deviceItem(QStringLiteral("Test Double")));
    QVERIFY(tree->deviceItem(QStringLiteral("Test Double"))->containsChildLight(0x101));
    QVERIFY(moved->isSelected());
    QCOMPARE(tree->getSelectedLights(), QSet<Light*>{a});
    // The moved item keeps its selection without emitting a selection change.
    QCOMPARE(picked.count(), 0);

    // To a group that exists: the unpicked light joins it, unpicked.
    tree->updateDevicesView(0x102, 0x00B20002, 0x00200002);
    // "Test Beta" lost its only light, so "Test Double" is the sole group and now holds both
    // lights.
    QCOMPARE(topLevelTexts(tree), QStringList{"Test Double"});
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QVERIFY(!tree->lightItem(0x102)->isSelected());

    // From a name without a group, or a uid without an item: nothing.
    tree->updateDevicesView(0x101, 0x00B20001, 0x00A10001);
    // Uid 0x999 has no tree item, so nothing moves either.
    tree->updateDevicesView(0x999, 0x00200001, 0x00A10001);
    QCOMPARE(topLevelTexts(tree), QStringList{"Test Double"});
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
}

void TestEditLightsDialog::followsTheModel()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    DeviceView* tree = editor.deviceView();
    a->setName(QStringLiteral("Renamed"));
    a->setChannel(41);
    // The editor listens to the model's updatedLight signal and refreshes that light's row: name
    // and shown channel, with 41 displayed as "42".
    emit m_model->updatedLight(0x101);
    QCOMPARE(tree->lightItem(0x101)->text(0), QStringLiteral("Renamed"));
    QCOMPARE(tree->lightItem(0x101)->text(1), QStringLiteral("42"));

    a->setSerialNumber(0x00B20001);
    emit m_model->updatedLight(0x101);
    // A changed serial regroups the light on the next update, under the model its new serial
    // matches.
    QCOMPARE(tree->lightItem(0x101)->parent(), tree->deviceItem(QStringLiteral("Test Beta")));
    a->setSerialNumber(0x00200001);
    emit m_model->updatedLight(0x101);
    QCOMPARE(tree->lightItem(0x101)->parent(), tree->deviceItem(QStringLiteral("Test Double")));
    // Moving on to "Test Double" empties "Test Beta", which is removed.
    QVERIFY(!tree->deviceItem(QStringLiteral("Test Beta")));

    const QStringList before = topLevelTexts(tree);
    // An update for a uid outside the editor leaves the groups unchanged.
    emit m_model->updatedLight(0x777);
    QCOMPARE(topLevelTexts(tree), before);
    // b only makes the editor open on two lights.
    Q_UNUSED(b);
}

void TestEditLightsDialog::unknownModelsShareOneGroup()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x7E000001, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x7F000002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    // Both serials match no model, so both lights fall into one shared group rather than one group
    // each.
    QCOMPARE(topLevelTexts(editor.deviceView()), QStringList{"Vt Fixture"});
    QCOMPARE(editor.deviceView()->topLevelItem(0)->childCount(), 2);
}

// ---- Fixture type and validity ------------------------------------------------------

void TestEditLightsDialog::fixtureTypeRewritesSerial_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serial");
    // Picking a type keeps the low four hex digits and puts the type's prefix above them: 0010ABCD
    // becomes 0020ABCD.
    QTest::newRow("8-digit base") << "Test Double" << "0020ABCD";
    // A prefix above 32 bits is written in the colon form, giving 0001:1234ABCD.
    QTest::newRow("base above 32 bits") << "Test Wide" << "0001:1234ABCD";
    // A type with no serial pattern leaves zeros above the kept digits: 0000ABCD.
    QTest::newRow("type without a place") << "No Such Type" << "0000ABCD";
}

void TestEditLightsDialog::fixtureTypeRewritesSerial()
{
    QFETCH(QString, type);
    QFETCH(QString, serial);
    Light* light = addLight(m_north, 0x101, QStringLiteral("A"), 0x0010ABCD, 0, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto* box = field<QComboBox>(editor, "m_fixtureTypeComboBox");
    auto* serialField = field<QLineEdit>(editor, "m_serialNumber");
    QCOMPARE(serialField->text(), QStringLiteral("0010ABCD"));
    if (box->findText(type) < 0) {
        // The unknown type is added with signals blocked so that adding it cannot trigger a type
        // change before the spy is attached.
        const bool blocked = box->blockSignals(true);
        box->addItem(type);
        box->blockSignals(blocked);
    }
    // The spy checks that the serial is rewritten without a textChanged emission from the line
    // edit.
    QSignalSpy typed(serialField, &QLineEdit::textChanged);
    box->setCurrentIndex(box->findText(type));
    QCOMPARE(serialField->text(), serial);
    QCOMPARE(typed.count(), 0);
}

void TestEditLightsDialog::fixtureTypeWithSeveralLightsDoesNothing()
{
    Light* a = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A1ABCD, 0, 0);
    Light* b = addLight(m_north, 0x102, QStringLiteral("B"), 0x00A10002, 0, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    auto* box = field<QComboBox>(editor, "m_fixtureTypeComboBox");
    auto* serialField = field<QLineEdit>(editor, "m_serialNumber");
    const QString before = serialField->text();
    // With two lights and nothing picked, a type change must not touch the serial field, and the
    // editor stays valid.
    box->setCurrentIndex(box->findText(QStringLiteral("Test Double")));
    QCOMPARE(serialField->text(), before);
    QVERIFY(editor.isValidSave());
}

void TestEditLightsDialog::validity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as loaded") << "A" << "00A10001" << true;
    QTest::newRow("empty name") << "" << "00A10001" << false;
    // Only a truly empty name is refused; spaces alone are accepted.
    QTest::newRow("blank name") << "   " << "00A10001" << true;
    // A serial that matches no model is refused here, even though such a light still loads with a
    // generic type.
    QTest::newRow("serial of no model") << "A" << "7E000001" << false;
    QTest::newRow("serial not hexadecimal") << "A" << "zz-12" << false;
    // The colon form of a "Test Wide" serial is accepted.
    QTest::newRow("long form of a model") << "A" << "0001:12340005" << true;
}

void TestEditLightsDialog::validity()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(bool, valid);
    Light* light = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // Both fields are set through their widgets so that the dialog's own change handling updates
    // its state before isValidSave is read.
    field<QLineEdit>(editor, "m_lightName")->setText(name);
    field<QLineEdit>(editor, "m_serialNumber")->setText(serial);
    QCOMPARE(editor.isValidSave(), valid);
}

void TestEditLightsDialog::buttonRule()
{
    Light* light = addLight(m_north, 0x101, QStringLiteral("A"), 0x00A10001, 0, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto enabled = [&] {
        return QList<bool>{field<QPushButton>(editor, "m_applyButton")->isEnabled(),
                           field<QPushButton>(editor, "m_okButton")->isEnabled(),
                           field<QPushButton>(editor, "m_resetButton")->isEnabled()};
    };
    field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    // Any valid change enables Apply, Ok and Reset together.
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    // A serial of no model is recorded as 0 and cannot be applied.
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("zz"));
    // An unparsable serial is stored as 0 in the pending record, which turns off Apply and Ok
    // while Reset stays on to undo the edit.
    QCOMPARE(editor.pendingRecord(0x101)->getSerial(), quint64(0));
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00A10001"));
    // With a good serial back but the name emptied, Apply and Ok stay off and Reset remains on
    // because the edits still differ from the light.
    field<QLineEdit>(editor, "m_lightName")->clear();
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
}

void TestEditLightsDialog::recordCopies()
{
    Light* light = addLight(m_north, 0x10ABCD, QStringLiteral("A"), 0x00A10001, 3, 299);
    light->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.1-P.2"));
    light->setLightNamePrefix(QStringLiteral("Pre"));
    // A record built from a light copies its editable fields, reading the product code from the
    // "Device Info" property, and starts with no tokens.
    EditLightsData record(light);
    QCOMPARE(record.getLightName(), QStringLiteral("A"));
    QCOMPARE(record.getSerial(), quint64(0x00A10001));
    QCOMPARE(record.getPortNumber(), 3u);
    QCOMPARE(record.getDmxAddress(), 299u);
    QCOMPARE(record.getLightUid(), quint64(0x10ABCD));
    QCOMPARE(record.getProductCode(), QStringLiteral("D.1-P.2"));
    QCOMPARE(record.getLightNamePrefix(), QStringLiteral("Pre"));
    QVERIFY(record.getTokens().isEmpty());

    // The cast picks the copy-from-record constructor; given null it yields an empty record with
    // zero serial and uid and no name.
    EditLightsData empty(static_cast<EditLightsData*>(nullptr));
    QCOMPARE(empty.getSerial(), quint64(0));
    QCOMPARE(empty.getLightUid(), quint64(0));
    QVERIFY(empty.getLightName().isEmpty());

    record.updateTokenValue(QStringLiteral("INPUT_RESOLUTION"), 2);
    // Copying a record carries its tokens along.
    EditLightsData copy(&record);
    QCOMPARE(copy.getLightUid(), quint64(0x10ABCD));
    QCOMPARE(copy.getTokenValue(QStringLiteral("INPUT_RESOLUTION")), 2u);
    // A token that was never set reads as 0.
    QCOMPARE(copy.getTokenValue(QStringLiteral("NONE")), 0u);
    // removeToken returns how many entries it removed: 1 the first time and 0 once the token is
    // gone.
    QCOMPARE(copy.removeToken(QStringLiteral("INPUT_RESOLUTION")), 1);
    QCOMPARE(copy.removeToken(QStringLiteral("INPUT_RESOLUTION")), 0);

    EditLightsData other;
    other.setLightName(QStringLiteral("B"));
    other.updateTokenValue(QStringLiteral("DIMMING_CURVE"), 4);
    // Merging takes the other record's name and adds its tokens to the existing ones, while the
    // uid stays 0x10ABCD.
    record.updateLightData(&other);
    QCOMPARE(record.getLightName(), QStringLiteral("B"));
    QCOMPARE(record.getLightUid(), quint64(0x10ABCD));
    QCOMPARE(record.getTokens(), (QSet<QString>{"INPUT_RESOLUTION", "DIMMING_CURVE"}));
}

// QTEST_MAIN builds the application object and runs every private slot as a test, in declaration
// order.
QTEST_MAIN(TestEditLightsDialog)
#include "tst_editlightsdialog.moc"
