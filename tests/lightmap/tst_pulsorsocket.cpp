/*
 * Tests PulsorSocket, a UDP socket, by sending through it and checking what a DatagramRecorder on
 * loopback captures: destination, sender, sender port, bytes and order. Before and after every
 * test the default broadcast address is pinned to the loopback broadcast and the interface source
 * is cleared, so a test that changes either cannot leak into the next. Interface discovery is
 * faked with NetworkInterfaces::setSource, and batch sending with setBatchSender and FullBuffer,
 * so full-buffer paths run without filling a real buffer. MessageLog captures warnings, and
 * countContaining checks that each kind of failure is reported once, however often it happens.
 */
#include "datagramrecorder.h"
#include "debuglines.h"
#include "messagelog.h"
#include "networkinterfaces.h"
#include "pulsorsocket.h"

#include <QNetworkAddressEntry>
#include <QtTest>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

const QHostAddress LoopbackBroadcast(QStringLiteral("127.255.255.255"));

// A send buffer that is full for the first `full` tries, and after them
// hands everything to the system.
struct FullBuffer
{
    // The socket calls this object through std::ref, so the test reads the same tries counter and
    // can later set full to 0.
    explicit FullBuffer(int fullTries) : full(fullTries) {}

    int full = 0;
    int tries = 0;

    // Same arguments as a batch sender: socket descriptor, message array and message count.
    int operator()(int descriptor, mmsghdr* messages, unsigned int count)
    {
        // With full = 2, calls one and two fail and call three reaches sendmmsg, so tries ends at
        // 3.
        if (tries++ < full) {
            // EAGAIN with -1 is what sendmmsg gives on a non-blocking socket whose buffer is full.
            errno = EAGAIN;
            return -1;
        }
        return ::sendmmsg(descriptor, messages, count, 0);
    }
};

// Counts matching lines, not occurrences, so a warning repeated on one line still counts once.
int countContaining(const QStringList& lines, const QString& part)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(part) ? 1 : 0;
    return n;
}

NetworkInterfaceRecord iface(const QString& name, const QString& ip, const QString& mask, bool up = true,
                             bool loopback = false)
{
    NetworkInterfaceRecord r;
    r.name = name;
    r.up = up;
    r.loopback = loopback;
    r.entries.append({QHostAddress(ip), QHostAddress(mask), QHostAddress()});
    return r;
}

// An empty broadcast text yields a null QHostAddress, the case of an entry with no broadcast
// address.
QNetworkAddressEntry entry(const QString& ip, const QString& mask, const QString& broadcast)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(ip));
    e.setNetmask(QHostAddress(mask));
    e.setBroadcast(broadcast.isEmpty() ? QHostAddress() : QHostAddress(broadcast));
    return e;
}

} // namespace

using InterfaceList = QVector<NetworkInterfaceRecord>;
// Needed so QTest::addColumn and QFETCH can carry an InterfaceList.
Q_DECLARE_METATYPE(InterfaceList)

class TestPulsorSocket : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newSocketHasLimitedBroadcastAndNoNetmask();
    void searchPicksOnlyAnUpEth0_data();
    void searchPicksOnlyAnUpEth0();
    void searchTakesFirstIpv4EntryOnly();
    void laterBroadcastsSkipTheSearch();
    void setInterfaceTakesTheEntry();
    void broadcastEqualToIpIsWidened();
    void entryWithoutBroadcastMakesBroadcastsFail();
    void failedBindKeepsTheFields();
    void sendPacketGoesToPort6038OfTheText();
    void sendPacketRefusesUnusableInput_data();
    void sendPacketRefusesUnusableInput();
    void broadcastGoesToTheDefaultAddress();
    void batchSendsTheQueueInOrderAtTheFlush();
    void batchCarriesOnPastARefusedDatagram();
    void aFullBufferIsWaitedFor();
    void aBufferThatStaysFullFailsTheFrameAndIsReportedOnce();
    void aSendBufferSmallerThanAFrameIsReportedOnce();
    void readPacketWithNothingPendingLeavesTheBuffer();
    void readPacketReadsDatagramAndSender();
    void readPacketCutsLongDatagrams();

private:
    // Created in init and deleted in cleanup, so each test starts with an empty recorder of its
    // own.
    DatagramRecorder* m_recorder = nullptr;
};

void TestPulsorSocket::init()
{
    PulsorSocket::setDefaultBroadcastAddress(LoopbackBroadcast);
    NetworkInterfaces::setSource({});
    m_recorder = new DatagramRecorder(this);
    // A recorder that cannot bind fails the test before any of it runs.
    QVERIFY(m_recorder->bind());
}

void TestPulsorSocket::cleanup()
{
    delete m_recorder;
    m_recorder = nullptr;
    NetworkInterfaces::setSource({});
    // Restored as well as set in init, so a test that changed it leaves nothing behind.
    PulsorSocket::setDefaultBroadcastAddress(LoopbackBroadcast);
}

void TestPulsorSocket::newSocketHasLimitedBroadcastAndNoNetmask()
{
    // The limited broadcast stands in for the loopback default here, so the test sees that a new
    // socket copies whatever the default is.
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QHostAddress::Broadcast));
    PulsorSocket socket;
    QCOMPARE(socket.broadcastAddress(), QHostAddress(QHostAddress::Broadcast));
    QCOMPARE(socket.netmask(), 0u);
    // The socket is already bound once constructed, to a port the system picks.
    QCOMPARE(socket.state(), QAbstractSocket::BoundState);
    QVERIFY(socket.localPort() != 0);
}

void TestPulsorSocket::searchPicksOnlyAnUpEth0_data()
{
    QTest::addColumn<InterfaceList>("interfaces");
    QTest::addColumn<QString>("expected");

    const QString limited = QStringLiteral("255.255.255.255");
    QTest::newRow("none") << InterfaceList{} << limited;
    QTest::newRow("Eth0") << InterfaceList{iface("Eth0", "127.0.0.5", "255.0.0.0")} << limited;
    QTest::newRow("eth1") << InterfaceList{iface("eth1", "127.0.0.5", "255.0.0.0")} << limited;
    QTest::newRow("eth0:1") << InterfaceList{iface("eth0:1", "127.0.0.5", "255.0.0.0")} << limited;
    QTest::newRow("eth0") << InterfaceList{iface("eth0", "127.0.0.5", "255.0.0.0")}
                          << QStringLiteral("127.255.255.255");
    QTest::newRow("eth0 down") << InterfaceList{iface("eth0", "127.0.0.5", "255.0.0.0", false)} << limited;
    QTest::newRow("eth0 loopback") << InterfaceList{iface("eth0", "127.0.0.5", "255.0.0.0", true, true)}
                                   << limited;
    QTest::newRow("later eth0 wins")
        << InterfaceList{iface("eth0", "127.0.0.5", "255.0.0.0"), iface("eth1", "127.1.0.5", "255.255.0.0"),
                         iface("eth0", "127.2.0.5", "255.255.0.0")}
        << QStringLiteral("127.2.255.255");
}

void TestPulsorSocket::searchPicksOnlyAnUpEth0()
{
    QFETCH(InterfaceList, interfaces);
    QFETCH(QString, expected);

    // The lambda holds its own copy of the row's list.
    NetworkInterfaces::setSource([interfaces] { return interfaces; });
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QHostAddress::Broadcast));
    PulsorSocket socket;
    QCOMPARE(socket.chooseBroadcastAddress(), QHostAddress(expected));
    QCOMPARE(socket.broadcastAddress(), QHostAddress(expected));
    // The search sets only the broadcast address; the netmask stays 0.
    QCOMPARE(socket.netmask(), 0u);
}

void TestPulsorSocket::searchTakesFirstIpv4EntryOnly()
{
    NetworkInterfaceRecord eth0;
    eth0.name = QStringLiteral("eth0");
    eth0.entries.append({QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("ffff::")),
                         QHostAddress()});
    eth0.entries.append({QHostAddress(QStringLiteral("127.0.3.5")), QHostAddress(QStringLiteral("255.255.255.0")),
                         QHostAddress()});
    eth0.entries.append({QHostAddress(QStringLiteral("127.9.0.5")), QHostAddress(QStringLiteral("255.255.0.0")),
                         QHostAddress()});
    NetworkInterfaces::setSource([eth0] { return InterfaceList{eth0}; });
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QHostAddress::Broadcast));
    PulsorSocket socket;
    QCOMPARE(socket.chooseBroadcastAddress(), QHostAddress(QStringLiteral("127.0.3.255")));
    QCOMPARE(socket.interfaceAddress(), QHostAddress(QStringLiteral("127.0.3.5")));
}

void TestPulsorSocket::laterBroadcastsSkipTheSearch()
{
    int searches = 0;
    // Counts calls to the source, to show the search runs once per socket.
    NetworkInterfaces::setSource([&searches] {
        ++searches;
        return InterfaceList{iface("eth0", "127.0.0.5", "255.0.0.0")};
    });
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QHostAddress::Broadcast));
    PulsorSocket socket;
    socket.chooseBroadcastAddress();
    QCOMPARE(searches, 1);
    QCOMPARE(socket.chooseBroadcastAddress(), LoopbackBroadcast);
    QVERIFY(socket.sendBroadcastPacket("x", 1));
    QCOMPARE(searches, 1);
    QVERIFY(m_recorder->waitFor(1));
    QCOMPARE(m_recorder->datagrams().at(0).destination, LoopbackBroadcast);
}

void TestPulsorSocket::setInterfaceTakesTheEntry()
{
    PulsorSocket socket;
    QVERIFY(socket.setInterface(entry("127.0.5.20", "255.255.255.0", "127.0.5.255")));
    QCOMPARE(socket.interfaceAddress(), QHostAddress(QStringLiteral("127.0.5.20")));
    QCOMPARE(socket.netmask(), 0xFFFFFF00u);
    QCOMPARE(socket.broadcastAddress(), QHostAddress(QStringLiteral("127.0.5.255")));
    QCOMPARE(socket.localAddress(), QHostAddress(QStringLiteral("127.0.5.20")));

    QVERIFY(socket.sendBroadcastPacket("abc", 3));
    QVERIFY(m_recorder->waitFor(1));
    const DatagramRecorder::Datagram& d = m_recorder->datagrams().at(0);
    QCOMPARE(d.bytes, QByteArray("abc"));
    QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.0.5.255")));
    QCOMPARE(d.sender, QHostAddress(QStringLiteral("127.0.5.20")));
}

void TestPulsorSocket::broadcastEqualToIpIsWidened()
{
    PulsorSocket socket;
    QVERIFY(socket.setInterface(entry("127.0.6.1", "255.255.0.0", "127.0.6.1")));
    QCOMPARE(socket.broadcastAddress(), QHostAddress(QStringLiteral("127.0.255.255")));
}

// With a null broadcast, broadcasts fail but unicast sends still go out.
void TestPulsorSocket::entryWithoutBroadcastMakesBroadcastsFail()
{
    PulsorSocket socket;
    QVERIFY(socket.setInterface(entry("127.0.6.1", "255.255.0.0", QString())));
    QVERIFY(socket.broadcastAddress().isNull());
    QVERIFY(!socket.sendBroadcastPacket("abc", 3));
    QVERIFY(socket.sendPacket("127.0.0.1", "abc", 3));
}

void TestPulsorSocket::failedBindKeepsTheFields()
{
    PulsorSocket socket;
    QVERIFY(socket.setInterface(entry("127.0.5.20", "255.255.255.0", "127.0.5.255")));
    // Turns on debug output for the category, so the bind failure is logged; each ignoreMessage
    // also fails the test if that message never comes.
    DebugLines on(QStringLiteral("lightmap"));
    // 192.0.2.0/24 is reserved for documentation: no machine has it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^bind failed:"));
    // The bind fails, and ip, netmask and broadcast keep the values from the previous successful
    // call.
    QVERIFY(!socket.setInterface(entry("192.0.2.1", "255.255.0.0", "192.0.255.255")));
    QCOMPARE(socket.interfaceAddress(), QHostAddress(QStringLiteral("127.0.5.20")));
    QCOMPARE(socket.netmask(), 0xFFFFFF00u);
    QCOMPARE(socket.broadcastAddress(), QHostAddress(QStringLiteral("127.0.5.255")));

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^bind failed:"));
    // An empty entry also fails to bind and likewise changes nothing.
    QVERIFY(!socket.setInterface(QNetworkAddressEntry()));
    QCOMPARE(socket.interfaceAddress(), QHostAddress(QStringLiteral("127.0.5.20")));
    QCOMPARE(socket.broadcastAddress(), QHostAddress(QStringLiteral("127.0.5.255")));
}

// Outside a batch each send leaves at once, from the socket's own bound port.
void TestPulsorSocket::sendPacketGoesToPort6038OfTheText()
{
    PulsorSocket socket;
    QVERIFY(socket.sendPacket("127.0.0.4", "one", 3));
    QVERIFY(socket.sendPacket("127.0.0.5", "two", 3));
    QVERIFY(socket.sendPacket("127.0.0.4", "three", 5));
    QVERIFY(m_recorder->waitFor(3));
    const auto& d = m_recorder->datagrams();
    QCOMPARE(d.at(0).destination, QHostAddress(QStringLiteral("127.0.0.4")));
    QCOMPARE(d.at(1).destination, QHostAddress(QStringLiteral("127.0.0.5")));
    QCOMPARE(d.at(2).destination, QHostAddress(QStringLiteral("127.0.0.4")));
    QCOMPARE(d.at(2).bytes, QByteArray("three"));
    QCOMPARE(d.at(0).senderPort, socket.localPort());
}

void TestPulsorSocket::batchSendsTheQueueInOrderAtTheFlush()
{
    PulsorSocket socket;
    socket.beginBatch();
    QVERIFY(socket.sendPacket("127.0.0.4", "one", 3));
    QVERIFY(socket.sendPacket("127.0.0.5", "two", 3));
    QVERIFY(socket.sendBroadcastPacket("three", 5));
    QVERIFY(socket.sendPacket("127.0.0.4", "four", 4));
    // Waits 50 ms so that a datagram sent too early would have arrived before the count is
    // checked.
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 0);
    QVERIFY(socket.flushBatch());
    QVERIFY(m_recorder->waitFor(4));
    // Waits again after four have come, to catch any extra datagram before the size is compared.
    m_recorder->settle(50);
    const auto& d = m_recorder->datagrams();
    QCOMPARE(d.size(), 4);
    const QList<QByteArray> bytes{d.at(0).bytes, d.at(1).bytes, d.at(2).bytes, d.at(3).bytes};
    QCOMPARE(bytes, (QList<QByteArray>{"one", "two", "three", "four"}));
    QCOMPARE(d.at(0).destination, QHostAddress(QStringLiteral("127.0.0.4")));
    QCOMPARE(d.at(1).destination, QHostAddress(QStringLiteral("127.0.0.5")));
    QCOMPARE(d.at(2).destination, LoopbackBroadcast);
    QCOMPARE(d.at(3).senderPort, socket.localPort());

    // After the flush, sends go out at once again.
    m_recorder->clear();
    QVERIFY(socket.sendPacket("127.0.0.6", "five", 4));
    QVERIFY(m_recorder->waitFor(1));
    QCOMPARE(m_recorder->datagrams().at(0).bytes, QByteArray("five"));
}

void TestPulsorSocket::batchCarriesOnPastARefusedDatagram()
{
    // Longer than any UDP datagram: the system refuses it here.
    const QByteArray tooLong(70000, 'x');
    // Unbatched, the refusal shows at once as false.
    PulsorSocket socket;
    QVERIFY(!socket.sendPacket("127.0.0.4", tooLong.constData(), tooLong.size()));
    socket.beginBatch();
    QVERIFY(socket.sendPacket("127.0.0.4", "one", 3));
    // Inside a batch the datagram is only queued, so sendPacket still returns true; the refusal
    // shows at the flush, which returns false while the datagrams around it are still delivered.
    QVERIFY(socket.sendPacket("127.0.0.4", tooLong.constData(), tooLong.size()));
    QVERIFY(socket.sendPacket("127.0.0.4", "three", 5));
    QVERIFY(!socket.flushBatch());
    QVERIFY(m_recorder->waitFor(2));
    m_recorder->settle(50);
    const auto& d = m_recorder->datagrams();
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).bytes, QByteArray("one"));
    QCOMPARE(d.at(1).bytes, QByteArray("three"));
}

// FullBuffer(2) makes the first two flush attempts fail: the flush retries until the third attempt
// sends all three datagrams in one call, with nothing dropped and no warning.
void TestPulsorSocket::aFullBufferIsWaitedFor()
{
    MessageLog log;
    PulsorSocket socket;
    FullBuffer buffer(2);
    socket.setBatchSender(std::ref(buffer));
    socket.beginBatch();
    const QList<QByteArray> sent{"one", "two", "three"};
    for (const QByteArray& bytes : sent)
        QVERIFY(socket.sendPacket("127.0.0.4", bytes.constData(), bytes.size()));
    QVERIFY(socket.flushBatch());
    QCOMPARE(buffer.tries, 3);
    QVERIFY(m_recorder->waitFor(3));
    m_recorder->settle(50);
    QList<QByteArray> received;
    for (const DatagramRecorder::Datagram& d : m_recorder->datagrams())
        received << d.bytes;
    QCOMPARE(received, sent);
    QCOMPARE(socket.droppedDatagrams(), quint64(0));
    QVERIFY(log.warnings.isEmpty());
}

void TestPulsorSocket::aBufferThatStaysFullFailsTheFrameAndIsReportedOnce()
{
    MessageLog log;
    PulsorSocket socket;
    // The buffer never empties: each frame's flush fails and drops its two datagrams, 6 over three
    // frames, and the warning is given only for the first.
    FullBuffer buffer(1000000);
    socket.setBatchSender(std::ref(buffer));
    for (int frame = 0; frame < 3; ++frame) {
        socket.beginBatch();
        QVERIFY(socket.sendPacket("127.0.0.4", "one", 3));
        QVERIFY(socket.sendPacket("127.0.0.5", "two", 3));
        QVERIFY(!socket.flushBatch());
    }
    QCOMPARE(socket.droppedDatagrams(), quint64(6));
    QCOMPARE(countContaining(log.warnings, QStringLiteral("the send buffer stayed full")), 1);
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 0);

    // Room again: the next frame goes out whole.
    buffer.full = 0;
    // Once the buffer has room, the next frame goes out, the drop count stays at 6 and no second
    // warning appears.
    socket.beginBatch();
    QVERIFY(socket.sendPacket("127.0.0.4", "three", 5));
    QVERIFY(socket.flushBatch());
    QVERIFY(m_recorder->waitFor(1));
    QCOMPARE(socket.droppedDatagrams(), quint64(6));
    QCOMPARE(log.warnings.size(), 1);
}

void TestPulsorSocket::aSendBufferSmallerThanAFrameIsReportedOnce()
{
    MessageLog log;
    PulsorSocket socket;
    // The least the system grants, far less than the frame below.
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 1);
    // The size actually granted is read back rather than assumed, because the system raises a
    // request of 1 to its own minimum.
    const int granted = socket.socketOption(QAbstractSocket::SendBufferSizeSocketOption).toInt();
    const QByteArray datagram(1000, 'x');
    // Two more datagrams than fit, so each frame exceeds the buffer: a grant of 5000 bytes gives 7
    // datagrams, 7000 bytes.
    const int count = granted / datagram.size() + 2;
    for (int frame = 0; frame < 2; ++frame) {
        socket.beginBatch();
        for (int i = 0; i < count; ++i)
            QVERIFY(socket.sendPacket("127.0.0.4", datagram.constData(), datagram.size()));
        // The result is not checked, since whether this flush fails depends on the system; only
        // the warnings are counted.
        socket.flushBatch();
    }
    QCOMPARE(countContaining(log.warnings, QStringLiteral("the system granted a send buffer of %1 bytes").arg(granted)),
             1);
    QCOMPARE(countContaining(log.warnings, QStringLiteral("less than one frame")), 1);
}

// Each row breaks one input: address text, null pointers, a negative length, or a length past the
// UDP limit.
void TestPulsorSocket::sendPacketRefusesUnusableInput_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("nullAddress");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<int>("length");

    QTest::newRow("not an address") << QByteArray("not an ip") << false << false << 3;
    QTest::newRow("empty text") << QByteArray("") << false << false << 3;
    QTest::newRow("null text") << QByteArray() << true << false << 3;
    QTest::newRow("null data") << QByteArray("127.0.0.1") << false << true << 3;
    QTest::newRow("negative length") << QByteArray("127.0.0.1") << false << false << -1;
    QTest::newRow("too long for UDP") << QByteArray("127.0.0.1") << false << false << 70000;
}

void TestPulsorSocket::sendPacketRefusesUnusableInput()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, nullAddress);
    QFETCH(bool, nullData);
    QFETCH(int, length);

    PulsorSocket socket;
    // 70000 bytes, so the longest row's length still lies within real memory.
    const QByteArray data(70000, 'x');
    QVERIFY(!socket.sendPacket(nullAddress ? nullptr : address.constData(), nullData ? nullptr : data.constData(),
                               length));
    m_recorder->settle(50);
    QCOMPARE(m_recorder->count(), 0);
}

void TestPulsorSocket::broadcastGoesToTheDefaultAddress()
{
    PulsorSocket socket;
    QCOMPARE(socket.broadcastAddress(), LoopbackBroadcast);
    QVERIFY(socket.sendBroadcastPacket("hello", 5));
    QVERIFY(m_recorder->waitFor(1));
    QCOMPARE(m_recorder->datagrams().at(0).destination, LoopbackBroadcast);
    QCOMPARE(m_recorder->datagrams().at(0).bytes, QByteArray("hello"));
}

// The sentinel values show that with nothing pending, readPacket writes none of its outputs.
void TestPulsorSocket::readPacketWithNothingPendingLeavesTheBuffer()
{
    PulsorSocket socket;
    char buffer[8];
    std::memset(buffer, 0x5A, sizeof buffer);
    QHostAddress sender(QStringLiteral("127.0.0.99"));
    quint16 port = 77;
    int received = -5;
    QVERIFY(!socket.readPacket(buffer, sizeof buffer, &sender, &port, &received));
    QCOMPARE(QByteArray(buffer, sizeof buffer), QByteArray(8, 0x5A));
    QCOMPARE(sender, QHostAddress(QStringLiteral("127.0.0.99")));
    QCOMPARE(port, quint16(77));
    QCOMPARE(received, -5);
}

void TestPulsorSocket::readPacketReadsDatagramAndSender()
{
    PulsorSocket socket;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QSignalSpy ready(&socket, &QUdpSocket::readyRead);
    QVERIFY(peer.writeDatagram("reply", QHostAddress(QHostAddress::LocalHost), socket.localPort()) == 5);
    QVERIFY(ready.wait(3000));

    char buffer[64] = {};
    QHostAddress sender;
    quint16 port = 0;
    int received = 0;
    QVERIFY(socket.readPacket(buffer, sizeof buffer, &sender, &port, &received));
    QCOMPARE(QByteArray(buffer, received), QByteArray("reply"));
    QCOMPARE(sender, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(port, peer.localPort());
    // The one datagram has been read, so the next read finds nothing; null sender and port
    // pointers are accepted.
    QVERIFY(!socket.readPacket(buffer, sizeof buffer, nullptr, nullptr));
}

void TestPulsorSocket::readPacketCutsLongDatagrams()
{
    PulsorSocket socket;
    QUdpSocket peer;
    QSignalSpy ready(&socket, &QUdpSocket::readyRead);
    const QByteArray big(5000, 'b');
    QCOMPARE(peer.writeDatagram(big, QHostAddress(QHostAddress::LocalHost), socket.localPort()), qint64(5000));
    QVERIFY(ready.wait(3000));

    // Sixteen guard bytes past the 4096 handed to readPacket show that it writes nothing beyond
    // the given size.
    QByteArray buffer(4096 + 16, 'z');
    int received = 0;
    QVERIFY(socket.readPacket(buffer.data(), 4096, nullptr, nullptr, &received));
    QCOMPARE(received, 4096);
    QCOMPARE(buffer.left(4096), QByteArray(4096, 'b'));
    QCOMPARE(buffer.mid(4096), QByteArray(16, 'z'));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPulsorSocket)
#include "tst_pulsorsocket.moc"
