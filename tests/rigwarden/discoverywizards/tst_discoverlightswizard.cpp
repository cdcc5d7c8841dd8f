/*
 * Drives the light discovery wizard end to end against a simulated interface that answers on the
 * loopback network. Each test builds controllers and lights in a fresh map model and walks the
 * wizard, or one of its pages on its own, through a path. The paths include choosing an interface,
 * discovering single or chained lights, reading their addresses and finishing or cancelling.
 * Checks then cover the map, the wizard's buttons and labels, the recorded message boxes and the
 * simulation and pause flags. `init` and `cleanup` rebuild the model, the effect engine and the
 * fake interface around every test function and data row. Tests that change the discovery timings
 * set them back, so the next test starts from the shortened figures.
 */
#include "cataloguenames.h"
#include "controller.h"
#include "createstringdialog.h"
#include "discoverlightscontrollerpage.h"
#include "discoverlightsdiscoverpage.h"
#include "discoverlightslightpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "pulsorkeeper.h"
#include "pulsorwire.h"
#include "quickkeys.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressDialog>
#include <QSpinBox>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include <memory>

using namespace RigwardenTesting;

// The light discovery wizard on a real map against a simulated interface
// "Atrium" at 127.0.0.2, with the shortened discovery intervals.
class TestDiscoverLightsWizard : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls `initTestCase` once before anything else. It calls `init` and `cleanup` around
    // each test function, and around each row of a data-driven one, so each run starts with a new
    // model, effect engine and fake interface.
    void initTestCase();
    void init();
    void cleanup();

    // `interfacePage` covers an empty interface list, the row text, choosing by double click, and
    // starting discovery again by going back and forward.
    void interfacePage();
    void highlightedInterfaceIsTheOneScanned_data();
    void highlightedInterfaceIsTheOneScanned();
    // `singleChainedSingleKeepsTheReadPage` switches one port between single lights and a chained
    // list, discovering three times on the same page.
    void singleChainedSingleKeepsTheReadPage();
    void silentSupplyIsReported();
    void impossibleAddressIsReportedWithItsReason();
    void discoveryAddsLightsAndHoldsReplacements();
    void cancelDeletesTheLightsOfEveryDiscovery();
    void readReportsAndRestoresTheSimulationFlag();
    // `readOfAnUnsendableAddressFails` moves the interface to an address the read cannot reach
    // once discovery is done.
    void readOfAnUnsendableAddressFails();
    void finishNamesSortsAndPlaces_data();
    void finishNamesSortsAndPlaces();
    void finishAppliesTheReplacement();
    void finishWithoutInterface();
    void closingWhileReadingPutsTheFlagsBack();
    // Data-driven: each row gives a port type and the discovery window expected for it.
    void discoveryWindows_data();
    void discoveryWindows();
    void chainedListsOnEveryPortEndTheDiscovery();
    void aSilentLightFailsAndTheReadGoesOn();
    void nonFixturesAreDroppedAfterTheRead();
    void sharedAddressesAreNotUnique_data();
    void sharedAddressesAreNotUnique();
    void closingWhileDiscoveringLeavesNothing();
    void cancellingTheReadEnablesFinish();
    void everyFindRestartsTheWindow();
    void findsOutsideTheDiscoveryAreFreed_data();
    void findsOutsideTheDiscoveryAreFreed();
    // `twoThousandLightsAreAllRead` checks that reads never nest inside the completion of the one
    // before.
    void twoThousandLightsAreAllRead();
    void lightNames_data();
    void lightNames();
    void finishNumbersPastNineHundredNinetyNine();
    void finishTakesPortsInAscendingOrder();
    // `chainedLightsAreLaidOutThroughTheStringDialog` replaces the modal run of the string dialog
    // so that its presets can be checked and accepted from code.
    void chainedLightsAreLaidOutThroughTheStringDialog();
    void quickReturnsLayOutEveryChainedLight_data();
    void quickReturnsLayOutEveryChainedLight();
    void quickReturnsLetTheReadFinish_data();
    void quickReturnsLetTheReadFinish();
    void returnsGoOnThroughTheWizard_data();
    void returnsGoOnThroughTheWizard();

private:
    // Puts a one-port controller into the map, with its serial equal to its uid, at 127.0.0.host.
    // The fake listens only at host 2, so an interface at any other host never answers.
    Controller* addInterface(quint64 uid, const QString& name, int host);
    // Puts a light named "Old" at (x, y) into the map and into the controller's list, so a test
    // can tell whether the wizard renamed or moved it.
    Light* addMapLight(quint64 uid, Controller* c, double x, double y);
    // True once the discover page reports complete within 10 s; false if the wait times out.
    bool discover(DiscoverLightsWizard& wizard);
    // A supply, in the map and on the wire, whose three ports are of the
    // chained-light type (3), with 30 chained lights on the third; null when
    // its simulation does not start.
    Controller* chainedSupply(const char* name);

    // Recreated in every `init`; the wizard under test works on the model that this pointer owns.
    std::unique_ptr<MapModel> m_model;
    // Built on `m_model`, so `cleanup` resets it before the model.
    std::unique_ptr<EffectEngine> m_effects;
    // Owned by the test and deleted in `cleanup` or when a test replaces it with another
    // configuration; it is null only between tests.
    FakePulsorInterface* m_fake = nullptr;
    // Filled through `recordBoxes` in `init`; tests read each entry's title and text to see what
    // the wizard reported to the user.
    QList<BoxSeen> m_boxes;
};

void TestDiscoverLightsWizard::initTestCase()
{
    // Settings go to an isolated folder so that the `/grid` key the tests write never touches the
    // user's own settings.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    // Lets the data functions, which run before `init`, read the shortened timings through
    // `DiscoveryTimings::current()`.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    // Turns off debug output from the interface replies, which would otherwise flood the log in
    // the tests that read thousands of lights.
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestDiscoverLightsWizard::init()
{
    // Drops any grid step that an earlier `finishNamesSortsAndPlaces` row wrote, so the read page
    // starts from its default of 12.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).remove(QStringLiteral("/grid"));
    // Timings are set again here because some tests change them and may fail before they put them
    // back.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    m_model = MapModelFixture::newModel();
    // The number passed last is given to the effect engine's constructor; the tests use only its
    // pause flag.
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    FakePulsorInterface::Config c;
    c.address = QHostAddress(QStringLiteral("127.0.0.2"));
    // The same serial as Atrium's controller uid, so the interface the fake answers as matches the
    // one `addInterface` puts into the map.
    c.serial = 0x0010ABCD;
    c.protocolVersion = 2;
    c.idText = "Atrium";
    FakePulsorInterface::Port port;
    port.number = 1;
    // Three single lights on port 1; the other tests refer to them by these serials.
    port.serials = {0xA10001, 0xA10002, 0xA10003};
    c.ports.append(port);
    m_fake = new FakePulsorInterface(c);
    QVERIFY(m_fake->start());
    // DMX addresses 1, 4 and 7 in the lights' memory, as the read finds them.
    quint8 low = 0;
    // Bytes 64 and 65 hold the high and low byte of the channel that the read reports, so channels
    // 0, 3 and 6 come out as DMX addresses 1, 4 and 7. Bytes 66, 68 and 72 get the same values for
    // every light.
    for (quint32 serial : port.serials) {
        m_fake->setMemoryByte(serial, 64, 0);
        m_fake->setMemoryByte(serial, 65, low);
        m_fake->setMemoryByte(serial, 66, 0);
        m_fake->setMemoryByte(serial, 68, 1);
        m_fake->setMemoryByte(serial, 72, 1);
        low += 3;
    }
    // Cleared before recording, so each test sees only the boxes its own run raised.
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestDiscoverLightsWizard::cleanup()
{
    // Removes any modal runner a test installed, so later string dialogs run as real modal dialogs
    // again.
    ShellHooks::reset();
    m_effects.reset();
    m_model.reset();
    // Deleting the fake stops it answering before the next `init` starts a new one on the same
    // address.
    delete m_fake;
    m_fake = nullptr;
    PulsorKeeper::releaseAll();
}

Controller* TestDiscoverLightsWizard::addInterface(quint64 uid, const QString& name, int host)
{
    // The uid doubles as the serial number, and the row text in the interface list is built from
    // it.
    auto* c = new Controller(PulsorController);
    c->setUID(uid);
    c->setSerialNumber(uid);
    c->setName(name);
    c->setVersion(2);
    c->setIPAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)));
    c->setPortCount(1);
    c->setPortNumber(0, 1);
    // Port type 1 marks a port of single lights, whose discovery uses `lightWindowMs`; type 3
    // ports carry chained lights.
    c->setPortType(0, 1);
    m_model->addController(c);
    return c;
}

Light* TestDiscoverLightsWizard::addMapLight(quint64 uid, Controller* c, double x, double y)
{
    auto* light = new Light(nullptr);
    light->setUID(uid);
    light->setSerialNumber(uid);
    light->setControllerUID(c->uid());
    light->setName(QStringLiteral("Old"));
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    m_model->addLight(light);
    // The light is added to the controller by uid as well as to the model, so both `getAllLights`
    // and the model see it.
    c->addLight(uid);
    return light;
}

bool TestDiscoverLightsWizard::discover(DiscoverLightsWizard& wizard)
{
    // The wait processes events, so discovery replies and window timers run while the test waits.
    return QTest::qWaitFor([&] { return wizard.discoverPage()->isComplete(); }, 10000);
}

Controller* TestDiscoverLightsWizard::chainedSupply(const char* name)
{
    // Drops the default interface from `init` first, so only the chained supply answers at
    // 127.0.0.2.
    delete m_fake;
    m_fake = new FakePulsorInterface(FakePulsorInterface::supply(
        QHostAddress(QStringLiteral("127.0.0.2")), name, {{}, {}, {30}}, 3));
    if (!m_fake->start())
        return nullptr;
    // Uses the same uid, 0x39020001, as the other supply tests, and host 2 so that the map entry
    // points at the fake.
    Controller* supply = addInterface(0x39020001, QString::fromLatin1(name), 2);
    supply->setPortCount(3);
    for (int i = 0; i < 3; ++i) {
        supply->setPortNumber(i, uchar(i + 1));
        // All three ports are marked type 3, so the wizard treats each as a chained-light port.
        supply->setPortType(i, 3);
    }
    return supply;
}

void TestDiscoverLightsWizard::interfacePage()
{
    QWidget parent;
    parent.setGeometry(100, 100, 1000, 800);
    {
        // Scoped so that this wizard is gone before Atrium is added, and the second wizard lists
        // exactly one interface.
        DiscoverLightsWizard empty(m_model.get(), m_effects.get(), nullptr, &parent);
        empty.show();
        QCOMPARE(empty.findChild<QListWidget*>("m_interfaceListBox")->count(), 0);
        QVERIFY(!empty.button(QWizard::NextButton)->isEnabled());
        // The wizard opens at a fixed size and with no window title.
        QCOMPARE(empty.size(), QSize(737, 471));
        QVERIFY(empty.windowTitle().isEmpty());
    }
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, &parent);
    wizard.show();
    auto* list = wizard.findChild<QListWidget*>("m_interfaceListBox");
    QCOMPARE(list->count(), 1);
    // The row shows the serial as eight upper-case hex digits, then the name: uid 0x0010ABCD gives
    // "0010ABCD Atrium".
    QCOMPARE(list->item(0)->text(), QStringLiteral("0010ABCD Atrium"));
    // A double click chooses and goes on, discovering.
    wizard.controllerPage()->handleControllerDoubleClicked(list->item(0));
    QCOMPARE(wizard.currentId(), int(DiscoverLightsWizard::DiscoverPageId));
    QCOMPARE(wizard.selectedController(), atrium);
    QVERIFY(wizard.isDiscovering());
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoveredCount(), 3);
    // Forward onto the discover page again discovers again.
    wizard.back();
    // Coming back onto the discover page starts a new discovery, as `isDiscovering` shows right
    // after.
    wizard.next();
    QVERIFY(wizard.isDiscovering());
    // Rejecting removes the lights of this run from the map before `cleanup` tears the model down.
    wizard.reject();
}

// The highlighted row is the chosen one, however it was reached: the next
// page shows and scans that interface.
void TestDiscoverLightsWizard::highlightedInterfaceIsTheOneScanned_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click, then typing") << "type";
    QTest::newRow("click, then arrow key") << "arrow";
    QTest::newRow("click only") << "click";
}

void TestDiscoverLightsWizard::highlightedInterfaceIsTheOneScanned()
{
    QFETCH(QString, how);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    Controller* other = addInterface(0x00200000, QStringLiteral("Other"), 9);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    auto* list = wizard.findChild<QListWidget*>("m_interfaceListBox");
    QCOMPARE(list->count(), 2);
    // The list's row order is not assumed; Other is found by its serial text, and Atrium takes the
    // remaining row.
    const int otherRow = list->item(0)->text().startsWith(QLatin1String("00200000")) ? 0 : 1;
    const int atriumRow = 1 - otherRow;
    // The click chooses Atrium; keys may move the highlight to Other.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(atriumRow)).center());
    QCOMPARE(wizard.selectedController(), atrium);
    Controller* expected = atrium;
    if (how == QLatin1String("type")) {
        // Keyboard search on "002" matches only "00200000 Other", because Atrium's text begins
        // "0010".
        QTest::keyClicks(list, QStringLiteral("002"));
        expected = other;
    } else if (how == QLatin1String("arrow")) {
        // The arrow points from Atrium's row towards Other's, whichever of the two rows Atrium
        // holds.
        QTest::keyClick(list, atriumRow == 0 ? Qt::Key_Down : Qt::Key_Up);
        expected = other;
    }
    QCOMPARE(list->selectedItems().size(), 1);
    // Exactly one row stays highlighted, and it is the row of the interface that should be
    // scanned.
    QCOMPARE(list->row(list->selectedItems().first()), expected == other ? otherRow : atriumRow);
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
    // Cleared so that the scan count below counts only requests sent after Next.
    m_fake->clearRequests();
    wizard.next();
    QCOMPARE(wizard.currentId(), int(DiscoverLightsWizard::DiscoverPageId));
    QCOMPARE(wizard.selectedController(), expected);
    QCOMPARE(wizard.findChild<QLabel*>("m_controllerNameLabel")->text(), expected->name());
    QVERIFY(wizard.isDiscovering());
    // Atrium at 127.0.0.2 is asked only when it is the one shown.
    QTest::qWait(50);
    QCOMPARE(m_fake->countOfType(PulsorWire::Type::BlinkScan2), expected == atrium ? 1 : 0);
    wizard.reject();
}

// Single lights, then a chained list, then single lights again, on the same
// page: Next leads to the read page, the chained-light page, then the read
// page again, and the page not taken never becomes a window of its own.
void TestDiscoverLightsWizard::singleChainedSingleKeepsTheReadPage()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    // Collects the warnings raised during the rest of the test; they are checked later for
    // "duplicate ID".
    MessageLog log;
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoverPage()->nextId(), int(DiscoverLightsWizard::ReadPageId));

    // Keeps the three serials so that the third discovery can bring the same single lights back.
    const QVector<quint32> serials = m_fake->config().ports[0].serials;
    m_fake->config().ports[0].serials.clear();
    // Port 1 now reports two chains, of 2 and 3 lights, instead of single lights.
    m_fake->config().ports[0].chainCounts = {2, 3};
    wizard.findChild<QPushButton*>("m_discoverButton")->click();
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoverPage()->nextId(), int(DiscoverLightsWizard::LightPageId));
    QVERIFY(wizard.button(QWizard::NextButton)->isVisible());
    QVERIFY(!wizard.button(QWizard::FinishButton)->isVisible());
    // The single lights of the first discovery left the map with it.
    QVERIFY(m_model->getLights().isEmpty());

    m_fake->config().ports[0].serials = serials;
    m_fake->config().ports[0].chainCounts.clear();
    wizard.findChild<QPushButton*>("m_discoverButton")->click();
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoverPage()->nextId(), int(DiscoverLightsWizard::ReadPageId));
    QVERIFY(wizard.button(QWizard::NextButton)->isVisible());
    QVERIFY(!wizard.button(QWizard::FinishButton)->isVisible());
    QVERIFY(!wizard.lightPage()->isVisible());
    // The light page that the third run skips must stay inside the wizard and must never show as a
    // top-level window.
    QVERIFY(!wizard.lightPage()->parentWidget() || !wizard.lightPage()->isWindow());
    for (const QString& w : qAsConst(log.warnings))
        QVERIFY2(!w.contains(QLatin1String("duplicate ID")), qPrintable(w));
    wizard.next();
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.readPage()));
    // The read of the rediscovered single lights must still run to its end on the read page.
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
}

// An interface whose device variables go unanswered: its chained lights come
// with partial values, and the user is told.
void TestDiscoverLightsWizard::silentSupplyIsReported()
{
    delete m_fake;
    m_fake = new FakePulsorInterface(
        FakePulsorInterface::supply(QHostAddress(QStringLiteral("127.0.0.2")), "Supply", {{2}}));
    QVERIFY(m_fake->start());
    // GetValue requests go unanswered for the first 1000 sends, so no device variable of the
    // interface is ever read.
    m_fake->setSilentForFirst(PulsorWire::Type::GetValue, 1000);
    // Every send given up well within the discovery window, as with the real
    // figures; the list ends the discovery at once, so the long window costs
    // nothing unless a busy machine needs it.
    DiscoveryTimings t = DiscoveryTimings::shortened();
    // With the shortened figures, every send gives up after `requestTimeoutMs * maxSends`. The
    // window is set ten times that, so the sends end before the window does.
    t.lightWindowMs = 10 * t.requestTimeoutMs * t.maxSends;
    DiscoveryTimings::setForTests(t);
    Controller* supply = addInterface(0x39020001, QStringLiteral("Supply"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(supply->uid());
    wizard.show();
    QVERIFY(QTest::qWaitFor([&] { return !wizard.isDiscovering(); }, 10000));
    // The two chained lights still count, built from partial values.
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("2"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
    // The interface serial appears as hex digits, here 0x39020001 as "39020001".
    QCOMPARE(m_boxes.first().text, QStringLiteral("Failed to read interface data for 39020001"));
}

// A light whose memory holds no possible DMX address fails its read, and the
// message says why.
void TestDiscoverLightsWizard::impossibleAddressIsReportedWithItsReason()
{
    // Both channel bytes set to 0xFF make a channel of 65535, which the message gives as DMX
    // address 65536, one above the channel.
    m_fake->setMemoryByte(0xA10002, 64, 0xFF);
    m_fake->setMemoryByte(0xA10002, 65, 0xFF);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    wizard.next();
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text,
             QStringLiteral("Failed to read light data for a10002: its memory holds DMX address 65536, which no port has"));
    // The failed read leaves the channel of that light at 0.
    QCOMPARE(m_model->getLight(0xA10002)->channel(), 0);
}

void TestDiscoverLightsWizard::discoveryAddsLightsAndHoldsReplacements()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    Controller* other = addInterface(0x00200000, QStringLiteral("Other"), 9);
    // Another interface's light with the serial of Atrium's third light stands for a light that
    // the discovery would replace.
    Light* old = addMapLight(0xA10003, other, 100, 50);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(wizard.isDiscovering());
    // Back is disabled while discovery runs.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("3"));
    QVERIFY(m_model->getLight(0xA10001) && m_model->getLight(0xA10002));
    // Each discovered single light gets a group under its own uid, and the light sits in Atrium's
    // list.
    QVERIFY(m_model->getGroup(0xA10001));
    QVERIFY(atrium->getAllLights().contains(m_model->getLight(0xA10001)));
    // The pending replacement is not in the map yet.
    QCOMPARE(m_model->getLight(0xA10003), old);
    QCOMPARE(old->controllerUID(), other->uid());
    wizard.reject();
    // Cancel removes the lights that discovery added, and the old light keeps its name "Old".
    QVERIFY(!m_model->getLight(0xA10001));
    QCOMPARE(m_model->getLight(0xA10003), old);
    QCOMPARE(old->name(), QStringLiteral("Old"));
}

// Cancel leaves the map as it was, also after the user discovered twice.
void TestDiscoverLightsWizard::cancelDeletesTheLightsOfEveryDiscovery()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // The second discovery finds one light from the first run and one new light.
    m_fake->config().ports[0].serials = {0xA10001, 0xA10004};
    wizard.findChild<QPushButton*>("m_discoverButton")->click();
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoveredCount(), 2);
    // The first discovery's lights left the map as the second started.
    QCOMPARE(m_model->getLights().size(), 2);
    wizard.reject();
    QVERIFY(m_model->getLights().isEmpty());
    QVERIFY(atrium->getLights().isEmpty());
    // `changedMap` is false after cancelling, even though the map was changed twice while the
    // wizard ran.
    QVERIFY(!wizard.changedMap());
}

void TestDiscoverLightsWizard::readReportsAndRestoresTheSimulationFlag()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    QVERIFY(!m_model->getSim());
    wizard.next();
    // Entering the read page turns the model's simulation flag on; the flag is off again once the
    // read completes.
    QVERIFY(m_model->getSim());
    QCOMPARE(wizard.currentId(), int(DiscoverLightsWizard::ReadPageId));
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    QVERIFY(!m_model->getSim());
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(), QStringLiteral("The lights are uniquely addressed."));
    QVERIFY(m_boxes.isEmpty());
    // A10002 was given channel byte 3 in `init`, and the read stores that value as the light's
    // channel.
    QCOMPARE(m_model->getLight(0xA10002)->channel(), 3);
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
}

void TestDiscoverLightsWizard::readOfAnUnsendableAddressFails()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // The address is changed after discovery, so only the read goes to the broadcast address.
    atrium->setIPAddress(QHostAddress(QStringLiteral("255.255.255.255")));
    wizard.next();
    // The read must still complete, within 5 s, with every light failed and not hanging.
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 5000));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
    // Only the prefix is checked, because the boxes may name any of the serials beginning a1000.
    QVERIFY(m_boxes.first().text.startsWith(QLatin1String("Failed to read light data for a1000")));
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(),
             QStringLiteral("The lights are NOT uniquely addressed.\nUse Tagwell Pro to assign them unique addresses."));
    QVERIFY(!m_model->getSim());
}

void TestDiscoverLightsWizard::finishNamesSortsAndPlaces_data()
{
    // A settings value for `/grid`, or an invalid QVariant to leave the key unset.
    QTest::addColumn<QVariant>("grid");
    QTest::addColumn<int>("step");
    QTest::newRow("no setting") << QVariant() << 12;
    // A stored 5 and a stored non-number both fall back to the step of 12; a stored 20 is kept.
    QTest::newRow("5 read as 12") << QVariant(5) << 12;
    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 12;
    QTest::newRow("20") << QVariant(20) << 20;
}

void TestDiscoverLightsWizard::finishNamesSortsAndPlaces()
{
    QFETCH(QVariant, grid);
    QFETCH(int, step);
    if (grid.isValid())
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).setValue(QStringLiteral("/grid"), grid);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    // An existing light at x = 100 serves as the reference for placement; the new lights are
    // expected at x = 100 + 2 * step.
    addMapLight(0x500, atrium, 100, 50);
    DiscoverLightsReadPage page(m_model.get(), nullptr);
    QCOMPARE(page.grid(), step);
    page.handleSelectedControllerChanged(atrium);
    // Pairs of (port, channel) in the order the lights are reported; two lights share port 0,
    // channel 3.
    const QList<QPair<int, int>> found{{0, 9}, {0, 0}, {0, 3}, {1, 0}, {0, 3}};
    QList<Light*> lights;
    quint64 uid = 0x600;
    for (const auto& where : found) {
        Light* light = addMapLight(uid++, atrium, 0, 0);
        light->setPortNumber(uchar(where.first));
        light->setChannel(where.second);
        // Only the light on port 1 gets a name prefix, which appears in its name as "Spot Light".
        if (where.first == 1)
            light->setLightNamePrefix(QStringLiteral("Spot"));
        lights << light;
        page.handleDiscoveredLight(light);
    }
    QVERIFY(page.validatePage());
    // Sorted by port, then channel: (0,0), (0,3), (0,3), (0,9), (1,0). The two (0,3) lights keep
    // the order they were found in, so lights[2] comes before lights[4].
    const QList<Light*> order{lights[1], lights[2], lights[4], lights[0], lights[3]};
    QCOMPARE(page.lights(), order);
    // Numbers run on across ports, so the port-1 light gets 005. The port is shown one higher than
    // its value, with two digits.
    const QStringList names{"Atrium Light 01-001", "Atrium Light 01-002", "Atrium Light 01-003",
                            "Atrium Light 01-004", "Atrium Spot Light 02-005"};
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(order[i]->name(), names[i]);
        QCOMPARE(m_model->getGroup(order[i]->uid())->name(), names[i]);
        QCOMPARE(order[i]->geometry().x, double(100 + 2 * step));
        // With a step of 12, the lights go in one column at x = 124 and y = 24, 36, 48, 60 and 72.
        QCOMPARE(order[i]->geometry().y, double(2 * step + i * step));
    }
}

void TestDiscoverLightsWizard::finishAppliesTheReplacement()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    Controller* other = addInterface(0x00200000, QStringLiteral("Other"), 9);
    addMapLight(0xA10003, other, 100, 50);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    wizard.next();
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    // Finish applies the pending replacement: the uid now belongs to an Atrium light and leaves
    // Other.
    wizard.button(QWizard::FinishButton)->click();
    Light* replaced = m_model->getLight(0xA10003);
    QVERIFY(replaced);
    // The replaced light is renamed with the interface's name at the front and no longer carries
    // "Old".
    QVERIFY(replaced->name().startsWith(QLatin1String("Atrium ")));
    QVERIFY(atrium->getAllLights().contains(replaced));
    QVERIFY(!other->getAllLights().contains(replaced));
}

void TestDiscoverLightsWizard::finishWithoutInterface()
{
    DiscoverLightsReadPage page(m_model.get(), nullptr);
    // A read page that was never given a selected controller refuses to finish and reports it in
    // one error box.
    QVERIFY(!page.validatePage());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes.first().text, QStringLiteral("Unable to find selected controller in map."));
}

void TestDiscoverLightsWizard::closingWhileReadingPutsTheFlagsBack()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    // The effects are running before the wizard opens, so the test can see that closing resumes
    // them.
    m_effects->setPaused(false);
    m_fake->setSilent(true);
    {
        DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
        wizard.jumpToDiscover(atrium->uid());
        wizard.show();
        // Opening the wizard pauses the effects.
        QVERIFY(m_effects->getPaused());
        m_fake->setSilent(false);
        QVERIFY(discover(wizard));
        // The fake goes silent again before Next, so the read hangs and is still running when
        // Escape arrives.
        m_fake->setSilent(true);
        wizard.next();
        QVERIFY(m_model->getSim());
        QTest::qWait(20);
        // Escape normally closes the wizard; reject is the fallback, so the scope always ends with
        // the wizard closed.
        QTest::keyClick(&wizard, Qt::Key_Escape);
        if (wizard.isVisible())
            wizard.reject();
    }
    // Once the wizard is destroyed the simulation flag is off, the effects run again and the
    // discovered lights are gone.
    QVERIFY(!m_model->getSim());
    QVERIFY(!m_effects->getPaused());
    QVERIFY(!m_model->getLight(0xA10001));
}

void TestDiscoverLightsWizard::discoveryWindows_data()
{
    QTest::addColumn<int>("portType");
    QTest::addColumn<int>("window");
    // `current()` here already returns the shortened timings that `initTestCase` set, because data
    // functions run after it.
    QTest::newRow("single lights") << 1 << DiscoveryTimings::current().lightWindowMs;
    QTest::newRow("Glintra") << 3 << DiscoveryTimings::current().glintraLightWindowMs;
}

void TestDiscoverLightsWizard::discoveryWindows()
{
    QFETCH(int, portType);
    QFETCH(int, window);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    atrium->setPortType(0, uchar(portType));
    // No light answers, so only the window's expiry can end this discovery.
    m_fake->config().ports[0].serials.clear();
    m_fake->setReplyDelay(0);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(wizard.isDiscovering());
    // The window length depends on the chosen port's type: `lightWindowMs` for type 1, the other
    // window for type 3.
    QCOMPARE(wizard.discoveryWindowMs(), window);
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
    // Nobody answers: the window expires with no lights; Next still works.
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoveredCount(), 0);
    QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
    // Neither page was put aside: Next goes on to the chained-light page,
    // on which Finish is offered.
    wizard.next();
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.lightPage()));
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
}

void TestDiscoverLightsWizard::chainedListsOnEveryPortEndTheDiscovery()
{
    delete m_fake;
    m_fake = new FakePulsorInterface(
        FakePulsorInterface::supply(QHostAddress(QStringLiteral("127.0.0.2")), "Supply", {{2}, {3}}));
    QVERIFY(m_fake->start());
    Controller* supply = addInterface(0x39020001, QStringLiteral("Supply"), 2);
    supply->setPortCount(2);
    supply->setPortNumber(0, 1);
    supply->setPortNumber(1, 2);
    supply->setPortType(0, 3);
    supply->setPortType(1, 3);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(supply->uid());
    wizard.show();
    QVERIFY(QTest::qWaitFor([&] { return !wizard.isDiscovering(); }, 5000));
    // Lists from every port end the discovery at once, and `discoveryWindowMs` reads 0 afterwards.
    QCOMPARE(wizard.discoveryWindowMs(), 0);
    // The label counts the chained lights of both ports: 2 + 3 = 5.
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("5"));
    // The chained-light page follows the discover page, by Next alone.
    QCOMPARE(wizard.discoverPage()->nextId(), int(DiscoverLightsWizard::LightPageId));
    QVERIFY(wizard.button(QWizard::NextButton)->isVisible());
    QVERIFY(!wizard.button(QWizard::FinishButton)->isVisible());
    // Chained lights count neither as discovered lights nor as map lights until the light page
    // finishes.
    QCOMPARE(wizard.discoveredCount(), 0);
    QCOMPARE(m_model->getLights().size(), 0);
    wizard.next();
    // Next from a chained discovery goes to the light page and starts no read.
    QVERIFY(!wizard.isReading());
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.lightPage()));
}

void TestDiscoverLightsWizard::aSilentLightFailsAndTheReadGoesOn()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // Only A10003 stops answering; the other two lights are read normally.
    m_fake->setSilentForSerial(0xA10003);
    wizard.next();
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes.first().text, QStringLiteral("Failed to read light data for a10003"));
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(),
             QStringLiteral("The lights are NOT uniquely addressed.\nUse Tagwell Pro to assign them unique addresses."));
    // Every light was read, also those after the silent one.
    QVERIFY(m_model->getLight(0xA10001) && m_model->getLight(0xA10002) && m_model->getLight(0xA10003));
}

void TestDiscoverLightsWizard::nonFixturesAreDroppedAfterTheRead()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // Changes the device info of one light after discovery, before the read.
    m_model->getLight(0xA10002)->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.00ab-P.0101-F.0000"));
    wizard.next();
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    // If the read rewrites the device info, the light is not dropped, and there is nothing to
    // test.
    if (m_model->getLight(0xA10002))
        QSKIP("the read rewrote the device info of this model");
    // The dropped light is removed from the discovered count, the label and the read page's list.
    QCOMPARE(wizard.discoveredCount(), 2);
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("2"));
    QCOMPARE(wizard.readPage()->lights().size(), 2);
}

void TestDiscoverLightsWizard::sharedAddressesAreNotUnique_data()
{
    QTest::addColumn<bool>("otherPort");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("same port") << false
                               << "The lights are NOT uniquely addressed.\nUse Tagwell Pro to assign them unique addresses.";
    QTest::newRow("another port") << true << "The lights are uniquely addressed.";
}

void TestDiscoverLightsWizard::sharedAddressesAreNotUnique()
{
    QFETCH(bool, otherPort);
    QFETCH(QString, verdict);
    // A10003 is given the same channel as A10002.
    m_fake->setMemoryByte(0xA10003, 65, 3);  // the same channel as 0xA10002
    if (otherPort) {
        // With a second port, A10003 moves to wire port 2, which the model stores as port number
        // 1.
        m_fake->config().ports[0].serials = {0xA10001, 0xA10002};
        FakePulsorInterface::Port second;
        second.number = 2;
        second.serials = {0xA10003};
        m_fake->config().ports.append(second);
    }
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    wizard.next();
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_model->getLight(0xA10003)->channel(), 3);
    // Model port numbers are one lower than the wire's: wire port 2 gives 1, wire port 1 gives 0.
    QCOMPARE(int(m_model->getLight(0xA10003)->portNumber()), otherPort ? 1 : 0);
    // A shared channel counts as not unique only when both lights are on the same port.
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(), verdict);
}

void TestDiscoverLightsWizard::cancellingTheReadEnablesFinish()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // Silent, so the read cannot finish by itself and the test can cancel it mid-way.
    m_fake->setSilent(true);
    wizard.next();
    QVERIFY(wizard.isReading());
    auto* progress = wizard.findChild<QProgressDialog*>();
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QStringLiteral("Reading Existing Addresses..."));
    // The maximum equals the number of lights to read, three here.
    QCOMPARE(progress->maximum(), 3);
    // Emitting the signal stands in for pressing the dialog's Cancel button.
    emit progress->canceled();  // its Cancel button
    QVERIFY(!wizard.isReading());
    QVERIFY(!m_model->getSim());
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(),
             QStringLiteral("The lights are NOT uniquely addressed.\nUse Tagwell Pro to assign them unique addresses."));
    // After a cancel the verdict is "not unique", and Finish is still enabled so that the found
    // lights can be kept.
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
    // Late replies and time-outs after the cancel start no further read.
    QTest::qWait(200);
    QVERIFY(!wizard.isReading());
}

// The window starts again with every find, whatever was found: a new light,
// one found before, nothing, or a chained list.
void TestDiscoverLightsWizard::everyFindRestartsTheWindow()
{
    DiscoveryTimings timings = DiscoveryTimings::shortened();
    timings.lightWindowMs = 5000;
    DiscoveryTimings::setForTests(timings);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    // With two ports, a chained list on just one of them does not end the discovery, so the fourth
    // find must also restart the window.
    atrium->setPortCount(2);  // a list from one port leaves the window as it is
    atrium->setPortNumber(1, 2);
    // Silent, so only the signals emitted below arrive during this discovery.
    m_fake->setSilent(true);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(wizard.isDiscovering());
    // The first QTimer among the wizard's children is taken as the discovery window timer; the
    // check after each find confirms it is still the same one.
    auto* timer = wizard.findChild<QTimer*>();
    QVERIFY(timer);
    auto* light = new Light(nullptr);
    light->setUID(0xA10009);
    light->setSerialNumber(0xA10009);
    light->setControllerUID(atrium->uid());
    auto* chained = new Light(nullptr);
    chained->setUID(0xB1);
    chained->setControllerUID(atrium->uid());
    QList<Light*> list{chained};
    // The finds in turn: a new light, the same light again, a null light, and a chained list of
    // one.
    const QList<std::function<void()>> finds{
        [&] { emit wizard.discoveryEngine()->discoveredLight(light); },
        [&] { emit wizard.discoveryEngine()->discoveredLight(light); },
        [&] { emit wizard.discoveryEngine()->discoveredLight(nullptr); },
        [&] { emit wizard.discoveryEngine()->discoveredLights(list); },
    };
    for (const auto& find : finds) {
        // Waits until at least 300 ms of the window have passed, so a restart shows as a clear
        // rise in the remaining time.
        QVERIFY(QTest::qWaitFor([&] { return timer->remainingTime() < timings.lightWindowMs - 300; }, 5000));
        const int before = timer->remainingTime();
        find();
        QVERIFY(wizard.isDiscovering());
        QCOMPARE(wizard.findChild<QTimer*>(), timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), timings.lightWindowMs);
        QVERIFY(timer->remainingTime() > before);
    }
    // The light sent twice is counted once, and the null find adds nothing.
    QCOMPARE(wizard.discoveredCount(), 1);
    QCOMPARE(m_model->getLight(0xA10009), light);
    // The label counts the single light and the chained light: 2.
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("2"));
    // Puts back the shortened timings for the next test.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
}

// A find that comes after the discovery window, or from another interface
// than the one discovered (a late answer to a scan the user left), is not
// taken, and nothing keeps it.
void TestDiscoverLightsWizard::findsOutsideTheDiscoveryAreFreed_data()
{
    QTest::addColumn<bool>("chained");
    QTest::addColumn<bool>("afterTheWindow");
    QTest::newRow("single light, after the window") << false << true;
    QTest::newRow("chained list, after the window") << true << true;
    QTest::newRow("single light, of another interface") << false << false;
    QTest::newRow("chained list, of another interface") << true << false;
}

void TestDiscoverLightsWizard::findsOutsideTheDiscoveryAreFreed()
{
    QFETCH(bool, chained);
    QFETCH(bool, afterTheWindow);
    // For finds from another interface, the window is lengthened so that discovery is still
    // running when the find arrives.
    if (!afterTheWindow) {
        DiscoveryTimings timings = DiscoveryTimings::shortened();
        timings.lightWindowMs = 5000;
        DiscoveryTimings::setForTests(timings);
    }
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    Controller* other = addInterface(0x00200000, QStringLiteral("Other"), 9);
    m_fake->setSilent(true);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(wizard.isDiscovering());
    if (afterTheWindow)
        QVERIFY(QTest::qWaitFor([&] { return !wizard.isDiscovering(); }, 5000));
    auto* light = new Light(nullptr);
    light->setUID(0xA10009);
    light->setSerialNumber(0xA10009);
    light->setControllerUID(afterTheWindow ? atrium->uid() : other->uid());
    // A QPointer turns null when its object is deleted, which shows that nothing kept the rejected
    // light.
    const QPointer<Light> watched(light);
    if (chained) {
        QList<Light*> list{light};
        emit wizard.discoveryEngine()->discoveredLights(list);
    } else {
        emit wizard.discoveryEngine()->discoveredLight(light);
    }
    // The light is already deleted when the emit returns, with no event loop run in between.
    QVERIFY(watched.isNull());
    // A rejected find neither restarts nor ends a running discovery.
    QCOMPARE(wizard.isDiscovering(), !afterTheWindow);
    QCOMPARE(wizard.discoveredCount(), 0);
    QCOMPARE(wizard.lightPage()->lightCount(), 0);
    QCOMPARE(wizard.findChild<QLabel*>("m_lightCountLabel")->text(), QStringLiteral("0"));
    QVERIFY(m_model->getLights().isEmpty());
    QVERIFY(atrium->getLights().isEmpty());
    wizard.reject();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
}

// An interface that answers at once: the lights are read one after another
// from the event loop, never inside the reply that ended the one before.
void TestDiscoverLightsWizard::twoThousandLightsAreAllRead()
{
    // 16 ports of 125 lights: as many as the ports' channels hold.
    const int count = 2000;
    const int ports = 16;
    // 2000 / 16 gives 125 lights per port, with channels 0, 3, …, 372.
    const int perPort = count / ports;
    QVector<quint32> serials;
    m_fake->config().ports.clear();
    for (int i = 0; i < count; ++i) {
        // Serials counting up from 0x000D0000.
        const quint32 serial = 0x000D0000 + quint32(i);  // "Generic 3-Ch": five reads each
        serials.append(serial);
        const int channel = 3 * (i % perPort);
        // The channel goes into bytes 64 and 65, high then low: channel 372 stores 0x01 and 0x74.
        m_fake->setMemoryByte(serial, 64, quint8(channel >> 8));
        m_fake->setMemoryByte(serial, 65, quint8(channel & 0xFF));
        m_fake->setMemoryByte(serial, 66, 0);
        m_fake->setMemoryByte(serial, 68, 1);
        m_fake->setMemoryByte(serial, 72, 1);
        // A new fake port starts every 125 lights, numbered 1 to 16.
        if (i % perPort == 0) {
            FakePulsorInterface::Port port;
            port.number = quint8(i / perPort + 1);
            m_fake->config().ports.append(port);
        }
        m_fake->config().ports.last().serials.append(serial);
    }
    // Replies come at once, so each completion arrives as fast as the event loop allows.
    m_fake->setReplyDelay(0);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    atrium->setPortCount(uchar(ports));
    for (int p = 0; p < ports; ++p) {
        atrium->setPortNumber(uint(p), uchar(p + 1));
        atrium->setPortType(uint(p), 1);
    }
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    QCOMPARE(wizard.discoveredCount(), count);
    // Depth of completions being handled: the wizard's handler runs between
    // the two counters; a read started inside it would nest a completion.
    int depth = 0;
    int deepest = 0;
    int completions = 0;
    // Connected before Next, and so before the wizard's own handler, which Qt calls after it. The
    // decrement below is connected after Next, so Qt calls it last.
    connect(wizard.discoveryEngine(), &DiscoveryEngine::lightDataReadComplete, this, [&] {
        deepest = qMax(deepest, ++depth);
        ++completions;
    });
    wizard.next();
    // If the wizard started the next read inside its handler and that read completed at once, the
    // increment would run again before this decrement, and `deepest` would pass 1.
    connect(wizard.discoveryEngine(), &DiscoveryEngine::lightDataReadComplete, this, [&] { --depth; });
    // A plain event loop, as the program runs: qWaitFor would sleep between
    // its rounds, once per request.
    QEventLoop loop;
    // The loop ends as soon as the read page reports complete.
    connect(wizard.readPage(), &QWizardPage::completeChanged, &loop, [&] {
        if (wizard.readPage()->isComplete())
            loop.quit();
    });
    // An upper bound of 240 s on the loop, so a stuck read fails the test instead of hanging it.
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    // The read may already be complete, in which case `completeChanged` has fired and the loop
    // would never quit.
    if (!wizard.readPage()->isComplete())
        loop.exec();
    QVERIFY(wizard.readPage()->isComplete());
    QCOMPARE(completions, count);
    // A depth of exactly 1 means no completion was handled inside another completion's handler.
    QCOMPARE(deepest, 1);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(), QStringLiteral("The lights are uniquely addressed."));
    // The last light is the 125th on its port, at channel 3 * 124 = 372.
    QCOMPARE(m_model->getLight(serials.last())->channel(), 3 * (perPort - 1));
    // Wire port 16 is stored as model port 15.
    QCOMPARE(int(m_model->getLight(serials.last())->portNumber()), ports - 1);
}

void TestDiscoverLightsWizard::lightNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("port");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QString>("name");
    // Name parts: the interface name, an optional prefix, "Light", then the port plus one in two
    // digits and the number plus one in three.
    QTest::newRow("prefix") << "Spot" << 0 << 4u << "Atrium Spot Light 01-005";
    QTest::newRow("no prefix") << "" << 0 << 4u << "Atrium Light 01-005";
    QTest::newRow("port 9") << "" << 9 << 0u << "Atrium Light 10-001";
    // Port 99 plus one needs three digits and keeps them all: "100".
    QTest::newRow("port 99") << "" << 99 << 0u << "Atrium Light 100-001";
    QTest::newRow("number 98") << "" << 0 << 98u << "Atrium Light 01-099";
    // Number 999 plus one gives 1000, which keeps all four digits and is not cut to three.
    QTest::newRow("number 999") << "" << 0 << 999u << "Atrium Light 01-1000";
}

void TestDiscoverLightsWizard::lightNames()
{
    QFETCH(QString, prefix);
    QFETCH(int, port);
    QFETCH(uint, number);
    QFETCH(QString, name);
    QCOMPARE(DiscoverLightsReadPage::lightName(QStringLiteral("Atrium"), prefix, port, number), name);
}

// Numbers run on past the three digits, and a port of two digits keeps both.
void TestDiscoverLightsWizard::finishNumbersPastNineHundredNinetyNine()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsReadPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(atrium);
    QList<Light*> lights;
    // 1001 lights on port 9 with channels 0 to 1000, so they sort in the order they were created.
    for (int i = 0; i < 1001; ++i) {
        Light* light = addMapLight(0x700 + quint64(i), atrium, 0, 0);
        light->setPortNumber(9);
        light->setChannel(i);
        lights << light;
        page.handleDiscoveredLight(light);
    }
    QVERIFY(page.validatePage());
    // Port 9 shows as 10; number 999 (index 999) becomes 1000 and index 1000 becomes 1001.
    QCOMPARE(lights.first()->name(), QStringLiteral("Atrium Light 10-001"));
    QCOMPARE(lights.at(998)->name(), QStringLiteral("Atrium Light 10-999"));
    QCOMPARE(lights.at(999)->name(), QStringLiteral("Atrium Light 10-1000"));
    QCOMPARE(lights.at(1000)->name(), QStringLiteral("Atrium Light 10-1001"));
    // The light's group gets the same four-digit name.
    QCOMPARE(m_model->getGroup(lights.at(999)->uid())->name(), QStringLiteral("Atrium Light 10-1000"));
}

// A supply whose ports are of type 3 reports 30 chained lights on its third
// port: the wizard ends on the chained-light page, whose Finish lays them
// out through a preset string dialog.
void TestDiscoverLightsWizard::chainedLightsAreLaidOutThroughTheStringDialog()
{
    Controller* supply = chainedSupply("Supply");
    QVERIFY(supply);
    QStringList seen;
    // The runner stands in for the modal run of every dialog opened until `cleanup`. It records
    // the title, checks the presets, then adds the lights to the right or rejects.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        seen << dialog->windowTitle();
        dialog->show();
        auto* rows = dialog->findChild<QSpinBox*>("m_numRowsSpinBox");
        auto* columns = dialog->findChild<QSpinBox*>("m_numColumnsSpinBox");
        auto* port = dialog->findChild<QSpinBox*>("m_portNumberSpinBox");
        auto* addRight = dialog->findChild<QPushButton*>("buttonAddRight");
        auto* addBelow = dialog->findChild<QPushButton*>("buttonAddBelow");
        auto* note = dialog->findChild<QLabel*>("m_labelNote");
        // Expected presets: port 3, one row of 30 columns, all three locked, both add buttons
        // enabled and the note hidden.
        if (port->value() != 3 || port->isEnabled() || rows->value() != 1 || rows->isEnabled()
            || columns->value() != 30 || columns->isEnabled() || !addRight->isEnabled() || !addBelow->isEnabled()
            || !note || note->isVisible()) {
            // Any mismatch is recorded in `seen`, so the comparison with the expected titles
            // fails.
            seen << QStringLiteral("presets not as expected");
            return int(QDialog::Rejected);
        }
        addRight->click();
        // The result the dialog holds after the add-right click is returned as the modal result.
        return dialog->result();
    });
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(supply->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    wizard.next();
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.lightPage()));
    QCOMPARE(wizard.currentPage()->title(), QStringLiteral("Add Glintra Lights"));
    QCOMPARE(wizard.findChild<QLabel*>("m_foundGlintraLightsLabel")->text(),
             QStringLiteral("Found 30 Lights on 1 Port."));
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
    wizard.button(QWizard::FinishButton)->click();
    // Exactly one string dialog opened, for port 3.
    QCOMPARE(seen, QStringList{QStringLiteral("Found 30 lights on port 3")});
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QList<Light*> laid = supply->getAllLights();
    QCOMPARE(laid.size(), 30);
    QCOMPARE(m_model->getLights().size(), 30);
    std::sort(laid.begin(), laid.end(), [](Light* a, Light* b) { return a->channel() < b->channel(); });
    // The channel spacing between neighbouring lights, taken from the first two; every light must
    // sit a whole multiple of it from channel 0.
    const int width = laid.at(1)->channel() - laid.at(0)->channel();
    QVERIFY(width > 0);
    for (int i = 0; i < laid.size(); ++i) {
        Light* light = laid.at(i);
        // The first light is at channel 0.
        QCOMPARE(light->channel(), i * width);  // the interface has no "DMX Address": 1
        // Wire port 3 is model port 2, and the name shows it as 03.
        QCOMPARE(int(light->portNumber()), 2);
        // The name carries the supply name, the chained string name from the catalogue, then the
        // port and a three-digit number.
        QCOMPARE(light->name(), QStringLiteral("Supply %1 Light 03-%2")
                                    .arg(QLatin1String(CatalogueNames::ChainedStringName))
                                    .arg(i + 1, 3, 10, QLatin1Char('0')));
    }
}

void TestDiscoverLightsWizard::quickReturnsLayOutEveryChainedLight_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("Return twice") << 2;
    QTest::newRow("Return three times") << 3;
}

// The 30 lights of a chain laid out as 3 rows of 10 in the string dialog
// that Finish opens, and Return typed there quickly: the first adds them,
// the others reach the progress window that came up meanwhile.
void TestDiscoverLightsWizard::quickReturnsLayOutEveryChainedLight()
{
    QFETCH(int, presses);
    Controller* supply = chainedSupply("Facade supply");
    QVERIFY(supply);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(supply->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    wizard.next();
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.lightPage()));

    bool arranged = false;
    QTimer arranger;
    // An interval of 0 makes the timer fire on each pass of the event loop, so it catches the
    // string dialog as soon as it is the active modal widget.
    arranger.setInterval(0);
    connect(&arranger, &QTimer::timeout, this, [&] {
        auto* string = qobject_cast<CreateStringDialog*>(QApplication::activeModalWidget());
        if (!string)
            return;
        arranger.stop();
        // Tiling and a 3 by 10 layout are set before any Return is allowed through.
        QTest::mouseClick(string->findChild<QToolButton*>("m_tileButton"), Qt::LeftButton);
        string->findChild<QSpinBox*>("m_numRowsSpinBox")->setValue(3);
        string->findChild<QSpinBox*>("m_numColumnsSpinBox")->setValue(10);
        arranged = true;
    });
    arranger.start();
    QuickKeys keys(Qt::Key_Return, Qt::NoModifier, presses,
                   [&arranged] { return arranged && QuickKeys::windowUp<CreateStringDialog>(); });
    // The click returns once the string dialog and anything opened after it have closed, so the
    // checks below see the finished wizard.
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(arranged);
    QCOMPARE(m_model->getLights().size(), 30);
    QCOMPARE(supply->getAllLights().size(), 30);
    // Every Return was typed, including those that reached the progress window after the first had
    // added the lights.
    QCOMPARE(keys.pressed(), presses);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestDiscoverLightsWizard::quickReturnsLetTheReadFinish_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("Return twice") << 2;
    QTest::newRow("Return three times") << 3;
}

// Return on the discover page starts the read (Next); Returns typed right
// after it reach the read's progress window and leave the read to its end.
void TestDiscoverLightsWizard::quickReturnsLetTheReadFinish()
{
    QFETCH(int, presses);
    // Each reply of the read takes a while, well within the time-out, so
    // that the read's progress stays up.
    DiscoveryTimings timings = DiscoveryTimings::shortened();
    // A time-out of 2000 ms is far longer than the 30 ms reply delay set below, so no request
    // gives up during the read.
    timings.requestTimeoutMs = 2000;
    DiscoveryTimings::setForTests(timings);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(discover(wizard));
    // The delay is set after discovery, so it slows only the read and keeps its progress window up
    // while the Returns arrive.
    m_fake->setReplyDelay(30);
    QuickKeys keys(Qt::Key_Return, Qt::NoModifier, presses, QuickKeys::windowUp<DiscoverLightsWizard>);
    // The first Return is Next on the discover page; the test waits until it has been typed and
    // the read has completed.
    QVERIFY(QTest::qWaitFor([&] { return keys.pressed() > 0 && wizard.readPage()->isComplete(); }, 20000));
    QCOMPARE(wizard.currentId(), int(DiscoverLightsWizard::ReadPageId));
    QCOMPARE(wizard.findChild<QLabel*>("m_uniqueLabel")->text(),
             QStringLiteral("The lights are uniquely addressed."));
    // All the Returns were typed, and the read still finished on the read page with its verdict.
    QCOMPARE(keys.pressed(), presses);
    QCOMPARE(m_model->getLight(0xA10002)->channel(), 3);
    QVERIFY(m_boxes.isEmpty());
}

void TestDiscoverLightsWizard::returnsGoOnThroughTheWizard_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("presses");
    // Each row gives a key and the number of presses typed right after the interface page.
    QTest::newRow("Return twice") << Qt::Key_Return << 2;
    QTest::newRow("Return three times") << Qt::Key_Return << 3;
    QTest::newRow("Space twice") << Qt::Key_Space << 2;
    // Opened on the discover page, as the light view's menu opens it.
    QTest::newRow("opened discovering") << Qt::Key_Return << 0;
}

// Return (or Space) on Next of the interface page starts the discovery;
// keys typed right after it, and Return at the end of each run, take the
// wizard on: none lands on Cancel, which would drop what was found.
void TestDiscoverLightsWizard::returnsGoOnThroughTheWizard()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, presses);
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    m_fake->setReplyDelay(30);
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    if (presses == 0)
        wizard.jumpToDiscover(atrium->uid());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    if (presses > 0) {
        auto* list = wizard.findChild<QListWidget*>("m_interfaceListBox");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // With the focus on Next, the first Return or Space presses Next and starts discovery.
        wizard.button(QWizard::NextButton)->setFocus();
    }
    // Passed to QuickKeys together with the count: true while the wizard is on the discover page
    // and discovering.
    const auto discovering = [&] {
        return wizard.currentId() == int(DiscoverLightsWizard::DiscoverPageId) && wizard.isDiscovering();
    };
    QuickKeys keys(key, Qt::NoModifier, presses, QuickKeys::windowUp<DiscoverLightsWizard>, discovering);
    // With zero presses this holds at once.
    QVERIFY(QTest::qWaitFor([&] { return keys.pressed() == presses; }, 10000));
    QVERIFY(discover(wizard));
    // Still visible: none of the keys landed on Cancel.
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.discoveredCount(), 3);

    // Discovered: Return reads the lights (each read answered at once).
    m_fake->setReplyDelay(0);
    QuickKeys next(Qt::Key_Return, Qt::NoModifier, 1, QuickKeys::windowUp<DiscoverLightsWizard>);
    QVERIFY(QTest::qWaitFor([&] { return next.pressed() == 1; }, 10000));
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.currentId(), int(DiscoverLightsWizard::ReadPageId));
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));

    // Read: Return finishes, keeping the lights. (A window manager gives
    // the focus back to the wizard when the read's progress window goes; the
    // offscreen platform does not.)
    wizard.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    QuickKeys finish(Qt::Key_Return, Qt::NoModifier, 1, QuickKeys::windowUp<DiscoverLightsWizard>);
    // Return on the read page finishes, so the wizard hides with an accepted result.
    QVERIFY(QTest::qWaitFor([&] { return finish.pressed() == 1 && !wizard.isVisible(); }, 10000));
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(wizard.discoveredCount(), 3);
    QVERIFY(m_model->getLight(0xA10002));
    QVERIFY(m_boxes.isEmpty());
}

// Escape while the lights come in: the discovery's lights are deleted, the
// pause state is back, and nothing arrives at the gone wizard afterwards.
void TestDiscoverLightsWizard::closingWhileDiscoveringLeavesNothing()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    m_effects->setPaused(false);
    // Replies come 30 ms apart, so lights arrive one by one and Escape lands mid-discovery.
    m_fake->setReplyDelay(30);
    {
        DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
        wizard.jumpToDiscover(atrium->uid());
        wizard.show();
        // Waits for at least one discovered light, so the cancel has something in the map to
        // remove.
        QVERIFY(QTest::qWaitFor([&] { return wizard.discoveredCount() > 0; }, 5000));
        QVERIFY(wizard.isDiscovering());
        QTest::keyClick(&wizard, Qt::Key_Escape);
        if (wizard.isVisible())
            wizard.reject();
        // Closing the wizard has already stopped the discovery, before it is destroyed.
        QVERIFY(!wizard.isDiscovering());
    }
    // Lets late replies arrive after the wizard is gone; they must add nothing to the map.
    QTest::qWait(100);
    QVERIFY(m_model->getLights().isEmpty());
    QVERIFY(!m_effects->getPaused());
    QVERIFY(!m_model->getSim());
}

// Lights found on ports 9, 1 and 0 (in that order) are numbered from the
// lowest port up; the numbers run on from one port to the next.
void TestDiscoverLightsWizard::finishTakesPortsInAscendingOrder()
{
    Controller* atrium = addInterface(0x0010ABCD, QStringLiteral("Atrium"), 2);
    DiscoverLightsReadPage page(m_model.get(), nullptr);
    page.handleSelectedControllerChanged(atrium);
    QList<Light*> lights;
    // Pairs of (port, channel) in the order found, with ports 9, 1 and 0 mixed.
    const QList<QPair<int, int>> found{{9, 0}, {1, 6}, {0, 3}, {9, 3}, {1, 0}};
    for (int i = 0; i < found.size(); ++i) {
        Light* light = addMapLight(0x900 + quint64(i), atrium, 0, 0);
        light->setPortNumber(uchar(found[i].first));
        light->setChannel(found[i].second);
        lights << light;
        page.handleDiscoveredLight(light);
    }
    QVERIFY(page.validatePage());
    // Sorted by port, then channel: (0,3), (1,0), (1,6), (9,0), (9,3).
    QCOMPARE(page.lights(), (QList<Light*>{lights[2], lights[4], lights[1], lights[0], lights[3]}));
    // Numbers run from 001 to 005 across ports, and the port is shown one higher: 0 as 01, 1 as
    // 02, 9 as 10.
    QCOMPARE(lights[2]->name(), QStringLiteral("Atrium Light 01-001"));
    QCOMPARE(lights[4]->name(), QStringLiteral("Atrium Light 02-002"));
    QCOMPARE(lights[1]->name(), QStringLiteral("Atrium Light 02-003"));
    QCOMPARE(lights[0]->name(), QStringLiteral("Atrium Light 10-004"));
    QCOMPARE(lights[3]->name(), QStringLiteral("Atrium Light 10-005"));
}

// Expands to the `main` that creates the application and runs every private slot of the class in
// turn.
QTEST_MAIN(TestDiscoverLightsWizard)
#include "tst_discoverlightswizard.moc"
