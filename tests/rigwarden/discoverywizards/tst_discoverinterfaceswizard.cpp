/*
 * Tests the interface discovery wizard against two simulated Pulsor interfaces on loopback,
 * created in init with a fresh map model and effect engine and freed in cleanup. Tests either open
 * the wizard, which broadcasts a discovery as it is built, and wait for its left list of found
 * interfaces to fill, or hand it controllers directly through handleDiscoveredController and
 * handleDiscoveredPorts. Entries move between the left list and the right list of chosen
 * interfaces by buttons and double clicks, and only accepting the wizard adds chosen ones to the
 * model. The fakes record requests and output frames, so tests check what the wizard sent: full
 * output while an entry is selected, zero output once it closes.
 */
#include "controller.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "discoverinterfaceswizard.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "pulsorwire.h"

#include <QApplication>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace PulsorWire;

// The interface discovery wizard against simulated interfaces on loopback:
// "Atrium" (v2, two ports) at 127.0.0.2 and "Cove" (v1) at 127.0.0.3.
class TestDiscoverInterfacesWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndForm();
    void listsInterfacesAsTheyAnswerThenTheirPorts();
    void portTexts_data();
    void portTexts();
    void longUidsAndOddNames_data();
    void longUidsAndOddNames();
    void queryingAgainListsNothingTwice();
    void selectionIdentifiesInterfaces();
    void choosingAndRemoving();
    void finishAddsTheChosenInterfaces();
    void cancellingAddsNothing_data();
    void cancellingAddsNothing();
    void closingWithNothingChosenAddsNothing();
    void aTakenUidIsRefusedButSwitchedOff();
    void uidsSharingTheLow32BitsAreBothChosen();
    void pauseStateComesBack_data();
    void pauseStateComesBack();
    void addedInterfacesKeepSending();

private:
    FakePulsorInterface* addFake(int host, quint64 serial, quint16 version, const QByteArray& name, int ports);
    std::unique_ptr<DiscoverInterfacesWizard> openWizard();
    bool waitForEntries(DiscoverInterfacesWizard& wizard, const QStringList& texts);
    QListWidget* left(DiscoverInterfacesWizard& w) { return w.findChild<QListWidget*>("m_discoverListBox"); }
    QListWidget* right(DiscoverInterfacesWizard& w) { return w.findChild<QListWidget*>("m_addListBox"); }
    QListWidgetItem* entry(QListWidget* list, const QString& start);
    static QStringList texts(QListWidget* list);
    void chooseBoth(DiscoverInterfacesWizard& wizard);

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    QList<FakePulsorInterface*> m_fakes;
    FakePulsorInterface* m_atrium = nullptr;
    FakePulsorInterface* m_cove = nullptr;
};

void TestDiscoverInterfacesWizard::initTestCase()
{
    // Runs once for all tests; the shortened discovery timings let replies and port answers come
    // within the tests' waits of a few seconds, and the filter rule turns off debug output of the
    // replies category.
    MapModelFixture::setUp();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestDiscoverInterfacesWizard::init()
{
    // Each test gets its own model and engine; effects start unpaused so pauseStateComesBack can
    // set either state itself.
    m_model = MapModelFixture::newModel();
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    m_effects->setPaused(false);
    // The two uids differ only in their last hex digit, so tests find entries by the full
    // eight-digit prefix, e.g. "0010ABCD".
    m_atrium = addFake(2, 0x0010ABCD, 2, "Atrium", 2);
    m_cove = addFake(3, 0x0010ABCE, 1, "Cove", 1);
}

void TestDiscoverInterfacesWizard::cleanup()
{
    // The engine was built with a pointer to the model, so it goes first; the fakes are deleted
    // only after both.
    m_effects.reset();
    m_model.reset();
    qDeleteAll(m_fakes);
    m_fakes.clear();
    PulsorKeeper::releaseAll();
}

// Builds one simulated interface at 127.0.0.host; ports are numbered from 1, so a two-port
// interface has ports 1 and 2.
FakePulsorInterface* TestDiscoverInterfacesWizard::addFake(int host, quint64 serial, quint16 version,
                                                           const QByteArray& name, int ports)
{
    FakePulsorInterface::Config c;
    c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
    c.serial = serial;
    c.mac = QByteArray::fromHex("0A1B2C3D4E5F");
    c.protocolVersion = version;
    c.versionText = "1.2";
    c.idText = name;
    for (int i = 0; i < ports; ++i) {
        FakePulsorInterface::Port port;
        port.number = quint8(i + 1);
        c.ports.append(port);
    }
    auto* fake = new FakePulsorInterface(c);
    // A failed bind only warns: the test then fails later on its waits, not here.
    if (!fake->start())
        qWarning("simulated interface failed to bind");
    // m_fakes owns the fake until cleanup deletes it.
    m_fakes.append(fake);
    return fake;
}

std::unique_ptr<DiscoverInterfacesWizard> TestDiscoverInterfacesWizard::openWizard()
{
    // The wizard has no parent and is shown so that visibility and the Finish button can be
    // checked.
    auto wizard = std::make_unique<DiscoverInterfacesWizard>(m_model.get(), m_effects.get(), nullptr);
    wizard->show();
    return wizard;
}

QStringList TestDiscoverInterfacesWizard::texts(QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

bool TestDiscoverInterfacesWizard::waitForEntries(DiscoverInterfacesWizard& wizard, const QStringList& wanted)
{
    // Sorting both sides makes the order of arrival irrelevant; the match is exact, so it also
    // waits for the port count to be appended: "0010ABCD Atrium" alone does not match "0010ABCD
    // Atrium (2 ports)". Returns false after 5000 ms.
    return QTest::qWaitFor(
        [&] {
            QStringList got = texts(left(wizard));
            got.sort();
            QStringList sortedWanted = wanted;
            sortedWanted.sort();
            return got == sortedWanted;
        },
        5000);
}

// Returns the first item whose text begins with start, or nullptr if none does.
QListWidgetItem* TestDiscoverInterfacesWizard::entry(QListWidget* list, const QString& start)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start))
            return list->item(i);
    return nullptr;
}

void TestDiscoverInterfacesWizard::chooseBoth(DiscoverInterfacesWizard& wizard)
{
    // Selects and adds both interfaces, then clears the selection.
    QVERIFY(waitForEntries(wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    left(wizard)->selectAll();
    wizard.addButtonClicked();
    QCOMPARE(right(wizard)->count(), 2);
    left(wizard)->clearSelection();
    // The short wait lets the frames sent for the changed selection arrive before they are
    // cleared, so later checks see only frames that follow.
    QTest::qWait(20);
    m_atrium->clearFrames();
    m_cove->clearFrames();
}

void TestDiscoverInterfacesWizard::windowAndForm()
{
    DiscoverInterfacesWizard wizard(m_model.get(), m_effects.get(), nullptr);
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Discover Interfaces Wizard"));
    QCOMPARE(wizard.size(), QSize(636, 483));
    QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
    // The context help button must not be in the window flags.
    QVERIFY(!(wizard.windowFlags() & Qt::WindowContextHelpButtonHint));
    wizard.show();
    QWizardPage* page = wizard.findChild<QWizardPage*>(QStringLiteral("page0"));
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("Discover"));
    // The one page is also the final page, which is why Finish shows at once.
    QVERIFY(page->isFinalPage());
    QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
    QCOMPARE(left(wizard)->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(right(wizard)->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(wizard.findChild<QPushButton*>("m_refreshButton")->text(),
             QStringLiteral("Query for Connected Pulsor Devices"));
    QCOMPARE(wizard.findChild<QPushButton*>("m_addButton")->text(), QStringLiteral("-->"));
    QCOMPARE(wizard.findChild<QPushButton*>("m_removeButton")->text(), QStringLiteral("<--"));
}

void TestDiscoverInterfacesWizard::listsInterfacesAsTheyAnswerThenTheirPorts()
{
    auto wizard = openWizard();
    // The broadcast left while the wizard was built.
    QVERIFY(m_atrium->waitForRequests(1));
    QCOMPARE(m_atrium->countOfType(Type::Discover), 1);
    QVERIFY(m_atrium->requestsOfType(Type::Discover).first().broadcast);
    // The count reaches 2 before the port answers come; the exact texts are awaited next.
    QVERIFY(QTest::qWaitFor([&] { return left(*wizard)->count() == 2; }, 5000));
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    QCOMPARE(right(*wizard)->count(), 0);

    left(*wizard)->setCurrentItem(entry(left(*wizard), "0010ABCD"));
    wizard->addButtonClicked();
    // In the right list the port suffix is dropped, leaving uid and name only.
    QCOMPARE(texts(right(*wizard)), QStringList{"0010ABCD Atrium"});
    QCOMPARE(DiscoverInterfacesWizard::getUID(right(*wizard)->item(0)), quint64(0x0010ABCD));
}

void TestDiscoverInterfacesWizard::portTexts_data()
{
    QTest::addColumn<uint>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0u << "00001234 Hand (0 ports)";
    QTest::newRow("one") << 1u << "00001234 Hand (1 port)";
    QTest::newRow("four") << 4u << "00001234 Hand (4 ports)";
}

void TestDiscoverInterfacesWizard::portTexts()
{
    QFETCH(uint, count);
    QFETCH(QString, text);
    DiscoverInterfacesWizard wizard(m_model.get(), m_effects.get(), nullptr);
    // Version 0 keeps the wizard from asking for ports, so the port text comes only from the
    // handleDiscoveredPorts call below.
    auto* c = new Controller(PulsorController);
    c->setVersion(0);  // no port request, no port answer of its own
    c->setUID(0x1234);
    c->setName(QStringLiteral("Hand"));
    wizard.handleDiscoveredController(c);
    QCOMPARE(texts(left(wizard)), QStringList{"00001234 Hand"});
    // One port gives the singular "port"; zero and four give "ports".
    wizard.handleDiscoveredPorts(0x1234, count);
    QCOMPARE(texts(left(wizard)), QStringList{text});
    // A port answer for an interface not listed changes nothing.
    wizard.handleDiscoveredPorts(0x9999, 3);
    QCOMPARE(texts(left(wizard)), QStringList{text});
}

void TestDiscoverInterfacesWizard::longUidsAndOddNames_data()
{
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Above 32 bits the high half is shown in hex, padded to four digits, then a colon and the low
    // eight digits: 0x0000000112345678 gives "0001:12345678" and 0x0001000012345678 gives
    // "10000:12345678".
    QTest::newRow("64-bit uid") << quint64(0x0000000112345678ULL) << "Name" << "0001:12345678 Name";
    QTest::newRow("high half of five digits") << quint64(0x0001000012345678ULL) << "Name" << "10000:12345678 Name";
    // An empty name still leaves the space after the uid.
    QTest::newRow("empty name") << quint64(0x0010ABCD) << "" << "0010ABCD ";
    const QString longName(511, QLatin1Char('x'));
    QTest::newRow("511 characters") << quint64(0x0010ABCD) << longName << "0010ABCD " + longName;
}

void TestDiscoverInterfacesWizard::longUidsAndOddNames()
{
    QFETCH(quint64, uid);
    QFETCH(QString, name);
    QFETCH(QString, text);
    DiscoverInterfacesWizard wizard(m_model.get(), m_effects.get(), nullptr);
    auto* c = new Controller(PulsorController);
    c->setVersion(0);
    c->setUID(uid);
    c->setName(name);
    wizard.handleDiscoveredController(c);
    QCOMPARE(texts(left(wizard)), QStringList{text});
    // The full uid, high half included, is read back from the item in both lists.
    QCOMPARE(DiscoverInterfacesWizard::getUID(left(wizard)->item(0)), uid);
    left(wizard)->selectAll();
    wizard.addButtonClicked();
    QCOMPARE(DiscoverInterfacesWizard::getUID(right(wizard)->item(0)), uid);
}

void TestDiscoverInterfacesWizard::queryingAgainListsNothingTwice()
{
    auto wizard = openWizard();
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    // Atrium gains a third port, so a second query must update its entry to "(3 ports)" instead of
    // listing it twice.
    m_atrium->config().ports.append(FakePulsorInterface::Port{});
    m_atrium->config().ports.last().number = 3;
    m_atrium->clearRequests();
    wizard->findChild<QPushButton*>("m_refreshButton")->click();
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (3 ports)", "0010ABCE Cove (1 port)"}));
    // Pressing refresh sends exactly one new Discover request.
    QCOMPARE(m_atrium->countOfType(Type::Discover), 1);
}

void TestDiscoverInterfacesWizard::selectionIdentifiesInterfaces()
{
    auto wizard = openWizard();
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    m_atrium->clearFrames();
    m_cove->clearFrames();
    QListWidgetItem* atrium = entry(left(*wizard), "0010ABCD");
    QListWidgetItem* cove = entry(left(*wizard), "0010ABCE");
    // Selecting Atrium alone sends output to both interfaces: Atrium (version 2) gets one PortOut
    // frame per port with all 512 bytes at 255, and Cove (version 1) one DmxOut frame of zeros.
    atrium->setSelected(true);
    QVERIFY(QTest::qWaitFor([&] { return m_atrium->frames().size() >= 2 && !m_cove->frames().isEmpty(); }, 3000));
    // The extra wait catches any further frames before the counts are taken as exact.
    QTest::qWait(30);
    QCOMPARE(m_atrium->frames().size(), 2);
    for (const FakePulsorInterface::Frame& frame : m_atrium->frames()) {
        QCOMPARE(frame.type, quint16(Type::PortOut));
        QCOMPARE(frame.data, QByteArray(512, char(255)));
    }
    QCOMPARE(m_cove->frames().size(), 1);
    QCOMPARE(m_cove->frames().first().type, quint16(Type::DmxOut));
    QCOMPARE(m_cove->frames().first().data, QByteArray(512, '\0'));

    // lastFrameAll takes a port and a value; Cove's single output is checked at port 0, Atrium's
    // at ports 1 and 2.
    cove->setSelected(true);
    QVERIFY(QTest::qWaitFor([&] { return m_cove->lastFrameAll(0, 255); }, 3000));
    cove->setSelected(false);
    QVERIFY(QTest::qWaitFor([&] { return m_cove->lastFrameAll(0, 0); }, 3000));
    // Deselecting Cove leaves Atrium's output full.
    QVERIFY(m_atrium->lastFrameAll(1, 255));
    QVERIFY(m_atrium->lastFrameAll(2, 255));
}

void TestDiscoverInterfacesWizard::choosingAndRemoving()
{
    auto wizard = openWizard();
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    QListWidget* l = left(*wizard);
    QListWidget* r = right(*wizard);
    // A double click adds every selected entry, not only the one clicked.
    l->selectAll();
    wizard->handleDiscoverDoubleClicked();
    QCOMPARE(r->count(), 2);
    // Adding leaves the entries in the left list.
    QCOMPARE(l->count(), 2);
    // Adding again leaves one entry each.
    wizard->addButtonClicked();
    QCOMPARE(r->count(), 2);
    // Taking one out by the button, the other by a double click.
    r->item(0)->setSelected(true);
    const QString first = r->item(0)->text();
    wizard->findChild<QPushButton*>("m_removeButton")->click();
    QCOMPARE(r->count(), 1);
    // The remove button takes out the selected entry, not another.
    QVERIFY(r->item(0)->text() != first);
    r->item(0)->setSelected(true);
    wizard->handleAddDoubleClicked();
    QCOMPARE(r->count(), 0);
    // Nothing chosen any more: closing adds nothing.
    QSignalSpy added(m_model.get(), &MapModel::newController);
    wizard->reject();
    QCOMPARE(added.count(), 0);
    QVERIFY(m_model->getControllers().isEmpty());
}

void TestDiscoverInterfacesWizard::finishAddsTheChosenInterfaces()
{
    auto wizard = openWizard();
    chooseBoth(*wizard);
    QSignalSpy added(m_model.get(), &MapModel::newController);
    // Finish closes the wizard as accepted and adds one controller per chosen entry, each with
    // name, address and port count from discovery.
    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(!wizard->isVisible());
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(added.count(), 2);

    Controller* atrium = m_model->getController(0x0010ABCD);
    Controller* cove = m_model->getController(0x0010ABCE);
    QVERIFY(atrium && cove);
    QCOMPARE(atrium->type(), PulsorController);
    QCOMPARE(atrium->name(), QStringLiteral("Atrium"));
    QCOMPARE(atrium->getIPAddress(), QStringLiteral("127.0.0.2"));
    QCOMPARE(int(atrium->getPortCount()), 2);
    QCOMPARE(cove->getIPAddress(), QStringLiteral("127.0.0.3"));

    // Once the wizard has finished, each chosen interface gets one zero frame per port: two for
    // Atrium, one for Cove.
    QVERIFY(QTest::qWaitFor([&] { return m_atrium->frames().size() >= 2 && !m_cove->frames().isEmpty(); }, 3000));
    QTest::qWait(30);
    QCOMPARE(m_atrium->frames().size(), 2);
    QVERIFY(m_atrium->lastFrameAll(1, 0));
    QVERIFY(m_atrium->lastFrameAll(2, 0));
    QCOMPARE(m_cove->frames().size(), 1);
    QVERIFY(m_cove->lastFrameAll(0, 0));
}

void TestDiscoverInterfacesWizard::cancellingAddsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
}

// Only Finish adds: the chosen interfaces stay out of the map, which hears
// of no change at all.
void TestDiscoverInterfacesWizard::cancellingAddsNothing()
{
    QFETCH(QString, how);
    auto wizard = openWizard();
    // The window must be active so the Escape key reaches a widget inside the wizard.
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    chooseBoth(*wizard);
    QSignalSpy added(m_model.get(), &MapModel::newController);
    QSignalSpy updated(m_model.get(), &MapModel::updatedController);
    if (how == QLatin1String("cancel"))
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        wizard->close();
    QVERIFY(!wizard->isVisible());
    QCOMPARE(wizard->result(), int(QDialog::Rejected));
    // The wait lets any late signal from the model arrive before the spies are read.
    QTest::qWait(50);
    QCOMPARE(added.count(), 0);
    QCOMPARE(updated.count(), 0);
    QVERIFY(m_model->getControllers().isEmpty());
    // The records the map did not take go with the wizard (LeakSanitizer
    // watches).
    wizard.reset();
    QVERIFY(m_model->getControllers().isEmpty());
}

void TestDiscoverInterfacesWizard::closingWithNothingChosenAddsNothing()
{
    auto wizard = openWizard();
    QVERIFY(waitForEntries(*wizard, {"0010ABCD Atrium (2 ports)", "0010ABCE Cove (1 port)"}));
    // Frames from the discovery are let in and cleared first, so only frames sent on closing would
    // count.
    QTest::qWait(20);
    m_atrium->clearFrames();
    QSignalSpy added(m_model.get(), &MapModel::newController);
    // Accepting with nothing in the right list adds no controller and sends Atrium no frames.
    static_cast<QDialog*>(wizard.get())->done(QDialog::Accepted);
    QTest::qWait(50);
    QCOMPARE(added.count(), 0);
    QVERIFY(m_atrium->frames().isEmpty());
}

void TestDiscoverInterfacesWizard::aTakenUidIsRefusedButSwitchedOff()
{
    // A controller already in the map holds Atrium's uid, so adding the discovered Atrium must be
    // refused.
    auto* existing = new Controller(PulsorController);
    existing->setUID(0x0010ABCD);
    existing->setName(QStringLiteral("Old"));
    QVERIFY(m_model->addController(existing));
    auto wizard = openWizard();
    chooseBoth(*wizard);
    QSignalSpy messages(m_model.get(), &MapModel::msg);
    static_cast<QDialog*>(wizard.get())->done(QDialog::Accepted);
    // The model reports the refusal and keeps the existing record; Atrium's output is still set to
    // zero on its ports.
    QVERIFY(messages.count() >= 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("loadController: uid already exists"));
    QCOMPARE(m_model->getController(0x0010ABCD), existing);
    QVERIFY(QTest::qWaitFor([&] { return m_atrium->frames().size() >= 2; }, 3000));
    QVERIFY(m_atrium->lastFrameAll(1, 0));
    // The refused record is freed with the wizard (LeakSanitizer watches).
    wizard.reset();
    QCOMPARE(m_model->getController(0x0010ABCD)->name(), QStringLiteral("Old"));
}

// The whole uid tells interfaces apart: two whose uids agree in their low
// 32 bits are both chosen and both added.
void TestDiscoverInterfacesWizard::uidsSharingTheLow32BitsAreBothChosen()
{
    DiscoverInterfacesWizard wizard(m_model.get(), m_effects.get(), nullptr);
    // These uids agree in their low 32 bits and differ only above them.
    for (quint64 uid : {0x0001000000000005ULL, 0x0002000000000005ULL}) {
        auto* c = new Controller(PulsorController);
        c->setUID(uid);
        c->setName(QStringLiteral("Twin"));
        wizard.handleDiscoveredController(c);
    }
    QCOMPARE(left(wizard)->count(), 2);
    left(wizard)->selectAll();
    wizard.addButtonClicked();
    // The high halves make the two texts differ, 10000 and 20000.
    QCOMPARE(texts(right(wizard)), (QStringList{"10000:00000005 Twin", "20000:00000005 Twin"}));
    // Taking one out leaves the other.
    right(wizard)->item(1)->setSelected(true);
    wizard.removeButtonClicked();
    // Removing the second entry leaves the first; adding again brings the second back without a
    // duplicate.
    QCOMPARE(texts(right(wizard)), QStringList{"10000:00000005 Twin"});
    wizard.addButtonClicked();
    static_cast<QDialog&>(wizard).done(QDialog::Accepted);
    QCOMPARE(m_model->getControllers().size(), 2);
    QVERIFY(m_model->getController(0x0001000000000005ULL));
    QVERIFY(m_model->getController(0x0002000000000005ULL));
}

void TestDiscoverInterfacesWizard::pauseStateComesBack_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
}

void TestDiscoverInterfacesWizard::pauseStateComesBack()
{
    QFETCH(bool, paused);
    m_effects->setPaused(paused);
    {
        auto wizard = openWizard();
        QVERIFY(m_effects->getPaused());
        wizard->reject();
    }
    QCOMPARE(m_effects->getPaused(), paused);
}

void TestDiscoverInterfacesWizard::addedInterfacesKeepSending()
{
    {
        auto wizard = openWizard();
        chooseBoth(*wizard);
        // The wizard is accepted and destroyed at the end of this scope, before the output is
        // checked.
        wizard->accept();
    }
    Controller* atrium = m_model->getController(0x0010ABCD);
    QVERIFY(atrium);
    QVERIFY(QTest::qWaitFor([&] { return m_atrium->lastFrameAll(2, 0); }, 3000));
    // Switching lights on through the added controller fills both Atrium ports with 255, so output
    // goes on after the wizard is gone.
    atrium->lightsOn();
    QVERIFY(QTest::qWaitFor([&] { return m_atrium->lastFrameAll(1, 255) && m_atrium->lastFrameAll(2, 255); }, 3000));
}

QTEST_MAIN(TestDiscoverInterfacesWizard)
#include "tst_discoverinterfaceswizard.moc"
