/*
 * Tests DiscoveryEngine against simulated loopback interfaces through the shared fixture. It
 * covers what the engine sends when it is built and when it discovers, how discovery replies
 * become Controller objects, and how port replies rebuild their ports. It also covers replies that
 * are malformed, that come from unknown addresses, or that arrive after the engine is gone.
 * Engines come and go while one kept Pulsor client, with its socket, serves all of them and the
 * controllers they found. init gives each test a fresh model, effect engine and engine, and
 * cleanup frees them along with every controller the test found.
 */
#include "datagramrecorder.h"
#include "debuglines.h"
#include "discoveryfixture.h"
#include "messagelog.h"
#include "pulsor.h"
#include "pulsorpackets.h"

#include <QNetworkAddressEntry>
#include <QSignalSpy>

using namespace PulsorWire;

class TestDiscoveryEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pausesTheEffectEngineForItsLife_data();
    void pausesTheEffectEngineForItsLife();
    void buildingSendsOnlyTheSyncBurst();
    void setInterfaceBindsOrRefuses();

    void discoverBroadcastsOneRequestCarryingTheTarget();
    void discoveryReplyBecomesAController();
    void versionThreeReplyKeepsTheWideSerial();
    void oneControllerPerAddressAndPass();
    void emptyAndLongIdTexts_data();
    void emptyAndLongIdTexts();
    void aNewPassMakesNewControllers();
    void lookupsOfUnknownUids();
    void malformedDiscoveryRepliesNeverArrive();

    void versionOneAndFourPortsNeedNoRequest();
    void portRequestBytes();
    void portRepliesRebuildThePorts_data();
    void portRepliesRebuildThePorts();
    void unaskedPortReplyOfAFoundInterfaceIsApplied();
    void portRepliesFromUnknownAddressesChangeNothing();
    void isTrunkorEthernet_data();
    void isTrunkorEthernet();

    void foundControllerSendsThroughTheClientAfterTheEngine();
    void enginesShareOneClient();
    void defaultTimings();
    void forgottenControllerMayBeFreed();
    void repliesAfterTheEngineIsGone();

private:
    quint16 clientPort(FakePulsorInterface* fake) const;
    DiscoveryFixture f;
};

void TestDiscoveryEngine::initTestCase()
{
    DiscoveryFixture::setUpOnce();
}

void TestDiscoveryEngine::init()
{
    f.start();
}

void TestDiscoveryEngine::cleanup()
{
    f.finish();
}

// Takes the client's source port from the newest Discover request the interface logged, so raw
// replies reach the socket the engine listens on; gives 0 before any Discover has arrived.
quint16 TestDiscoveryEngine::clientPort(FakePulsorInterface* fake) const
{
    const QVector<FakePulsorInterface::Request> discovers = fake->requestsOfType(Type::Discover);
    return discovers.isEmpty() ? 0 : discovers.last().senderPort;
}

void TestDiscoveryEngine::pausesTheEffectEngineForItsLife_data()
{
    QTest::addColumn<bool>("pausedBefore");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
}

void TestDiscoveryEngine::pausesTheEffectEngineForItsLife()
{
    QFETCH(bool, pausedBefore);
    // The engine from init is dropped first so the new engine finds the pause state set next; it
    // must pause effects while it lives and restore that exact state, running or paused, when
    // destroyed.
    f.engine.reset();
    f.effects->setPaused(pausedBefore);
    f.newEngine();
    QVERIFY(f.effects->getPaused());
    f.engine.reset();
    QCOMPARE(f.effects->getPaused(), pausedBefore);
}

void TestDiscoveryEngine::buildingSendsOnlyTheSyncBurst()
{
    // The recorder is bound before the engine is built because the sync datagrams leave during
    // construction; settle(100) then shows that no sixth one follows.
    f.engine.reset();
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    f.newEngine();
    QVERIFY(recorder.waitFor(5));
    recorder.settle(100);
    QCOMPARE(recorder.count(), 5);
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        QCOMPARE(d.bytes.size(), 16);
        QCOMPARE(getU16(reinterpret_cast<const uchar*>(d.bytes.constData()), Header::Type), quint16(Type::PortOutSync));
        // Only datagrams whose destination the recorder reports are checked against the loopback
        // broadcast address.
        if (!d.destination.isNull())
            QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.255.255.255")));
    }
}

void TestDiscoveryEngine::setInterfaceBindsOrRefuses()
{
    // Null is refused; the first bind runs with debug output off and must log nothing, the second
    // runs with rigwarden.discovery on and must log the bind line under that category.
    QVERIFY(!f.engine->setInterface(nullptr));
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(QStringLiteral("127.0.0.1")));
    entry.setNetmask(QHostAddress(QStringLiteral("255.0.0.0")));
    {
        MessageLog quiet;
        QVERIFY(f.engine->setInterface(&entry));
        QCOMPARE(quiet.messages, QStringList());  // a debug line: off unless switched on
    }
    DebugLines on(QStringLiteral("rigwarden.discovery"));
    MessageLog log;
    QVERIFY(f.engine->setInterface(&entry));
    const int line = log.debugs.indexOf(QStringLiteral("Bound pulsor to: 127.0.0.1"));
    QVERIFY(line >= 0);
    QCOMPARE(log.debugCategories.at(line), QStringLiteral("rigwarden.discovery"));
}

void TestDiscoveryEngine::discoverBroadcastsOneRequestCarryingTheTarget()
{
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    // Settling and then clearing discards what the engine sent while it was built, such as the
    // sync burst, so only the discovery request is counted.
    recorder.settle(50);
    recorder.clear();
    f.engine->discoverControllers();
    QVERIFY(recorder.waitFor(1));
    recorder.settle(100);
    QCOMPARE(recorder.count(), 1);
    const DatagramRecorder::Datagram& d = recorder.datagrams().first();
    QCOMPARE(d.bytes.size(), 16);
    QCOMPARE(getU16(reinterpret_cast<const uchar*>(d.bytes.constData()), Header::Type), quint16(Type::Discover));
    QCOMPARE(d.bytes.mid(12, 4), QByteArray::fromHex("0A0101DE"));
    if (!d.destination.isNull())
        QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.255.255.255")));
}

void TestDiscoveryEngine::discoveryReplyBecomesAController()
{
    FakePulsorInterface::Config c = DiscoveryFixture::config(2, 0x0010ABCD);
    c.idText = "Atrium";
    f.addFake(c);
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredController);
    QVERIFY(f.discover(1));
    QCOMPARE(spy.count(), 1);
    Controller* controller = f.controllers.first();
    QCOMPARE(int(controller->type()), 2);
    QCOMPARE(controller->name(), QStringLiteral("Atrium"));
    QCOMPARE(controller->uid(), quint64(0x10ABCD));
    QCOMPARE(controller->getSerialNumber(), quint64(0x10ABCD));
    QCOMPARE(controller->getUniverseNumber(), 7u);
    QCOMPARE(controller->getIPAddress(), QStringLiteral("127.0.0.2"));
    QCOMPARE(controller->getMacString(), QStringLiteral("0a:1b:2c:3d:4e:5f"));
    QCOMPARE(int(controller->getVersion()), 2);
    QCOMPARE(controller->getRawVersionString(), QStringLiteral("1.2"));
    QCOMPARE(controller->getIdString(), QStringLiteral("Atrium"));
    QCOMPARE(int(controller->getPortCount()), 1);
    // A default-constructed port comes back as number 1 and type 1.
    QCOMPARE(int(controller->getPortNumber(0)), 1);
    QCOMPARE(int(controller->getPortType(0)), 1);
    QCOMPARE(f.engine->getDiscoveredController(0x10ABCD), controller);
}

void TestDiscoveryEngine::versionThreeReplyKeepsTheWideSerial()
{
    f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    // With protocol version 3 the serial above 32 bits must survive whole, while the version 2
    // interface beside it is still found by its short serial.
    f.addFake(DiscoveryFixture::config(3, 0x0001000012345678, 3));
    QVERIFY(f.discover(2));
    Controller* wide = f.controllerAt(QStringLiteral("127.0.0.3"));
    QVERIFY(wide);
    QCOMPARE(wide->uid(), quint64(0x0001000012345678));
    QCOMPARE(wide->getSerialNumber(), quint64(0x0001000012345678));
    QCOMPARE(f.engine->getDiscoveredController(0x0001000012345678), wide);
    QCOMPARE(f.engine->getDiscoveredController(0x10ABCD), f.controllerAt(QStringLiteral("127.0.0.2")));
}

void TestDiscoveryEngine::oneControllerPerAddressAndPass()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    // Every reply arrives twice, yet the engine may announce only one controller per address in a
    // pass; the extra 50 ms lets the duplicate land first.
    fake->setDuplicateReplies(true);
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredController);
    QVERIFY(f.discover(1));
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

void TestDiscoveryEngine::emptyAndLongIdTexts_data()
{
    QTest::addColumn<QByteArray>("idText");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("511 characters") << QByteArray(511, 'x');
}

void TestDiscoveryEngine::emptyAndLongIdTexts()
{
    QFETCH(QByteArray, idText);
    FakePulsorInterface::Config c = DiscoveryFixture::config(2, 0x0010ABCD);
    c.idText = idText;
    f.addFake(c);
    QVERIFY(f.discover(1));
    // Both the text and its length are compared, so the empty row passes only with an empty name
    // and the long row only if nothing is cut.
    QCOMPARE(f.controllers.first()->name(), QString::fromLatin1(idText));
    QCOMPARE(f.controllers.first()->name().size(), idText.size());
}

void TestDiscoveryEngine::aNewPassMakesNewControllers()
{
    f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    // discover(2) waits for the list to reach two, that is one more from this pass; the uid lookup
    // must then give the newer object while the older stays alive for cleanup.
    QVERIFY(f.discover(2));
    QCOMPARE(f.controllers.size(), 2);
    QVERIFY(f.controllers.at(0) != f.controllers.at(1));
    QCOMPARE(f.controllers.at(1)->uid(), f.controllers.at(0)->uid());
    QCOMPARE(f.engine->getDiscoveredController(0x10ABCD), f.controllers.at(1));
}

void TestDiscoveryEngine::lookupsOfUnknownUids()
{
    QVERIFY(!f.engine->getDiscoveredController(12345));
    QVERIFY(!f.engine->getDiscoveredLight(12345));
    // Deleting an unknown uid must do nothing, and the lookup must still fail afterwards.
    f.engine->deleteDiscoveredLight(12345);
    QVERIFY(!f.engine->getDiscoveredLight(12345));
}

void TestDiscoveryEngine::malformedDiscoveryRepliesNeverArrive()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    // The interface stays silent, so only the hand-made packets below reach the engine; waiting
    // for its Discover request also makes clientPort valid.
    fake->setSilent(true);
    f.engine->discoverControllers();
    QVERIFY(QTest::qWaitFor([&] { return fake->countOfType(Type::Discover) == 1; }, 3000));
    const QByteArray whole = PulsorPackets::discoverReply(Type::DiscoverReply, 0x7F000002, QByteArray(6, '\1'), 2,
                                                          0x10ABCD, 1, "1.0", "A");
    // Truncated copies from 0 to 30 bytes, plus a full-length copy with byte 0 zeroed, are each
    // sent to the client; none of them may create a controller.
    for (int cut : {0, 11, 12, 20, 30})
        QVERIFY(fake->sendRaw(whole.left(cut), QHostAddress::LocalHost, clientPort(fake)));
    QByteArray wrongMagic = whole;
    wrongMagic[0] = 0;
    QVERIFY(fake->sendRaw(wrongMagic, QHostAddress::LocalHost, clientPort(fake)));
    QTest::qWait(100);
    QVERIFY(f.controllers.isEmpty());
}

void TestDiscoveryEngine::versionOneAndFourPortsNeedNoRequest()
{
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    recorder.settle(50);
    recorder.clear();
    // Controllers built by hand and never discovered: for version 1 the answer comes
    // synchronously, with its uid and a count of 1, and no packet is sent.
    Controller v1(PulsorController, nullptr, nullptr);
    v1.setUID(77);
    v1.setVersion(1);
    v1.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    f.engine->discoverPorts(&v1);
    QCOMPARE(spy.count(), 1);  // within the call
    QCOMPARE(spy.first().at(0).toULongLong(), 77ull);
    QCOMPARE(spy.first().at(1).toUInt(), 1u);

    Controller v4(PulsorController, nullptr, nullptr);
    v4.setVersion(4);
    v4.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    // Version 4 and null must give neither a signal nor a datagram; the recorder count of 0 covers
    // all three calls.
    f.engine->discoverPorts(&v4);
    f.engine->discoverPorts(nullptr);
    recorder.settle(100);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(recorder.count(), 0);
}

void TestDiscoveryEngine::portRequestBytes()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    f.engine->discoverPorts(f.controllers.first());
    QVERIFY(QTest::qWaitFor([&] { return fake->countOfType(Type::DiscoverPorts) == 1; }, 3000));
    const FakePulsorInterface::Request r = fake->requestsOfType(Type::DiscoverPorts).first();
    QCOMPARE(r.bytes, QByteArray::fromHex("0401DC4A01000A007F00000200000000"));
    // The port request goes to the interface's own address, not to broadcast.
    QVERIFY(!r.broadcast);
}

void TestDiscoveryEngine::portRepliesRebuildThePorts_data()
{
    QTest::addColumn<QVector<quint8>>("numbers");
    QTest::addColumn<QVector<quint8>>("types");
    QTest::addColumn<bool>("glintra");
    // Type 3 marks a chained port: the controller counts as glintra only when every port has it,
    // and having no ports at all gives false.
    QTest::newRow("plain and chained") << QVector<quint8>{1, 2} << QVector<quint8>{1, 3} << false;
    QTest::newRow("all chained") << QVector<quint8>{1, 2} << QVector<quint8>{3, 3} << true;
    QTest::newRow("no port") << QVector<quint8>{} << QVector<quint8>{} << false;
}

void TestDiscoveryEngine::portRepliesRebuildThePorts()
{
    QFETCH(QVector<quint8>, numbers);
    QFETCH(QVector<quint8>, types);
    QFETCH(bool, glintra);
    FakePulsorInterface::Config c = DiscoveryFixture::config(2, 0x0010ABCD);
    // The default port from config is dropped so that the row's list is the whole set, including
    // an empty one.
    c.ports.clear();
    for (int i = 0; i < numbers.size(); ++i) {
        FakePulsorInterface::Port port;
        port.number = numbers.at(i);
        port.type = types.at(i);
        c.ports.append(port);
    }
    f.addFake(c);
    QVERIFY(f.discover(1));
    Controller* controller = f.controllers.first();
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    f.engine->discoverPorts(controller);
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.first().at(0).toULongLong(), 0x10ABCDull);
    QCOMPARE(spy.first().at(1).toUInt(), uint(numbers.size()));
    QCOMPARE(int(controller->getPortCount()), numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        QCOMPARE(controller->getPortNumber(uint(i)), numbers.at(i));
        QCOMPARE(controller->getPortType(uint(i)), types.at(i));
    }
    QCOMPARE(controller->isGlintra(), glintra);
}

void TestDiscoveryEngine::unaskedPortReplyOfAFoundInterfaceIsApplied()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    // No port request was made, yet a reply naming the address of an interface found in this pass
    // is applied, taking the controller from one port to three.
    QVERIFY(fake->sendRaw(PulsorPackets::portsReply(0x7F000002, {{1, 1}, {2, 1}, {3, 3}}), QHostAddress::LocalHost,
                          clientPort(fake)));
    QVERIFY(spy.wait(3000));
    QCOMPARE(int(f.controllers.first()->getPortCount()), 3);
    QCOMPARE(int(f.controllers.first()->getPortType(2)), 3);
}

void TestDiscoveryEngine::portRepliesFromUnknownAddressesChangeNothing()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    Controller* earlier = f.controllers.first();
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    // An address no interface of this pass has.
    QVERIFY(fake->sendRaw(PulsorPackets::portsReply(0x7F000009, {{1, 3}, {2, 3}}), QHostAddress::LocalHost,
                          clientPort(fake)));
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    // An interface of an earlier pass, after a new pass emptied the tables.
    fake->setSilent(true);
    // The second pass empties the engine's tables although no interface answers; earlier stays
    // alive but untracked, so its port count stays at 1.
    f.engine->discoverControllers();
    QVERIFY(QTest::qWaitFor([&] { return fake->countOfType(Type::Discover) == 2; }, 3000));
    QVERIFY(fake->sendRaw(PulsorPackets::portsReply(0x7F000002, {{1, 3}, {2, 3}}), QHostAddress::LocalHost,
                          clientPort(fake)));
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(int(earlier->getPortCount()), 1);
}

void TestDiscoveryEngine::isTrunkorEthernet_data()
{
    QTest::addColumn<quint32>("serial");
    QTest::addColumn<bool>("trunk");
    // The rows bracket one serial range: both ends are inside it, and one step below or above is
    // not.
    QTest::newRow("first") << 0x39000000u << true;
    QTest::newRow("last") << 0x3900FFFFu << true;
    QTest::newRow("below") << 0x38FFFFFFu << false;
    QTest::newRow("above") << 0x39010000u << false;
}

void TestDiscoveryEngine::isTrunkorEthernet()
{
    QFETCH(quint32, serial);
    QFETCH(bool, trunk);
    QCOMPARE(DiscoveryEngine::isTrunkorEthernet(serial), trunk);
}

// Opening and closing a discovering window again and again keeps one
// client (one socket), not one per window; controllers of every engine send
// through it.
void TestDiscoveryEngine::enginesShareOneClient()
{
    f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    Controller* first = f.controllers.first();
    // Five engines are built and destroyed without discovering; each must reuse the one client
    // that PulsorKeeper holds.
    for (int i = 0; i < 5; ++i) {
        f.engine.reset();
        f.newEngine();
    }
    QVERIFY(f.discover(2));
    Controller* last = f.controllers.last();
    QVERIFY(first != last);
    f.engine.reset();
    // After the last engine is gone, exactly one Pulsor remains and the keeper holds one client,
    // which controllers from the first and last engines share.
    QCOMPARE(qApp->findChildren<Pulsor*>().size(), 1);
    QCOMPARE(PulsorKeeper::keptCount(), 1);
    QCOMPARE(first->client(), last->client());
}

// The tests run on shortened intervals; the program's own must not change
// unseen.
void TestDiscoveryEngine::defaultTimings()
{
    // Default construction must give the program's values, whatever setForTests installed for this
    // run.
    const DiscoveryTimings t;
    QCOMPARE(t.requestTimeoutMs, 500);
    QCOMPARE(t.rdmPauseMs, 7);
    QCOMPARE(t.lightWindowMs, 6000);
    QCOMPARE(t.glintraLightWindowMs, 8000);
    QCOMPARE(t.syncInterfaceWindowMs, 3000);
    QCOMPARE(t.syncLightWindowMs, 20000);
    QCOMPARE(t.syncReadPauseMs, 1500);
}

void TestDiscoveryEngine::foundControllerSendsThroughTheClientAfterTheEngine()
{
    FakePulsorInterface::Config c = DiscoveryFixture::config(2, 0x0010ABCD);
    FakePulsorInterface::Port second;
    second.number = 2;
    // A second port, numbered 2, makes lightsOn send one frame for each port.
    c.ports.append(second);
    FakePulsorInterface* fake = f.addFake(c);
    QVERIFY(f.discover(1));
    Controller* controller = f.controllers.first();
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    f.engine->discoverPorts(controller);
    QVERIFY(spy.wait(3000));
    const quint16 port = clientPort(fake);
    // The engine goes before the controller sends; the kept client lives on, so the frames must
    // leave from the port discovery used.
    f.engine.reset();
    QCOMPARE(PulsorKeeper::keptCount(), 1);

    fake->clearFrames();
    QVERIFY(controller->lightsOn());
    QVERIFY(QTest::qWaitFor([&] { return fake->frames().size() == 2; }, 3000));
    for (const FakePulsorInterface::Frame& frame : fake->frames()) {
        QCOMPARE(frame.type, quint16(Type::PortOut));
        QCOMPARE(frame.senderPort, port);
    }
    QCOMPARE(fake->requestsOfType(Type::PortOut).last().bytes.size(), 536);
    QVERIFY(fake->lastFrameAll(1, 255));
    QVERIFY(fake->lastFrameAll(2, 255));
}

void TestDiscoveryEngine::forgottenControllerMayBeFreed()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    QVERIFY(f.discover(1));
    Controller* controller = f.controllers.takeFirst();
    // forgetController must come before delete so the engine keeps no pointer to the freed object;
    // a later port reply for that address then finds nothing to update.
    f.engine->forgetController(controller);
    delete controller;
    QVERIFY(!f.engine->getDiscoveredController(0x10ABCD));
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    QVERIFY(fake->sendRaw(PulsorPackets::portsReply(0x7F000002, {{1, 3}}), QHostAddress::LocalHost,
                          clientPort(fake)));
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
}

void TestDiscoveryEngine::repliesAfterTheEngineIsGone()
{
    FakePulsorInterface* fake = f.addFake(DiscoveryFixture::config(2, 0x0010ABCD));
    // The delay lets the engine be destroyed after its request arrived but before the reply; the
    // late reply must create no controller.
    fake->setReplyDelay(50);
    f.engine->discoverControllers();
    QVERIFY(QTest::qWaitFor([&] { return fake->countOfType(Type::Discover) == 1; }, 3000));
    f.engine.reset();
    QTest::qWait(150);  // the reply reaches a client nothing listens to
    QVERIFY(f.controllers.isEmpty());
}

QTEST_MAIN(TestDiscoveryEngine)
#include "tst_discoveryengine.moc"
