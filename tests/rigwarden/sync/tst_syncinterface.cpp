/*
 * Runs the network sync dialog against simulated interfaces on loopback addresses 127.0.0.x, with
 * a real map model, effect engine and light view, and with shortened discovery timings that some
 * tests adjust further. Each test adds fakes with ports, serials and light memory, then builds map
 * interfaces and map lights to pair with them. It runs the dialog through runSync, which picks the
 * address or serial mode and waits for the dialog to finish, and then checks what was copied into
 * the map, what the fakes were asked, and which message boxes and dialogs were recorded. init()
 * installs recorders that accept every dialog and keep the text of any warning, and cleanup()
 * tears down in reverse order and frees the fakes.
 */
#include "controller.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "quickkeys.h"
#include "pulsorpackets.h"
#include "pulsorwire.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "syncinterface.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <new>

using namespace PulsorWire;
using namespace RigwardenTesting;

// The network sync against simulated interfaces on loopback, with a real
// map model and light view and the short discovery timings.
class TestSyncInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndBadInput();
    void interfacePairing_data();
    void interfacePairing();
    void twoMapInterfacesWithOneKeyPairOnce();
    void lateAnswersChangeNothing();
    void unpairedDeviceIsDropped();
    void lightsPairByPortAndChannel();
    void serialModeTakesTheDevicesChannel();
    void renumberedPortsAreSentAtOnce();
    void aMapLightPairsOnce();
    void interfacesScanTogetherAndThePauseDoesNotStall();
    void compactFixtureChain_data();
    void compactFixtureChain();
    void glintraCountdownEndsTheWindowAndReadsItsSingleLights();
    void listsOnlyRunTheFullWindow();
    void silentLightIsReportedAndSkipped();
    void cancel_data();
    void cancel();
    void quickReturnsLetTheSyncFinish_data();
    void quickReturnsLetTheSyncFinish();
    void lightNames_data();
    void lightNames();
    void overlaps_data();
    void overlaps();
    void lateReplyWhileTheWarningIsOpen();

private:
    FakePulsorInterface* addFake(int host, quint64 serial, const QByteArray& name,
                                 const QVector<FakePulsorInterface::Port>& ports);
    static FakePulsorInterface::Port port(quint8 number, quint8 type = 1, QVector<quint32> serials = {},
                                          QVector<quint32> chains = {});
    static void setLightMemory(FakePulsorInterface* fake, quint32 serial, int channel);
    Controller* addMapInterface(const QString& name, const QString& ip, quint64 serial = 0, quint64 uid = 0,
                                int ports = 1);
    Light* addMapLight(Controller* c, int port, int channel, quint64 serial = 0);
    std::unique_ptr<SyncInterface> newDialog();
    bool runSync(SyncInterface& dialog, bool serialMode = false, int timeoutMs = 20000);
    void setTimings(int lightWindowMs, int pauseMs);

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<LightView> m_view;
    QList<FakePulsorInterface*> m_fakes;
    QList<BoxSeen> m_boxes;
    QStringList m_dialogs;
    QStringList m_warnings;
};

void TestSyncInterface::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    // Turns off debug output of reply logging and of the default category so the chatty exchange
    // does not flood the test log.
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false\ndefault.debug=false"));
}

void TestSyncInterface::init()
{
    // Resets timings to the shortened set before each test, so a test that calls setTimings does
    // not affect the next one.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    m_model = MapModelFixture::newModel();
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    // Live play starts unpaused, so the tests can see the sync dialog pause it and release it
    // again.
    m_effects->setPaused(false);
    m_view = std::make_unique<LightView>(m_model.get(), m_effects.get(), nullptr, "Light View", Qt::WindowFlags());
    m_boxes.clear();
    m_dialogs.clear();
    m_warnings.clear();
    recordBoxes(m_boxes);
    // Every dialog is accepted, and if it holds a plain text edit named m_textEdit its text is
    // kept in m_warnings for the overlap tests.
    recordDialogs(m_dialogs, [this](QDialog* dialog) {
        if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("m_textEdit")))
            m_warnings << text->toPlainText();
        return int(QDialog::Accepted);
    });
}

void TestSyncInterface::cleanup()
{
    ShellHooks::reset();
    // The light view and effect engine were built on the model, so they are destroyed before it;
    // the fakes and the released sockets follow.
    m_view.reset();
    m_effects.reset();
    m_model.reset();
    qDeleteAll(m_fakes);
    m_fakes.clear();
    PulsorKeeper::releaseAll();
}

void TestSyncInterface::setTimings(int lightWindowMs, int pauseMs)
{
    // Starts from the shortened set so only the light window and the read pause differ from the
    // defaults.
    DiscoveryTimings t = DiscoveryTimings::shortened();
    t.syncLightWindowMs = lightWindowMs;
    t.syncReadPauseMs = pauseMs;
    DiscoveryTimings::setForTests(t);
}

FakePulsorInterface::Port TestSyncInterface::port(quint8 number, quint8 type, QVector<quint32> serials,
                                                  QVector<quint32> chains)
{
    FakePulsorInterface::Port p;
    p.number = number;
    p.type = type;
    p.serials = std::move(serials);
    p.chainCounts = std::move(chains);
    return p;
}

FakePulsorInterface* TestSyncInterface::addFake(int host, quint64 serial, const QByteArray& name,
                                                const QVector<FakePulsorInterface::Port>& ports)
{
    FakePulsorInterface::Config c;
    // Host n gives address 127.0.0.n, so each fake needs its own host number and the map
    // interfaces refer to them by the same address.
    c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
    c.serial = serial;
    c.mac = QByteArray::fromHex("0A1B2C3D4E5F");
    c.protocolVersion = 2;
    c.universe = 7;
    c.versionText = "1.2";
    c.idText = name;
    c.ports = ports;
    auto* fake = new FakePulsorInterface(c);
    // A failed bind only logs a warning; the test then fails later on its own checks.
    if (!fake->start())
        qWarning("simulated interface failed to bind");
    m_fakes.append(fake);
    return fake;
}

// The light's memory as a read finds it: DMX offset, chemistry, resolution.
void TestSyncInterface::setLightMemory(FakePulsorInterface* fake, quint32 serial, int channel)
{
    // The channel is stored big-endian in bytes 64 and 65: channel 300 gives 0x01 then 0x2C.
    fake->setMemoryByte(serial, 64, quint8(channel >> 8));
    fake->setMemoryByte(serial, 65, quint8(channel & 0xFF));
    fake->setMemoryByte(serial, 66, 0);
    fake->setMemoryByte(serial, 68, 1);
    fake->setMemoryByte(serial, 72, 1);
}

Controller* TestSyncInterface::addMapInterface(const QString& name, const QString& ip, quint64 serial, quint64 uid,
                                               int ports)
{
    Controller* c = m_model->createController(PulsorController);
    // A uid of 0 means no uid was asked for, and a fresh one comes from the model;
    // compactFixtureChain passes the serial here instead.
    c->setUID(uid ? uid : m_model->getUniqueID());
    c->setSerialNumber(serial);
    c->setName(name);
    c->setVersion(2);
    c->setIPAddress(QHostAddress(ip));
    c->setPortCount(uchar(ports));
    for (int i = 0; i < ports; ++i) {
        // Map ports are numbered 1, 2, … by index, each of type 1; a device with other numbers
        // must renumber them during the sync.
        c->setPortNumber(uint(i), uchar(i + 1));
        c->setPortType(uint(i), 1);
    }
    m_model->addController(c);
    return c;
}

Light* TestSyncInterface::addMapLight(Controller* c, int port, int channel, quint64 serial)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setSerialNumber(serial);
    light->setControllerUID(c->uid());
    light->setPortNumber(uchar(port));
    light->setChannel(channel);
    light->setName(QStringLiteral("Before"));
    Geometry g;
    // Each new light sits 24 further right than the interface's previous one, so lights on one
    // interface never share a place.
    g.x = 24 * (c->getLights().size() + 1);
    g.y = 36;
    light->setGeometry(g);
    m_model->addLight(light);
    c->addLight(light->uid());
    return light;
}

std::unique_ptr<SyncInterface> TestSyncInterface::newDialog()
{
    return std::make_unique<SyncInterface>(m_model.get(), m_effects.get(), m_view.get());
}

bool TestSyncInterface::runSync(SyncInterface& dialog, bool serialMode, int timeoutMs)
{
    // Only one of the two radio buttons is checked, which picks the pairing mode before the click.
    dialog.findChild<QRadioButton*>(serialMode ? "m_serialRadioButton" : "m_dmxRadioButton")->setChecked(true);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.findChild<QPushButton*>("m_syncButton")->click();
    // The click can run the sync to its end before returning, so a finished signal already counted
    // is accepted without waiting.
    return finished.count() > 0 || finished.wait(timeoutMs);
}

void TestSyncInterface::formAndBadInput()
{
    {
        auto dialog = newDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Network Sync"));
        // Besides the title and labels, the fixed size and the lack of a context-help button are
        // part of the checked form.
        QCOMPARE(dialog->size(), QSize(524, 154));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* address = dialog->findChild<QRadioButton*>("m_dmxRadioButton");
        auto* serial = dialog->findChild<QRadioButton*>("m_serialRadioButton");
        QCOMPARE(address->text(), QStringLiteral("Sync on IP Address and DMX Address"));
        QCOMPARE(serial->text(), QStringLiteral(" Sync on Serial Number"));
        QVERIFY(address->isChecked());
        QCOMPARE(dialog->findChild<QPushButton*>("m_syncButton")->text(), QStringLiteral("Sync"));
        // The dialog's own discovery engine pauses live play while it lives.
        QVERIFY(m_effects->getPaused());
    }
    QVERIFY(!m_effects->getPaused());

    QWidget plain;
    // The parent must be a light view and the model non-null; otherwise construction throws
    // std::bad_alloc, and live play must still be unpaused afterwards.
    QVERIFY_EXCEPTION_THROWN(SyncInterface(m_model.get(), m_effects.get(), &plain), std::bad_alloc);
    QVERIFY_EXCEPTION_THROWN(SyncInterface(nullptr, m_effects.get(), m_view.get()), std::bad_alloc);
    QVERIFY(!m_effects->getPaused());
}

void TestSyncInterface::interfacePairing_data()
{
    QTest::addColumn<bool>("serialMode");
    QTest::addColumn<QString>("mapIp");
    QTest::addColumn<quint64>("mapSerial");
    QTest::addColumn<bool>("pairs");

    // Address mode pairs by IP, so a device at another address stays unpaired; serial mode pairs
    // by serial even across addresses and refuses another serial at the same address.
    QTest::newRow("address: same IP") << false << "127.0.0.2" << quint64(0) << true;
    QTest::newRow("address: moved device") << false << "127.0.0.9" << quint64(0x0010ABCD) << false;
    QTest::newRow("serial: moved device") << true << "127.0.0.9" << quint64(0x0010ABCD) << true;
    QTest::newRow("serial: other serial") << true << "127.0.0.2" << quint64(0x0010ABCE) << false;
}

// The map interface without lights pairs, takes the device's data and
// ports, and is not scanned.
void TestSyncInterface::interfacePairing()
{
    QFETCH(bool, serialMode);
    QFETCH(QString, mapIp);
    QFETCH(quint64, mapSerial);
    QFETCH(bool, pairs);

    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1), port(2, 3)});
    Controller* old = addMapInterface(QStringLiteral("Old"), mapIp, mapSerial);
    auto dialog = newDialog();

    QStringList busy;
    // Records the busy dialog's label, range and buttons when it is shown; a range of 0..0 makes
    // QProgressDialog show a busy indicator rather than a percentage.
    ShellHooks::setProgressShower([&busy](QProgressDialog* progress) {
        busy << progress->labelText() << QString::number(progress->minimum())
             << QString::number(progress->maximum());
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            busy << button->text();
        progress->show();
    });
    QVERIFY(runSync(*dialog, serialMode));
    QCOMPARE(busy, (QStringList{"Syncing in Progress", "0", "0", "Cancel"}));
    // One discover and no scan: a map interface without lights is paired but never scanned for
    // lights.
    QCOMPARE(north->countOfType(Type::Discover), 1);
    QCOMPARE(north->countOfType(Type::BlinkScan2), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The busy dialog must be gone once the sync finishes.
    QVERIFY(!dialog->findChild<QProgressDialog*>());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_dialogs.isEmpty());

    if (!pairs) {
        // Unpaired, the map interface keeps its name, its single port and its address.
        QCOMPARE(old->name(), QStringLiteral("Old"));
        QCOMPARE(old->getPortCount(), uchar(1));
        QCOMPARE(old->getIPAddress(), mapIp);
        return;
    }
    QCOMPARE(old->name(), QStringLiteral("North"));
    QCOMPARE(old->getSerialNumber(), quint64(0x0010ABCD));
    QCOMPARE(old->getUniverseNumber(), 7u);
    QCOMPARE(old->getIPAddress(), QStringLiteral("127.0.0.2"));
    QCOMPARE(old->getVersion(), ushort(2));
    // The MAC configured as 0A1B2C3D4E5F is shown as lowercase pairs joined by colons.
    QCOMPARE(old->getMacString(), QStringLiteral("0a:1b:2c:3d:4e:5f"));
    QCOMPARE(old->getRawVersionString(), QStringLiteral("1.2"));
    QCOMPARE(old->getIdString(), QStringLiteral("North"));
    QCOMPARE(old->getPortCount(), uchar(2));
    QCOMPARE(old->getPortNumber(0), uchar(1));
    QCOMPARE(old->getPortType(0), uchar(1));
    QCOMPARE(old->getPortNumber(1), uchar(2));
    QCOMPARE(old->getPortType(1), uchar(3));
}

void TestSyncInterface::twoMapInterfacesWithOneKeyPairOnce()
{
    addFake(2, 0x0010ABCD, "North", {port(1)});
    Controller* a = addMapInterface(QStringLiteral("A"), QStringLiteral("127.0.0.2"));
    Controller* b = addMapInterface(QStringLiteral("B"), QStringLiteral("127.0.0.2"));
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    // Both map interfaces match the device's address, but exactly one of them may take its data.
    QCOMPARE(int(a->name() == QLatin1String("North")) + int(b->name() == QLatin1String("North")), 1);
}

void TestSyncInterface::lateAnswersChangeNothing()
{
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1), port(2)});
    // The reply comes 400 ms after the interface window closes, so the sync has already given up
    // on it.
    north->setReplyDelay(DiscoveryTimings::current().syncInterfaceWindowMs + 400);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    // No partner: the sync ends right after the interface window.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Waits long enough for the delayed reply to arrive, then checks that it was not applied.
    QTest::qWait(DiscoveryTimings::current().syncInterfaceWindowMs + 400);
    QCOMPARE(old->name(), QStringLiteral("Old"));
    QCOMPARE(old->getPortCount(), uchar(1));
}

// A device with no partner changes nothing and is freed (LeakSanitizer),
// and a reply of it after the sync finds nothing to write into.
void TestSyncInterface::unpairedDeviceIsDropped()
{
    FakePulsorInterface* stray = addFake(3, 0x0010ABCE, "Stray", {port(1), port(2)});
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    addMapLight(old, 0, 0);
    auto dialog = newDialog();
    QSignalSpy updated(m_model.get(), &MapModel::updatedController);
    QVERIFY(runSync(*dialog));
    QCOMPARE(updated.count(), 0);
    QCOMPARE(old->name(), QStringLiteral("Old"));
    QVERIFY(!stray->requests().isEmpty());
    const FakePulsorInterface::Request discover = stray->requestsOfType(Type::Discover).first();
    // Replays a ports reply with three ports to the port that sent the discover, after the sync
    // has ended; it must neither add nor change an interface.
    stray->sendRaw(PulsorPackets::portsReply(QHostAddress(QStringLiteral("127.0.0.3")).toIPv4Address(),
                                             {{1, 1}, {2, 1}, {3, 1}}),
                   discover.sender, discover.senderPort);
    QTest::qWait(100);
    QCOMPARE(m_model->getControllers().size(), 1);
}

// Address mode: the map light on port 0 at channel 9 takes the data of the
// device read at channel 9 and keeps its uid, place and groups; every light
// of the interface is then renumbered by channel and renamed.
void TestSyncInterface::lightsPairByPortAndChannel()
{
    // The second device light, at channel 20, has no map light at that channel, and no light may
    // be created for it.
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001, 0xA10002})});
    setLightMemory(north, 0xA10001, 9);
    setLightMemory(north, 0xA10002, 20);  // no map light there
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    Light* paired = addMapLight(old, 0, 9, 0x111);
    Light* alone = addMapLight(old, 0, 3, 0x222);
    const quint64 uid = paired->uid();
    const Geometry place = paired->geometry();

    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(paired->uid(), uid);
    QCOMPARE(paired->serialNumber(), quint64(0xA10001));
    QCOMPARE(paired->channel(), 9);
    QCOMPARE(paired->geometry().x, place.x);
    QCOMPARE(paired->geometry().y, place.y);
    QCOMPARE(alone->serialNumber(), quint64(0x222));
    // Renumbered per port by channel, renamed after the device.
    QVERIFY(alone->name().startsWith(QStringLiteral("North")));
    // After renumbering by channel, the light at channel 3 comes first as 01-001 and the light at
    // channel 9 second as 01-002.
    QVERIFY(alone->name().endsWith(QStringLiteral("Light 01-001")));
    QVERIFY(paired->name().endsWith(QStringLiteral("Light 01-002")));
    // Pairing never adds or removes lights, so the model still holds two.
    QCOMPARE(m_model->getLights().size(), 2);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_dialogs.isEmpty());
}

void TestSyncInterface::serialModeTakesTheDevicesChannel()
{
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001})});
    setLightMemory(north, 0xA10001, 9);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"), 0x0010ABCD);
    // The map light starts at channel 0 and takes channel 9 from the device light of the same
    // serial.
    Light* light = addMapLight(old, 0, 0, 0xA10001);
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog, true));
    QCOMPARE(light->channel(), 9);
    QCOMPARE(light->serialNumber(), quint64(0xA10001));
}

// The device numbers its ports 3 and 4, the map 1 and 2: after the sync a
// light on port 4 goes out with the very next frame.
void TestSyncInterface::renumberedPortsAreSentAtOnce()
{
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(3, 1, {0xA10001}), port(4, 1, {0xA10002})});
    setLightMemory(north, 0xA10001, 0);
    setLightMemory(north, 0xA10002, 6);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"), 0, 0, 2);
    // These lights use port indexes 2 and 3 against a map interface with ports 1 and 2; onFour is
    // the light expected to drive the device's port 4.
    addMapLight(old, 2, 0);
    Light* onFour = addMapLight(old, 3, 6);
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    QCOMPARE(old->getPortNumber(0), uchar(3));
    QCOMPARE(old->getPortNumber(1), uchar(4));
    // Both map ports take the device's numbers 3 and 4, and the interface's port redirect must
    // hold these exact bytes.
    QCOMPARE(old->getPortRedirect(), QByteArray::fromHex("00000001"));

    // Old frames are dropped and onFour gets a fresh colour, so any frame that matches below was
    // sent after the sync.
    north->clearFrames();
    onFour->resetProperties();
    onFour->addVtColorProperty(VtColor::fromRgb8(200, 100, 50), 0, 0.0, 1.0);
    m_model->updateLights();
    auto litOnFour = [north] {
        for (const FakePulsorInterface::Frame& frame : north->frames()) {
            // A frame counts if it is for port 4 and bytes 6 to 8, the three bytes from offset 6
            // where the light at channel 6 sits, are not all zero; the size check makes sure those
            // bytes exist.
            if (frame.port == 4 && frame.data.size() > 8 && frame.data.mid(6, 3) != QByteArray(3, '\0'))
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(litOnFour, 5000));
}

// Two devices with one key: the map light pairs with one of them only. A
// device that answers every request twice still gives one of each.
void TestSyncInterface::aMapLightPairsOnce()
{
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001, 0xA10002})});
    // Every request is answered twice, so the sync must drop repeated replies rather than pair or
    // add twice.
    north->setDuplicateReplies(true);
    setLightMemory(north, 0xA10001, 9);
    // Both device lights claim channel 9; the map light at 9 may take either one, but only one.
    setLightMemory(north, 0xA10002, 9);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    Light* light = addMapLight(old, 0, 9, 0x111);
    Light* other = addMapLight(old, 0, 30, 0x222);
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    QVERIFY(light->serialNumber() == 0xA10001 || light->serialNumber() == 0xA10002);
    QCOMPARE(other->serialNumber(), quint64(0x222));
    QCOMPARE(m_model->getControllers().size(), 1);
    QCOMPARE(m_model->getLights().size(), 2);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

// Two paired interfaces are scanned in one pass, each with its own window;
// while they wait out the pause, the event loop keeps running.
void TestSyncInterface::interfacesScanTogetherAndThePauseDoesNotStall()
{
    // A light window of 300 ms and a read pause of 600 ms: a pause that blocked the event loop
    // would show up as a timer gap near 600 ms.
    setTimings(300, 600);
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001})});
    FakePulsorInterface* south = addFake(3, 0x0010ABCE, "South", {port(1, 1, {0xA10002})});
    setLightMemory(north, 0xA10001, 0);
    setLightMemory(south, 0xA10002, 3);
    Controller* a = addMapInterface(QStringLiteral("A"), QStringLiteral("127.0.0.2"));
    Controller* b = addMapInterface(QStringLiteral("B"), QStringLiteral("127.0.0.3"));
    Light* la = addMapLight(a, 0, 0);
    Light* lb = addMapLight(b, 0, 3);

    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    // Each 10 ms tick keeps the largest gap seen between ticks, which measures how long the event
    // loop went without running.
    connect(&ticker, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0)
            longestGap = qMax(longestGap, now - last);
        last = now;
    });
    auto dialog = newDialog();
    clock.start();
    ticker.start();
    QVERIFY(runSync(*dialog));
    ticker.stop();

    const auto scanN = north->requestsOfType(Type::BlinkScan2);
    const auto scanS = south->requestsOfType(Type::BlinkScan2);
    QCOMPARE(scanN.size(), 1);
    QCOMPARE(scanS.size(), 1);
    // Both scans went out before either interface was read.
    const qint64 firstRead = qMin(north->requestsOfType(Type::MemoryRead).first().arrivalMs,
                                  south->requestsOfType(Type::MemoryRead).first().arrivalMs);
    // Each interface's only scan must arrive no later than the first memory read on either
    // interface, which shows the two were scanned in one pass.
    QVERIFY(scanN.first().arrivalMs <= firstRead);
    QVERIFY(scanS.first().arrivalMs <= firstRead);
    QCOMPARE(la->serialNumber(), quint64(0xA10001));
    QCOMPARE(lb->serialNumber(), quint64(0xA10002));
    // A blocking pause would leave a gap of 600 ms.
    QVERIFY2(longestGap < 400, qPrintable(QString::number(longestGap)));
}

void TestSyncInterface::compactFixtureChain_data()
{
    QTest::addColumn<bool>("uidIsSerial");
    QTest::addColumn<int>("listLength");
    // Channels 100, 200 and 300 in a row mean the lights were left as they were.
    QTest::addColumn<QList<int>>("channels");  // of map lights a, b, c

    // The last light takes 9, one below the reported address 10, and each earlier light three
    // more, giving 12 and then 15 for the first.
    QTest::newRow("reverse order from the start address") << true << 3 << QList<int>{15, 12, 9};
    QTest::newRow("another uid gets nothing") << false << 3 << QList<int>{100, 200, 300};
    QTest::newRow("list of another length") << true << 2 << QList<int>{100, 200, 300};
}

// A compact fixture reports its lights as one chain; they pair with the map
// interface of its serial in reverse order, channels from "DMX Address".
void TestSyncInterface::compactFixtureChain()
{
    QFETCH(bool, uidIsSerial);
    QFETCH(int, listLength);
    QFETCH(QList<int>, channels);

    const quint64 serial = 0x70000001;
    // The port reports no single serials, only one chain of the row's length; the map holds three
    // lights.
    FakePulsorInterface* graze = addFake(2, serial, "Graze", {port(1, 1, {}, {quint32(listLength)})});
    graze->config().deviceVariables = {{68, 1}};  // 8-bit input: three channels a light
    Controller* map = addMapInterface(QStringLiteral("Graze"), QStringLiteral("127.0.0.2"), serial,
                                      uidIsSerial ? serial : 0);
    for (int i = 0; i < 3; ++i)
        addMapLight(map, 0, 100 * (i + 1), 0x500 + i);
    // a, b and c in the interface's own list order.
    QList<Light*> lights;
    // getLights may not list the lights in the order they were added, so the channels are set
    // again here in the list's own order.
    for (quint64 uid : map->getLights())
        lights << m_model->getLight(uid);
    for (int i = 0; i < 3; ++i)
        lights.at(i)->setChannel(100 * (i + 1));

    auto dialog = newDialog();
    // The device's start address, as its interface reports it.
    auto* engine = dialog->findChild<DiscoveryEngine*>();
    QVERIFY(engine);
    // Every interface that the dialog's discovery engine finds gets the "DMX Address" property 10
    // before the sync uses it.
    connect(engine, &DiscoveryEngine::discoveredController, this,
            [](Controller* c) { c->setProperty(QStringLiteral("DMX Address"), QStringLiteral("10")); });
    QVERIFY(runSync(*dialog));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lights.at(i)->channel(), channels.at(i));
    // Only when the chain paired does the first light take the interface's serial.
    if (channels.first() != 100)
        QCOMPARE(lights.first()->serialNumber(), serial);
}

// A Glintra interface's window closes at its last port's list; single lights
// it also reported are read after the pause, and the sync ends long before
// the light window would have.
void TestSyncInterface::glintraCountdownEndsTheWindowAndReadsItsSingleLights()
{
    // A 60 s light window against a 15 s run timeout: finishing at all shows that the countdown,
    // not the window, ended the scan.
    setTimings(60000, 50);
    const quint64 supply = 0x39020001;
    FakePulsorInterface* fake =
        addFake(2, supply, "Supply",
                {port(1, 3, {0xA10001}, {1}), port(2, 3, {}, {1}), port(3, 3, {}, {1}), port(4, 3, {}, {1})});
    fake->config().deviceVariables = {{100, 1}, {101, 0}, {102, 0}, {72, 40}};
    setLightMemory(fake, 0xA10001, 30);
    Controller* map = addMapInterface(QStringLiteral("Supply"), QStringLiteral("127.0.0.2"), supply, 0, 4);
    QList<Light*> chained;
    for (int p = 0; p < 4; ++p)
        chained << addMapLight(map, p, 0, 0x900 + p);
    // This extra map light at channel 30 matches the single light whose memory gives channel 30.
    Light* single = addMapLight(map, 0, 30, 0x999);

    auto dialog = newDialog();
    QVERIFY(runSync(*dialog, false, 15000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // At least one memory read shows the single light was read after the pause.
    QVERIFY(!fake->requestsOfType(Type::MemoryRead).isEmpty());
    QVERIFY(single->name().contains(QStringLiteral("Light 01-")));
    // A data supply: every light takes the supply light serial.
    for (Light* light : qAsConst(chained))
        QCOMPARE(light->serialNumber(), quint64(0xFDAC0000));
    QCOMPARE(single->serialNumber(), quint64(0xFDAC0000));
}

void TestSyncInterface::listsOnlyRunTheFullWindow()
{
    setTimings(1500, 50);
    // A port that reports only a chain, with no single lights, gives no countdown, so the sync
    // must wait out the whole 1500 ms window.
    addFake(2, 0x0010ABCD, "North", {port(1, 1, {}, {1})});
    Controller* map = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    Light* light = addMapLight(map, 0, 0, 0x111);
    auto dialog = newDialog();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runSync(*dialog));
    QVERIFY(clock.elapsed() >= 1500);
    // The chained light takes the interface's serial.
    QCOMPARE(light->serialNumber(), quint64(0x0010ABCD));
}

void TestSyncInterface::silentLightIsReportedAndSkipped()
{
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001, 0xA10002})});
    setLightMemory(north, 0xA10001, 0);
    setLightMemory(north, 0xA10002, 3);
    // The fake never answers requests about 0xA10001, so its read fails and that light keeps its
    // old serial.
    north->setSilentForSerial(0xA10001);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    Light* silent = addMapLight(old, 0, 0, 0x111);
    Light* answered = addMapLight(old, 0, 3, 0x222);
    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(silent->serialNumber(), quint64(0x111));
    QCOMPARE(answered->serialNumber(), quint64(0xA10002));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Warning"));
    // The failed serial appears in the warning as lowercase hex with no prefix.
    QCOMPARE(m_boxes.first().text, QStringLiteral("Failed to read light data for a10001"));
}

void TestSyncInterface::cancel_data()
{
    QTest::addColumn<bool>("duringRead");
    QTest::newRow("in the pause") << false;
    QTest::newRow("during a read") << true;
}

// Cancel ends the sync at once: nothing more is asked of the devices (not
// even the repeats of a read under way), what changed stays, and nothing is
// shown.
void TestSyncInterface::cancel()
{
    QFETCH(bool, duringRead);
    // In the pause row the pause is 60 s, so the wait below lands inside it; in the read row the
    // silent light keeps a read and its repeats under way.
    setTimings(200, duringRead ? 50 : 60000);
    FakePulsorInterface* north = addFake(2, 0x0010ABCD, "North", {port(1, 1, {0xA10001})});
    setLightMemory(north, 0xA10001, 0);
    if (duringRead)
        north->setSilentForSerial(0xA10001);
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    Light* light = addMapLight(old, 0, 0, 0x111);
    QProgressDialog* busy = nullptr;
    // Keeps a pointer to the busy dialog instead of showing it, so the test can press its button.
    ShellHooks::setProgressShower([&busy](QProgressDialog* progress) { busy = progress; });
    auto dialog = newDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    dialog->findChild<QPushButton*>("m_syncButton")->click();
    QVERIFY(QTest::qWaitFor([&] { return north->countOfType(Type::BlinkScan2) > 0; }, 5000));
    if (duringRead)
        QVERIFY(QTest::qWaitFor([&] { return north->countOfType(Type::MemoryRead) > 0; }, 5000));
    else
        QTest::qWait(DiscoveryTimings::current().syncInterfaceWindowMs + 500);
    QVERIFY(finished.isEmpty());
    QVERIFY(busy);
    // The busy dialog's only push button is Cancel; pressing it must finish the dialog at once, as
    // Rejected.
    busy->findChild<QPushButton*>()->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    north->clearRequests();
    // Five request timeouts is longer than any repeat of a read would take; no request may arrive
    // in that time.
    QTest::qWait(DiscoveryTimings::current().requestTimeoutMs * 5);
    QVERIFY(north->requests().isEmpty());
    // Pairing done before the cancel stays (the interface is renamed), while the light, never
    // read, keeps "Before".
    QCOMPARE(old->name(), QStringLiteral("North"));
    QCOMPARE(light->name(), QStringLiteral("Before"));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_dialogs.isEmpty());
}

void TestSyncInterface::quickReturnsLetTheSyncFinish_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("Return twice") << 2;
    QTest::newRow("Return three times") << 3;
}

// Return on Sync starts the sync; Returns typed right after it reach the
// busy window that came up meanwhile and leave the sync to its end.
void TestSyncInterface::quickReturnsLetTheSyncFinish()
{
    QFETCH(int, presses);
    addFake(2, 0x0010ABCD, "North", {port(1, 1), port(2, 3)});
    Controller* old = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    auto dialog = newDialog();
    dialog->findChild<QPushButton*>("m_syncButton")->setFocus();
    // Queues Return presses that go to whichever window is up once the sync dialog has shown, so
    // later presses reach the busy window; the sync must still end Accepted and every press must
    // be used.
    QuickKeys keys(Qt::Key_Return, Qt::NoModifier, presses, QuickKeys::windowUp<SyncInterface>);
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(old->name(), QStringLiteral("North"));
    QCOMPARE(old->getPortCount(), uchar(2));
    QCOMPARE(keys.pressed(), presses);
    QVERIFY(m_boxes.isEmpty());
}

void TestSyncInterface::lightNames_data()
{
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<uint>("port");
    QTest::addColumn<uint>("lightNumber");
    QTest::addColumn<QString>("name");

    // Port and light number are zero-based and printed one-based, the port at least two digits and
    // the light at least three: port 0, light 4 gives 01-005, and port 99, light 999 gives
    // 100-1000.
    QTest::newRow("plain") << "North" << "" << 0u << 4u << "North Light 01-005";
    QTest::newRow("prefix") << "North" << "Bay" << 0u << 4u << "North Bay Light 01-005";
    // With no interface name the name starts with a space, and an empty prefix adds no extra word.
    QTest::newRow("no interface name") << "" << "" << 0u << 0u << " Light 01-001";
    QTest::newRow("port 100") << "North" << "" << 99u << 0u << "North Light 100-001";
    QTest::newRow("light 1000") << "North" << "" << 0u << 999u << "North Light 01-1000";
}

void TestSyncInterface::lightNames()
{
    QFETCH(QString, interfaceName);
    QFETCH(QString, prefix);
    QFETCH(uint, port);
    QFETCH(uint, lightNumber);
    QFETCH(QString, name);
    QCOMPARE(SyncInterface::syncLightName(interfaceName, prefix, port, lightNumber), name);
}

void TestSyncInterface::overlaps_data()
{
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<bool>("secondInterface");  // the second light on another interface
    QTest::addColumn<bool>("listed");

    // Each light covers three channels, so lights at 0 and 2 share channel 2, while 0 and 3 do not
    // overlap; the same channels on another port or another interface are no overlap either.
    QTest::newRow("same channel") << QList<int>{0, 0} << QList<int>{0, 0} << false << true;
    QTest::newRow("next port") << QList<int>{0, 1} << QList<int>{0, 0} << false << false;
    QTest::newRow("one shared channel") << QList<int>{0, 0} << QList<int>{0, 2} << false << true;
    QTest::newRow("apart") << QList<int>{0, 0} << QList<int>{0, 3} << false << false;
    QTest::newRow("two interfaces") << QList<int>{0, 0} << QList<int>{0, 0} << true << false;
}

void TestSyncInterface::overlaps()
{
    QFETCH(QList<int>, ports);
    QFETCH(QList<int>, channels);
    QFETCH(bool, secondInterface);
    QFETCH(bool, listed);

    addFake(2, 0x0010ABCD, "North", {port(1), port(2)});
    addFake(3, 0x0010ABCE, "South", {port(1), port(2)});
    Controller* north = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"), 0, 0, 2);
    Controller* south = addMapInterface(QStringLiteral("Old2"), QStringLiteral("127.0.0.3"), 0, 0, 2);
    Light* first = addMapLight(north, ports.at(0), channels.at(0));
    Light* second = addMapLight(secondInterface ? south : north, ports.at(1), channels.at(1));
    // The three-channel width behind the overlap rows is checked here, so a change in it fails
    // this line instead of silently changing the rows' meaning.
    QCOMPARE(first->getChannelCount(), 3);

    auto dialog = newDialog();
    QVERIFY(runSync(*dialog));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->findChild<QProgressDialog*>());
    if (!listed) {
        QVERIFY(m_dialogs.isEmpty());
        return;
    }
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("SyncWarning")});
    QCOMPARE(m_warnings.size(), 1);
    // The lights in the interface's list order, each once.
    QString expected = QStringLiteral("North : \n");
    for (quint64 uid : north->getLights())
        expected += QStringLiteral("    ") + m_model->getLight(uid)->name() + QLatin1Char('\n');
    QCOMPARE(m_warnings.first(), expected + QLatin1Char('\n'));
    // The overlapping lights have distinct names once the sync has renamed them.
    QVERIFY(first->name() != second->name());
}

// A port reply that comes while the warning is open finds the discovered
// interface forgotten and changes nothing; afterwards live play is as before.
void TestSyncInterface::lateReplyWhileTheWarningIsOpen()
{
    FakePulsorInterface* fake = addFake(2, 0x0010ABCD, "North", {port(1), port(2)});
    Controller* north = addMapInterface(QStringLiteral("Old"), QStringLiteral("127.0.0.2"));
    // Two lights on the same port and channel make the sync open the overlap warning, which runs
    // through the modal runner below.
    addMapLight(north, 0, 0);
    addMapLight(north, 0, 0);
    bool sent = false;
    ShellHooks::setModalRunner([&](QDialog*) {
        const FakePulsorInterface::Request discover = fake->requestsOfType(Type::Discover).first();
        // While the warning is open, sends a four-port reply to the discover request's sender and
        // waits 150 ms so it is handled before the warning closes.
        sent = fake->sendRaw(PulsorPackets::portsReply(QHostAddress(QStringLiteral("127.0.0.2")).toIPv4Address(),
                                                       {{1, 1}, {2, 1}, {3, 1}, {4, 1}}),
                             discover.sender, discover.senderPort);
        QTest::qWait(150);
        return int(QDialog::Accepted);
    });
    {
        auto dialog = newDialog();
        QVERIFY(runSync(*dialog));
        QVERIFY(sent);
        // The late reply must leave the two ports taken from the device during the sync.
        QCOMPARE(north->getPortCount(), uchar(2));
    }
    // Once the dialog is destroyed, live play must be unpaused again.
    QVERIFY(!m_effects->getPaused());
}

QTEST_MAIN(TestSyncInterface)
#include "tst_syncinterface.moc"
