/*
 * Drives the interface editor against a Controller built in memory or taken from the example map.
 * It checks the fields the dialog shows, what handleAccept and the OK button write back, and which
 * texts it refuses. Message boxes land in m_boxes through recordBoxes, which init sets up for each
 * test and clickOk sets up again with a chosen answer, so checks can read each box's title, text,
 * icon and default button. Tests that need other interfaces to compare against pass the loaded
 * MapModel to the dialog. Each refusal, No or way out is checked to leave the controller's fields
 * as they were and its updatedController signal silent.
 */
#include "controller.h"
#include "editcontrollerdialog.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace RigwardenTesting;

// The interface editor: fields shown, what OK writes back (and what it
// refuses), and that every other way out writes nothing.
class TestEditControllerDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldsOfAController();
    void typeTexts_data();
    void typeTexts();
    void unknownVersionStoresOne();
    void okKeepsTheIdTextOfAnUntouchedAddress();
    void anotherFormOfTheAddressCountsAsChanged();
    void anUnaddressedControllerStaysUnaddressed();
    void okKeepsThePortsOfAnUnchangedCount();
    void okRebuildsThePortsOfANewCount();
    void portCountIsHeldToItsRange();
    void waysOutWriteNothing_data();
    void waysOutWriteNothing();
    void badTextsAreRefused_data();
    void badTextsAreRefused();
    void okWritesTheEditedFields();
    void portCountThatStrandsLightsAsksFirst_data();
    void portCountThatStrandsLightsAsksFirst();
    void portCountThatStrandsNothingAsksNothing_data();
    void portCountThatStrandsNothingAsksNothing();
    void sharedAddressAsksFirst_data();
    void sharedAddressAsksFirst();
    void addressSharedWithNobodyAsksNothing_data();
    void addressSharedWithNobodyAsksNothing();
    void noToTheFirstQuestionAsksNoMore();

private:
    // Sets every shown field of a Pulsor controller to a known value, so each test can tell a
    // written field from an untouched one; the UID is later checked to stay as set here.
    std::unique_ptr<Controller> newController();
    // The example map, whose Interface A (127.0.0.2, two ports) has 8 of
    // its 16 lights on port 2 and Interface B is at 127.0.0.3.
    std::unique_ptr<MapModel> exampleMap();
    // Linear search by display name that returns the first match, or nullptr, which callers catch
    // with QVERIFY before use.
    static Controller* interfaceNamed(MapModel& model, const QString& name);
    // Fills the fields, clicks OK and answers the questions it asks.
    void clickOk(EditControllerDialog& dialog, QMessageBox::StandardButton answer);
    // findChild returns nullptr when no child of type T has that object name, so these strings
    // must match the dialog's widget names exactly.
    template <typename T>
    static T* field(EditControllerDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    // Message boxes seen since init, in the order they were shown.
    QList<BoxSeen> m_boxes;
};

void TestEditControllerDialog::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
}

void TestEditControllerDialog::init()
{
    // Cleared and recorded anew before each test and data row, so box counts always start at zero.
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestEditControllerDialog::cleanup()
{
    // Resets ShellHooks after each test, before init records again for the next one.
    ShellHooks::reset();
}

std::unique_ptr<Controller> TestEditControllerDialog::newController()
{
    auto controller = std::make_unique<Controller>(PulsorController);
    controller->setUID(0x0001000012345678ULL);
    controller->setName(QStringLiteral("Atrium"));
    controller->setSerialNumber(0x10ABCD);
    controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.7")));
    controller->setIdString(QStringLiteral("Atrium id"));
    controller->setUniverseNumber(3);
    controller->setPortCount(2);
    controller->setVersion(2);
    return controller;
}

void TestEditControllerDialog::fieldsOfAController()
{
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Interface Editor"));
    QCOMPARE(dialog.size(), QSize(676, 394));
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(field<QLineEdit>(dialog, "m_nameLineEdit")->text(), QStringLiteral("Atrium"));
    QCOMPARE(field<QLabel>(dialog, "m_typeLabel")->text(), QStringLiteral("Pulsor Interface"));
    // The raw form: the high half 0x00010000, then the low half in eight digits.
    QCOMPARE(field<QLabel>(dialog, "m_uidLabel")->text(), QStringLiteral("1000012345678"));
    // 0x10ABCD from newController, padded to eight upper-case hex digits.
    QCOMPARE(field<QLineEdit>(dialog, "m_serialLineEdit")->text(), QStringLiteral("0010ABCD"));
    QCOMPARE(field<QLineEdit>(dialog, "ipBox")->text(), QStringLiteral("127.0.0.7"));
    QCOMPARE(field<QLineEdit>(dialog, "uniBox")->text(), QStringLiteral("3"));
    QCOMPARE(field<QSpinBox>(dialog, "numPortsBox")->value(), 2);
    // The combo holds three versions, and the stored version 2 selects the entry named v2.
    QCOMPARE(field<QComboBox>(dialog, "version")->currentText(), QStringLiteral("Pulsor v2"));
    QCOMPARE(field<QComboBox>(dialog, "version")->count(), 3);
    // Found as any QWidget and then cast, so the check fails if the widget under that name exists
    // but is not a label.
    QVERIFY(qobject_cast<QLabel*>(field<QWidget>(dialog, "macAddress")));
    // As the default button, OK is what Enter presses.
    QVERIFY(field<QPushButton>(dialog, "buttonOk")->isDefault());
}

void TestEditControllerDialog::typeTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << 2 << "Pulsor Interface";
    QTest::newRow("3") << 3 << "Pulsor Broadcast Interface";
    // A kind with no text of its own, here 7, falls back to the unknown-type label.
    QTest::newRow("7") << 7 << "Unknown Interface Type";
}

void TestEditControllerDialog::typeTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // The enum is built straight from the int, so unnamed kinds such as 7 reach the dialog.
    Controller controller{ControllerTypeEnum(kind)};
    EditControllerDialog dialog(nullptr, &controller, nullptr);
    QCOMPARE(field<QLabel>(dialog, "m_typeLabel")->text(), text);
}

void TestEditControllerDialog::unknownVersionStoresOne()
{
    auto controller = newController();
    // Version 5 lies outside the combo's three entries: the dialog shows v1, and OK then stores 1,
    // so an out-of-range version is replaced rather than kept.
    controller->setVersion(5);
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    QCOMPARE(field<QComboBox>(dialog, "version")->currentText(), QStringLiteral("Pulsor v1"));
    dialog.handleAccept();
    QCOMPARE(int(controller->getVersion()), 1);
}

void TestEditControllerDialog::okKeepsTheIdTextOfAnUntouchedAddress()
{
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    // Set after construction, so only signals raised by handleAccept are counted.
    QSignalSpy updated(controller.get(), &Controller::updatedController);
    dialog.handleAccept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The address text was not edited, so the id string survives OK; compare
    // anotherFormOfTheAddressCountsAsChanged, where it is cleared.
    QCOMPARE(controller->getIdString(), QStringLiteral("Atrium id"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.7"));
    QVERIFY(updated.size() >= 2); // name, then the address set again
}

void TestEditControllerDialog::anotherFormOfTheAddressCountsAsChanged()
{
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    // Same address, other text: the zero-padded octets still parse as 127.0.0.7.
    field<QLineEdit>(dialog, "ipBox")->setText(QStringLiteral("127.000.000.007"));
    dialog.handleAccept();
    // The padded form is accepted without any box.
    QVERIFY(m_boxes.isEmpty());
    // The text differs from the stored one, so OK treats the address as changed and clears the id
    // string, yet the address is stored in its plain form.
    QVERIFY(controller->getIdString().isEmpty());
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.7"));
}

void TestEditControllerDialog::anUnaddressedControllerStaysUnaddressed()
{
    Controller controller{PulsorController};
    EditControllerDialog dialog(nullptr, &controller, nullptr);
    QCOMPARE(field<QLineEdit>(dialog, "ipBox")->text(), QStringLiteral("0.0.0.0"));
    dialog.handleAccept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!controller.identified());
    QCOMPARE(controller.getIPAddress(), QStringLiteral("0.0.0.0"));
}

void TestEditControllerDialog::okKeepsThePortsOfAnUnchangedCount()
{
    auto controller = newController();
    // Both ports are set to type 3, after which isGlintra holds; the start code read here is the
    // value each port must still have after OK.
    controller->setPortType(0, 3);
    controller->setPortType(1, 3);
    const quint32 startCode = controller->getPortStartCode(0);
    QCOMPARE(startCode, 0xFFF0u);
    QVERIFY(controller->isGlintra());
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    dialog.handleAccept();
    QCOMPARE(int(controller->getPortCount()), 2);
    for (unsigned i = 0; i < 2; ++i) {
        QCOMPARE(int(controller->getPortType(i)), 3);
        QCOMPARE(controller->getPortStartCode(i), startCode);
    }
    QVERIFY(controller->isGlintra());
}

void TestEditControllerDialog::okRebuildsThePortsOfANewCount()
{
    auto controller = newController();
    controller->setPortType(0, 3);
    controller->setPortType(1, 3);
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    // Raising the count from 2 to 3 makes OK rebuild every port rather than add one: ports are
    // renumbered 1 to 3 and all go back to type 1, dropping the type 3 set above.
    field<QSpinBox>(dialog, "numPortsBox")->setValue(3);
    dialog.handleAccept();
    QCOMPARE(int(controller->getPortCount()), 3);
    for (unsigned i = 0; i < 3; ++i) {
        QCOMPARE(int(controller->getPortNumber(i)), int(i + 1));
        QCOMPARE(int(controller->getPortType(i)), 1);
    }
}

void TestEditControllerDialog::portCountIsHeldToItsRange()
{
    auto controller = newController();
    // A stored count of 40 is above the spin box maximum of 32, so the box shows 32 and OK writes
    // 32 back, lowering the controller's count.
    controller->setPortCount(40);
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    QCOMPARE(field<QSpinBox>(dialog, "numPortsBox")->value(), 32);
    dialog.handleAccept();
    QCOMPARE(int(controller->getPortCount()), 32);
}

void TestEditControllerDialog::waysOutWriteNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close") << "close";
}

void TestEditControllerDialog::waysOutWriteNothing()
{
    QFETCH(QString, way);
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    QSignalSpy updated(controller.get(), &Controller::updatedController);
    // Every editable field is changed first, so a write on any way out would show in the checks
    // below.
    field<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Changed"));
    field<QLineEdit>(dialog, "ipBox")->setText(QStringLiteral("127.0.0.8"));
    field<QLineEdit>(dialog, "uniBox")->setText(QStringLiteral("9"));
    field<QLineEdit>(dialog, "m_serialLineEdit")->setText(QStringLiteral("ABC"));
    field<QSpinBox>(dialog, "numPortsBox")->setValue(5);
    field<QComboBox>(dialog, "version")->setCurrentIndex(2);
    // Shown so the Escape key and close() act on a live window.
    dialog.show();
    // Each row leaves a different way: the Cancel button, the Escape key or closing the window;
    // all must give Rejected.
    if (way == QLatin1String("cancel"))
        field<QPushButton>(dialog, "buttonCancel")->click();
    else if (way == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(updated.isEmpty());
    QCOMPARE(controller->name(), QStringLiteral("Atrium"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.7"));
    QCOMPARE(controller->getIdString(), QStringLiteral("Atrium id"));
    QCOMPARE(controller->getUniverseNumber(), 3u);
    QCOMPARE(controller->getSerialNumber(), quint64(0x10ABCD));
    QCOMPARE(int(controller->getPortCount()), 2);
    QCOMPARE(int(controller->getVersion()), 2);
}

void TestEditControllerDialog::badTextsAreRefused_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Refused addresses: only three parts, an octet above 255, letters, and an empty field.
    for (const char* ip : {"127.0.0", "127.0.0.256", "abc", ""})
        QTest::newRow(qPrintable(QStringLiteral("ip '%1'").arg(QLatin1String(ip))))
            << "ipBox" << ip << QStringLiteral("Invalid IP address: %1").arg(QLatin1String(ip));
    // Refused universes: not a number, negative, and 4294967296, one past the 32-bit unsigned
    // maximum 4294967295 that okWritesTheEditedFields shows being accepted.
    for (const char* universe : {"x", "-1", "4294967296"})
        QTest::newRow(qPrintable(QStringLiteral("universe '%1'").arg(QLatin1String(universe))))
            << "uniBox" << universe
            << QStringLiteral("Invalid universe: %1").arg(QLatin1String(universe));
    // The serial field takes hex digits, as its 0010ABCD display shows, and XYZ has none.
    QTest::newRow("serial XYZ") << "m_serialLineEdit" << "XYZ"
                                << "Invalid serial number: XYZ";
}

void TestEditControllerDialog::badTextsAreRefused()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    // Shown so the click goes through the OK button and the dialog's staying open can be checked.
    dialog.show();
    QSignalSpy updated(controller.get(), &Controller::updatedController);
    // The name is changed as well, to prove that one refused field blocks every write, not just
    // its own.
    field<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Changed"));
    field<QLineEdit>(dialog, qPrintable(fieldName))->setText(text);
    field<QPushButton>(dialog, "buttonOk")->click();
    // Exactly one critical box, titled like the dialog, whose text names the refused field and
    // repeats the text as typed.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Interface Editor"));
    QCOMPARE(m_boxes.at(0).text, message);
    QCOMPARE(m_boxes.at(0).icon, QMessageBox::Critical);
    // Staying visible means a refusal returns the user to editing rather than closing the dialog.
    QVERIFY(dialog.isVisible());
    QVERIFY(updated.isEmpty());
    QCOMPARE(controller->name(), QStringLiteral("Atrium"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.7"));
    QCOMPARE(controller->getUniverseNumber(), 3u);
    QCOMPARE(controller->getSerialNumber(), quint64(0x10ABCD));
}

void TestEditControllerDialog::okWritesTheEditedFields()
{
    auto controller = newController();
    EditControllerDialog dialog(nullptr, controller.get(), nullptr);
    field<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Cove"));
    field<QLineEdit>(dialog, "ipBox")->setText(QStringLiteral("127.0.0.9"));
    // 4294967295 is the largest 32-bit unsigned value and is stored whole.
    field<QLineEdit>(dialog, "uniBox")->setText(QStringLiteral("4294967295"));
    // Two hex halves split by a colon: 0001 becomes the high bits and 0010ABCE the low 32 bits,
    // giving 0x00010010ABCE.
    field<QLineEdit>(dialog, "m_serialLineEdit")->setText(QStringLiteral("0001:0010ABCE"));
    // Index 2, the third entry, stores version 3.
    field<QComboBox>(dialog, "version")->setCurrentIndex(2);
    dialog.handleAccept();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(controller->name(), QStringLiteral("Cove"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.9"));
    // The new address clears the id string.
    QVERIFY(controller->getIdString().isEmpty());
    QCOMPARE(controller->getUniverseNumber(), 4294967295u);
    QCOMPARE(controller->getSerialNumber(), quint64(0x00010010ABCEULL));
    QCOMPARE(int(controller->getVersion()), 3);
    // The UID is shown only in a label, and OK leaves it as newController set it.
    QCOMPARE(controller->uid(), quint64(0x0001000012345678ULL));
}

std::unique_ptr<MapModel> TestEditControllerDialog::exampleMap()
{
    auto model = MapModelFixture::newModel();
    // Loads the map from the examples folder relative to the test data directory; on a load
    // failure it returns nullptr, which each caller checks with QVERIFY.
    const QString path = QStringLiteral(RIGWARDEN_TEST_DATA "/../../../examples/example.map");
    if (!model->loadFromFile(path))
        return nullptr;
    return model;
}

Controller* TestEditControllerDialog::interfaceNamed(MapModel& model, const QString& name)
{
    for (Controller* controller : model.getControllers()) {
        if (controller->name() == name)
            return controller;
    }
    return nullptr;
}

void TestEditControllerDialog::clickOk(EditControllerDialog& dialog, QMessageBox::StandardButton answer)
{
    // Hooks set by init or an earlier click are reset before recording with this answer, so a test
    // can click OK again with a different reply.
    ShellHooks::reset();
    recordBoxes(m_boxes, answer);
    dialog.show();
    // Waits until the window is on screen, so the mouse click reaches the OK button.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(field<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
}

void TestEditControllerDialog::portCountThatStrandsLightsAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

// Cutting Interface A to one port would leave its 8 lights on port 2 unsent
// without a word: OK asks first, and No writes nothing.
void TestEditControllerDialog::portCountThatStrandsLightsAsksFirst()
{
    QFETCH(int, answer);
    auto model = exampleMap();
    QVERIFY(model);
    Controller* a = interfaceNamed(*model, QStringLiteral("Interface A"));
    QVERIFY(a);
    // These checks pin the layout the expected message depends on: two ports, and 8 lights on port
    // 2.
    QCOMPARE(int(a->getPortCount()), 2);
    QCOMPARE(a->getLightsOnPort(2).size(), 8);
    EditControllerDialog dialog(model.get(), a, nullptr);
    QSignalSpy updated(a, &Controller::updatedController);
    // The name edit shows that No discards the other edits too, while Yes writes them.
    field<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Atrium"));
    field<QSpinBox>(dialog, "numPortsBox")->setValue(1);
    clickOk(dialog, QMessageBox::StandardButton(answer));

    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Interface Editor"));
    QCOMPARE(m_boxes.at(0).text,
             QStringLiteral("8 lights are on port 2, which Interface A would no longer have. They will "
                            "not be sent until they are moved. Change the port count?"));
    // Two buttons with No as the default, so pressing Enter on the question keeps the port count.
    QCOMPARE(m_boxes.at(0).buttons.size(), 2);
    QCOMPARE(m_boxes.at(0).defaultButton, QStringLiteral("&No"));
    // No leaves the dialog open with nothing written and no signal; Yes accepts and closes with
    // both the count and the name written.
    if (answer == QMessageBox::No) {
        QVERIFY(dialog.isVisible());
        QVERIFY(updated.isEmpty());
        QCOMPARE(int(a->getPortCount()), 2);
        QCOMPARE(a->name(), QStringLiteral("Interface A"));
    } else {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(int(a->getPortCount()), 1);
        QCOMPARE(a->name(), QStringLiteral("Atrium"));
    }
}

void TestEditControllerDialog::portCountThatStrandsNothingAsksNothing_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<bool>("lightOnPort9");
    QTest::newRow("more ports") << 3 << false;
    QTest::newRow("as many ports") << 2 << false;
    // A light already on a port the interface lacks is not stranded by the
    // change: one of the lights on ports 1 and 2 moved to port 9 (its own
    // number 8), which Interface A never had.
    QTest::newRow("light already on a missing port") << 3 << true;
}

void TestEditControllerDialog::portCountThatStrandsNothingAsksNothing()
{
    QFETCH(int, ports);
    QFETCH(bool, lightOnPort9);
    auto model = exampleMap();
    QVERIFY(model);
    Controller* controller = interfaceNamed(*model, QStringLiteral("Interface A"));
    QVERIFY(controller);
    if (lightOnPort9)
        controller->getAllLights().first()->setPortNumber(8);
    EditControllerDialog dialog(model.get(), controller, nullptr);
    // The rows raise the count to 3, keep it at 2, or raise it to 3 with a light already on port
    // 9.
    field<QSpinBox>(dialog, "numPortsBox")->setValue(ports);
    // No is the recorded answer, so any question would have blocked the write; an accepted dialog
    // with the new count shows that none was asked.
    clickOk(dialog, QMessageBox::No);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(controller->getPortCount()), ports);
}

void TestEditControllerDialog::sharedAddressAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typed");
    QTest::newRow("No") << int(QMessageBox::No) << "127.0.0.2";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "127.0.0.2";
    // The padded text names the same address, so it is caught too, and the message quotes the
    // plain form 127.0.0.2.
    QTest::newRow("another form, No") << int(QMessageBox::No) << "127.000.000.002";
}

// Two interfaces at one address both send to one device: giving Interface B
// Interface A's address asks first, naming Interface A.
void TestEditControllerDialog::sharedAddressAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QString, typed);
    auto model = exampleMap();
    QVERIFY(model);
    Controller* b = interfaceNamed(*model, QStringLiteral("Interface B"));
    QVERIFY(b);
    // Kept to check that No leaves Interface B's id string as it was.
    const QString id = b->getIdString();
    EditControllerDialog dialog(model.get(), b, nullptr);
    QSignalSpy updated(b, &Controller::updatedController);
    field<QLineEdit>(dialog, "ipBox")->setText(typed);
    clickOk(dialog, QMessageBox::StandardButton(answer));

    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Interface Editor"));
    QCOMPARE(m_boxes.at(0).text,
             QStringLiteral("Interface A already has the address 127.0.0.2. Both would then send to "
                            "one device. Use this address anyway?"));
    QCOMPARE(m_boxes.at(0).defaultButton, QStringLiteral("&No"));
    if (answer == QMessageBox::No) {
        QVERIFY(dialog.isVisible());
        QVERIFY(updated.isEmpty());
        QCOMPARE(b->getIPAddress(), QStringLiteral("127.0.0.3"));
        QCOMPARE(b->getIdString(), id);
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(b->getIPAddress(), QStringLiteral("127.0.0.2"));
    }
}

void TestEditControllerDialog::addressSharedWithNobodyAsksNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("its own address") << "127.0.0.3";
    QTest::newRow("a free address") << "127.0.0.9";
    QTest::newRow("no address") << "0.0.0.0";
}

void TestEditControllerDialog::addressSharedWithNobodyAsksNothing()
{
    QFETCH(QString, typed);
    auto model = exampleMap();
    QVERIFY(model);
    Controller* b = interfaceNamed(*model, QStringLiteral("Interface B"));
    QVERIFY(b);
    // Another interface without an address shares nothing with one.
    interfaceNamed(*model, QStringLiteral("Interface A"))->setIPAddress(QHostAddress());
    EditControllerDialog dialog(model.get(), b, nullptr);
    field<QLineEdit>(dialog, "ipBox")->setText(typed);
    clickOk(dialog, QMessageBox::No);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(b->getIPAddress(), typed);
}

void TestEditControllerDialog::noToTheFirstQuestionAsksNoMore()
{
    auto model = exampleMap();
    QVERIFY(model);
    Controller* a = interfaceNamed(*model, QStringLiteral("Interface A"));
    QVERIFY(a);
    EditControllerDialog dialog(model.get(), a, nullptr);
    field<QLineEdit>(dialog, "ipBox")->setText(QStringLiteral("127.0.0.3"));
    field<QSpinBox>(dialog, "numPortsBox")->setValue(1);
    clickOk(dialog, QMessageBox::No);
    // The address question comes first; No to it ends OK there, so the port question is never
    // asked and neither change is written.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).text.startsWith(QStringLiteral("Interface B already has")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(int(a->getPortCount()), 2);
    QCOMPARE(a->getIPAddress(), QStringLiteral("127.0.0.2"));

    // Boxes are cleared and OK is clicked again on the dialog, still open, this time answering Yes
    // to both questions.
    m_boxes.clear();
    clickOk(dialog, QMessageBox::Yes);
    // Both questions appear, the port question second, and both changes are written.
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY(m_boxes.at(1).text.startsWith(QStringLiteral("8 lights are on port 2")));
    QCOMPARE(int(a->getPortCount()), 1);
    QCOMPARE(a->getIPAddress(), QStringLiteral("127.0.0.3"));
}

QTEST_MAIN(TestEditControllerDialog)
#include "tst_editcontrollerdialog.moc"
