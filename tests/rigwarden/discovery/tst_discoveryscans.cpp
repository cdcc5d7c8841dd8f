/*
 * Exercises the discovery engine's light scans against fake interfaces on loopback addresses and
 * checks which lights and chain lists it announces. Most tests build fakes through the fixture,
 * get a Controller from found(), and sometimes learn its ports with withPorts(). They then call
 * discoverLights and wait on the fixture's collected lights and lists. Some tests answer the scan
 * themselves with sendRaw to the engine's port, taken from the last request a fake saw, to feed
 * repeated, foreign, oversized or broken replies. init starts the fixture before each test and
 * cleanup finishes it, so every test begins with empty lights and lists.
 */
#include "discoveryfixture.h"
#include "messagelog.h"
#include "pulsorpackets.h"

#include <QRandomGenerator>
#include <QUdpSocket>

#include <numeric>
#include <QSignalSpy>

using namespace PulsorWire;

namespace {

constexpr quint32 UnknownInterface = 0x00500001;  // no model holds it
constexpr quint32 Supply = 0x39020001;            // the NDU supply
constexpr quint32 TestSupply = 0x3A000001;        // test-only: tokens of two addresses
constexpr quint32 Trunk = 0x39001234;

// Collects each light's channel in list order, so a comparison checks both the count and the
// order; an empty list gives an empty vector.
QVector<int> channelsOf(const QList<Light*>& list)
{
    QVector<int> channels;
    for (const Light* l : list)
        channels.append(l->channel());
    return channels;
}

// Returns the id field of every GetValue request the fake received, in arrival order with retries
// included, read straight from the request bytes at the ShortRequest::Id offset.
QVector<quint16> variablesAsked(FakePulsorInterface* fake)
{
    QVector<quint16> ids;
    for (const FakePulsorInterface::Request& r : fake->requestsOfType(Type::GetValue))
        ids.append(getU16(reinterpret_cast<const uchar*>(r.bytes.constData()), ShortRequest::Id));
    return ids;
}

// The variables in the order first asked: a retry on a busy machine repeats
// the one before it.
QVector<quint16> orderAsked(FakePulsorInterface* fake)
{
    QVector<quint16> ids;
    for (quint16 id : variablesAsked(fake))
        if (ids.isEmpty() || ids.last() != id)
            ids.append(id);
    return ids;
}

// A kind-3 entry: 8 bytes per uid, the uid's device id at 2 and maker at 6.
PulsorPackets::BlinkEntry longRdmEntry(quint8 port, const QVector<quint64>& uids)
{
    PulsorPackets::BlinkEntry e;
    e.port = port;
    e.kind = BlinkScan2Reply::KindRdmLong;
    for (quint64 uid : uids) {
        QByteArray b(8, '\0');
        // The low 32 bits of the uid go at offset 2 and the high 16 bits at offset 6, so
        // 0x7FF600000041 puts 0x00000041 at 2 and 0x7FF6 at 6; bytes 0 and 1 stay zero.
        putU32(reinterpret_cast<uchar*>(b.data()), 2, quint32(uid));
        putU16(reinterpret_cast<uchar*>(b.data()), 6, quint16(uid >> 32));
        e.body += b;
    }
    // The length is the body size in bytes, 8 per uid, so two uids give 16.
    e.length = quint8(e.body.size());
    return e;
}

} // namespace

// Qt Test object: each private slot runs as one test function, and a slot ending in _data supplies
// the rows for the slot of the same name.
class TestDiscoveryScans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blinkScanOfAVersionOneInterface();
    void scanRequestByVersion_data();
    void scanRequestByVersion();
    void aScanTakesTheRepliesOfItsAddress_data();
    void aScanTakesTheRepliesOfItsAddress();
    void aScanEndsTheChainReadsOfTheOneBeforeAtItsAddress();
    void repeatedRepliesMakeOneLightEach_data();
    void repeatedRepliesMakeOneLightEach();
    void twoThousandSerialsArriveWhole();
    void rdmUidsOnceAndOnlyFromTheScannedInterface();
    void scanRepliesOutsideAScanAreDropped_data();
    void scanRepliesOutsideAScanAreDropped();
    void oneScanMakesAtMostAPortsWorthPerPort();
    void scanEmptiesTheTableAndDeleteFreesOne();

    void chainScanOfAnUnknownInterface();
    void chainEntriesOfAnUnknownInterface();
    void chainEntryWithMoreCountsThanFixturesIsDropped();
    void chainScanOfATrunkMakesNothing();

    void supplyChainWaitsForItsVariables();
    void twoChainsAnnouncedLastFirst();
    void tokensOfTwoAddressesAreSkipped();
    void onlyAskedVariableRepliesAreTaken();
    void silentSupplyIsGivenUp();

    void chainCountsAreBounded_data();
    void chainCountsAreBounded();
    void brokenChainRepliesMakeNothingOutsideThem();
    void scanReplyAfterTheEngineIsGone();

private:
    // Adds a fake interface at 127.0.0.host with the given serial and protocol version; the
    // version defaults to 2.
    FakePulsorInterface* fake(int host, quint32 serial, quint16 version = 2);
    // Runs discovery only when no controller is known yet at 127.0.0.host, then looks it up;
    // returns null if discovery fails.
    Controller* found(int host);
    // The controller, once its ports are known.
    Controller* withPorts(Controller* c);
    // The source port of the last request a fake saw is the engine's socket port, so raw replies
    // sent there reach the engine; it is 0 before anything was asked.
    quint16 clientPort(FakePulsorInterface* fake) const;

    DiscoveryFixture f;
};

void TestDiscoveryScans::initTestCase()
{
    DiscoveryFixture::setUpOnce();
    // Lets QSignalSpy store the Light* argument of discoveredLight so tests can read it back with
    // value<Light*>().
    qRegisterMetaType<Light*>();
}

void TestDiscoveryScans::init()
{
    f.start();
}

void TestDiscoveryScans::cleanup()
{
    f.finish();
}

FakePulsorInterface* TestDiscoveryScans::fake(int host, quint32 serial, quint16 version)
{
    return f.addFake(DiscoveryFixture::config(host, serial, version));
}

Controller* TestDiscoveryScans::found(int host)
{
    // Short-circuits: discovery runs only when the address is still unknown, and it waits for as
    // many controllers as there are fakes.
    if (!f.controllerAt(QStringLiteral("127.0.0.%1").arg(host)) && !f.discover(f.fakes.size()))
        return nullptr;
    return f.controllerAt(QStringLiteral("127.0.0.%1").arg(host));
}

Controller* TestDiscoveryScans::withPorts(Controller* c)
{
    if (!c)
        return nullptr;
    // The spy exists before the call, so a signal emitted inside discoverPorts is counted; only if
    // none came yet does it wait up to 3 s.
    QSignalSpy ports(f.engine.get(), &DiscoveryEngine::discoveredPorts);
    f.engine->discoverPorts(c);
    return ports.count() > 0 || ports.wait(3000) ? c : nullptr;
}

quint16 TestDiscoveryScans::clientPort(FakePulsorInterface* fake) const
{
    return fake->requests().isEmpty() ? 0 : fake->requests().last().senderPort;
}

void TestDiscoveryScans::blinkScanOfAVersionOneInterface()
{
    // A version-1 interface is asked with one unicast BlinkScan; each listed serial becomes a
    // light whose uid and serial equal that serial, on port 0, channel 0, with no fixture.
    FakePulsorInterface* v1 = fake(2, UnknownInterface, 1);
    v1->config().ports.first().serials = {0x00A10001, 0x00A10002};
    Controller* c = found(2);
    QVERIFY(c);
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredLight);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return spy.count() == 2; }, 3000));
    // The short wait after reaching two lights lets a late extra light show up in the exact count.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(v1->countOfType(Type::BlinkScan), 1);
    QVERIFY(!v1->requestsOfType(Type::BlinkScan).first().broadcast);
    for (int i = 0; i < 2; ++i) {
        Light* l = spy.at(i).first().value<Light*>();
        QCOMPARE(l->uid(), quint64(0x00A10001 + i));
        QCOMPARE(l->serialNumber(), l->uid());
        QCOMPARE(l->controllerUID(), c->uid());
        QCOMPARE(int(l->portNumber()), 0);
        QCOMPARE(l->channel(), 0);
        QCOMPARE(l->fixtureUID(), 0ull);
    }
}

void TestDiscoveryScans::scanRequestByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("scans");
    QTest::addColumn<int>("scans2");
    // Versions 2 and 3 expect one BlinkScan2 and no BlinkScan, and version 4 expects neither
    // request.
    QTest::newRow("v2") << 2 << 0 << 1;
    QTest::newRow("v3") << 3 << 0 << 1;
    QTest::newRow("v4") << 4 << 0 << 0;
}

void TestDiscoveryScans::scanRequestByVersion()
{
    QFETCH(int, version);
    QFETCH(int, scans);
    QFETCH(int, scans2);
    FakePulsorInterface* target = fake(2, UnknownInterface);
    // A controller made here instead of by discovery; it lives on the stack, so the engine is told
    // to forget it before the test returns.
    Controller c(PulsorController, nullptr, nullptr);
    c.setUID(5);
    c.setVersion(ushort(version));
    c.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    f.engine->discoverLights(&c);
    QTest::qWait(100);
    QCOMPARE(target->countOfType(Type::BlinkScan), scans);
    QCOMPARE(target->countOfType(Type::BlinkScan2), scans2);
    f.engine->forgetController(&c);
}

// The same device entered twice (under two uids and serials at one
// address): whichever interface at that address was found or scanned
// before, a scan's replies go to the interface scanned now, and so do the
// device-variable replies its chains are read with.
void TestDiscoveryScans::aScanTakesTheRepliesOfItsAddress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("order");  // the interfaces scanned in turn: F the one found, S the second entry
    // Each order character is one scan in turn; five kinds times four orders give twenty rows.
    const QStringList kinds{"serials", "rdm uids", "blink scan", "chain scan", "chain entries"};
    const QStringList orders{"S", "FS", "SF", "FSF"};
    for (const QString& kind : kinds) {
        for (const QString& order : orders)
            QTest::newRow(qPrintable(kind + QLatin1String(", ") + order)) << kind << order;
    }
}

void TestDiscoveryScans::aScanTakesTheRepliesOfItsAddress()
{
    QFETCH(QString, kind);
    QFETCH(QString, order);
    const bool chained = kind.startsWith(QLatin1String("chain"));
    // Blink scan and chain scan use version 1 so the fake answers the older BlinkScan; the others
    // use version 2.
    const quint16 version = kind == QLatin1String("blink scan") || kind == QLatin1String("chain scan") ? 1 : 2;
    // Chain entries use the supply serial so the chain waits for device-variable reads; the other
    // kinds use an interface no model holds.
    const quint32 serial = kind == QLatin1String("chain entries") ? Supply : UnknownInterface;
    FakePulsorInterface* device = fake(2, serial, version);
    FakePulsorInterface::Config& config = device->config();
    // Lights each scan must add: 2 serials, 1 RDM uid, 2 + 3 = 5 from the chain scan, or the 3
    // lights of one chain entry.
    int perScan = 2;
    if (kind == QLatin1String("serials") || kind == QLatin1String("blink scan")) {
        config.ports.first().serials = {0x00A10001, 0x00A10002};
    } else if (kind == QLatin1String("rdm uids")) {
        FakePulsorInterface::RdmResponder responder;
        responder.uid = 0x7FF600000011ull;
        config.rdmResponders = {responder};
        perScan = 1;
    } else if (kind == QLatin1String("chain scan")) {
        config.chainScanCounts = {2, 3};
        perScan = 5;
    } else {
        config.ports.first().chainCounts = {3};
        config.deviceVariables = {{100, 0}, {101, 0}, {102, 1}, {72, 40}};
        perScan = 3;
    }
    Controller* foundOne = found(2);
    QVERIFY(foundOne);
    Controller second(PulsorController, nullptr, nullptr);
    second.setUID(0xE2);
    second.setSerialNumber(serial + 1);
    second.setVersion(version);
    second.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));

    for (const QChar which : order) {
        Controller* scanned = which == QLatin1Char('F') ? foundOne : &second;
        const int before = f.lights.size();
        const int listsBefore = f.lists.size();
        f.engine->discoverLights(scanned);
        // Waits for at least the expected lights, then pauses and compares exactly, so extra
        // lights from a misrouted reply fail the test.
        QVERIFY2(QTest::qWaitFor([&] { return f.lights.size() >= before + perScan; }, 3000),
                 qPrintable(QStringLiteral("scan of %1 made %2 lights").arg(which).arg(f.lights.size() - before)));
        QTest::qWait(50);
        QCOMPARE(f.lights.size(), before + perScan);
        // A chained kind adds exactly one list per scan; the others add none.
        QCOMPARE(f.lists.size(), listsBefore + (chained ? 1 : 0));
        // Every new light carries the uid of the controller just scanned, never the other entry at
        // the same address.
        for (int i = before; i < f.lights.size(); ++i)
            QCOMPARE(f.lights.at(i)->controllerUID(), scanned->uid());
        if (kind == QLatin1String("chain entries")) {
            // Its chain was read through its own device variables.
            QCOMPARE(scanned->getProperty(QStringLiteral("Resolution")), QStringLiteral("16 bit"));
            QVERIFY(!f.engine->isTimedOut(scanned->getSerialNumber()));
        }
    }
    f.engine->forgetController(&second);
}

// The interface scanned before at the address still waits for the device
// variables of its chain when the other entry is scanned: its reads end
// there, its chain is never announced, and only the new scan's chain is,
// read through the device's answers.
void TestDiscoveryScans::aScanEndsTheChainReadsOfTheOneBeforeAtItsAddress()
{
    FakePulsorInterface* supply = fake(2, Supply);
    supply->config().ports.first().chainCounts = {3};
    supply->config().deviceVariables = {{100, 0}, {101, 0}, {102, 1}, {72, 40}};
    Controller* foundOne = found(2);
    QVERIFY(foundOne);
    Controller second(PulsorController, nullptr, nullptr);
    second.setUID(0xE2);
    second.setSerialNumber(Supply + 1);
    second.setVersion(2);
    second.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);

    // The first 1000 GetValue requests go unanswered, so the found controller's chain stalls in
    // its reads; once one read is seen, silence is lifted so the second scan's reads get answers.
    supply->setSilentForFirst(Type::GetValue, 1000);
    f.engine->discoverLights(foundOne);
    QVERIFY(QTest::qWaitFor([&] { return supply->countOfType(Type::GetValue) > 0; }, 3000));
    supply->setSilentForFirst(Type::GetValue, 0);
    f.engine->discoverLights(&second);
    QVERIFY(QTest::qWaitFor([&] { return !f.lists.isEmpty(); }, 3000));
    // Long enough for the earlier reads to be given up, had they gone on.
    const DiscoveryTimings& timings = DiscoveryTimings::current();
    // maxSends times requestTimeoutMs, plus 200 ms, covers the time the stalled reads would need
    // to be given up; readFailed staying at 0 shows they were ended instead.
    QTest::qWait(timings.maxSends * timings.requestTimeoutMs + 200);
    QCOMPARE(f.lists.size(), 1);
    QCOMPARE(f.lights.size(), 3);
    for (const Light* light : qAsConst(f.lights))
        QCOMPARE(light->controllerUID(), second.uid());
    QCOMPARE(second.getProperty(QStringLiteral("Resolution")), QStringLiteral("16 bit"));
    QCOMPARE(failed.count(), 0);
    f.engine->forgetController(&second);
}

// A reply that arrives twice, a serial listed twice, a chain entry repeated
// or a reply of the same interface from another source port: each light is
// made once, and the engine's light is the one announced.
void TestDiscoveryScans::repeatedRepliesMakeOneLightEach_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("repeat");  // "twice", "listed", "port"
    QTest::addColumn<int>("singles");
    QTest::addColumn<QVector<int>>("chains");  // lights per chain list
    // Every row has 8 single serials and one chain of 2 + 3 = 5 lights, so 13 lights in one list
    // are expected.
    QTest::newRow("v2 reply twice") << 2 << "twice" << 8 << QVector<int>{5};
    QTest::newRow("v2 serial listed twice") << 2 << "listed" << 8 << QVector<int>{5};
    QTest::newRow("v2 from another source port") << 2 << "port" << 8 << QVector<int>{5};
    QTest::newRow("v1 reply twice") << 1 << "twice" << 8 << QVector<int>{5};
    QTest::newRow("v1 from another source port") << 1 << "port" << 8 << QVector<int>{5};
}

void TestDiscoveryScans::repeatedRepliesMakeOneLightEach()
{
    QFETCH(int, version);
    QFETCH(QString, repeat);
    QFETCH(int, singles);
    QFETCH(QVector<int>, chains);
    FakePulsorInterface* target = fake(2, UnknownInterface, quint16(version));
    QVector<quint32> serials;
    for (quint32 i = 0; i < quint32(singles); ++i)
        serials.append(0x00A10001 + i);
    if (repeat == QLatin1String("listed"))
        serials += serials;
    target->config().ports.first().serials = serials;
    // Version 1 reports chain counts through the chain scan, version 2 per port in its BlinkScan2
    // reply.
    if (version == 1)
        target->config().chainScanCounts = {2, 3};
    else
        target->config().ports.first().chainCounts = {2, 3};
    Controller* c = found(2);
    QVERIFY(c);
    target->setDuplicateReplies(repeat == QLatin1String("twice"));
    // Bound to the interface's address on an ephemeral port, so the copies come from the right
    // address but a different source port.
    QUdpSocket side;  // the interface's own address, another port
    QVERIFY(side.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    if (repeat == QLatin1String("port")) {
        // On each scan request the fake receives, the same answers are built again and sent from
        // the side socket to the sender of that request.
        connect(target, &FakePulsorInterface::requestReceived, this, [&](quint16 type) {
            if (type != Type::BlinkScan && type != Type::BlinkScan2)
                return;
            // The same answers again, from the other port.
            QVector<QByteArray> answers;
            if (version == 1) {
                for (quint32 serial : qAsConst(serials))
                    answers.append(PulsorPackets::blinkScanReply(0x7F000002, serial));
                answers.append(PulsorPackets::caScanReply(0x7F000002, 2, 3));
            } else {
                answers.append(PulsorPackets::blinkScan2Reply(
                    0x7F000002, 2,
                    {PulsorPackets::serialEntry(1, BlinkScan2Reply::KindSerials, serials),
                     PulsorPackets::serialEntry(1, BlinkScan2Reply::KindCaSerials, {2, 3})}));
            }
            const FakePulsorInterface::Request& r = target->requests().last();
            for (const QByteArray& a : qAsConst(answers))
                side.writeDatagram(a, r.sender, r.senderPort);
        });
    }
    f.engine->discoverLights(c);
    // expected = singles + sum of chains = 8 + 5 = 13.
    const int expected = singles + std::accumulate(chains.cbegin(), chains.cend(), 0);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() >= expected && f.lists.size() >= chains.size(); }, 3000));
    QTest::qWait(150);  // room for anything repeated to arrive
    QCOMPARE(f.lights.size(), expected);
    QCOMPARE(f.lists.size(), chains.size());
    for (int i = 0; i < chains.size(); ++i)
        QCOMPARE(f.lists.at(i).size(), chains.at(i));
    // Reads go into the light the receiver took.
    for (Light* l : qAsConst(f.lights))
        QCOMPARE(f.engine->getDiscoveredLight(l->uid()), l);
}

// More serials than one received datagram holds: the interface answers in
// several replies, and every light arrives, in the interface's order.
void TestDiscoveryScans::twoThousandSerialsArriveWhole()
{
    // Four full ports: 2000 lights, as many as their channels hold.
    FakePulsorInterface* big = fake(2, UnknownInterface);
    QVector<quint32> serials;
    big->config().ports.clear();
    // At i = 0, 500, 1000 and 1500 a port numbered 1 to 4 is appended, and each serial goes to the
    // last port, so every port holds 500 serials.
    for (quint32 i = 0; i < 2000; ++i) {
        serials.append(0x00C00000 + i);
        if (i % 500 == 0) {
            FakePulsorInterface::Port port;
            port.number = quint8(i / 500 + 1);
            big->config().ports.append(port);
        }
        big->config().ports.last().serials.append(serials.last());
    }
    // Ports are learned first so the controller knows all four before the scan.
    Controller* c = withPorts(found(2));
    QVERIFY(c);
    QCOMPARE(int(c->getPortCount()), 4);
    f.engine->discoverLights(c);
    // A longer timeout than elsewhere, since 2000 lights come in several replies.
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 2000; }, 10000));
    for (int i = 0; i < serials.size(); ++i)
        QCOMPARE(f.lights.at(i)->uid(), quint64(serials.at(i)));
}

void TestDiscoveryScans::rdmUidsOnceAndOnlyFromTheScannedInterface()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    FakePulsorInterface::RdmResponder r;
    r.uid = 0x7FF600000011ull;
    r.port = 1;
    target->config().rdmResponders = {r};
    // Each reply arrives twice, so the RDM uid is offered twice.
    target->setDuplicateReplies(true);
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() >= 1; }, 3000));
    QTest::qWait(100);
    QCOMPARE(f.lights.size(), 1);  // the second reply names a uid already in the table
    QCOMPARE(f.lights.first()->controllerUID(), c->uid());

    // From an address that was not scanned: nobody asked, nothing is made.
    const QByteArray reply = PulsorPackets::blinkScan2Reply(
        0x7F000009, 2, {longRdmEntry(1, {0x7FF600000021ull, 0x7FF600000022ull})});
    QVERIFY(target->sendRaw(reply, QHostAddress::LocalHost, clientPort(target)));
    // Both kinds of RDM entry from the scanned interface are taken.
    const QByteArray longReply = PulsorPackets::blinkScan2Reply(
        0x7F000002, 2, {longRdmEntry(1, {0x7FF600000041ull, 0x7FF600000042ull})});
    // A long RDM entry with two uids and a short one with one, both naming the scanned interface.
    QVERIFY(target->sendRaw(longReply, QHostAddress::LocalHost, clientPort(target)));
    const QByteArray shortReply =
        PulsorPackets::blinkScan2Reply(0x7F000002, 1, {PulsorPackets::rdmEntry(3, {0x7FF600000031ull})});
    QVERIFY(target->sendRaw(shortReply, QHostAddress::LocalHost, clientPort(target)));
    // 4 = 1 from the scan + 2 from the long entry + 1 from the short entry; the foreign reply adds
    // none.
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 4; }, 3000));
    QTest::qWait(50);
    QCOMPARE(f.lights.size(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(f.lights.at(i)->controllerUID(), c->uid());
    QCOMPARE(f.lights.at(1)->uid(), 0x7FF600000041ull);
    // The short entry names port 3 and its light has portNumber 2: light port numbers are one less
    // than the entry's.
    QCOMPARE(int(f.lights.at(3)->portNumber()), 2);
}

// Chain replies are taken only while a scan of their interface is
// outstanding, once each: 200 chain-scan replies make one chain, not 200.
void TestDiscoveryScans::scanRepliesOutsideAScanAreDropped_data()
{
    QTest::addColumn<int>("version");
    // Version 1 chains come as CaScanReply, version 2 chains as KindCaSerials entries in a
    // BlinkScan2Reply.
    QTest::newRow("chain scan") << 1;
    QTest::newRow("blink scan 2 chains") << 2;
}

void TestDiscoveryScans::scanRepliesOutsideAScanAreDropped()
{
    QFETCH(int, version);
    FakePulsorInterface* target = fake(2, UnknownInterface, quint16(version));
    // A second discovered interface whose replies, carrying its own address field, are sent to the
    // same engine port, although it is never scanned.
    FakePulsorInterface* other = fake(3, UnknownInterface + 1, quint16(version));
    Controller* c = found(2);
    QVERIFY(c && found(3));
    auto chainReply = [&](quint32 ip, quint8 a, quint8 b) {
        return version == 1 ? PulsorPackets::caScanReply(ip, a, b)
                            : PulsorPackets::blinkScan2Reply(
                                  ip, 1, {PulsorPackets::serialEntry(1, BlinkScan2Reply::KindCaSerials, {a, b})});
    };
    // No scan asked yet: nothing is made.
    QVERIFY(target->sendRaw(chainReply(0x7F000002, 2, 3), QHostAddress::LocalHost, clientPort(target)));
    QTest::qWait(100);
    QCOMPARE(f.lists.size(), 0);

    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(version == 1 ? Type::BlinkScan : Type::BlinkScan2) == 1; },
                            3000));
    // 200 pairs of replies arrive during one scan, yet exactly one list of 2 + 3 = 5 lights may
    // result.
    for (int i = 0; i < 200; ++i) {
        QVERIFY(target->sendRaw(chainReply(0x7F000002, 2, 3), QHostAddress::LocalHost, clientPort(target)));
        // The other interface was not scanned.
        QVERIFY(other->sendRaw(chainReply(0x7F000003, 4, 4), QHostAddress::LocalHost, clientPort(target)));
    }
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() >= 1; }, 3000));
    QTest::qWait(200);
    QCOMPARE(f.lists.size(), 1);
    QCOMPARE(f.lights.size(), 5);
    QCOMPARE(f.lights.first()->controllerUID(), c->uid());
}

// Made-up single lights and chains, without end, while a scan is
// outstanding: never more than a port's worth of lights per port.
void TestDiscoveryScans::oneScanMakesAtMostAPortsWorthPerPort()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    FakePulsorInterface::Port second;
    second.number = 2;
    // A second port, numbered 2, so the controller knows two ports.
    target->config().ports.append(second);
    Controller* c = withPorts(found(2));
    QVERIFY(c);
    QCOMPARE(int(c->getPortCount()), 2);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 1; }, 3000));
    // Fixed seed so the injected stream is the same on every run.
    QRandomGenerator random(78);
    for (int i = 0; i < 3000; ++i) {
        QVector<quint32> serials;
        for (int k = 0; k < 20; ++k)
            serials.append(random.generate());
        // bounded(3) gives 0 to 2, so ports 1 to 3; port 3 is one the interface does not have.
        const quint8 port = quint8(1 + random.bounded(3));
        const QByteArray reply = PulsorPackets::blinkScan2Reply(
            0x7F000002, 2,
            {PulsorPackets::serialEntry(port, BlinkScan2Reply::KindSerials, serials),
             PulsorPackets::serialEntry(port, BlinkScan2Reply::KindCaSerials,
                                        {quint32(random.bounded(1, 40)), quint32(random.bounded(1, 40))})});
        QVERIFY(target->sendRaw(reply, QHostAddress::LocalHost, clientPort(target)));
        // Lets the engine read its socket while injection goes on.
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    QTest::qWait(300);
    QHash<int, int> perPort;
    for (Light* l : qAsConst(f.lights))
        ++perPort[l->portNumber()];
    for (int n : qAsConst(perPort))
        QVERIFY(n <= DiscoveryEngine::MaxLightsPerPort);
    // With two known ports the total is capped at twice MaxLightsPerPort, and the lower bound
    // confirms the injected replies were processed.
    QVERIFY(f.lights.size() <= 2 * DiscoveryEngine::MaxLightsPerPort);
    QVERIFY(f.lights.size() >= DiscoveryEngine::MaxLightsPerPort);  // the injection did reach the engine
}

void TestDiscoveryScans::scanEmptiesTheTableAndDeleteFreesOne()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().serials = {0x00A10001, 0x00A10002};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 2; }, 3000));
    // Silenced so the second scan gets no answer; the check right after shows the table is emptied
    // by the call itself, before any reply.
    target->setSilent(true);
    f.engine->discoverLights(c);
    QVERIFY(!f.engine->getDiscoveredLight(0x00A10001));
    QCOMPARE(f.lights.first()->uid(), 0x00A10001ull);  // still alive: the test owns it
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 2; }, 3000));

    target->setSilent(false);
    // The third scan is answered again; f.lights grows to 4 because the earlier lights stay in the
    // fixture's list.
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 4; }, 3000));
    Light* gone = f.engine->getDiscoveredLight(0x00A10002);
    QVERIFY(gone);
    // Removed from the fixture's list first, so the fixture no longer refers to the light the
    // engine frees.
    f.lights.removeAll(gone);
    f.engine->deleteDiscoveredLight(0x00A10002);
    QVERIFY(!f.engine->getDiscoveredLight(0x00A10002));
    QVERIFY(f.engine->getDiscoveredLight(0x00A10001));
}

void TestDiscoveryScans::chainScanOfAnUnknownInterface()
{
    FakePulsorInterface* v1 = fake(2, UnknownInterface, 1);
    // Counts 2 and 3 make one list of 5 lights whose channels step by 3 across both counts: 0, 3,
    // 6, 9, 12, each with its own uid.
    v1->config().chainScanCounts = {2, 3};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    const QList<Light*> list = f.lists.first();
    QCOMPARE(channelsOf(list), (QVector<int>{0, 3, 6, 9, 12}));
    QSet<quint64> uids;
    for (Light* l : list) {
        QCOMPARE(int(l->portNumber()), 0);
        QCOMPARE(l->serialNumber(), l->uid());
        QCOMPARE(l->controllerUID(), c->uid());
        QCOMPARE(f.engine->getDiscoveredLight(l->uid()), l);
        uids.insert(l->uid());
    }
    QCOMPARE(uids.size(), 5);
}

void TestDiscoveryScans::chainEntriesOfAnUnknownInterface()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().number = 2;
    // Port 2 with counts 2, 0, 3: the zero adds no lights, channels restart at 0 for each fixture
    // (0, 3 then 0, 3, 6), and lights have portNumber 1.
    target->config().ports.first().chainCounts = {2, 0, 3};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    const QList<Light*> list = f.lists.first();
    QCOMPARE(list.size(), 5);
    QCOMPARE(channelsOf(list), (QVector<int>{0, 3, 0, 3, 6}));
    // Each fixture's first light has a uid equal to that fixture's uid, and its other lights share
    // it.
    const quint64 first = list.at(0)->fixtureUID();
    const quint64 third = list.at(2)->fixtureUID();
    QVERIFY(first != third);
    QCOMPARE(list.at(0)->uid(), first);
    QCOMPARE(list.at(2)->uid(), third);
    QCOMPARE(list.at(1)->fixtureUID(), first);
    QCOMPARE(list.at(3)->fixtureUID(), third);
    QCOMPARE(list.at(4)->fixtureUID(), third);
    for (Light* l : list) {
        QCOMPARE(int(l->portNumber()), 1);
        QCOMPARE(l->serialNumber(), quint64(UnknownInterface));
    }
}

void TestDiscoveryScans::chainEntryWithMoreCountsThanFixturesIsDropped()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    Controller* c = found(2);
    QVERIFY(c);
    // Silent, so the scan stays outstanding and the test feeds the handler directly.
    target->setSilent(true);
    f.engine->discoverLights(c);
    // Three counts with 2 are dropped; the same three counts with 3 make one list.
    f.engine->handleBlinkScan2CAResponse(0x7F000002, 2, 2, {1, 1, 1});
    QVERIFY(f.lists.isEmpty());
    f.engine->handleBlinkScan2CAResponse(0x7F000002, 2, 3, {1, 1, 1});
    QCOMPARE(f.lists.size(), 1);
}

void TestDiscoveryScans::chainScanOfATrunkMakesNothing()
{
    // A chain scan is sent to the trunk, but its counts make no lights or lists.
    FakePulsorInterface* v1 = fake(2, Trunk, 1);
    v1->config().chainScanCounts = {2, 3};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return v1->countOfType(Type::BlinkScan) == 1; }, 3000));
    QTest::qWait(100);
    QVERIFY(f.lists.isEmpty());
    QVERIFY(f.lights.isEmpty());
}

void TestDiscoveryScans::supplyChainWaitsForItsVariables()
{
    FakePulsorInterface* supply = fake(2, Supply);
    // With input resolution 0 among the variables, the five lights step by 6 channels: 0, 6, 12,
    // 18, 24, and the controller reports "16 bit".
    supply->config().ports.first().chainCounts = {5};
    supply->config().deviceVariables = {{100, 0}, {101, 0}, {102, 1}, {72, 40}};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    // Ascending token name: DIMMING_CURVE, INPUT_RESOLUTION, LED_CHEMISTRY,
    // MAX_BLINKSCAN_SERIALS; announced after the last reply.
    QCOMPARE(orderAsked(supply), (QVector<quint16>{102, 100, 101, 72}));
    const QList<Light*> list = f.lists.first();
    QCOMPARE(channelsOf(list), (QVector<int>{0, 6, 12, 18, 24}));
    for (Light* l : list) {
        QCOMPARE(l->getResolution(), 0u);
        QCOMPARE(l->getDimmingCurve(), 1u);
    }
    QCOMPARE(c->getProperty(QStringLiteral("Resolution")), QStringLiteral("16 bit"));
}

void TestDiscoveryScans::twoChainsAnnouncedLastFirst()
{
    FakePulsorInterface* supply = fake(2, Supply);
    supply->config().ports.first().chainCounts = {2};
    FakePulsorInterface::Port second;
    second.number = 2;
    second.chainCounts = {3};
    supply->config().ports.append(second);
    // Input resolution 1 here, so the list from the port numbered 2 steps by 3 channels: 0, 3, 6.
    supply->config().deviceVariables = {{100, 1}, {101, 0}, {102, 0}, {72, 40}};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 2; }, 3000));
    QTest::qWait(100);
    QCOMPARE(f.lists.size(), 2);
    QCOMPARE(f.lists.at(0).size(), 3);  // the later list first
    QCOMPARE(int(f.lists.at(0).first()->portNumber()), 1);
    QCOMPARE(f.lists.at(1).size(), 2);
    QCOMPARE(channelsOf(f.lists.at(0)), (QVector<int>{0, 3, 6}));
}

void TestDiscoveryScans::tokensOfTwoAddressesAreSkipped()
{
    // Only variable 100 is asked for this serial; it answers 0, so the two lights step by 6.
    FakePulsorInterface* supply = fake(2, TestSupply);
    supply->config().ports.first().chainCounts = {2};
    supply->config().deviceVariables = {{100, 0}};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    QTest::qWait(100);
    QCOMPARE(f.lists.size(), 1);
    QCOMPARE(orderAsked(supply), QVector<quint16>{100});
    QCOMPARE(channelsOf(f.lists.first()), (QVector<int>{0, 6}));
}

// A device-variable value nobody asked for may be stale or made up: only the
// answer to the outstanding request reaches the interface and its chains.
void TestDiscoveryScans::onlyAskedVariableRepliesAreTaken()
{
    FakePulsorInterface* supply = fake(2, Supply);
    supply->config().ports.first().chainCounts = {3};
    // Adds value 2 for variable 101 to the fake's variables.
    supply->config().deviceVariables.insert(101, 2);
    Controller* c = found(2);
    QVERIFY(c);
    // Unasked replies before any scan, one for unknown id 999 and one giving 101 the value 1;
    // neither sets a controller property.
    QVERIFY(supply->sendRaw(PulsorPackets::deviceVariableReply(999, 5), QHostAddress::LocalHost,
                            clientPort(supply)));
    QVERIFY(supply->sendRaw(PulsorPackets::deviceVariableReply(101, 1), QHostAddress::LocalHost,
                            clientPort(supply)));
    QTest::qWait(100);
    QCOMPARE(c->getPropertiesList().size(), 0);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    // The scan's own read of 101 returns 2, which gives "RGBW" and a chemistry of 2 on the lights,
    // not the injected 1.
    QCOMPARE(c->getProperty(QStringLiteral("Led Chemistry")), QStringLiteral("RGBW"));
    QCOMPARE(f.lists.first().first()->getLedChemistry(), 2u);
}

void TestDiscoveryScans::silentSupplyIsGivenUp()
{
    FakePulsorInterface* supply = fake(2, Supply);
    supply->config().ports.first().chainCounts = {3};
    // No GetValue is ever answered.
    supply->setSilentForFirst(Type::GetValue, 1000);
    Controller* c = found(2);
    QVERIFY(c);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 5000));
    // Exactly one readFailed, carrying the supply's serial.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toULongLong(), quint64(Supply));
    QVERIFY(f.engine->isTimedOut(Supply));  // the windows tell the user by this
    // Ten requests, all for 102: the first variable is retried and then given up, and no later
    // variable is asked.
    QCOMPARE(variablesAsked(supply), QVector<quint16>(10, 102));
    // The chain is still announced, with the 3-channel step used when no resolution is read.
    QCOMPARE(channelsOf(f.lists.first()), (QVector<int>{0, 3, 6}));
}

void TestDiscoveryScans::chainCountsAreBounded_data()
{
    QTest::addColumn<QVector<quint32>>("counts");
    QTest::addColumn<int>("lights");
    // 600 alone or 500 + 13 = 513 exceeds 512, so the port-1 entry is dropped with one warning;
    // 500 + 12 = 512 makes 512 lights.
    QTest::newRow("one count of 600") << QVector<quint32>{600} << 0;
    QTest::newRow("513 in all") << QVector<quint32>{500, 13} << 0;
    QTest::newRow("512 in all") << QVector<quint32>{500, 12} << 512;
}

void TestDiscoveryScans::chainCountsAreBounded()
{
    QFETCH(QVector<quint32>, counts);
    QFETCH(int, lights);
    FakePulsorInterface* target = fake(2, UnknownInterface);
    FakePulsorInterface::Port second;
    second.number = 2;
    target->config().ports.append(second);
    Controller* c = withPorts(found(2));
    QVERIFY(c);
    QCOMPARE(int(c->getPortCount()), 2);
    // Silent, so the only answer is the reply built below; the port-2 entry of count 2 always
    // makes a list of two.
    target->setSilent(true);  // the test answers the scan
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 1; }, 3000));
    MessageLog log;
    const QByteArray reply = PulsorPackets::blinkScan2Reply(
        0x7F000002, 2,
        {PulsorPackets::serialEntry(1, BlinkScan2Reply::KindCaSerials, counts),
         PulsorPackets::serialEntry(2, BlinkScan2Reply::KindCaSerials, {2})});
    QVERIFY(target->sendRaw(reply, QHostAddress::LocalHost, clientPort(target)));
    // Two lists when the port-1 entry is kept, otherwise only the port-2 list.
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == (lights ? 2 : 1); }, 3000));
    QCOMPARE(f.lists.last().size(), 2);  // the next entry is still handled
    QCOMPARE(f.lights.size(), lights + 2);
    QCOMPARE(log.warnings.size(), lights ? 0 : 1);
}

void TestDiscoveryScans::brokenChainRepliesMakeNothingOutsideThem()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    QVERIFY(found(2));
    QRandomGenerator random(56);
    QVector<QByteArray> replies;
    const QByteArray whole =
        PulsorPackets::blinkScan2Reply(0x7F000002, 1, {PulsorPackets::serialEntry(1, 2, {2, 3})});
    // Every prefix of a valid reply, from 0 bytes to one byte short of the whole.
    for (int cut = 0; cut < whole.size(); ++cut)
        replies.append(whole.left(cut));
    QByteArray oversized = whole;
    oversized[13] = char(200);  // more entries than the datagram holds
    replies.append(oversized);
    // A chain-scan reply cut to 13 bytes.
    replies.append(PulsorPackets::caScanReply(0x7F000002, 1, 1).left(13));
    for (int i = 0; i < 200; ++i) {
        // 200 headers, alternating between the two reply types, each followed by 0 to 63 random
        // bytes.
        QByteArray junk = PulsorPackets::header(i % 2 ? Type::BlinkScan2Reply : Type::CaScanReply);
        const int extra = int(random.bounded(64));
        for (int k = 0; k < extra; ++k)
            junk.append(char(random.bounded(256)));
        replies.append(junk);
    }
    for (const QByteArray& r : qAsConst(replies))
        QVERIFY(target->sendRaw(r, QHostAddress::LocalHost, clientPort(target)));
    QTest::qWait(300);
    for (Light* l : qAsConst(f.lights))
        QVERIFY(l->controllerUID() == 0 || l->controllerUID() == quint64(UnknownInterface));
    // At most 512 lights per junk reply.
    QVERIFY(f.lights.size() <= 200 * 512);
}

void TestDiscoveryScans::scanReplyAfterTheEngineIsGone()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().serials = {0x00A10001};
    Controller* c = found(2);
    QVERIFY(c);
    // Replies are delayed 50 ms, so the answer arrives after the engine is destroyed below; the
    // 150 ms wait gives it time to land, and no light may appear.
    target->setReplyDelay(50);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 1; }, 3000));
    f.engine.reset();
    QTest::qWait(150);
    QVERIFY(f.lights.isEmpty());
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestDiscoveryScans)
#include "tst_discoveryscans.moc"
