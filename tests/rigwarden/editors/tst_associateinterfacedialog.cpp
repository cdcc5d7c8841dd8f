/*
 * Qt Test cases for the associate-interface dialog, opened on the map's interface "Old". Each test
 * drives the dialog through refreshButtonClicked, list selection and the OK button, then checks
 * what the two simulated interfaces received and how the model, the light view and QSettings
 * changed. init builds a fresh model, effect engine, light view, two fakes and three lights before
 * every test, and cleanup destroys them again, so no test sees another's interfaces or settings.
 * The helpers find the dialog's widgets by object name, and query waits until every row ends with
 * ')', which means its port count is shown.
 */
#include "associateinterfacedialog.h"
#include "controller.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "light.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "lightviewlight.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "modalanswerer.h"
#include "pulsorkeeper.h"
#include "pulsorwire.h"
#include "settingsfolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace PulsorWire;

// The associate-interface dialog against simulated interfaces on loopback:
// "Atrium" (v2, two ports) at 127.0.0.2 and "Cove" (v1) at 127.0.0.3; the
// map's interface "Old" at 127.0.0.9 holds three lights.
class TestAssociateInterfaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtSendsNothing();
    void queryListsInterfacesAndScansV1();
    void selectionIdentifies();
    void okMovesTheLightsOntoTheFoundInterface();
    void okReportsTheMoveByItsSignals_data();
    void okReportsTheMoveByItsSignals();
    void keepOriginalName();
    void mapHeldInterfaces_data();
    void mapHeldInterfaces();
    void boxStateWrittenOnOkOnly();
    void choosingTheOldInterfaceChangesNothing();
    void portReplyForAnUnlistedUid();

private:
    FakePulsorInterface* addFake(int host, quint64 serial, quint16 version, const QByteArray& name,
                                 int ports);
    std::unique_ptr<AssociateInterfaceDialog> openDialog();
    // Returns false if the list has not reached the given number of complete rows within five
    // seconds.
    bool query(AssociateInterfaceDialog& dialog, int entries);
    QListWidget* list(AssociateInterfaceDialog& d)
    {
        return d.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
    }
    QPushButton* ok(AssociateInterfaceDialog& d)
    {
        return d.findChild<QPushButton*>(QStringLiteral("buttonOk"));
    }
    QCheckBox* box(AssociateInterfaceDialog& d)
    {
        return d.findChild<QCheckBox*>(QStringLiteral("m_showAssociatedInterfaces"));
    }
    // Selects rows by substring and does not clear earlier selections.
    void select(AssociateInterfaceDialog& d, const QString& name);
    quint64 addMapInterface(quint64 uid, const QString& name);

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<LightView> m_view;
    // Owns every fake started by addFake; cleanup deletes them with qDeleteAll.
    QList<FakePulsorInterface*> m_fakes;
    // Non-owning pointers into m_fakes for the two interfaces that init starts.
    FakePulsorInterface* m_atrium = nullptr;
    FakePulsorInterface* m_cove = nullptr;
    // The interface the dialog is opened on. It is owned by m_model, and tests that replace or
    // consume it re-point this field.
    Controller* m_old = nullptr;
    quint64 m_oldUid = 0;
    // Uids of the three lights in creation order, so index i is the light named "Bay i+1".
    QList<quint64> m_lights;
};

void TestAssociateInterfaceDialog::initTestCase()
{
    // Runs once before all tests: settings go to an isolated folder, discovery uses the shortened
    // test timings, and reply debug logging is turned off.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestAssociateInterfaceDialog::init()
{
    // Clears the settings before each test so KEY_SHOW_ASSOCIATED_INTERFACES starts unset, which
    // builtSendsNothing and boxStateWrittenOnOkOnly rely on.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    m_model = MapModelFixture::newModel();
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    // The engine starts unpaused, so queryListsInterfacesAndScansV1 can see the dialog pause it
    // and then see it resume once the dialog is gone.
    m_effects->setPaused(false);
    m_view = std::make_unique<LightView>(m_model.get(), m_effects.get(), nullptr, "Light View",
                                         Qt::WindowFlags());
    m_atrium = addFake(2, 0x0010ABCD, 2, "Atrium", 2);
    m_cove = addFake(3, 0x0010ABCE, 1, "Cove", 1);

    // Old takes a fresh model uid, so it differs from both fakes' serials. No fake listens at its
    // address.
    m_oldUid = addMapInterface(m_model->getUniqueID(), QStringLiteral("Old"));
    m_old = m_model->getController(m_oldUid);
    m_old->setIPAddress(QHostAddress(QStringLiteral("127.0.0.9")));
    m_lights.clear();
    for (int i = 0; i < 3; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(m_model->getUniqueID());
        light->setName(QStringLiteral("Bay %1").arg(i + 1));
        // Gives port numbers 0, 1, 0 to Bay 1 to 3, so only Bay 2 is on the second port, which
        // Cove lacks.
        light->setPortNumber(uchar(i % 2)); // ports 1 and 2
        // Channels 0, 10 and 20; okMovesTheLightsOntoTheFoundInterface checks that these survive
        // the move.
        light->setChannel(10 * i);
        // The link is set on both sides, the light's controller uid and the controller's light
        // list, because the OK tests check both.
        light->setControllerUID(m_oldUid);
        m_model->addLight(light);
        m_old->addLight(light->uid());
        m_lights << light->uid();
    }
}

void TestAssociateInterfaceDialog::cleanup()
{
    // The view and engine were built on the model, so they are released before it. The fakes are
    // deleted and PulsorKeeper released so the next test starts with no interfaces.
    m_view.reset();
    m_effects.reset();
    m_model.reset();
    qDeleteAll(m_fakes);
    m_fakes.clear();
    PulsorKeeper::releaseAll();
}

quint64 TestAssociateInterfaceDialog::addMapInterface(quint64 uid, const QString& name)
{
    // Creates a Pulsor controller at version 2 with the caller's uid and name and adds it to the
    // model. It returns the uid so the caller can pass it straight to getController.
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(uid);
    controller->setName(name);
    controller->setVersion(2);
    m_model->addController(controller);
    return uid;
}

FakePulsorInterface* TestAssociateInterfaceDialog::addFake(int host, quint64 serial,
                                                           quint16 version,
                                                           const QByteArray& name, int ports)
{
    FakePulsorInterface::Config c;
    // host selects the loopback address 127.0.0.<host>, e.g. 2 gives 127.0.0.2.
    c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
    c.serial = serial;
    // Every fake shares one MAC; the tests tell fakes apart by serial and name.
    c.mac = QByteArray::fromHex("0A1B2C3D4E5F");
    c.protocolVersion = version;
    c.versionText = "1.2";
    c.idText = name;
    for (int i = 0; i < ports; ++i) {
        FakePulsorInterface::Port port;
        // Ports are numbered from 1, so ports = 2 gives ports 1 and 2.
        port.number = quint8(i + 1);
        c.ports.append(port);
    }
    auto* fake = new FakePulsorInterface(c);
    // A failed bind only warns. Any test that then queries sees fewer rows than it waits for, and
    // fails there.
    if (!fake->start())
        qWarning("simulated interface failed to bind");
    m_fakes.append(fake);
    return fake;
}

std::unique_ptr<AssociateInterfaceDialog> TestAssociateInterfaceDialog::openDialog()
{
    // Parents the dialog on the light view. okReportsTheMoveByItsSignals also builds one on a
    // plain widget to compare.
    return std::make_unique<AssociateInterfaceDialog>(m_model.get(), m_effects.get(), m_old,
                                                      m_view.get());
}

bool TestAssociateInterfaceDialog::query(AssociateInterfaceDialog& dialog, int entries)
{
    // Starts discovery as the refresh button would. It then polls for up to 5000 ms until there
    // are at least entries rows and each ends with ')', e.g. "0010ABCE Cove (1 port)".
    dialog.refreshButtonClicked();
    QListWidget* l = list(dialog);
    return QTest::qWaitFor(
        [&] {
            if (l->count() < entries)
                return false;
            for (int i = 0; i < l->count(); ++i)
                if (!l->item(i)->text().endsWith(QLatin1Char(')')))
                    return false;
            return true;
        },
        5000);
}

void TestAssociateInterfaceDialog::select(AssociateInterfaceDialog& d, const QString& name)
{
    QListWidget* l = list(d);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().contains(name))
            l->item(i)->setSelected(true);
}

// Checks the freshly built dialog: its title, size and window flags, that no discovery, port or
// blink-scan packet reaches either fake within 200 ms, and its empty starting state.
void TestAssociateInterfaceDialog::builtSendsNothing()
{
    auto dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Associate Interface"));
    QCOMPARE(dialog->size(), QSize(490, 528));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QTest::qWait(200);
    // The model's own sync packets aside, nothing reaches the interfaces.
    for (FakePulsorInterface* fake : {m_atrium, m_cove}) {
        QCOMPARE(fake->countOfType(Type::Discover), 0);
        QCOMPARE(fake->countOfType(Type::DiscoverPorts), 0);
        QCOMPARE(fake->countOfType(Type::BlinkScan), 0);
        QVERIFY(fake->frames().isEmpty());
    }
    QCOMPARE(list(*dialog)->count(), 0);
    QVERIFY(!ok(*dialog)->isEnabled());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("m_originalNameLabel"))->text(),
             QStringLiteral("Old"));
    QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("m_newNameRadioButton"))->isChecked());
    QVERIFY(!box(*dialog)->isChecked());
    // getUID asked for row 0 of the empty list gives 0xFFFFFFFF.
    QCOMPARE(AssociateInterfaceDialog::getUID(list(*dialog), 0), quint64(0xFFFFFFFF));
}

void TestAssociateInterfaceDialog::queryListsInterfacesAndScansV1()
{
    {
        auto dialog = openDialog();
        QVERIFY(m_effects->getPaused());
        QVERIFY(query(*dialog, 2));
        QStringList texts;
        for (int i = 0; i < list(*dialog)->count(); ++i)
            texts << list(*dialog)->item(i)->text();
        // Sorted so that the order in which replies arrive does not matter. The port count comes
        // from each fake's configured ports, with "port" in the singular for one.
        texts.sort();
        QCOMPARE(texts, (QStringList{"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
        // Only Cove, the protocol-1 interface, receives a BlinkScan after the query; Atrium, at
        // protocol 2, receives none.
        QVERIFY(QTest::qWaitFor([&] { return m_cove->countOfType(Type::BlinkScan) > 0; }, 3000));
        QCOMPARE(m_atrium->countOfType(Type::BlinkScan), 0);
        // Querying again lists nothing twice.
        dialog->refreshButtonClicked();
        // After 300 ms a second query has added no duplicate rows.
        QTest::qWait(300);
        QCOMPARE(list(*dialog)->count(), 2);
    }
    QVERIFY(!m_effects->getPaused());
}

void TestAssociateInterfaceDialog::selectionIdentifies()
{
    auto dialog = openDialog();
    QVERIFY(query(*dialog, 2));
    // Frames are cleared so the following checks see only what the selection sends.
    m_atrium->clearFrames();
    m_cove->clearFrames();
    // Selecting Atrium enables OK, changes the last frames both fakes receive and shows Atrium as
    // the new name. Clearing the selection disables OK and empties the label.
    select(*dialog, QStringLiteral("Atrium"));
    QVERIFY(ok(*dialog)->isEnabled());
    QVERIFY(QTest::qWaitFor(
        [&] { return m_atrium->lastFrameAll(1, 255) && m_cove->lastFrameAll(0, 0); }, 3000));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("m_newNameLabel"))->text(),
             QStringLiteral("Atrium"));
    list(*dialog)->clearSelection();
    QVERIFY(!ok(*dialog)->isEnabled());
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("m_newNameLabel"))->text().isEmpty());
}

void TestAssociateInterfaceDialog::okMovesTheLightsOntoTheFoundInterface()
{
    // Counts new controllers the model announces; exactly one is expected, for Atrium.
    QSignalSpy added(m_model.get(), &MapModel::newController);
    auto dialog = openDialog();
    QVERIFY(query(*dialog, 2));
    select(*dialog, QStringLiteral("Atrium"));
    ok(*dialog)->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(added.size(), 1);
    // The new controller's uid is Atrium's serial, and it takes the discovered name because the
    // new-name radio is checked by default.
    Controller* target = m_model->getController(0x0010ABCD);
    QVERIFY(target);
    QCOMPARE(target->name(), QStringLiteral("Atrium"));
    QVERIFY(!m_model->getController(m_oldUid));
    QVERIFY(!m_view->findInterfaceByUID(m_oldUid));
    QVERIFY(m_view->findInterfaceByUID(0x0010ABCD));
    int maxChannel = 0;
    for (int i = 0; i < m_lights.size(); ++i) {
        Light* light = m_model->getLight(m_lights.at(i));
        QVERIFY(light);
        QVERIFY(target->getLights().contains(m_lights.at(i)));
        QCOMPARE(light->controllerUID(), quint64(0x0010ABCD));
        QCOMPARE(light->name(), QStringLiteral("Bay %1").arg(i + 1));
        QCOMPARE(int(light->portNumber()), i % 2);
        QCOMPARE(light->channel(), 10 * i);
        // Collects the highest channel any moved light uses, for the buffer-size check below.
        maxChannel = qMax(maxChannel, light->getMaxChannel());
    }
    // The target's channel maximum covers the lights.
    QVERIFY(target->getDMXBufSize() >= maxChannel + 1);
}

void TestAssociateInterfaceDialog::okReportsTheMoveByItsSignals_data()
{
    QTest::addColumn<bool>("fromTheView");
    QTest::newRow("opened by the light view") << true;
    QTest::newRow("another parent") << false;
}

void TestAssociateInterfaceDialog::okReportsTheMoveByItsSignals()
{
    // Runs twice: with the light view as parent and with a plain widget.
    QFETCH(bool, fromTheView);
    constexpr quint64 AtriumUid = 0x0010ABCD;
    QWidget plain;
    std::unique_ptr<AssociateInterfaceDialog> dialog =
        fromTheView ? openDialog()
                    : std::make_unique<AssociateInterfaceDialog>(m_model.get(), m_effects.get(), m_old, &plain);
    QList<quint64> moved;
    // Starts true and stays true only if Old is still in the model at every lightAssociated
    // emission, so the lights are reported before Old is removed.
    bool oldHeldWhileMoving = true;
    connect(dialog.get(), &AssociateInterfaceDialog::lightAssociated, this,
            [&](quint64 light, quint64 controller) {
                moved << light;
                // QCOMPARE inside the lambda returns only from the lambda, but the failure is
                // still recorded for the test.
                QCOMPARE(controller, AtriumUid);
                oldHeldWhileMoving = oldHeldWhileMoving && m_model->getController(m_oldUid);
            });
    QSignalSpy removed(dialog.get(), &AssociateInterfaceDialog::controllerRemoved);

    QVERIFY(query(*dialog, 2));
    select(*dialog, QStringLiteral("Atrium"));
    ok(*dialog)->click();

    // Both lists are sorted because the order of the three emissions is not checked.
    std::sort(moved.begin(), moved.end());
    QList<quint64> expected = m_lights;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(moved, expected);
    QVERIFY(oldHeldWhileMoving);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).value<quint64>(), m_oldUid);
    QVERIFY(!m_model->getController(m_oldUid));
    // Only the view that opened the dialog follows it.
    QCOMPARE(!m_view->findInterfaceByUID(m_oldUid), fromTheView);
    // With the view as parent, the lights must now sit under Atrium's row. Otherwise they stay
    // under Old's row, which the view still shows.
    QTreeWidgetItem* lightsUnder =
        fromTheView ? m_view->findInterfaceByUID(AtriumUid) : m_view->findInterfaceByUID(m_oldUid);
    QVERIFY(lightsUnder);
    for (quint64 uid : qAsConst(m_lights)) {
        QTreeWidgetItem* row = m_view->findLightByUID(uid);
        QVERIFY(row);
        QCOMPARE(row->parent(), lightsUnder);
    }
}

void TestAssociateInterfaceDialog::keepOriginalName()
{
    // With the original name kept and Cove chosen, Bay 2's second port is missing, so one question
    // appears. It is answered Yes, and the new controller is still named Old.
    auto dialog = openDialog();
    QVERIFY(query(*dialog, 2));
    dialog->findChild<QRadioButton*>(QStringLiteral("m_originalNameRadioButton"))->setChecked(true);
    select(*dialog, QStringLiteral("Cove"));
    // Cove has one port; one of the lights is on port 2.
    ModalAnswerer answerer({ModalAnswerer::press(QMessageBox::Yes)});
    ok(*dialog)->click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_model->getController(0x0010ABCE)->name(), QStringLiteral("Old"));
}

void TestAssociateInterfaceDialog::mapHeldInterfaces_data()
{
    QTest::addColumn<bool>("show");
    QTest::newRow("box off") << false;
    QTest::newRow("box on") << true;
}

void TestAssociateInterfaceDialog::mapHeldInterfaces()
{
    QFETCH(bool, show);
    // The map already holds a controller with Atrium's serial as uid.
    addMapInterface(0x0010ABCD, QStringLiteral("Atrium in map"));
    Controller* held = m_model->getController(0x0010ABCD);
    held->setPortCount(2); // as Atrium: the lights' ports are there
    // The setting decides whether the held interface is listed: with it off, only Cove appears.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
        .setValue(AssociateInterfaceDialog::KEY_SHOW_ASSOCIATED_INTERFACES, show);
    QSignalSpy added(m_model.get(), &MapModel::newController);
    auto dialog = openDialog();
    QCOMPARE(box(*dialog)->isChecked(), show);
    // Waits for two rows when held interfaces are shown and one when they are hidden. The 200 ms
    // wait then makes sure no late row arrives.
    QVERIFY(query(*dialog, show ? 2 : 1));
    QTest::qWait(200);
    QCOMPARE(list(*dialog)->count(), show ? 2 : 1);
    if (!show) {
        QVERIFY(list(*dialog)->item(0)->text().contains(QLatin1String("Cove")));
        return;
    }
    select(*dialog, QStringLiteral("Atrium"));
    ok(*dialog)->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Choosing the held Atrium adds no controller. It reuses the held one, keeps its map name and
    // moves all three lights onto it.
    QCOMPARE(added.size(), 0);
    QCOMPARE(m_model->getController(0x0010ABCD), held);
    QCOMPARE(held->name(), QStringLiteral("Atrium in map"));
    for (quint64 uid : qAsConst(m_lights)) {
        QVERIFY(held->getLights().contains(uid));
        QCOMPARE(m_model->getLight(uid)->controllerUID(), quint64(0x0010ABCD));
    }
    QVERIFY(!m_model->getController(m_oldUid));
}

void TestAssociateInterfaceDialog::boxStateWrittenOnOkOnly()
{
    {
        auto dialog = openDialog();
        box(*dialog)->setChecked(true);
        dialog->reject();
    }
    QVERIFY(!QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
                 .contains(AssociateInterfaceDialog::KEY_SHOW_ASSOCIATED_INTERFACES));
    {
        auto dialog = openDialog();
        QVERIFY(!box(*dialog)->isChecked());
        QVERIFY(query(*dialog, 2));
        // Ticked after the query and saved by OK, so the next dialog opens with the box checked.
        box(*dialog)->setChecked(true);
        select(*dialog, QStringLiteral("Atrium"));
        ok(*dialog)->click();
    }
    QCOMPARE(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
                 .value(QStringLiteral("/AssociateInterfaceDialog/showassociatedinterfaces"))
                 .toBool(),
             true);
    // The old interface is gone; the next opening is on another.
    m_old = m_model->getController(0x0010ABCD);
    auto next = openDialog();
    QVERIFY(box(*next)->isChecked());
}

void TestAssociateInterfaceDialog::choosingTheOldInterfaceChangesNothing()
{
    // The map's interface answers under its own uid.
    m_model->deleteController(m_oldUid, false);
    m_view->removeController(m_oldUid);
    m_oldUid = addMapInterface(0x0010ABCE, QStringLiteral("Old"));
    m_old = m_model->getController(m_oldUid);
    for (quint64 uid : qAsConst(m_lights)) {
        m_old->addLight(uid);
        m_model->getLight(uid)->setControllerUID(m_oldUid);
    }
    // Cove is now held by the map, so like the held interface in mapHeldInterfaces it is listed
    // only with this setting on, and query waits for two rows.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
        .setValue(AssociateInterfaceDialog::KEY_SHOW_ASSOCIATED_INTERFACES, true);
    auto dialog = openDialog();
    QVERIFY(query(*dialog, 2));
    select(*dialog, QStringLiteral("Cove"));
    ok(*dialog)->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Choosing the dialog's own interface leaves the same controller, all three lights and their
    // controller uids as they were.
    QCOMPARE(m_model->getController(m_oldUid), m_old);
    QCOMPARE(m_old->getLights().size(), 3);
    for (quint64 uid : qAsConst(m_lights))
        QCOMPARE(m_model->getLight(uid)->controllerUID(), m_oldUid);
}

void TestAssociateInterfaceDialog::portReplyForAnUnlistedUid()
{
    auto dialog = openDialog();
    QVERIFY(query(*dialog, 2));
    QStringList before;
    for (int i = 0; i < list(*dialog)->count(); ++i)
        before << list(*dialog)->item(i)->text();
    // Sends a port reply for uid 0x0099, which no listed row carries; every row's text must stay
    // the same.
    dialog->handleDiscoveredPorts(0x0099, 4);
    QStringList after;
    for (int i = 0; i < list(*dialog)->count(); ++i)
        after << list(*dialog)->item(i)->text();
    QCOMPARE(after, before);
}

QTEST_MAIN(TestAssociateInterfaceDialog)
#include "tst_associateinterfacedialog.moc"
