#include "fakepulsorinterface.h"
#include "pulsor.h"
#include "pulsorreplylog.h"
#include "pulsorsocket.h"
#include "pulsorwire.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

using namespace PulsorWire;

namespace {

FakePulsorInterface::Config fakeConfig(int host)
{
    FakePulsorInterface::Config c;
    c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
    c.serial = 1000 + host;
    c.mac = QByteArray::fromHex("0A0B0C0D0E00");
    // Overwrites the last MAC byte, which fromHex left at zero.
    c.mac[5] = char(host);
    c.protocolVersion = 2;
    c.universe = quint32(host * 10);
    c.versionText = "4.1." + QByteArray::number(host);
    c.idText = "Fake " + QByteArray::number(host);
    return c;
}

} // namespace

class TestPulsorExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void discoverReachesEveryFake();
    void versionThreeFakeAnswersWithSixtyFourBitSerial();
    void discoverPortsGivesTheFakesPorts();
    void blinkScanAnswersOncePerLight();
    void memoryReadGivesTheConfiguredByte();
    void deviceVariableReadGivesTheValue();
    void blinkScan2GivesSerialAndRdmEntries();
    void rdmGetGivesDeviceInfoOrNothing();
    void requestLogHoldsTheExactBytes();
    void silentFakeCanStillSendRawDatagrams();
    void unicastToAnotherAddressIsNotAnswered();

private:
    FakePulsorInterface* addFake(const FakePulsorInterface::Config& config);
    void startClient();

    // Owned by the test; deleted in cleanup, not in init.
    QList<FakePulsorInterface*> m_fakes;
    Pulsor* m_client = nullptr;
    // Built on m_client and deleted before it in cleanup.
    PulsorReplyLog* m_log = nullptr;
};

void TestPulsorExchange::initTestCase()
{
    // Keeps broadcasts on loopback, where the fakes listen.
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    // Silences the reply debug category for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestPulsorExchange::init()
{
    m_fakes.clear();
}

void TestPulsorExchange::cleanup()
{
    delete m_log;
    m_log = nullptr;
    delete m_client;
    m_client = nullptr;
    qDeleteAll(m_fakes);
    m_fakes.clear();
}

FakePulsorInterface* TestPulsorExchange::addFake(const FakePulsorInterface::Config& config)
{
    auto* fake = new FakePulsorInterface(config);
    m_fakes << fake;
    // A failed bind only warns; the test then fails later on missing replies.
    if (!fake->start())
        qWarning("fake interface could not bind");
    return fake;
}

// Made after the fakes, so that each has seen (and forgets) the start-up syncs.
void TestPulsorExchange::startClient()
{
    m_client = new Pulsor;
    m_log = new PulsorReplyLog(m_client);
    for (FakePulsorInterface* fake : qAsConst(m_fakes)) {
        // Each fake must have seen exactly five requests, all of them PortOutSync, before its
        // record is cleared.
        QVERIFY(fake->waitForRequests(5));
        QCOMPARE(fake->requestsOfType(Type::PortOutSync).size(), 5);
        fake->clearRequests();
    }
}

void TestPulsorExchange::discoverReachesEveryFake()
{
    addFake(fakeConfig(2));
    addFake(fakeConfig(3));
    startClient();
    QVERIFY(m_client->sendDiscover("127.0.0.1"));
    QVERIFY(m_log->waitFor(2));
    // The short wait lets any extra reply arrive before the lines are compared.
    QTest::qWait(30);
    QStringList lines = m_log->lines;
    // The two fakes may answer in either order, so the lines are sorted first.
    lines.sort();
    QCOMPARE(lines, (QStringList{"discover 7f000002 mac=0a0b0c0d0e02 sn=1002 ver=2 uni=20 '4.1.2' 'Fake 2'",
                                 "discover 7f000003 mac=0a0b0c0d0e03 sn=1003 ver=2 uni=30 '4.1.3' 'Fake 3'"}));
    // The discover request went out as a broadcast, which is how both fakes received it.
    QVERIFY(m_fakes.at(0)->requests().at(0).broadcast);
}

void TestPulsorExchange::versionThreeFakeAnswersWithSixtyFourBitSerial()
{
    FakePulsorInterface::Config c = fakeConfig(4);
    c.protocolVersion = 3;
    // Needs all 64 bits: 0x123 times 2^32 plus 0x456 is 1249835484246, the serial expected in the
    // line.
    c.serial = 0x0000012300000456ull;
    addFake(c);
    startClient();
    QVERIFY(m_client->sendDiscover("127.0.0.1"));
    QVERIFY(m_log->waitFor(1));
    QCOMPARE(m_log->lines,
             QStringList{"discoverV3 7f000004 mac=0a0b0c0d0e04 sn=1249835484246 ver=3 uni=40 '4.1.4' 'Fake 4'"});
}

void TestPulsorExchange::discoverPortsGivesTheFakesPorts()
{
    FakePulsorInterface::Config c = fakeConfig(2);
    // The log lists the ports' first fields together and then their second fields: [1,2] [1,3].
    c.ports = {{1, 1, {}, {}}, {2, 3, {}, {}}};
    addFake(c);
    addFake(fakeConfig(3));
    startClient();
    QVERIFY(m_client->sendDiscoverPorts("127.0.0.2"));
    QVERIFY(m_log->waitFor(1));
    QTest::qWait(30);
    QCOMPARE(m_log->lines, QStringList{"ports 7f000002 [1,2] [1,3]"});
    // The request was unicast to .2, so the other fake received nothing at all.
    QVERIFY(m_fakes.at(1)->requests().isEmpty());
}

void TestPulsorExchange::blinkScanAnswersOncePerLight()
{
    FakePulsorInterface::Config c = fakeConfig(2);
    // Three lights across two ports give one blink line each, in order.
    c.ports = {{1, 1, {501, 502}, {}}, {2, 1, {503}, {}}};
    addFake(c);
    startClient();
    QVERIFY(m_client->sendBlinkScan("127.0.0.2"));
    QVERIFY(m_log->waitFor(3));
    QTest::qWait(30);
    QCOMPARE(m_log->lines, (QStringList{"blink 7f000002 501", "blink 7f000002 502", "blink 7f000002 503"}));
}

void TestPulsorExchange::memoryReadGivesTheConfiguredByte()
{
    FakePulsorInterface* fake = addFake(fakeConfig(2));
    // 0x40 and 0x5A appear in the log as 64 and 90.
    fake->setMemoryByte(501, 0x40, 0x5A);
    // Read below through the two-byte form (1, 5) and logged as a pixel line, with 0x11 shown as
    // 17.
    fake->setMemoryByte(501, 0x0105, 0x11);
    startClient();
    QVERIFY(m_client->getBlinkEERead("127.0.0.2", 501, ushort(0x40)));
    QVERIFY(m_client->getBlinkEERead("127.0.0.2", 501, uchar(1), uchar(5)));
    QVERIFY(m_client->getBlinkEERead("127.0.0.2", 501, ushort(0x41)));  // not configured: no answer
    QVERIFY(m_log->waitFor(2));
    QTest::qWait(30);
    QCOMPARE(m_log->lines, (QStringList{"ee 7f000002 501 64 90", "pixel 7f000002 501 1 5 17"}));
}

void TestPulsorExchange::deviceVariableReadGivesTheValue()
{
    FakePulsorInterface::Config c = fakeConfig(2);
    // Variable 82 is left unset and still answers with 0, whereas an unset memory byte gets no
    // answer at all.
    c.deviceVariables.insert(81, 1);
    addFake(c);
    startClient();
    QVERIFY(m_client->getValue("127.0.0.2", 81));
    QVERIFY(m_client->getValue("127.0.0.2", 82));
    QVERIFY(m_log->waitFor(2));
    QCOMPARE(m_log->lines, (QStringList{"variable 7f000002 81 1", "variable 7f000002 82 0"}));
}

void TestPulsorExchange::blinkScan2GivesSerialAndRdmEntries()
{
    FakePulsorInterface::Config c = fakeConfig(2);
    // Port 2 has no serial lights, but it still gets an sn2 line with a count of 0 and an empty
    // list.
    c.ports = {{1, 1, {501, 502}, {}}, {2, 1, {}, {}}};
    FakePulsorInterface::RdmResponder a;
    a.port = 2;
    a.uid = 0x4A4100000001ull;
    FakePulsorInterface::RdmResponder b = a;
    b.uid = 0x4A4100000002ull;
    // Both responders are on port 2, so one rdm2 line lists both uids.
    c.rdmResponders = {a, b};
    addFake(c);
    startClient();
    QVERIFY(m_client->sendBlinkScan2("127.0.0.2"));
    QVERIFY(m_log->waitFor(3));
    QTest::qWait(30);
    QCOMPARE(m_log->lines, (QStringList{"sn2 7f000002 1 2 [501,502]", "sn2 7f000002 2 0 []",
                                        "rdm2 7f000002 2 [4a4100000001,4a4100000002]"}));
}

void TestPulsorExchange::rdmGetGivesDeviceInfoOrNothing()
{
    FakePulsorInterface::Config c = fakeConfig(2);
    FakePulsorInterface::RdmResponder r;
    r.uid = 0x4A4100000001ull;
    r.deviceModel = 0x00AB;
    r.productCategory = 0x0101;
    r.footprint = 4;
    r.modelDescription = "Wash 4";
    r.parameters.insert(Rdm::PidLedChemistry, QByteArray(1, char(7)));
    c.rdmResponders = {r};
    addFake(c);
    startClient();
    QVERIFY(m_client->getRDM("127.0.0.2", r.uid, Rdm::PidDeviceInfo));
    QVERIFY(m_client->getRDM("127.0.0.2", r.uid, Rdm::PidDeviceModelDescription));
    QVERIFY(m_client->getRDM("127.0.0.2", r.uid, Rdm::PidLedChemistry));
    QVERIFY(m_log->waitFor(3));
    // PIDs are printed in hex without leading zeros: 0x0060 as 60, for example.
    QCOMPARE(m_log->lines, (QStringList{"rdm 7f000002 4a4100000001 60 'D.00ab-P.0101-F.0004'",
                                        "rdm 7f000002 4a4100000001 80 'Wash 4'",
                                        "rdm 7f000002 4a4100000001 9f02 '7'"}));

    // A parameter it lacks: a NACK arrives, and gives no value.
    m_log->clear();
    // The responder has no resolution parameter, so a NACK comes back; it counts as a dropped
    // reply and writes no line.
    QVERIFY(m_client->getRDM("127.0.0.2", r.uid, Rdm::PidResolution));
    // Waits up to 3 s for the drop counter, since no log line arrives to wait for.
    QVERIFY(QTest::qWaitFor([&] { return m_client->droppedReplyCount() == 1; }, 3000));
    QTest::qWait(30);
    QCOMPARE(m_log->lines, QStringList());
}

void TestPulsorExchange::requestLogHoldsTheExactBytes()
{
    FakePulsorInterface* fake = addFake(fakeConfig(2));
    startClient();
    QVERIFY(m_client->getRDM("127.0.0.2", 0x123456789ABCull, 0x0060));
    QVERIFY(fake->waitForRequests(1));
    const FakePulsorInterface::Request& r = fake->requests().at(0);
    QCOMPARE(r.type, quint16(Type::RdmGet));
    QVERIFY(!r.broadcast);
    // The whole request datagram is compared byte for byte, so any change to the request layout
    // fails here.
    QCOMPARE(r.bytes.toHex(' '), QByteArray("04 01 dc 4a 03 00 03 03 00 00 00 00 cc 01 18 12 34 56 78 9a bc 56 74 7e "
                                            "21 d0 c4 00 ff 00 00 00 20 00 60 00 07 cb"));
    // The fake saw the request come from the client's own socket port, which is where sendRaw
    // below aims.
    QCOMPARE(r.senderPort, m_client->findChild<PulsorSocket*>()->localPort());
}

void TestPulsorExchange::silentFakeCanStillSendRawDatagrams()
{
    FakePulsorInterface* fake = addFake(fakeConfig(2));
    // A silent fake records requests but sends no replies, so no line appears after the discover.
    fake->setSilent(true);
    startClient();
    QVERIFY(m_client->sendDiscover("127.0.0.1"));
    QVERIFY(fake->waitForRequests(1));
    QTest::qWait(50);
    QCOMPARE(m_log->lines, QStringList());

    const FakePulsorInterface::Request& r = fake->requests().at(0);
    // Sends a hand-made datagram back to the recorded sender; the client decodes it like any other
    // reply.
    QVERIFY(fake->sendRaw(QByteArray::fromHex("0401DC4A 0100 0202 7F000002 39300000"), r.sender, r.senderPort));
    QVERIFY(m_log->waitFor(1));
    QCOMPARE(m_log->lines, QStringList{"blink 7f000002 12345"});
}

void TestPulsorExchange::unicastToAnotherAddressIsNotAnswered()
{
    addFake(fakeConfig(2));
    addFake(fakeConfig(3));
    startClient();
    // No fake listens on .9, so neither fake sees the request and no reply comes.
    QVERIFY(m_client->sendBlinkScan("127.0.0.9"));
    QTest::qWait(100);
    QCOMPARE(m_fakes.at(0)->requests().size(), 0);
    QCOMPARE(m_fakes.at(1)->requests().size(), 0);
    QCOMPARE(m_log->lines, QStringList());
}

QTEST_GUILESS_MAIN(TestPulsorExchange)
#include "tst_pulsorexchange.moc"
