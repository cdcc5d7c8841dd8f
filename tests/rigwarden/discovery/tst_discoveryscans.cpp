#include "discoveryfixture.h"
#include "messagelog.h"
#include "pulsorpackets.h"

#include <QRandomGenerator>
#include <QSignalSpy>

using namespace PulsorWire;

namespace {

constexpr quint32 UnknownInterface = 0x00500001;  // no model holds it
constexpr quint32 Supply = 0x39020001;            // the NDU supply
constexpr quint32 TestSupply = 0x3A000001;        // test-only: tokens of two addresses
constexpr quint32 Trunk = 0x39001234;

QVector<int> channelsOf(const QList<Light*>& list)
{
    QVector<int> channels;
    for (const Light* l : list)
        channels.append(l->channel());
    return channels;
}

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
        putU32(reinterpret_cast<uchar*>(b.data()), 2, quint32(uid));
        putU16(reinterpret_cast<uchar*>(b.data()), 6, quint16(uid >> 32));
        e.body += b;
    }
    e.length = quint8(e.body.size());
    return e;
}

} // namespace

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
    void earlierRegistrationOfAnAddressStays();
    void serialListedTwiceGivesTwoLights();
    void twoThousandSerialsArriveWhole();
    void rdmUidsOnceAndWithoutRegistration();
    void scanEmptiesTheTableAndDeleteFreesOne();

    void chainScanOfAnUnknownInterface();
    void chainEntriesOfAnUnknownInterface();
    void chainEntryWithMoreCountsThanFixturesIsDropped();
    void chainScanOfATrunkMakesNothing();

    void supplyChainWaitsForItsVariables();
    void twoChainsAnnouncedLastFirst();
    void tokensOfTwoAddressesAreSkipped();
    void variableRepliesSetTheInterfaceProperty();
    void silentSupplyIsGivenUp();

    void chainCountsAreBounded_data();
    void chainCountsAreBounded();
    void brokenChainRepliesMakeNothingOutsideThem();
    void scanReplyAfterTheEngineIsGone();

private:
    FakePulsorInterface* fake(int host, quint32 serial, quint16 version = 2);
    Controller* found(int host);
    quint16 clientPort(FakePulsorInterface* fake) const;

    DiscoveryFixture f;
};

void TestDiscoveryScans::initTestCase()
{
    DiscoveryFixture::setUpOnce();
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
    if (!f.controllerAt(QStringLiteral("127.0.0.%1").arg(host)) && !f.discover(f.fakes.size()))
        return nullptr;
    return f.controllerAt(QStringLiteral("127.0.0.%1").arg(host));
}

quint16 TestDiscoveryScans::clientPort(FakePulsorInterface* fake) const
{
    return fake->requests().isEmpty() ? 0 : fake->requests().last().senderPort;
}

void TestDiscoveryScans::blinkScanOfAVersionOneInterface()
{
    FakePulsorInterface* v1 = fake(2, UnknownInterface, 1);
    v1->config().ports.first().serials = {0x00A10001, 0x00A10002};
    Controller* c = found(2);
    QVERIFY(c);
    QSignalSpy spy(f.engine.get(), &DiscoveryEngine::discoveredLight);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return spy.count() == 2; }, 3000));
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

void TestDiscoveryScans::earlierRegistrationOfAnAddressStays()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().serials = {0x00A10001};
    Controller* earlier = found(2);
    QVERIFY(earlier);
    Controller later(PulsorController, nullptr, nullptr);
    later.setUID(99);
    later.setVersion(2);
    later.setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    f.engine->discoverLights(&later);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 1; }, 3000));
    QCOMPARE(f.lights.first()->controllerUID(), earlier->uid());
    f.engine->forgetController(&later);
}

void TestDiscoveryScans::serialListedTwiceGivesTwoLights()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().number = 2;
    target->config().ports.first().serials = {0x00A10005, 0x00A10005};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 2; }, 3000));
    QVERIFY(f.lights.at(0) != f.lights.at(1));
    QCOMPARE(int(f.lights.at(0)->portNumber()), 1);
    QCOMPARE(int(f.lights.at(1)->portNumber()), 1);
    QCOMPARE(f.engine->getDiscoveredLight(0x00A10005), f.lights.at(1));
}

// More serials than one received datagram holds: the interface answers in
// several replies, and every light arrives, in the interface's order.
void TestDiscoveryScans::twoThousandSerialsArriveWhole()
{
    FakePulsorInterface* big = fake(2, UnknownInterface);
    QVector<quint32> serials;
    for (quint32 i = 0; i < 2000; ++i)
        serials.append(0x00C00000 + i);
    big->config().ports.first().serials = serials;
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 2000; }, 10000));
    for (int i = 0; i < serials.size(); ++i)
        QCOMPARE(f.lights.at(i)->uid(), quint64(serials.at(i)));
}

void TestDiscoveryScans::rdmUidsOnceAndWithoutRegistration()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    FakePulsorInterface::RdmResponder r;
    r.uid = 0x7FF600000011ull;
    r.port = 1;
    target->config().rdmResponders = {r};
    target->setDuplicateReplies(true);
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() >= 1; }, 3000));
    QTest::qWait(100);
    QCOMPARE(f.lights.size(), 1);  // the second reply names a uid already in the table
    QCOMPARE(f.lights.first()->controllerUID(), c->uid());

    // From an address nobody registered: lights without an interface.
    const QByteArray reply = PulsorPackets::blinkScan2Reply(
        0x7F000009, 2, {longRdmEntry(1, {0x7FF600000021ull, 0x7FF600000022ull})});
    QVERIFY(target->sendRaw(reply, QHostAddress::LocalHost, clientPort(target)));
    const QByteArray shortReply =
        PulsorPackets::blinkScan2Reply(0x7F000009, 1, {PulsorPackets::rdmEntry(3, {0x7FF600000031ull})});
    QVERIFY(target->sendRaw(shortReply, QHostAddress::LocalHost, clientPort(target)));
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 4; }, 3000));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(f.lights.at(i)->controllerUID(), 0ull);
    QCOMPARE(f.lights.at(1)->uid(), 0x7FF600000021ull);
    QCOMPARE(int(f.lights.at(3)->portNumber()), 2);
}

void TestDiscoveryScans::scanEmptiesTheTableAndDeleteFreesOne()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().serials = {0x00A10001, 0x00A10002};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 2; }, 3000));
    target->setSilent(true);
    f.engine->discoverLights(c);
    QVERIFY(!f.engine->getDiscoveredLight(0x00A10001));
    QCOMPARE(f.lights.first()->uid(), 0x00A10001ull);  // still alive: the test owns it
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 2; }, 3000));

    target->setSilent(false);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lights.size() == 4; }, 3000));
    Light* gone = f.engine->getDiscoveredLight(0x00A10002);
    QVERIFY(gone);
    f.lights.removeAll(gone);
    f.engine->deleteDiscoveredLight(0x00A10002);
    QVERIFY(!f.engine->getDiscoveredLight(0x00A10002));
    QVERIFY(f.engine->getDiscoveredLight(0x00A10001));
}

void TestDiscoveryScans::chainScanOfAnUnknownInterface()
{
    FakePulsorInterface* v1 = fake(2, UnknownInterface, 1);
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
    target->config().ports.first().chainCounts = {2, 0, 3};
    Controller* c = found(2);
    QVERIFY(c);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 3000));
    const QList<Light*> list = f.lists.first();
    QCOMPARE(list.size(), 5);
    QCOMPARE(channelsOf(list), (QVector<int>{0, 3, 0, 3, 6}));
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
    fake(2, UnknownInterface);
    QVERIFY(found(2));
    f.engine->handleBlinkScan2CAResponse(0x7F000002, 2, 2, {1, 1, 1});
    QVERIFY(f.lists.isEmpty());
    f.engine->handleBlinkScan2CAResponse(0x7F000002, 2, 3, {1, 1, 1});
    QCOMPARE(f.lists.size(), 1);
}

void TestDiscoveryScans::chainScanOfATrunkMakesNothing()
{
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

void TestDiscoveryScans::variableRepliesSetTheInterfaceProperty()
{
    FakePulsorInterface* supply = fake(2, Supply);
    Controller* c = found(2);
    QVERIFY(c);
    QVERIFY(supply->sendRaw(PulsorPackets::deviceVariableReply(999, 5), QHostAddress::LocalHost,
                            clientPort(supply)));
    QVERIFY(supply->sendRaw(PulsorPackets::deviceVariableReply(101, 2), QHostAddress::LocalHost,
                            clientPort(supply)));
    QVERIFY(QTest::qWaitFor([&] { return c->hasProperty(QStringLiteral("Led Chemistry")); }, 3000));
    QCOMPARE(c->getProperty(QStringLiteral("Led Chemistry")), QStringLiteral("RGBW"));
    QCOMPARE(c->getPropertiesList().size(), 1);
}

void TestDiscoveryScans::silentSupplyIsGivenUp()
{
    FakePulsorInterface* supply = fake(2, Supply);
    supply->config().ports.first().chainCounts = {3};
    supply->setSilentForFirst(Type::GetValue, 1000);
    Controller* c = found(2);
    QVERIFY(c);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return f.lists.size() == 1; }, 5000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toULongLong(), quint64(Supply));
    QCOMPARE(variablesAsked(supply), QVector<quint16>(10, 102));
    QCOMPARE(channelsOf(f.lists.first()), (QVector<int>{0, 3, 6}));
}

void TestDiscoveryScans::chainCountsAreBounded_data()
{
    QTest::addColumn<QVector<quint32>>("counts");
    QTest::addColumn<int>("lights");
    QTest::newRow("one count of 600") << QVector<quint32>{600} << 0;
    QTest::newRow("513 in all") << QVector<quint32>{500, 13} << 0;
    QTest::newRow("512 in all") << QVector<quint32>{500, 12} << 512;
}

void TestDiscoveryScans::chainCountsAreBounded()
{
    QFETCH(QVector<quint32>, counts);
    QFETCH(int, lights);
    FakePulsorInterface* target = fake(2, UnknownInterface);
    QVERIFY(found(2));
    MessageLog log;
    const QByteArray reply = PulsorPackets::blinkScan2Reply(
        0x7F000002, 2,
        {PulsorPackets::serialEntry(1, BlinkScan2Reply::KindCaSerials, counts),
         PulsorPackets::serialEntry(2, BlinkScan2Reply::KindCaSerials, {2})});
    QVERIFY(target->sendRaw(reply, QHostAddress::LocalHost, clientPort(target)));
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
    for (int cut = 0; cut < whole.size(); ++cut)
        replies.append(whole.left(cut));
    QByteArray oversized = whole;
    oversized[13] = char(200);  // more entries than the datagram holds
    replies.append(oversized);
    replies.append(PulsorPackets::caScanReply(0x7F000002, 1, 1).left(13));
    for (int i = 0; i < 200; ++i) {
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
    QVERIFY(f.lights.size() <= 200 * 512);
}

void TestDiscoveryScans::scanReplyAfterTheEngineIsGone()
{
    FakePulsorInterface* target = fake(2, UnknownInterface);
    target->config().ports.first().serials = {0x00A10001};
    Controller* c = found(2);
    QVERIFY(c);
    target->setReplyDelay(50);
    f.engine->discoverLights(c);
    QVERIFY(QTest::qWaitFor([&] { return target->countOfType(Type::BlinkScan2) == 1; }, 3000));
    f.engine.reset();
    QTest::qWait(150);
    QVERIFY(f.lights.isEmpty());
}

QTEST_MAIN(TestDiscoveryScans)
#include "tst_discoveryscans.moc"
