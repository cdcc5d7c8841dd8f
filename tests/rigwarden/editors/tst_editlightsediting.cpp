/*
 * Drives the light editor dialog against a small in-memory map model and checks how its form
 * edits, Apply, Reset, OK and closing paths reach the lights. initTestCase loads the device
 * definitions once, and init builds a fresh model before every test or data row: one interface
 * "North" with two ports, with message boxes recorded and answered Yes. Each test adds lights
 * through addLight, opens an EditLightsDialog on them and works its widgets, found by object name,
 * by direct calls, clicks or keystrokes. It then compares the dialog's pending records,
 * changed-light set, italic tree rows, button states and undo stack against the stored Light
 * values. The port tests reset the shell hooks so their questions appear as real boxes that a
 * ModalAnswerer clicks through in planned order.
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
#include "modalanswerer.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using RigwardenTesting::BoxSeen;

namespace {

// Counts the size hints a tree asks of its rows: fitting a column to its
// contents asks one per row.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Increments the counter on every call and then defers to the base delegate, so the count
    // covers every hint the view asks for, layout passes included, and not only column fitting.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++hints;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const; the test sets it back to zero between the phases it
    // measures.
    mutable int hints = 0;
};

} // namespace

// Editing in the light editor: form edits as undo steps, Apply, Reset and
// every way of closing, with the questions answered through the hooks or,
// as real boxes, by clicks.
// Models: "Test Alpha" 00A1xxxx (resolution, Tintlock), "Test Beta"
// 00B2xxxx (resolution, dimming curve), "Test Double" 0020xxxx (resolution).
// The lights sit on the interface "North", which has two ports.
class TestEditLightsEditing : public QObject
{
    Q_OBJECT

private slots:
    // Run once before all tests, so the settings isolation and the loaded device data stay in
    // place for the whole run.
    void initTestCase();
    // Run before every test function and, for data-driven tests, before every row, so each row
    // starts with a fresh model and fresh box recording.
    void init();
    void cleanup();

    void keystrokesAreSteps();
    void choosingAnOptionMarksLights();
    void tintlockApplied();
    void tintlockAppliedBesideColorControlMode();
    void serialOfAnotherModelSwitchesType();
    void nameEditAfterFixtureTypeChange();
    void unknownSerialRecordedAsZero();
    void applyName();
    void applySerialChange();
    void applySerialChangeDeclined();
    void applySerialChangeUndoRedo();
    void sameModelSerialStillAsks();
    void serialChangeChemistryAndStaticValues();
    void serialChangeToStrideCarriesChemistry();
    void reset();
    // QtTest pairs each function ending in _data with the test of the same name and runs that test
    // once per row it adds.
    void closing_data();
    void closing();
    void okAppliesThenCloses();
    void okWithDeclinedSerialWarning();
    void cancelAfterApply();
    void manyStepsThenDestroyed();
    void propertySignalFromElsewhere();
    void addressBeyondTheFieldsKept_data();
    void addressBeyondTheFieldsKept();
    void stepsOnManyLightsSortAndFitTheTreeOnce();
    void portItsInterfaceLacksAsksFirst_data();
    void portItsInterfaceLacksAsksFirst();
    void portsItAsksNothingAbout_data();
    void portsItAsksNothingAbout();
    void manyLightsAskedAboutInOneApply_data();
    void manyLightsAskedAboutInOneApply();

private:
    // Creates a light attached to North with resolution 1 and returns the pointer the model gives
    // back for that uid.
    Light* addLight(quint64 uid, const QString& name, quint64 serial, int channel);
    template <typename T>
    static T* field(EditLightsDialog& editor, const char* name)
    {
        // Returns nullptr when no descendant has that object name; only some callers check for
        // this before using the result.
        return editor.findChild<T*>(QString::fromLatin1(name));
    }
    // Finds the value combo box of a property row by the token stored in the UserRole of the row's
    // first cell; nullptr if no row carries the token.
    static QComboBox* box(EditLightsDialog& editor, const QString& token);
    static void choose(QComboBox* box, const QString& text);
    // Tests read an italic first column in the device tree as the mark of a light with pending,
    // unapplied changes.
    static bool italic(EditLightsDialog& editor, quint64 uid);
    // Enabled states in the fixed order Apply, OK, Reset, compared against three-element lists in
    // the tests.
    static QList<bool> buttons(EditLightsDialog& editor);
    // Through the window: a click on a row of the device tree, a field's
    // whole text replaced by typing, a button of the form pressed, or Undo
    // and Redo chosen.
    static void pick(EditLightsDialog& editor, QTreeWidgetItem* item);
    // Ctrl+A selects the whole text so the typed characters replace it; a spin box then takes the
    // typed number as its value.
    static void retype(EditLightsDialog& editor, const char* name, const QString& text);
    // Any word other than Undo, Redo or Apply clicks OK, which is why the data rows spell it "Ok".
    static void press(EditLightsDialog& editor, const QString& what);
    // Maps each planned word to a button press for ModalAnswerer; any word other than "Yes"
    // becomes No.
    static QList<ModalAnswerer::Answer> answersOf(const QStringList& answers);

    // Owned here and destroyed in cleanup, so lights and interfaces never leak from one test into
    // the next.
    std::unique_ptr<MapModel> m_model;
    // Uid of North, given to every light addLight creates.
    quint64 m_interface = 0;
    // Filled by recordBoxes with every message box shown through the hooks; tests compare its
    // size, titles and texts.
    QList<BoxSeen> m_boxes;
};

void TestEditLightsEditing::initTestCase()
{
    // Done once for the whole run, before any init.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    // Device definitions come from the test data folder; the model names, serial prefixes and
    // property tokens the tests rely on are defined there.
    DeviceDictionary::getInstance()->loadJsonData(QStringLiteral(RIGWARDEN_TEST_DATA "/devices"));
}

void TestEditLightsEditing::init()
{
    // Reset before recordBoxes so a hook a previous test installed cannot answer this test's
    // boxes.
    ShellHooks::reset();
    m_boxes.clear();
    // Every recorded box is answered Yes unless a test calls recordBoxes again with another
    // answer, as the declined and closing cases do.
    RigwardenTesting::recordBoxes(m_boxes, QMessageBox::Yes);
    m_model = MapModelFixture::newModel();
    // North gets a unique uid and exactly two ports; the port tests depend on that count.
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(m_model->getUniqueID());
    controller->setName(QStringLiteral("North"));
    controller->setPortCount(2);
    m_interface = controller->uid();
    m_model->addController(controller);
}

void TestEditLightsEditing::cleanup()
{
    m_model.reset();
    ShellHooks::reset();
}

Light* TestEditLightsEditing::addLight(quint64 uid, const QString& name, quint64 serial, int channel)
{
    // Built without a parent and handed to the model; the returned pointer comes from the model's
    // own lookup by uid.
    auto* light = new Light(nullptr);
    light->setUID(uid);
    light->setName(name);
    light->setSerialNumber(serial);
    light->setChannel(channel);
    light->setControllerUID(m_interface);
    // Every light starts at resolution 1 unless a test changes it, which sets the baseline for the
    // resolution choices.
    light->setResolution(1);
    m_model->addLight(light);
    return m_model->getLight(uid);
}

QComboBox* TestEditLightsEditing::box(EditLightsDialog& editor, const QString& token)
{
    auto* table = editor.findChild<QTableWidget*>(QStringLiteral("m_propertyTable"));
    // Scans every row of the property table and stops at the first whose token matches.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->data(Qt::UserRole).toString() == token)
            return qobject_cast<QComboBox*>(table->cellWidget(row, 2));
    }
    return nullptr;
}

void TestEditLightsEditing::choose(QComboBox* box, const QString& text)
{
    // A failed check here returns from this helper only; the calling test keeps running but is
    // already marked failed.
    QVERIFY(box);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

bool TestEditLightsEditing::italic(EditLightsDialog& editor, quint64 uid)
{
    return editor.deviceView()->lightItem(uid)->font(0).italic();
}

QList<bool> TestEditLightsEditing::buttons(EditLightsDialog& editor)
{
    return {field<QPushButton>(editor, "m_applyButton")->isEnabled(),
            field<QPushButton>(editor, "m_okButton")->isEnabled(),
            field<QPushButton>(editor, "m_resetButton")->isEnabled()};
}

void TestEditLightsEditing::pick(EditLightsDialog& editor, QTreeWidgetItem* item)
{
    QVERIFY(item);
    DeviceView* tree = editor.deviceView();
    // Scrolled first so the row lies in the viewport before its rectangle is taken.
    tree->scrollToItem(item);
    // The narrow tree shows only the start of a long row.
    const QRect shown = tree->visualItemRect(item).intersected(tree->viewport()->rect());
    QVERIFY(!shown.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, shown.center());
    // Confirms the click actually selected the row, because the following edits act on the
    // selected lights.
    QVERIFY(item->isSelected());
}

void TestEditLightsEditing::retype(EditLightsDialog& editor, const char* name, const QString& text)
{
    auto* widget = field<QWidget>(editor, name);
    // Key events are only useful on a shown widget, so a hidden or misnamed field fails here
    // instead of silently taking no input.
    QVERIFY(widget && widget->isVisible());
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
}

void TestEditLightsEditing::press(EditLightsDialog& editor, const QString& what)
{
    // Undo and Redo as chosen from the Edit menu: their keys would go to
    // the focused field's own undo.
    if (what == QLatin1String("Undo")) {
        // Triggering the action runs the editor's undo stack directly.
        editor.undoAction()->trigger();
    } else if (what == QLatin1String("Redo")) {
        editor.redoAction()->trigger();
    } else {
        auto* button = what == QLatin1String("Apply") ? field<QPushButton>(editor, "m_applyButton")
                                                       : field<QPushButton>(editor, "m_okButton");
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

QList<ModalAnswerer::Answer> TestEditLightsEditing::answersOf(const QStringList& answers)
{
    QList<ModalAnswerer::Answer> planned;
    for (const QString& answer : answers)
        planned << ModalAnswerer::press(answer == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No);
    return planned;
}

// ---- Form edits ---------------------------------------------------------------------

void TestEditLightsEditing::keystrokesAreSteps()
{
    Light* light = addLight(0x101, QString(), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto* name = field<QLineEdit>(editor, "m_lightName");
    // Three keystrokes give three undo steps, one for each change of the field's text.
    QTest::keyClicks(name, QStringLiteral("abc"));
    QCOMPARE(editor.undoStack()->count(), 3);
    QVERIFY(editor.undoAction()->isEnabled());
    // One undo removes only the last character, in both the pending record and the field.
    editor.undoAction()->trigger();
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("ab"));
    QCOMPARE(name->text(), QStringLiteral("ab"));
    QVERIFY(editor.redoAction()->isEnabled());
    // The Light itself keeps its empty name; nothing reaches it before Apply.
    QCOMPARE(light->name(), QString());
}

void TestEditLightsEditing::choosingAnOptionMarksLights()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    // B already holds 0, the value "16 bit" writes (applySerialChange expects 0 after that
    // choice), so choosing it changes only A.
    b->setResolution(0);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    choose(box(editor, "INPUT_RESOLUTION"), QStringLiteral("16 bit"));
    QCOMPARE(editor.undoStack()->count(), 1);
    QCOMPARE(editor.changedLights(), QSet<Light*>{a});
    QVERIFY(italic(editor, 0x101));
    QVERIFY(!italic(editor, 0x102));
    // Choosing "No Change" drops the mark, and the pending value goes back to the stored 1.
    choose(box(editor, "INPUT_RESOLUTION"), QStringLiteral("No Change"));
    QVERIFY(editor.changedLights().isEmpty());
    QVERIFY(!italic(editor, 0x101));
    QCOMPARE(editor.pendingRecord(0x101)->getTokenValue("INPUT_RESOLUTION"), 1u);
}

void TestEditLightsEditing::tintlockApplied()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    // Tintlock starts off so that choosing "Enabled" is a real change.
    light->setTintlockEnabled(0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    choose(box(editor, "TINTLOCK_ENABLED"), QStringLiteral("Enabled"));
    QVERIFY(italic(editor, 0x101));
    // While a change is pending, Apply, OK and Reset are all enabled.
    QCOMPARE(buttons(editor), (QList<bool>{true, true, true}));
    field<QPushButton>(editor, "m_applyButton")->click();
    QVERIFY(light->getTintlockEnabled());
    QVERIFY(editor.changedLights().isEmpty());
    QVERIFY(!italic(editor, 0x101));
    // After Apply nothing is pending, so all three buttons turn off again.
    QCOMPARE(buttons(editor), (QList<bool>{false, false, false}));
    // No warning box is shown for a Tintlock-only change.
    QVERIFY(m_boxes.isEmpty());
}

void TestEditLightsEditing::tintlockAppliedBesideColorControlMode()
{
    // "Cove Linear RGB" has Tintlock and Color Control Mode; writing the
    // colour control mode works Tintlock out again in the light.
    Light* light = addLight(0x101, QStringLiteral("A"), 0x10010001, 0);
    // Colour control mode is set to 0 and Tintlock checked off first, so the test starts from a
    // known baseline.
    light->setColorControlMode(0);
    QVERIFY(!light->getTintlockEnabled());
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // Confirms this model shows the Tintlock input mode row, so both values are written on Apply.
    QVERIFY(box(editor, "TINTLOCK_INPUT_MODE"));
    choose(box(editor, "TINTLOCK_ENABLED"), QStringLiteral("Enabled"));
    field<QPushButton>(editor, "m_applyButton")->click();
    QVERIFY(light->getTintlockEnabled());
    // The colour control mode stays 0 after the Tintlock change is applied.
    QCOMPARE(light->getColorControlMode(), 0u);
    QVERIFY(editor.changedLights().isEmpty());
    QCOMPARE(buttons(editor), (QList<bool>{false, false, false}));
    // Undo and Redo of the Apply step must carry the Tintlock value back and forth on the light
    // itself.
    editor.undoAction()->trigger();
    QVERIFY(!light->getTintlockEnabled());
    editor.redoAction()->trigger();
    QVERIFY(light->getTintlockEnabled());
    QVERIFY(m_boxes.isEmpty());
}

void TestEditLightsEditing::serialOfAnotherModelSwitchesType()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto* serial = field<QLineEdit>(editor, "m_serialNumber");
    // setText emits one text change, so the whole new serial is a single undo step, unlike typing
    // it key by key.
    serial->setText(QStringLiteral("00B20001"));
    QCOMPARE(editor.undoStack()->count(), 1);
    // A serial with another model's prefix switches the fixture type combo and the pending name
    // prefix to that model.
    QCOMPARE(field<QComboBox>(editor, "m_fixtureTypeComboBox")->currentText(), QStringLiteral("Test Beta"));
    QCOMPARE(editor.pendingRecord(0x101)->getSerial(), quint64(0x00B20001));
    QCOMPARE(editor.pendingRecord(0x101)->getLightNamePrefix(), QStringLiteral("Test Beta"));
}

void TestEditLightsEditing::nameEditAfterFixtureTypeChange()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    // The "Device Info" property is what the pending product code is expected to hold after the
    // later name edit.
    light->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.own"));
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    auto* type = field<QComboBox>(editor, "m_fixtureTypeComboBox");
    // Choosing another model from the combo keeps the serial's low four hex digits (0x00A10001
    // becomes 0x00200001) and leaves the product code empty.
    type->setCurrentIndex(type->findText(QStringLiteral("Test Double")));
    EditLightsData* pending = editor.pendingRecord(0x101);
    QCOMPARE(pending->getSerial(), quint64(0x00200001));
    QCOMPARE(pending->getLightNamePrefix(), QStringLiteral("Test Double"));
    QCOMPARE(pending->getProductCode(), QString());
    // A later name edit must not undo the type change, and it fills the product code from the
    // light's property.
    field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    QCOMPARE(pending->getSerial(), quint64(0x00200001));
    QCOMPARE(pending->getLightNamePrefix(), QStringLiteral("Test Double"));
    QCOMPARE(pending->getProductCode(), QStringLiteral("D.own"));
    // Two steps: the type change and the name edit.
    QCOMPARE(editor.undoStack()->count(), 2);
}

void TestEditLightsEditing::unknownSerialRecordedAsZero()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    // Only A is selected, so the serial field edits A alone.
    editor.deviceView()->lightItem(0x101)->setSelected(true);
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("7E000001"));
    // An unknown model prefix is recorded as serial 0 in the pending record.
    QCOMPARE(editor.pendingRecord(0x101)->getSerial(), quint64(0));
    // The pending change leaves Reset available while Apply and OK stay disabled.
    QCOMPARE(buttons(editor), (QList<bool>{false, false, true}));
    editor.deviceView()->clearSelection();
    // Selecting again reloads the form from the pending record, which now shows zeros and the
    // generic three-channel type.
    editor.deviceView()->lightItem(0x101)->setSelected(true);
    QCOMPARE(field<QLineEdit>(editor, "m_serialNumber")->text(), QStringLiteral("00000000"));
    QCOMPARE(field<QComboBox>(editor, "m_fixtureTypeComboBox")->currentText(), QStringLiteral("Generic 3-Ch"));
}

// ---- Apply --------------------------------------------------------------------------

void TestEditLightsEditing::applyName()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    // Called directly; no window needs to be shown.
    editor.handleApply();
    QCOMPARE(light->name(), QStringLiteral("B"));
    // Two steps: the name edit and the Apply.
    QCOMPARE(editor.undoStack()->count(), 2);
    // Undoing the Apply restores the light's name, but the pending record keeps B, so the light is
    // marked again and Apply is re-enabled.
    editor.undoAction()->trigger();
    QCOMPARE(light->name(), QStringLiteral("A"));
    QVERIFY(italic(editor, 0x101));
    QCOMPARE(field<QLineEdit>(editor, "m_lightName")->text(), QStringLiteral("B"));
    QVERIFY(field<QPushButton>(editor, "m_applyButton")->isEnabled());
}

void TestEditLightsEditing::applySerialChange()
{
    Light* a = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    Light* b = addLight(0x102, QStringLiteral("B"), 0x00A10002, 3);
    // A nonzero Tintlock on A shows that tokens the new model lacks are not carried over.
    a->setTintlockEnabled(4);
    EditLightsDialog editor(m_model.get(), {a, b}, nullptr);
    choose(box(editor, "INPUT_RESOLUTION"), QStringLiteral("16 bit"));
    for (quint64 uid : {0x101ull, 0x102ull}) {
        editor.deviceView()->clearSelection();
        editor.deviceView()->lightItem(uid)->setSelected(true);
        // The low hex digit of each uid picks the serial, so A gets 00B20001 and B gets 00B20002;
        // each light is selected alone while its serial is set.
        field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00B2000%1").arg(uid & 0xF));
    }
    editor.handleApply();
    // One warning covers both lights' serial changes in a single Apply.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Warning"));
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("Properties for devices with given serial number might "
                                                "be different. Would you like to proceed?"));
    for (Light* light : {a, b}) {
        // The upper 16 bits must now be Beta's prefix.
        QCOMPARE(light->serialNumber() & 0xFFFF0000, quint64(0x00B20000));
        // The "16 bit" choice made before the serial change still reaches the light as 0.
        QCOMPARE(light->getResolution(), 0u);
        // Both lights move under the Test Beta node of the device tree.
        QCOMPARE(editor.deviceView()->lightItem(light->uid())->parent(),
                 editor.deviceView()->deviceItem(QStringLiteral("Test Beta")));
    }
    // Only the new model's tokens: Tintlock is not one of them.
    QCOMPARE(editor.pendingRecord(0x101)->getTokens(), QSet<QString>{"INPUT_RESOLUTION"});
    QVERIFY(editor.changedLights().isEmpty());
}

void TestEditLightsEditing::applySerialChangeDeclined()
{
    // Overrides init's Yes, so the serial warning is declined.
    RigwardenTesting::recordBoxes(m_boxes, QMessageBox::No);
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00B20001"));
    // The count is taken before Apply; a declined Apply must add no step.
    const int steps = editor.undoStack()->count();
    editor.handleApply();
    QCOMPARE(m_boxes.size(), 1);
    // The light keeps its old serial while the pending record keeps the new one, and the light
    // stays marked as changed.
    QCOMPARE(light->serialNumber(), quint64(0x00A10001));
    QCOMPARE(editor.pendingRecord(0x101)->getSerial(), quint64(0x00B20001));
    QCOMPARE(editor.changedLights(), QSet<Light*>{light});
    QCOMPARE(editor.undoStack()->count(), steps);
}

void TestEditLightsEditing::applySerialChangeUndoRedo()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setTintlockEnabled(4);
    light->setDimmingCurve(2);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00B20001"));
    editor.handleApply();
    // Captures every value a serial change can touch, with the serial in hex, so Redo can be
    // compared against the first Apply.
    auto snapshot = [&] {
        return QStringList{QString::number(light->serialNumber(), 16), QString::number(light->getResolution()),
                           QString::number(light->getDimmingCurve()),
                           QString::number(light->getTintlockEnabled()),
                           QString::number(light->getLedChemistry()),
                           QString::number(light->getColorControlMode())};
    };
    const QStringList first = snapshot();
    editor.undoAction()->trigger();
    // Undo restores the Alpha serial and the nonzero Tintlock. The row turns italic because the
    // pending record still holds the Beta serial, and it moves back under Test Alpha.
    QCOMPARE(light->serialNumber(), quint64(0x00A10001));
    QVERIFY(light->getTintlockEnabled());
    QVERIFY(italic(editor, 0x101));
    QCOMPARE(editor.deviceView()->lightItem(0x101)->parent(),
             editor.deviceView()->deviceItem(QStringLiteral("Test Alpha")));
    editor.redoAction()->trigger();
    // Redo must reproduce exactly the state the first Apply produced.
    QCOMPARE(snapshot(), first);
}

void TestEditLightsEditing::sameModelSerialStillAsks()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setDimmingCurve(2);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // Same 00A1 prefix, only the number differs.
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00A10009"));
    editor.handleApply();
    // The warning still appears once, and after the default Yes the new serial is stored.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(light->serialNumber(), quint64(0x00A10009));
}

void TestEditLightsEditing::serialChangeChemistryAndStaticValues()
{
    // "Test Gamma" offers RGBW and RGBA, not the light's RGB, and holds the
    // dimming curve at 2.
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setLedChemistry(0);
    light->setDimmingCurve(0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00C30001"));
    editor.handleApply();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(light->serialNumber(), quint64(0x00C30001));
    // Takes the first chemistry the dictionary lists for the new serial; either order is accepted.
    const QString first = DeviceDictionary::getInstance()->getLEDChemistries(0x00C30001).value(0);
    QVERIFY(first == QLatin1String("RGBW") || first == QLatin1String("RGBA"));
    // The test expects 2 when the first is RGBW and 1 when it is RGBA.
    QCOMPARE(light->getLedChemistry(), first == QLatin1String("RGBW") ? 2u : 1u);
    // The dimming curve is 2 after the change, not the 0 the light held.
    QCOMPARE(light->getDimmingCurve(), 2u);
    // The serial change leaves nothing pending.
    QVERIFY(editor.changedLights().isEmpty());
}

void TestEditLightsEditing::serialChangeToStrideCarriesChemistry()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00D40001"));
    editor.handleApply();
    QCOMPARE(light->serialNumber(), quint64(0x00D40001));
    // After this serial change the pending record holds both the chemistry token and the
    // multi-channel token.
    QVERIFY(editor.pendingRecord(0x101)->containsToken(QStringLiteral("LED_CHEMISTRY")));
    QVERIFY(editor.pendingRecord(0x101)->containsToken(QStringLiteral("STRIDE_MULTI_CH_ENABLE")));
}

// ---- Reset --------------------------------------------------------------------------

void TestEditLightsEditing::reset()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    // The DMX field shows the channel plus one, so the stored channel 0 appears as 1 and 40 is a
    // real change.
    field<QSpinBox>(editor, "m_dmxSpinBox")->setValue(40);
    choose(box(editor, "INPUT_RESOLUTION"), QStringLiteral("16 bit"));
    // Reset brings the form back to the stored light and is itself an undo step: undoing it brings
    // B back.
    field<QPushButton>(editor, "m_resetButton")->click();
    QCOMPARE(field<QLineEdit>(editor, "m_lightName")->text(), QStringLiteral("A"));
    QCOMPARE(field<QSpinBox>(editor, "m_dmxSpinBox")->value(), 1);
    QCOMPARE(box(editor, "INPUT_RESOLUTION")->currentText(), QStringLiteral("No Change"));
    QCOMPARE(buttons(editor), (QList<bool>{false, false, false}));
    QVERIFY(editor.changedLights().isEmpty());
    QVERIFY(!italic(editor, 0x101));
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("A"));
    editor.undoAction()->trigger();
    QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("B"));
    QCOMPARE(editor.changedLights(), QSet<Light*>{light});
    QVERIFY(italic(editor, 0x101));
    // After that undo, Reset is enabled again because a change is pending.
    QVERIFY(field<QPushButton>(editor, "m_resetButton")->isEnabled());
    // The light was never written, since Apply was never pressed.
    QCOMPARE(light->name(), QStringLiteral("A"));
}

// ---- Closing ------------------------------------------------------------------------

void TestEditLightsEditing::closing_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // The index picks the branch of the switch in closing: 0 Cancel, 1 the close action, 2
    // close(), 3 Escape.
    const char* ways[] = {"cancel", "close action", "close button", "escape"};
    for (int way = 0; way < 4; ++way) {
        // Three rows per way, twelve in all. With nothing changed the editor closes without
        // asking, whatever answer the row holds.
        QTest::addRow("%s, nothing changed", ways[way]) << way << false << int(QMessageBox::No) << true;
        QTest::addRow("%s, changed, no", ways[way]) << way << true << int(QMessageBox::No) << false;
        QTest::addRow("%s, changed, yes", ways[way]) << way << true << int(QMessageBox::Yes) << true;
    }
}

void TestEditLightsEditing::closing()
{
    QFETCH(int, way);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    // The row's answer is given to every box shown during that row.
    RigwardenTesting::recordBoxes(m_boxes, QMessageBox::StandardButton(answer));
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // One setText, so exactly one undo step is pending when the dialog closes.
    if (changed)
        field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    editor.show();
    QVERIFY(editor.isVisible());
    switch (way) {
    case 0: field<QPushButton>(editor, "m_cancelButton")->click(); break;
    case 1: editor.closeAction()->trigger(); break;
    // close() goes through the dialog's close handling, like the window's close button.
    case 2: editor.close(); break;
    default: QTest::keyClick(&editor, Qt::Key_Escape); break;
    }
    // Closed means no longer visible.
    QCOMPARE(!editor.isVisible(), closed);
    QCOMPARE(m_boxes.size(), changed ? 1 : 0);
    if (changed) {
        QCOMPARE(m_boxes.at(0).title, QStringLiteral("Rigwarden"));
        QCOMPARE(m_boxes.at(0).text, QStringLiteral("Are you sure you want to exit without saving?\n"));
        QCOMPARE(m_boxes.at(0).buttons.size(), 2);
        // The leave question has two buttons and no default.
        QCOMPARE(m_boxes.at(0).defaultButton, QString());
        // Whether or not the dialog closes, the pending edit and its step stay in place; closing
        // neither applies nor discards it.
        QCOMPARE(editor.pendingRecord(0x101)->getLightName(), QStringLiteral("B"));
        QCOMPARE(editor.undoStack()->count(), 1);
    }
    QCOMPARE(light->name(), QStringLiteral("A"));
    if (closed)
        QCOMPARE(editor.result(), int(QDialog::Rejected));
}

void TestEditLightsEditing::okAppliesThenCloses()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    int result = -1;
    // The edit and the OK click are queued to run once exec's event loop starts, because exec
    // blocks until the dialog finishes.
    QTimer::singleShot(0, &editor, [&] {
        field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
        field<QPushButton>(editor, "m_okButton")->click();
    });
    result = editor.exec();
    // The test expects exec to return Rejected after OK; the stored name shows the Apply still
    // happened.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(light->name(), QStringLiteral("B"));
    // No box is shown: OK applies a plain name change without asking.
    QVERIFY(m_boxes.isEmpty());
}

void TestEditLightsEditing::okWithDeclinedSerialWarning()
{
    QStringList answered;
    // Answers No to the serial warning and Yes to any other box, recording each title in the order
    // shown.
    ShellHooks::setDialogRunner([&](QMessageBox* box) -> QAbstractButton* {
        answered << box->windowTitle();
        return box->button(box->windowTitle() == QLatin1String("Warning") ? QMessageBox::No
                                                                          : QMessageBox::Yes);
    });
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    editor.show();
    field<QLineEdit>(editor, "m_serialNumber")->setText(QStringLiteral("00B20001"));
    field<QPushButton>(editor, "m_okButton")->click();
    // The declined warning comes first, then the question about leaving without saving, which is
    // answered Yes.
    QCOMPARE(answered, (QStringList{"Warning", "Rigwarden"}));
    QVERIFY(!editor.isVisible());
    // The editor closes with the declined serial never stored.
    QCOMPARE(light->serialNumber(), quint64(0x00A10001));
}

void TestEditLightsEditing::cancelAfterApply()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    editor.show();
    field<QLineEdit>(editor, "m_lightName")->setText(QStringLiteral("B"));
    field<QPushButton>(editor, "m_applyButton")->click();
    // After Apply nothing is pending, so OK is disabled.
    QVERIFY(!field<QPushButton>(editor, "m_okButton")->isEnabled());
    // With nothing pending, Cancel closes without any box.
    field<QPushButton>(editor, "m_cancelButton")->click();
    QVERIFY(!editor.isVisible());
    QVERIFY(m_boxes.isEmpty());
}

void TestEditLightsEditing::manyStepsThenDestroyed()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    // Held in a unique_ptr so it can be destroyed partway through the test while its stack holds
    // undone steps.
    auto editor = std::make_unique<EditLightsDialog>(m_model.get(), QList<Light*>{light}, nullptr);
    auto* name = field<QLineEdit>(*editor, "m_lightName");
    // 25 name steps, then one Apply step, then 24 DMX values 2 to 25, making 25 + 1 + 24 = 50
    // steps.
    for (int i = 0; i < 25; ++i)
        name->setText(QStringLiteral("N%1").arg(i));
    editor->handleApply();
    for (int i = 0; i < 24; ++i)
        field<QSpinBox>(*editor, "m_dmxSpinBox")->setValue(i + 2);
    QCOMPARE(editor->undoStack()->count(), 50);
    for (int i = 0; i < 10; ++i)
        editor->undoStack()->undo();
    // Destroying the editor with undone commands still on its stack leaves the light's name at
    // N24.
    editor.reset();
    QCOMPARE(light->name(), QStringLiteral("N24"));
}

void TestEditLightsEditing::propertySignalFromElsewhere()
{
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    // Invoked by name through the meta-object system with no real change behind it; the editor
    // must not record an undo step for it.
    QMetaObject::invokeMethod(&editor, "handlePropertyValuesChanged");
    QCOMPARE(editor.undoStack()->count(), 0);
}

// A light a run put beyond what the fields were made for (channel 600,
// port 120), or one without an address (channel -1, as "DMX Address" 0 loads),
// is shown as it is; editing its name and pressing Apply moves it nowhere,
// and a step of the field moves it from where it is.
void TestEditLightsEditing::addressBeyondTheFieldsKept_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("portAfter");
    QTest::addColumn<int>("channelAfter");
    // Key codes are stored as ints in the rows; 0 marks the rows where the name is edited and no
    // key is pressed.
    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    // Rows give stored values (channel 599 is address 600, port 119 is port 120), then the field
    // edited, the key pressed and the stored values expected after Apply.
    QTest::newRow("channel 600, name") << 0 << 599 << "m_lightName" << 0 << 0 << 599;
    QTest::newRow("port 120, name") << 119 << 30 << "m_lightName" << 0 << 119 << 30;
    QTest::newRow("both, name") << 119 << 599 << "m_lightName" << 0 << 119 << 599;
    QTest::newRow("channel 600, a step down") << 0 << 599 << "m_dmxSpinBox" << down << 0 << 598;
    QTest::newRow("port 120, a step down") << 119 << 599 << "m_portSpinBox" << down << 118 << 599;
    QTest::newRow("no address, name") << 0 << -1 << "m_lightName" << 0 << 0 << -1;
    QTest::newRow("no address, port changed") << 0 << -1 << "m_portSpinBox" << up << 1 << -1;
    // A light with no address stepped up once from a field showing 0 ends on channel 0.
    QTest::newRow("no address, a step up") << 0 << -1 << "m_dmxSpinBox" << up << 0 << 0;
}

void TestEditLightsEditing::addressBeyondTheFieldsKept()
{
    QFETCH(int, port);
    QFETCH(int, channel);
    QFETCH(QString, edited);
    QFETCH(int, step);
    QFETCH(int, portAfter);
    QFETCH(int, channelAfter);
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, channel);
    light->setPortNumber(uchar(port));
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Both fields show the stored value plus one: port 119 as 120, channel 599 as 600, and channel
    // -1 as 0.
    QCOMPARE(field<QSpinBox>(editor, "m_portSpinBox")->value(), port + 1);
    QCOMPARE(field<QSpinBox>(editor, "m_dmxSpinBox")->value(), channel + 1);

    QWidget* target = editor.findChild<QWidget*>(edited);
    QVERIFY(target);
    if (edited == QLatin1String("m_lightName")) {
        // End, then "x", appends to the name, so A becomes Ax.
        QTest::keyClick(target, Qt::Key_End);
        QTest::keyClicks(target, QStringLiteral("x"));
    } else {
        // A single arrow key, one step of the spin box from the value it shows.
        QTest::keyClick(target, Qt::Key(step));
    }
    // Pressed with the mouse, as a user does.
    QTest::mouseClick(field<QPushButton>(editor, "m_applyButton"), Qt::LeftButton);

    QCOMPARE(light->name(), edited == QLatin1String("m_lightName") ? QStringLiteral("Ax") : QStringLiteral("A"));
    QCOMPARE(int(light->portNumber()), portAfter);
    QCOMPARE(light->channel(), channelAfter);
}

// A choice and an Apply on many lights sort the device tree and fit its
// first column once for the whole step, not once for each light's change:
// that made the step grow with the square of the lights.
void TestEditLightsEditing::stepsOnManyLightsSortAndFitTheTreeOnce()
{
    constexpr int Lights = 60;
    QList<Light*> lights;
    for (int i = 0; i < Lights; ++i)
        lights << addLight(0x1000 + quint64(i), QStringLiteral("L%1").arg(i), 0x00A10001 + quint64(i), i);
    EditLightsDialog editor(m_model.get(), lights, nullptr);
    DeviceView* tree = editor.deviceView();
    // Parented to the tree, which deletes it along with itself.
    auto* delegate = new CountingDelegate(tree);
    tree->setItemDelegate(delegate);
    // Each layoutChanged of the tree's model is counted as one sort.
    QSignalSpy sorts(tree->model(), &QAbstractItemModel::layoutChanged);

    QComboBox* resolution = box(editor, "INPUT_RESOLUTION");
    QVERIFY(resolution);
    // Index 1 differs from every light's current value, so all sixty lights change in one step.
    resolution->setCurrentIndex(1);
    QCOMPARE(editor.changedLights().size(), Lights);
    QVERIFY2(sorts.count() <= 1, qPrintable(QString::number(sorts.count())));
    // A fit and a layout ask each of the 61 rows a few times; a fit per
    // light asks about 60 times as often.
    const int fewPasses = 10 * (Lights + 1);
    QVERIFY2(delegate->hints <= fewPasses, qPrintable(QString::number(delegate->hints)));

    sorts.clear();
    // The counters are cleared so the Apply is measured on its own.
    delegate->hints = 0;
    QTest::mouseClick(field<QPushButton>(editor, "m_applyButton"), Qt::LeftButton);
    QVERIFY(editor.changedLights().isEmpty());
    // Every light must end with the same stored resolution.
    QCOMPARE(lights.first()->getResolution(), lights.last()->getResolution());
    QVERIFY2(sorts.count() <= 1, qPrintable(QString::number(sorts.count())));
    QVERIFY2(delegate->hints <= fewPasses, qPrintable(QString::number(delegate->hints)));

    sorts.clear();
    // Undoing the Apply marks all sixty lights again with at most one sort; hints are not counted
    // here.
    editor.undoAction()->trigger();
    QCOMPARE(editor.changedLights().size(), Lights);
    QVERIFY2(sorts.count() <= 1, qPrintable(QString::number(sorts.count())));
}

// ---- A port the light's interface lacks --------------------------------------------

// Port 5 typed for a light of North (two ports), then Apply, OK, Undo and
// Redo pressed as a user does, some twice. Apply asks before moving the
// light there; No moves nothing and keeps the edit pending, shown in the
// field, so that another port can be typed or Apply pressed again. OK asks
// too, and after a No the editor asks whether to leave without saving.
void TestEditLightsEditing::portItsInterfaceLacksAsksFirst_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("open");
    // Title of the port question; the second title belongs to the leave-without-saving question.
    const QString asked = QStringLiteral("Light Editor");
    const QString leave = QStringLiteral("Rigwarden");
    QTest::newRow("Apply, Yes") << QStringList{"Apply"} << QStringList{"Yes"} << QStringList{asked} << true
                                << true;
    QTest::newRow("Apply, No") << QStringList{"Apply"} << QStringList{"No"} << QStringList{asked} << false
                               << true;
    // A No keeps the edit pending, so the second Apply asks again.
    QTest::newRow("Apply twice, No then Yes")
        << QStringList{"Apply", "Apply"} << QStringList{"No", "Yes"} << QStringList{asked, asked} << true << true;
    QTest::newRow("Apply twice, No and No")
        << QStringList{"Apply", "Apply"} << QStringList{"No", "No"} << QStringList{asked, asked} << false << true;
    // Nothing is left to apply: the button is disabled and asks nothing.
    QTest::newRow("Apply, Yes, Apply again")
        << QStringList{"Apply", "Apply"} << QStringList{"Yes"} << QStringList{asked} << true << true;
    // Undo and Redo only go back to what was there and what was agreed to.
    QTest::newRow("Apply, Yes, Undo, Redo")
        << QStringList{"Apply", "Undo", "Redo"} << QStringList{"Yes"} << QStringList{asked} << true << true;
    // After Undo the edit is pending again, so the next Apply asks again and needs its own Yes.
    QTest::newRow("Apply, Yes, Undo, Apply again")
        << QStringList{"Apply", "Undo", "Apply"} << QStringList{"Yes", "Yes"} << QStringList{asked, asked}
        << true << true;
    // The undone Apply leaves the light back on its old port.
    QTest::newRow("Apply, Yes, Undo") << QStringList{"Apply", "Undo"} << QStringList{"Yes"}
                                      << QStringList{asked} << false << true;
    QTest::newRow("OK, Yes") << QStringList{"Ok"} << QStringList{"Yes"} << QStringList{asked} << true << false;
    // OK's No is followed by the leave question; No to that keeps the editor open.
    QTest::newRow("OK, No, stay") << QStringList{"Ok"} << QStringList{"No", "No"} << QStringList{asked, leave}
                                  << false << true;
    QTest::newRow("OK, No, leave") << QStringList{"Ok"} << QStringList{"No", "Yes"}
                                   << QStringList{asked, leave} << false << false;
    // Answers in order: No to the port question, No to leaving, then Yes to the port question of
    // the second OK, which stores and closes.
    QTest::newRow("OK twice, No and stay, then Yes")
        << QStringList{"Ok", "Ok"} << QStringList{"No", "No", "Yes"} << QStringList{asked, leave, asked} << true
        << false;
    QTest::newRow("Apply, No, then OK, Yes")
        << QStringList{"Apply", "Ok"} << QStringList{"No", "Yes"} << QStringList{asked, asked} << true << false;
}

void TestEditLightsEditing::portItsInterfaceLacksAsksFirst()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, titles);
    QFETCH(bool, stored);
    QFETCH(bool, open);
    ShellHooks::reset(); // the questions are real boxes, answered by clicks
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    editor.show();
    // Waits for the window to be active so the keystrokes reach its fields.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // Typing 5 gives pending port 4, because the field shows the stored port plus one.
    retype(editor, "m_portSpinBox", QStringLiteral("5"));
    QCOMPARE(editor.pendingRecord(0x101)->getPortNumber(), 4u);
    // Step count before any button is pressed, the base for the history checks below.
    const int steps = editor.undoStack()->count();

    // Boxes are answered in the planned order, one answer per box.
    ModalAnswerer answerer(answersOf(answers));
    for (const QString& what : presses)
        press(editor, what);

    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(QStringLiteral(", "))));
    // Every planned answer must be used, so a missing question fails too.
    QCOMPARE(answerer.answered(), answers.size());
    QStringList seen;
    for (const ModalAnswerer::Seen& box : answerer.seen())
        seen << box.title;
    QCOMPARE(seen, titles);
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("1 light is on port 5, which North does not have. It will not be sent until it "
                            "is moved. Apply anyway?"));
    QCOMPARE(answerer.seen().first().defaultButton, QStringLiteral("&No"));

    // Stored means port 4, that is port 5 as shown; otherwise the light stays on port 0.
    QCOMPARE(int(light->portNumber()), stored ? 4 : 0);
    QCOMPARE(editor.isVisible(), open);
    // In every row the pending port and the field keep the typed 5.
    QCOMPARE(editor.pendingRecord(0x101)->getPortNumber(), 4u);
    QCOMPARE(field<QSpinBox>(editor, "m_portSpinBox")->value(), 5);
    if (stored) {
        QVERIFY(editor.changedLights().isEmpty());
        QVERIFY(!italic(editor, 0x101));
        // Exactly one step more, the agreed Apply.
        QCOMPARE(editor.undoStack()->count(), steps + 1);
        QCOMPARE(buttons(editor), (QList<bool>{false, false, false}));
    } else {
        // Where it was, the edit still pending and the history as before
        // the question (an undone apply stays on the stack for Redo).
        QCOMPARE(editor.changedLights(), QSet<Light*>{light});
        QVERIFY(italic(editor, 0x101));
        // The index, not the count, is compared, because undone applies stay above it on the
        // stack.
        QCOMPARE(editor.undoStack()->index(), steps);
        QCOMPARE(buttons(editor), (QList<bool>{true, true, true}));
    }
}

// No question where no light is put on a port its interface lacks: a port
// North has, a light taken from a missing port to one North has, and a light
// left on a port North lacks while another of its fields is edited.
void TestEditLightsEditing::portsItAsksNothingAbout_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("portAfter");
    // Rows give the stored port, the field, the typed text, the button and the port expected after
    // it; typing 2 stores 1.
    QTest::newRow("port 2, Apply") << 0 << "m_portSpinBox" << "2" << "Apply" << 1;
    QTest::newRow("port 2, OK") << 0 << "m_portSpinBox" << "2" << "Ok" << 1;
    QTest::newRow("from port 9 to port 2") << 8 << "m_portSpinBox" << "2" << "Apply" << 1;
    QTest::newRow("left on port 9, name edited") << 8 << "m_lightName" << "B" << "Apply" << 8;
    QTest::newRow("left on port 9, address edited, OK") << 8 << "m_dmxSpinBox" << "7" << "Ok" << 8;
}

void TestEditLightsEditing::portsItAsksNothingAbout()
{
    QFETCH(int, port);
    QFETCH(QString, edited);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, portAfter);
    ShellHooks::reset();
    Light* light = addLight(0x101, QStringLiteral("A"), 0x00A10001, 0);
    light->setPortNumber(uchar(port));
    EditLightsDialog editor(m_model.get(), {light}, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    retype(editor, qPrintable(edited), typed);
    QVERIFY(!editor.changedLights().isEmpty());

    // An empty plan: any box that appears shows up in seen and fails the check.
    ModalAnswerer answerer(QList<ModalAnswerer::Answer>{});
    press(editor, button);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.texts().join(QStringLiteral(" | "))));
    QCOMPARE(int(light->portNumber()), portAfter);
    QVERIFY(editor.changedLights().isEmpty());
    // OK closes the editor; Apply keeps it open.
    QCOMPARE(editor.isVisible(), button == QLatin1String("Apply"));
    if (edited == QLatin1String("m_lightName"))
        QCOMPARE(light->name(), typed);
    if (edited == QLatin1String("m_dmxSpinBox"))
        QCOMPARE(light->channel(), typed.toInt() - 1);
}

// Lights picked one by one in the tree of a multi-light editor, ports typed
// for two of them and a name for a third, then all picked and one Apply: one
// question for North's lights, one more for a light of South (one port),
// and No to any applies none of the edits.
void TestEditLightsEditing::manyLightsAskedAboutInOneApply_data()
{
    QTest::addColumn<bool>("withSouth");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("stored");
    const QString north = QStringLiteral("2 lights are on ports 5 and 7, which North does not have. They will "
                                         "not be sent until they are moved. Apply anyway?");
    const QString south = QStringLiteral("1 light is on port 3, which South does not have. It will not be "
                                         "sent until it is moved. Apply anyway?");
    QTest::newRow("one interface, Yes") << false << QStringList{"Yes"} << QStringList{north} << true;
    QTest::newRow("one interface, No") << false << QStringList{"No"} << QStringList{north} << false;
    QTest::newRow("two interfaces, Yes and Yes")
        << true << QStringList{"Yes", "Yes"} << QStringList{north, south} << true;
    QTest::newRow("two interfaces, Yes and No")
        << true << QStringList{"Yes", "No"} << QStringList{north, south} << false;
    QTest::newRow("two interfaces, No asks no more") << true << QStringList{"No"} << QStringList{north} << false;
}

void TestEditLightsEditing::manyLightsAskedAboutInOneApply()
{
    QFETCH(bool, withSouth);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, stored);
    ShellHooks::reset();
    QList<Light*> lights{addLight(0x101, QStringLiteral("A"), 0x00A10001, 0),
                         addLight(0x102, QStringLiteral("B"), 0x00A10002, 3),
                         addLight(0x103, QStringLiteral("C"), 0x00A10003, 6)};
    if (withSouth) {
        // South is given no port count here; the expected question says it lacks port 3.
        Controller* south = m_model->createController(PulsorController);
        south->setUID(m_model->getUniqueID());
        south->setName(QStringLiteral("South"));
        m_model->addController(south);
        // D is created on North and then moved to South.
        lights << addLight(0x104, QStringLiteral("D"), 0x00A10004, 0);
        lights.last()->setControllerUID(south->uid());
    }
    EditLightsDialog editor(m_model.get(), lights, nullptr);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    DeviceView* tree = editor.deviceView();
    // Each entry names a light uid, the field to retype and the text; D's entry applies only when
    // South exists.
    const QList<QPair<quint64, QPair<const char*, QString>>> edits{
        {0x101, {"m_portSpinBox", "5"}}, {0x102, {"m_portSpinBox", "7"}}, {0x103, {"m_lightName", "Cx"}},
        {0x104, {"m_portSpinBox", "3"}}};
    for (const auto& edit : edits) {
        if (edit.first == 0x104 && !withSouth)
            continue;
        // Picking a single light makes the following retype edit that light alone.
        pick(editor, tree->lightItem(edit.first));
        retype(editor, edit.second.first, edit.second.second);
    }
    QCOMPARE(editor.changedLights().size(), lights.size());
    // Picking the model node selects every light under it, which the next check confirms.
    pick(editor, tree->deviceItem(QStringLiteral("Test Alpha")));
    QCOMPARE(editor.currentLights().size(), lights.size());
    const int steps = editor.undoStack()->count();

    ModalAnswerer answerer(answersOf(answers));
    press(editor, QStringLiteral("Apply"));
    QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join(QStringLiteral(", "))));
    QCOMPARE(answerer.texts(), texts);
    for (const ModalAnswerer::Seen& box : answerer.seen())
        QCOMPARE(box.title, QStringLiteral("Lights Editor"));

    // Stored ports are the typed ones minus one: 5, 7 and 3 become 4, 6 and 2, and C stays on 0; a
    // No leaves all on 0.
    const QList<int> portsAfter = stored ? QList<int>{4, 6, 0, 2} : QList<int>{0, 0, 0, 0};
    for (int i = 0; i < lights.size(); ++i)
        QCOMPARE(int(lights.at(i)->portNumber()), portsAfter.at(i));
    // The name edit is applied or withheld together with the port edits.
    QCOMPARE(lights.at(2)->name(), stored ? QStringLiteral("Cx") : QStringLiteral("C"));
    // The whole Apply is a single step.
    QCOMPARE(editor.undoStack()->count(), stored ? steps + 1 : steps);
    QCOMPARE(editor.changedLights().size(), stored ? 0 : lights.size());
    // B's pending port stays 6 whether or not the Apply went through.
    QCOMPARE(editor.pendingRecord(0x102)->getPortNumber(), 6u);
}

// Generates the test program's main for this class; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestEditLightsEditing)
#include "tst_editlightsediting.moc"
