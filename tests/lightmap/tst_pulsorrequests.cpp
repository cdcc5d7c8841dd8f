/*
 * Tests the byte layout, destination and count of every UDP request a Pulsor client sends, using a
 * DatagramRecorder that captures datagrams sent on the loopback network. Each test builds a fresh
 * client through newClient, which discards the start-up syncs, so the recorder then holds only
 * what the request under test produced. The data-driven tests keep each request as a lambda of
 * type Request, so one test body can run every sender and compare its bytes with a hex string.
 * Other tests cover how text is truncated, how setInterface moves discover packets onto another
 * subnet, how resetSocket swaps sockets, and how the header's byte order is written.
 */
#include "datagramrecorder.h"
#include "debuglines.h"
#include "pulsor.h"
#include "pulsorsocket.h"

#include <QNetworkAddressEntry>
#include <QtTest>

#include <cstring>

#include <functional>

namespace {

// Set as the default broadcast address in initTestCase, so every broadcast, including the start-up
// syncs, goes to this address and tests can compare destinations against it.
const QHostAddress LoopbackBroadcast(QStringLiteral("127.255.255.255"));
// The sync packet checked byte for byte: a new client sends it five times, setInterface sends it
// five times, and sendPortOutSync and requestSyncPacket send it once each.
const QByteArray SyncBytes = QByteArray::fromHex("0401DC4A010009010000000000000000");

// Builds bytes from hex text and drops spaces first, so expected packets can be written in
// field-sized groups such as "0401DC4A 0100 0801".
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Returns n payload bytes with byte i set to i*7+1, truncated to char; for example i=0 gives 1,
// i=1 gives 8 and i=37 gives 260, which wraps to 4. The pattern is not periodic at small sizes, so
// a truncated or shifted payload fails the comparison.
QByteArray ramp(int n)
{
    QByteArray data(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        data[i] = char(i * 7 + 1);
    return data;
}

// Views the QByteArray's storage as the const uchar pointer the send methods take; the pointer is
// valid only while the array is alive.
const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

// Builds a QNetworkAddressEntry from three dotted strings for setInterface and getInterface.
QNetworkAddressEntry entry(const QString& ip, const QString& mask, const QString& broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(ip));
    e.setNetmask(QHostAddress(mask));
    e.setBroadcast(QHostAddress(broadcast));
    return e;
}

} // namespace

using Request = std::function<bool(Pulsor&)>;
// Registers the std::function type with the meta-type system, which QTest::addColumn and QFETCH
// require for a custom column type.
Q_DECLARE_METATYPE(Request)

class TestPulsorRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newClientSendsFiveSyncs();
    void versionIs242();
    void portOutSyncIsSentOnce();
    void requestsOnTheWire_data();
    void requestsOnTheWire();
    void badInputSendsNothing_data();
    void badInputSendsNothing();
    void truncatingSendersCutAndLog_data();
    void truncatingSendersCutAndLog();
    void setAddressRequestsPlaceTheirFields();
    void setIdCutsLongText();
    void setInterfaceSyncsAndRebasesDiscover();
    void getInterfaceFillsAllThree();
    void resetSocketMovesToNewPortSilently();
    void queuedRequestSignalsSend();
    void headerIsWrittenLittleEndian();

private:
    // A fresh client whose start-up syncs have been received and discarded.
    Pulsor* newClient();

    // Created in init and deleted in cleanup, so each test function starts with an empty recorder.
    DatagramRecorder* m_recorder = nullptr;
    // Set by newClient or directly by a test; cleanup deletes it, so a test must not delete the
    // client itself.
    Pulsor* m_client = nullptr;
};

// Runs once before any test, before any Pulsor exists, so the start-up syncs of the first client
// already go to the loopback broadcast address.
void TestPulsorRequests::initTestCase()
{
    // The default is set before the first Pulsor is built, so every client sends its broadcasts to
    // the loopback address.
    PulsorSocket::setDefaultBroadcastAddress(LoopbackBroadcast);
}

void TestPulsorRequests::init()
{
    // Given this as parent, but cleanup deletes it explicitly, so recorders do not pile up across
    // test functions.
    m_recorder = new DatagramRecorder(this);
    // A failed bind stops the test at once, because no later check could receive anything.
    QVERIFY(m_recorder->bind());
}

void TestPulsorRequests::cleanup()
{
    // The client is deleted before the recorder; deleting a null pointer is a no-op when a test
    // never made a client.
    delete m_client;
    m_client = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

// Uses qWarning instead of QVERIFY because QVERIFY returns from the function with no value and
// cannot be used in a function that returns a pointer; a missing sync only warns here, and later
// count checks then catch the trouble.
Pulsor* TestPulsorRequests::newClient()
{
    m_client = new Pulsor;
    if (!m_recorder->waitFor(5))
        qWarning("start-up syncs did not arrive");
    // Waits a further 20 ms so that late start-up datagrams arrive before clear, and are not later
    // counted as datagrams of the request under test.
    m_recorder->settle(20);
    m_recorder->clear();
    return m_client;
}

// Builds the client directly, not through newClient, because the start-up syncs are what this test
// checks.
void TestPulsorRequests::newClientSendsFiveSyncs()
{
    m_client = new Pulsor;
    QVERIFY(m_recorder->waitFor(5));
    // Waiting after the fifth datagram lets a sixth one arrive, so the count check below catches
    // extra datagrams as well as missing ones.
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 5);
    for (const DatagramRecorder::Datagram& d : m_recorder->datagrams()) {
        QCOMPARE(d.bytes, SyncBytes);
        QCOMPARE(d.destination, LoopbackBroadcast);
    }
}

// getVersion is static, so no client or recorder traffic is involved.
void TestPulsorRequests::versionIs242()
{
    QCOMPARE(Pulsor::getVersion(), QStringLiteral("2.4.2"));
}

void TestPulsorRequests::portOutSyncIsSentOnce()
{
    Pulsor* client = newClient();
    QVERIFY(client->sendPortOutSync());
    QVERIFY(m_recorder->waitFor(1));
    // The 50 ms wait makes the count of exactly one meaningful: a repeated sync would arrive in
    // this window.
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 1);
    QCOMPARE(m_recorder->datagrams().at(0).bytes, SyncBytes);
}

// Each row gives a request lambda, the expected destination as text, and the full expected
// datagram. Multi-byte fields appear little-endian, so 40 is written as 2800 and 512 as 0002.
void TestPulsorRequests::requestsOnTheWire_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("expected");

    // Rows whose request broadcasts expect this address as the destination, because initTestCase
    // made it the default.
    const QString bcast = LoopbackBroadcast.toString();
    const QByteArray d40 = ramp(40);
    const QByteArray d512 = ramp(512);
    const QByteArray d10 = ramp(10);
    const QByteArray d3 = ramp(3);

    // Sent to the given address rather than to broadcast, and that address also appears in the
    // payload as 7F000007.
    QTest::newRow("discover ports") << Request([](Pulsor& p) { return p.sendDiscoverPorts("127.0.0.7"); })
                                    << "127.0.0.7" << hex("0401DC4A 0100 0A00 7F000007 00000000");
    QTest::newRow("discover, no interface")
        << Request([](Pulsor& p) { return p.sendDiscover("127.1.1.222"); }) << bcast
        << hex("0401DC4A 0100 0100 00000000 7F0101DE");
    QTest::newRow("discover NDU")
        << Request([](Pulsor& p) { return p.sendDiscoverNDU("127.0.0.9", "127.0.0.8"); }) << "127.0.0.8"
        << hex("0401DC4A 0100 0100 00000000 7F000009");
    QTest::newRow("discover EO") << Request([](Pulsor& p) { return p.sendDiscoverEO("127.0.0.9"); }) << bcast
                                 << hex("0401DC4A 0100 0C00 00000000 7F000009");
    // Payload after the 12-byte header: id FFFFFFFF, port 01, a zero byte, flags 0000, length 2800
    // (40), start code 0000, and then the 40 data bytes, giving 64 bytes in all.
    QTest::newRow("port out unicast")
        << Request([d40](Pulsor& p) { return p.sendPortOut("127.0.0.1", 0xFFFFFFFF, 1, 0, 40, 0, bytes(d40)); })
        << "127.0.0.1" << hex("0401DC4A 0100 0801 00000000 FFFFFFFF 01 00 0000 2800 0000") + d40;
    // Flags 0x14 become 1400, length 512 becomes 0002 and start code 0xFFF0 becomes F0FF.
    QTest::newRow("port out flags and start code")
        << Request([d512](Pulsor& p) {
               return p.sendPortOut("127.0.0.1", 0xFFFFFFFF, 1, 0x14, 512, 0xFFF0, bytes(d512));
           })
        << "127.0.0.1" << hex("0401DC4A 0100 0801 00000000 FFFFFFFF 01 00 1400 0002 F0FF") + d512;
    // The broadcast overload takes no address. Flags 0x10003 keep only their low 16 bits (0300)
    // and start code 0x12345 keeps 0x2345 (4523), so out-of-range values are cut, not rejected.
    QTest::newRow("port out broadcast")
        << Request([d3](Pulsor& p) { return p.sendPortOut(9, 2, 0x10003, 3, 0x12345, bytes(d3)); }) << bcast
        << hex("0401DC4A 0100 0801 00000000 09000000 02 00 0300 0300 4523") + d3;
    // Without a universe argument the universe field is FFFFFFFF. The start code is the last
    // header byte, right before the data.
    QTest::newRow("DMX frame unicast")
        << Request([d512](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 0, 0, bytes(d512), 512); })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 00 00 0000 FFFFFFFF 00") + d512;
    // Timer 0x1234 is written as 3412 and start code 0x17 as the last header byte.
    QTest::newRow("DMX frame start code and timer")
        << Request([d3](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 0x17, 0x1234, bytes(d3), 3); })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 00 00 3412 FFFFFFFF 17") + d3;
    // The 7u literal selects the overload with a universe, which replaces the default FFFFFFFF
    // with 07000000.
    QTest::newRow("DMX frame universe")
        << Request([d3](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 7u, 0x17, 0x1234, bytes(d3), 3); })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 00 00 3412 07000000 17") + d3;
    QTest::newRow("DMX frame sequence")
        << Request([d3](Pulsor& p) {
               // The extra 0xAABBCCDD argument fills the header's dword as DDCCBBAA, which is
               // otherwise zero in the DMX rows.
               return p.sendDMXFrame("127.0.0.1", 7u, 0x17, 0x1234, bytes(d3), 3, 0xAABBCCDD);
           })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 DDCCBBAA 00 00 3412 07000000 17") + d3;
    QTest::newRow("DMX frame broadcast")
        << Request([d3](Pulsor& p) { return p.sendDMXFrame(7u, 0, 0, bytes(d3), 3); }) << bcast
        << hex("0401DC4A 0100 0101 00000000 00 00 0000 07000000 00") + d3;
    // The uchar overload puts the port in the first field and zero in the universe slot, with no
    // start-code byte, so the data starts at offset 20.
    QTest::newRow("DMX frame to port")
        << Request([d10](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", uchar(2), bytes(d10), 10); })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 02 00 0000 00000000") + d10;
    QTest::newRow("DMX serial argument")
        << Request([](Pulsor& p) {
               // The six serial bytes appear reversed on the wire (060504030201), after the marker
               // 01000000; the argument bytes follow in their given order.
               const uchar serial[6] = {1, 2, 3, 4, 5, 6};
               const uchar argument[4] = {0xAA, 0xBB, 0xCC, 0xDD};
               return p.sendDMXFrame("127.0.0.1", uchar(3), serial, argument);
           })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 03 00 0000 01000000 060504030201 AABBCCDD");
    QTest::newRow("DMX serial value")
        << Request([](Pulsor& p) {
               // Marker 02000000 is used here instead of 01000000, and only the low 16 bits of the
               // value are sent: 0x99991234 becomes 3412.
               const uchar serial[6] = {1, 2, 3, 4, 5, 6};
               return p.sendDMXFrame("127.0.0.1", uchar(3), serial, 0x99991234u);
           })
        << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 03 00 0000 02000000 060504030201 3412");
    // Marker 03000000 with port 04 and no further payload.
    QTest::newRow("BE refresh") << Request([](Pulsor& p) { return p.sendBERefresh("127.0.0.1", 4); })
                                << "127.0.0.1" << hex("0401DC4A 0100 0101 00000000 04 00 0000 03000000");
    // The header dword carries the destination address (7F000001), and the value fields follow: 81
    // becomes 5100, then 0000, then 255 as the dword FF000000.
    QTest::newRow("set value 255")
        << Request([](Pulsor& p) { return p.sendSetValue("127.0.0.1", 81, 255); }) << "127.0.0.1"
        << hex("0401DC4A 0100 0301 7F000001 5100 0000 FF000000");
    QTest::newRow("set value 171")
        << Request([](Pulsor& p) { return p.sendSetValue("127.0.0.1", 81, 171); }) << "127.0.0.1"
        << hex("0401DC4A 0100 0301 7F000001 5100 0000 AB000000");
    // Takes no address and broadcasts a header followed by one zero dword.
    QTest::newRow("timer sync") << Request([](Pulsor& p) { return p.sendDMXTimerSync(); }) << bcast
                                << hex("0401DC4A 0100 0401 00000000 00000000");
    QTest::newRow("get value") << Request([](Pulsor& p) { return p.getValue("127.0.0.1", 81); }) << "127.0.0.1"
                               << hex("0401DC4A 0100 0501 00000000 5100 0000");
    QTest::newRow("get array") << Request([](Pulsor& p) { return p.getArray("127.0.0.1", 0x0102); })
                               << "127.0.0.1" << hex("0401DC4A 0100 0A01 00000000 0201 0000");
    // After the index (0700) and a zero dword comes the count 0300, then each element as a 4-byte
    // little-endian value, and then a trailing zero dword.
    QTest::newRow("set array")
        << Request([](Pulsor& p) { return p.setArray("127.0.0.1", 7, {1, 2, 3}); }) << "127.0.0.1"
        << hex("0401DC4A 0100 0C01 00000000 0700 00000000 0300 01000000 02000000 03000000 00000000");
    QTest::newRow("get byte array") << Request([](Pulsor& p) { return p.getByteArray("127.0.0.1", 5); })
                                    << "127.0.0.1" << hex("0401DC4A 0100 0D01 00000000 0500 0000");
    // Same layout as set array, except that each element takes one byte (010203).
    QTest::newRow("set byte array")
        << Request([](Pulsor& p) { return p.setByteArray("127.0.0.1", 7, {1, 2, 3}); }) << "127.0.0.1"
        << hex("0401DC4A 0100 0F01 00000000 0700 00000000 0300 010203 00000000");
    QTest::newRow("blink scan") << Request([](Pulsor& p) { return p.sendBlinkScan("127.0.0.3"); })
                                << "127.0.0.3" << hex("0401DC4A 0100 0102 7F000003 00000000");
    QTest::newRow("blink scan 2") << Request([](Pulsor& p) { return p.sendBlinkScan2("127.0.0.3"); })
                                  << "127.0.0.3" << hex("0401DC4A 0100 0702 7F000003 00000000");
    // The send form puts the destination address in the header dword, while the get forms below
    // leave it zero.
    QTest::newRow("send EE read")
        << Request([](Pulsor& p) { return p.sendBlinkEERead("127.0.0.3", 0x01020304, 0x40); }) << "127.0.0.3"
        << hex("0401DC4A 0100 0302 7F000003 04030201 4000 0000");
    QTest::newRow("get EE read")
        << Request([](Pulsor& p) { return p.getBlinkEERead("127.0.0.3", 0x01020304, ushort(0x0A40)); })
        << "127.0.0.3" << hex("0401DC4A 0100 0302 00000000 04030201 400A 0000");
    // The two uchar arguments are packed into one word with the second as the low byte: (1, 5) is
    // sent as 0501, the same bytes as ushort 0x0105.
    QTest::newRow("get EE read pixel token")
        << Request([](Pulsor& p) { return p.getBlinkEERead("127.0.0.3", 0x01020304, uchar(1), uchar(5)); })
        << "127.0.0.3" << hex("0401DC4A 0100 0302 00000000 04030201 0501 0000");
    QTest::newRow("ext PROM byte")
        << Request([](Pulsor& p) { return p.getExtPromByte("127.0.0.3", 0x01020304, 0x0BCD); }) << "127.0.0.3"
        << hex("0401DC4A 0100 0902 00000000 04030201 CD0B 0000");
    QTest::newRow("RDM GET device info")
        << Request([](Pulsor& p) { return p.getRDM("127.0.0.1", 0x123456789ABCull, 0x0060); }) << "127.0.0.1"
        << hex("04 01 DC 4A 03 00 03 03 00 00 00 00 CC 01 18 12 34 56 78 9A BC 56 74 7E 21 D0 C4 00 FF 00 00 00 "
               "20 00 60 00 07 CB");
    // An empty expected array makes the test body check only the destination.
    QTest::newRow("set universe")
        << Request([](Pulsor& p) { return p.sendSetUniverse("127.0.0.1", 0x0A0B0C0D); }) << "127.0.0.1"
        << QByteArray();  // guard word: offsets checked in setAddressRequestsPlaceTheirFields
}

void TestPulsorRequests::requestsOnTheWire()
{
    QFETCH(Request, request);
    QFETCH(QString, destination);
    QFETCH(QByteArray, expected);

    // newClient runs inside each data row, so every row gets a fresh client and recorder with no
    // start-up traffic left over.
    Pulsor* client = newClient();
    QVERIFY(request(*client));
    QVERIFY(m_recorder->waitFor(1));
    m_recorder->settle(20);
    QCOMPARE(m_recorder->count(), 1);
    const DatagramRecorder::Datagram& d = m_recorder->datagrams().at(0);
    QCOMPARE(d.destination, QHostAddress(destination));
    if (!expected.isEmpty())
        QCOMPARE(d.bytes.toHex(' '), expected.toHex(' '));
}

// Every row is input the client must reject: a limited broadcast target, text that is not an IP,
// null pointers, or a negative length.
void TestPulsorRequests::badInputSendsNothing_data()
{
    QTest::addColumn<Request>("request");

    const QByteArray d3 = ramp(3);
    QTest::newRow("discover limited broadcast")
        << Request([](Pulsor& p) { return p.sendDiscover("255.255.255.255"); });
    QTest::newRow("discover not an ip") << Request([](Pulsor& p) { return p.sendDiscover("not an ip"); });
    QTest::newRow("discover null") << Request([](Pulsor& p) { return p.sendDiscover(nullptr); });
    QTest::newRow("discover NDU bad destination")
        << Request([](Pulsor& p) { return p.sendDiscoverNDU("127.0.0.9", "nowhere"); });
    QTest::newRow("ports limited broadcast")
        << Request([](Pulsor& p) { return p.sendDiscoverPorts("255.255.255.255"); });
    QTest::newRow("blink scan not an ip") << Request([](Pulsor& p) { return p.sendBlinkScan("not an ip"); });
    QTest::newRow("RDM not an ip")
        << Request([](Pulsor& p) { return p.getRDM("not an ip", 0x123456789ABCull, 0x60); });
    QTest::newRow("get value not an ip") << Request([](Pulsor& p) { return p.getValue("not an ip", 1); });
    QTest::newRow("EE read not an ip")
        << Request([](Pulsor& p) { return p.getBlinkEERead("not an ip", 1, ushort(2)); });
    QTest::newRow("set value not an ip") << Request([](Pulsor& p) { return p.sendSetValue("x", 81, 1); });
    QTest::newRow("set array not an ip") << Request([](Pulsor& p) { return p.setArray("x", 1, {1}); });
    QTest::newRow("set id null text") << Request([](Pulsor& p) { return p.sendSetID("127.0.0.1", nullptr); });
    QTest::newRow("set IP null mac") << Request([](Pulsor& p) { return p.sendSetIP(nullptr, "127.0.0.1"); });
    QTest::newRow("set IP bad address")
        << Request([](Pulsor& p) { return p.sendSetIP("abcdef", "255.255.255.255"); });
    QTest::newRow("port out null data")
        << Request([](Pulsor& p) { return p.sendPortOut("127.0.0.1", 1, 1, 0, 10, 0, nullptr); });
    QTest::newRow("port out null address")
        << Request([d3](Pulsor& p) { return p.sendPortOut(nullptr, 1, 1, 0, 3, 0, bytes(d3)); });
    QTest::newRow("port out bad address")
        << Request([d3](Pulsor& p) { return p.sendPortOut("bad", 1, 1, 0, 3, 0, bytes(d3)); });
    QTest::newRow("DMX null data")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 0, 0, nullptr, 10); });
    QTest::newRow("DMX negative length")
        << Request([d3](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 0, 0, bytes(d3), -1); });
    QTest::newRow("DMX broadcast null data")
        << Request([](Pulsor& p) { return p.sendDMXFrame(1u, 0, 0, nullptr, 10); });
    QTest::newRow("DMX port null data")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", uchar(1), nullptr, 10); });
    QTest::newRow("DMX null serial")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", uchar(1), nullptr, 5u); });
}

// A rejected request must return false and put nothing on the wire. The 50 ms wait gives a wrongly
// sent datagram time to show up in the count.
void TestPulsorRequests::badInputSendsNothing()
{
    QFETCH(Request, request);
    Pulsor* client = newClient();
    QVERIFY(!request(*client));
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 0);
}

// length is the expected datagram size after the payload is cut to 512 bytes; lengthFieldOffset is
// where the port-out length word sits, checked to read 512.
void TestPulsorRequests::truncatingSendersCutAndLog_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lengthFieldOffset");  // -1: none

    // Static so the capture-free lambdas below can still reach the data after this function
    // returns.
    static const QByteArray d600 = ramp(600);
    // 536 is the 24-byte port-out header plus 512 data bytes; the length word at offset 20 must
    // show 512, not the 600 that was asked for.
    QTest::newRow("port out unicast")
        << Request([](Pulsor& p) { return p.sendPortOut("127.0.0.1", 1, 1, 0, 600, 0, bytes(d600)); }) << 536
        << 20;
    QTest::newRow("port out broadcast")
        << Request([](Pulsor& p) { return p.sendPortOut(1, 1, 0, 600, 0, bytes(d600)); }) << 536 << 20;
    // 533 is the 21-byte DMX header plus 512; these rows have no length word to check.
    QTest::newRow("DMX frame unicast")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 0, 0, bytes(d600), 600); }) << 533 << -1;
    QTest::newRow("DMX frame universe")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", 1u, 0, 0, bytes(d600), 600); }) << 533
        << -1;
    QTest::newRow("DMX frame broadcast")
        << Request([](Pulsor& p) { return p.sendDMXFrame(1u, 0, 0, bytes(d600), 600); }) << 533 << -1;
    // 532 because the port form has no start-code byte, so its header is 20 bytes.
    QTest::newRow("DMX frame port")
        << Request([](Pulsor& p) { return p.sendDMXFrame("127.0.0.1", uchar(1), bytes(d600), 600); }) << 532
        << -1;
}

void TestPulsorRequests::truncatingSendersCutAndLog()
{
    QFETCH(Request, request);
    QFETCH(int, length);
    QFETCH(int, lengthFieldOffset);

    // The debug category is switched on for this scope; ignoreMessage both hides the truncation
    // message and makes the test fail if that message is never emitted.
    Pulsor* client = newClient();
    DebugLines on(QStringLiteral("lightmap"));
    QTest::ignoreMessage(QtDebugMsg, "Truncating: DMX data length exceed 512");
    // Truncating senders still send the cut packet, yet return false.
    QVERIFY(!request(*client));
    QVERIFY(m_recorder->waitFor(1));
    const QByteArray sent = m_recorder->datagrams().at(0).bytes;
    QCOMPARE(sent.size(), length);
    // The data is cut at the end: the packet's last 512 bytes must equal the first 512 of the
    // source.
    QCOMPARE(sent.right(512), ramp(600).left(512));
    if (lengthFieldOffset >= 0)
        QCOMPARE(sent.mid(lengthFieldOffset, 2), hex("0002"));
}

// Sends five address-setting requests back to back and checks selected fields by offset, not whole
// packets, in the order the calls were made.
void TestPulsorRequests::setAddressRequestsPlaceTheirFields()
{
    Pulsor* client = newClient();
    // Six-byte MAC-like values; the strings' trailing NULs are not sent, since only six bytes are
    // compared.
    const char first[] = "\x11\x12\x13\x14\x15\x16";
    const char second[] = "\x21\x22\x23\x24\x25\x26";

    QVERIFY(client->sendSetIP(first, "127.0.0.9"));
    QVERIFY(client->sendSetMAC(first, 0xA1A2A3A4));
    QVERIFY(client->sendSetMAC2(first, second, 0xB1B2B3B4));
    QVERIFY(client->sendSetMACIPSN(first, second, "127.0.0.10", 0xC1C2C3C4));
    QVERIFY(client->sendSetUniverse("127.0.0.1", 0x0A0B0C0D));
    QVERIFY(m_recorder->waitFor(5));
    const auto& d = m_recorder->datagrams();

    const QByteArray ip = d.at(0).bytes;
    QCOMPARE(ip.size(), 28);
    QCOMPARE(ip.left(8), hex("0401DC4A 0100 0300"));
    // Unlike the DMX serial, these six bytes are sent in their given order.
    QCOMPARE(ip.mid(16, 6), QByteArray(first, 6));
    QCOMPARE(ip.mid(22, 2), hex("0000"));
    QCOMPARE(ip.mid(24, 4), hex("7F000009"));
    // sendSetIP takes no destination and goes to the default broadcast address.
    QCOMPARE(d.at(0).destination, LoopbackBroadcast);

    const QByteArray mac = d.at(1).bytes;
    QCOMPARE(mac.size(), 32);
    QCOMPARE(mac.left(8), hex("0401DC4A 0100 0400"));
    QCOMPARE(mac.mid(20, 6), QByteArray(first, 6));
    QCOMPARE(mac.mid(26, 2), hex("0000"));
    QCOMPARE(mac.mid(28, 4), hex("A4A3A2A1"));

    const QByteArray mac2 = d.at(2).bytes;
    QCOMPARE(mac2.size(), 40);
    QCOMPARE(mac2.left(8), hex("0401DC4A 0100 0900"));
    // The second argument comes first in the packet (offset 20) and the first argument follows at
    // offset 28.
    QCOMPARE(mac2.mid(20, 6), QByteArray(second, 6));
    QCOMPARE(mac2.mid(28, 6), QByteArray(first, 6));
    QCOMPARE(mac2.mid(36, 4), hex("B4B3B2B1"));

    const QByteArray sn = d.at(3).bytes;
    QCOMPARE(sn.size(), 44);
    QCOMPARE(sn.left(8), hex("0401DC4A 0100 0E00"));
    QCOMPARE(sn.mid(20, 6), QByteArray(second, 6));
    QCOMPARE(sn.mid(28, 6), QByteArray(first, 6));
    QCOMPARE(sn.mid(36, 4), hex("C4C3C2C1"));
    QCOMPARE(sn.mid(40, 4), hex("7F00000A"));

    const QByteArray universe = d.at(4).bytes;
    QCOMPARE(universe.size(), 20);
    QCOMPARE(universe.left(8), hex("0401DC4A 0100 0500"));
    QCOMPARE(universe.mid(16, 4), hex("0D0C0B0A"));
    // Set universe is sent to its given address, and its value is the last dword, little-endian.
    QCOMPARE(d.at(4).destination, QHostAddress(QStringLiteral("127.0.0.1")));
}

// Text is cut to 31 characters and a NUL is added, giving a 32-byte field after the 16-byte start:
// 48 bytes in all. Short text is sent with its NUL and no padding ("ab" gives 3 bytes).
void TestPulsorRequests::setIdCutsLongText()
{
    Pulsor* client = newClient();
    const QByteArray text(40, 'k');
    QVERIFY(client->sendSetID("127.0.0.1", text.constData()));
    QVERIFY(client->sendSetID("127.0.0.1", "ab"));
    QVERIFY(m_recorder->waitFor(2));
    const QByteArray cut = m_recorder->datagrams().at(0).bytes;
    QCOMPARE(cut.size(), 48);
    QCOMPARE(cut.left(8), hex("0401DC4A 0100 0600"));
    QCOMPARE(cut.mid(16), QByteArray(31, 'k') + '\0');
    QCOMPARE(m_recorder->datagrams().at(1).bytes.mid(16), QByteArray("ab", 3));
}

// setInterface sends five syncs to the interface's broadcast address, then sendDiscover keeps only
// the host bits of its target: (0x7F000514 & 0xFFFFFF00) | (0x0A0101DE & 0xFF) = 0x7F0005DE. The
// sender address proves the socket is bound to the interface address.
void TestPulsorRequests::setInterfaceSyncsAndRebasesDiscover()
{
    Pulsor* client = newClient();
    QVERIFY(client->setInterface(entry("127.0.5.20", "255.255.255.0", "127.0.5.255")));
    QVERIFY(m_recorder->waitFor(5));
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 5);
    for (const DatagramRecorder::Datagram& d : m_recorder->datagrams()) {
        QCOMPARE(d.bytes, SyncBytes);
        QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.0.5.255")));
    }
    // Clearing here keeps the five syncs from being read as the discover packet.
    m_recorder->clear();

    QVERIFY(client->sendDiscover("10.1.1.222"));
    QVERIFY(m_recorder->waitFor(1));
    const DatagramRecorder::Datagram& d = m_recorder->datagrams().at(0);
    QCOMPARE(d.bytes.mid(12, 4), hex("7F0005DE"));
    QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.0.5.255")));
    QCOMPARE(d.sender, QHostAddress(QStringLiteral("127.0.5.20")));
}

// netmask starts at 7 so the check proves getInterface overwrites it.
void TestPulsorRequests::getInterfaceFillsAllThree()
{
    Pulsor* client = newClient();
    QVERIFY(client->setInterface(entry("127.0.5.20", "255.255.255.0", "127.0.5.255")));
    QHostAddress address, broadcastAddress;
    // Garbage start value; the call must overwrite it.
    unsigned int netmask = 7;
    client->getInterface(address, netmask, broadcastAddress);
    QCOMPARE(address, QHostAddress(QStringLiteral("127.0.5.20")));
    QCOMPARE(netmask, 0xFFFFFF00u);
    QCOMPARE(broadcastAddress, QHostAddress(QStringLiteral("127.0.5.255")));
}

// resetSocket swaps in a new socket bound to AnyIPv4 on a different port, sends nothing and drops
// the interface set earlier.
void TestPulsorRequests::resetSocketMovesToNewPortSilently()
{
    Pulsor* client = newClient();
    QVERIFY(client->setInterface(entry("127.0.5.20", "255.255.255.0", "127.0.5.255")));
    QVERIFY(m_recorder->waitFor(5));
    m_recorder->clear();
    // The socket is looked up as a QObject child of the client, which the later child count
    // depends on.
    const PulsorSocket* old = client->findChild<PulsorSocket*>();
    QVERIFY(old);
    const quint16 oldPort = old->localPort();

    client->resetSocket();
    // Delivers pending deferred-delete events before counting children, and the test expects
    // exactly one PulsorSocket afterward.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<PulsorSocket*> sockets = client->findChildren<PulsorSocket*>();
    QCOMPARE(sockets.size(), 1);
    PulsorSocket* fresh = sockets.first();
    QVERIFY(fresh->localPort() != oldPort);
    QCOMPARE(fresh->localAddress(), QHostAddress(QHostAddress::AnyIPv4));
    // Unlike setInterface, the reset must send no syncs.
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 0);

    // The new socket's readyRead reaches checkSocket, which drains it.
    QUdpSocket peer;
    QCOMPARE(peer.writeDatagram("x", 1, QHostAddress(QHostAddress::LocalHost), fresh->localPort()), qint64(1));
    // Waits until the queue of the new socket has been read, which shows its readyRead is
    // connected to the client.
    QVERIFY(QTest::qWaitFor([&] { return !fresh->hasPendingDatagrams(); }, 3000));
    // A short extra wait checks that the queue stays empty and is not just between reads.
    QTest::qWait(20);
    QVERIFY(!fresh->hasPendingDatagrams());

    // Requests leave from the new port, and the interface no longer applies.
    QVERIFY(client->sendDiscover("127.0.0.9"));
    QVERIFY(m_recorder->waitFor(1));
    QCOMPARE(m_recorder->datagrams().at(0).senderPort, fresh->localPort());
    QCOMPARE(m_recorder->datagrams().at(0).destination, LoopbackBroadcast);
    QCOMPARE(m_recorder->datagrams().at(0).bytes.mid(12, 4), hex("7F000009"));
}

// Emitting the request signals makes the client send, even right after resetSocket. waitFor lets
// the event loop run, so sends delivered through it also arrive, and the datagrams must keep
// emission order: sync first, then port out.
void TestPulsorRequests::queuedRequestSignalsSend()
{
    Pulsor* client = newClient();
    client->resetSocket();
    emit client->requestSyncPacket();
    // Static so that the pointer passed with the signal stays valid while the send is pending.
    static const QByteArray d3 = ramp(3);
    emit client->requestSendPortOut("127.0.0.6", 4, 2, 0, 3, 0, bytes(d3));
    QVERIFY(m_recorder->waitFor(2));
    m_recorder->settle(20);
    QCOMPARE(m_recorder->count(), 2);
    QCOMPARE(m_recorder->datagrams().at(0).bytes, SyncBytes);
    QCOMPARE(m_recorder->datagrams().at(1).bytes, hex("0401DC4A 0100 0801 00000000 04000000 02 00 0000 0300 0000") + d3);
    QCOMPARE(m_recorder->datagrams().at(1).destination, QHostAddress(QStringLiteral("127.0.0.6")));
}

void TestPulsorRequests::headerIsWrittenLittleEndian()
{
    // Filled with 0xEE so the check shows createHeader writes exactly 12 bytes and leaves bytes 12
    // and 13 untouched.
    uchar buffer[14];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The header is the fixed four bytes, then 0100, then the command word and the dword, each
    // little-endian: 0x0A0B gives 0B0A and 0x01020304 gives 04030201.
    Pulsor::createHeader(buffer, 0x0A0B, 0x01020304);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 14), hex("0401DC4A 0100 0B0A 04030201 EEEE"));
    // On this host both swap helpers are expected to return their input unchanged.
    QCOMPARE(Pulsor::swapDWord(0x01020304u), 0x01020304u);
    QCOMPARE(Pulsor::swapWord(ushort(0x0102)), ushort(0x0102));
}

QTEST_GUILESS_MAIN(TestPulsorRequests)
#include "tst_pulsorrequests.moc"
