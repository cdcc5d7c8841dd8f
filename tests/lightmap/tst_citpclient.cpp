/*
 * Tests CITPClient over real loopback TCP against a FakeVisualiser, which counts connections,
 * records the bytes it receives and can write bytes back through its peer socket. Each test builds
 * a client that names itself and two universes and connects through connectClient. connectClient
 * waits until the visualiser holds the whole introduction of one peer name and two universe names.
 * The tests then check what the client sends, and how it cuts the incoming stream into CITP
 * messages. They also check how it handles broken heads, garbage, disabled periods and lost
 * connections. Expected bytes come from the CITPPacket builders and the peerName and universeName
 * helpers, so these tests check the client's framing and sending rules rather than the byte
 * layout.
 */
#include "citpclient.h"
#include "citppacket.h"
#include "citppackets.h"
#include "fakevisualiser.h"
#include "debuglines.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

using namespace CitpPackets;

const QHostAddress Loopback(QHostAddress::LocalHost);

// Builds the exact bytes sendData should produce for a block that starts at channel 0. It uses the
// same builder with a buffer large enough for every block sent here, and keeps only the length the
// builder returns.
QByteArray channelBlock(int universe, const QByteArray& values, bool blind)
{
    QVector<unsigned char> out(2048);
    const int size = CITPPacket::buildChannelBlockPacket(out.data(), out.size(), blind, universe, 0,
                                                         ushort(values.size()),
                                                         reinterpret_cast<const unsigned char*>(values.constData()));
    return QByteArray(reinterpret_cast<const char*>(out.constData()), size);
}

// The head of a valid peer name message with only its 32-bit size field, bytes 8 to 11,
// overwritten little-endian, so the size is the only thing wrong.
QByteArray headWithSize(quint32 size)
{
    QByteArray h = peerName(QStringLiteral("X")).left(20);
    for (int i = 0; i < 4; ++i)
        h[8 + i] = char((size >> (8 * i)) & 0xFF);
    return h;
}

// Values 0..250 repeating, so neighbouring channels differ and a shifted or cut block shows up in
// the comparison.
QByteArray values(int count)
{
    QByteArray v(count, '\0');
    for (int i = 0; i < count; ++i)
        v[i] = char(i % 251);
    return v;
}

const unsigned char* data(const QByteArray& v)
{
    return reinterpret_cast<const unsigned char*>(v.constData());
}

} // namespace

class TestCitpClient : public QObject
{
    Q_OBJECT

private slots:
    void introducesItselfOnConnect();
    void secondConnectIsIgnored();
    void takesPeerNameFromVisualiser();
    void cutsStreamIntoMessages();
    void dropsBrokenHeads_data();
    void dropsBrokenHeads();
    void survivesGarbageStream();
    void sendsChannelBlocks();
    void sendsNothingWhenDisabledOrTooLong();
    void sendsNothingAfterDisconnection();
    void retriesAfterFailedConnect();
    void disabledClientNeitherConnectsNorParses();

private:
    // A client with universes A and B, connected to the visualiser and
    // through its introduction.
    void connectClient(CITPClient& client, FakeVisualiser& visualiser);
    // The exact bytes the client must send when it connects: its peer name, then universe 0 named
    // A, then universe 1 named B, in that order.
    QByteArray introduction() const
    {
        return peerName(QStringLiteral("Scenewright")) + universeName(0, QStringLiteral("A"))
            + universeName(1, QStringLiteral("B"));
    }
};

void TestCitpClient::connectClient(CITPClient& client, FakeVisualiser& visualiser)
{
    client.connectToPeer(Loopback, visualiser.port(), QStringLiteral("Visualizer"), QStringLiteral("Stage"),
                         QStringLiteral("Idle"));
    // Returns only once the whole introduction has arrived, so later sends are never mixed into
    // it.
    QTRY_COMPARE(visualiser.received.size(), introduction().size());
    QTRY_VERIFY(client.isConnected());
}

void TestCitpClient::introducesItselfOnConnect()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    // Each name is logged with single blanks between its parts.
    DebugLines on(QStringLiteral("lightmap"));
    QTest::ignoreMessage(QtDebugMsg, "Sending universe name: 0 : A");
    QTest::ignoreMessage(QtDebugMsg, "Sending universe name: 1 : B");
    connectClient(client, visualiser);
    QCOMPARE(visualiser.received, introduction());
    QCOMPARE(visualiser.connections, 1);
}

void TestCitpClient::secondConnectIsIgnored()
{
    FakeVisualiser first;
    FakeVisualiser second;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    client.connectToPeer(Loopback, first.port(), {}, {}, {});
    client.connectToPeer(Loopback, second.port(), {}, {}, {});  // still connecting
    QTRY_VERIFY(client.isConnected());
    client.connectToPeer(Loopback, second.port(), {}, {}, {});  // connected
    // Gives a stray connection to the second visualiser time to show up before the connections are
    // counted.
    QTest::qWait(100);
    QCOMPARE(first.connections, 1);
    QCOMPARE(second.connections, 0);
}

void TestCitpClient::takesPeerNameFromVisualiser()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    connectClient(client, visualiser);
    QTRY_VERIFY(visualiser.peer);
    visualiser.send(peerName(QStringLiteral("Stage view")));
    QTRY_COMPARE(client.peerName(), QStringLiteral("Stage view"));
}

void TestCitpClient::cutsStreamIntoMessages()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    QStringList names;
    QStringList invalid;
    // The client's parser is found as its child, so the test can watch the signal it emits for
    // each decoded message.
    CITPPacket* packet = client.findChild<CITPPacket*>();
    QVERIFY(packet);
    connect(packet, &CITPPacket::peerNamePacket, this, [&names](QString& n) { names << n; });
    connect(packet, &CITPPacket::invalidPacket, this, [&invalid](const QString& e) { invalid << e; });
    connectClient(client, visualiser);
    QTRY_VERIFY(visualiser.peer);

    // One message over two writes, the cut inside the head.
    const QByteArray split = peerName(QStringLiteral("Stage view"));
    visualiser.send(split.left(10));
    // Half a head must yield no message yet; its bytes are held until the rest arrives.
    QTest::qWait(50);
    QVERIFY(names.isEmpty());
    visualiser.send(split.mid(10));
    QTRY_COMPARE(names, QStringList{"Stage view"});

    // Two messages in one write, the second ending mid-way.
    const QByteArray second = peerName(QStringLiteral("Second"));
    // First is complete, and Second is cut after 22 bytes, inside its 24-byte head, so only First
    // may be reported until the rest comes.
    visualiser.send(peerName(QStringLiteral("First")) + second.left(22));
    QTRY_COMPARE(names.size(), 2);
    QTest::qWait(50);
    QCOMPARE(names.size(), 2);
    // The rest of Second and a whole Third arrive in one write and must both be decoded, in order.
    visualiser.send(second.mid(22) + peerName(QStringLiteral("Third")));
    QTRY_COMPARE(names, (QStringList{"Stage view", "First", "Second", "Third"}));
    QVERIFY(invalid.isEmpty());
    QCOMPARE(client.peerName(), QStringLiteral("Third"));
}

void TestCitpClient::dropsBrokenHeads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Copies of a valid peer name message with one header byte changed, first the cookie and then
    // the major version.
    QByteArray cookie = peerName(QStringLiteral("X"));
    cookie[1] = 'X';
    QByteArray version = peerName(QStringLiteral("X"));
    version[4] = 2;
    QTest::newRow("bad cookie") << cookie << "CITP Header: Invalid cookie";
    QTest::newRow("version 2") << version << "CITP Header: Invalid version";
    // Size 0 is refused even with bytes after the head, 19 is one short of the 20-byte head, and
    // 0xFFFFFFFF and 65536 are refused as well.
    QTest::newRow("size 0") << (headWithSize(0) + QByteArray(10, 'x')) << "CITP Header: Wrong message size";
    QTest::newRow("size 19") << headWithSize(19) << "CITP Header: Wrong message size";
    QTest::newRow("size 4 GB") << headWithSize(0xFFFFFFFFu) << "CITP Header: Wrong message size";
    QTest::newRow("size 65536") << headWithSize(65536) << "CITP Header: Wrong message size";
}

void TestCitpClient::dropsBrokenHeads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    QStringList invalid;
    connect(client.findChild<CITPPacket*>(), &CITPPacket::invalidPacket, this,
            [&invalid](const QString& e) { invalid << e; });
    connectClient(client, visualiser);
    QTRY_VERIFY(visualiser.peer);

    visualiser.send(bytes);
    // Exactly one reason is reported per broken head, not one per leftover byte.
    QTRY_COMPARE(invalid, QStringList{reason});
    // The buffer was dropped: the next message stands on its own.
    visualiser.send(peerName(QStringLiteral("After")));
    QTRY_COMPARE(client.peerName(), QStringLiteral("After"));
    QCOMPARE(invalid.size(), 1);
}

void TestCitpClient::survivesGarbageStream()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    int invalid = 0;
    connect(client.findChild<CITPPacket*>(), &CITPPacket::invalidPacket, this, [&invalid] { ++invalid; });
    connectClient(client, visualiser);
    QTRY_VERIFY(visualiser.peer);

    // A fixed seed, so every run sends the same 200000 bytes.
    QRandomGenerator random(22);
    QByteArray garbage;
    for (int i = 0; i < 200000; ++i)
        garbage.append(char(random.bounded(256)));
    // A head that announces a long message, then garbage to fill it.
    visualiser.send(headWithSize(60000) + garbage.left(1000));
    visualiser.send(garbage);
    QTRY_VERIFY(invalid > 0);
    QTest::qWait(100);
    // Invalid input never closes the connection.
    QVERIFY(client.isConnected());
}

void TestCitpClient::sendsChannelBlocks()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    connectClient(client, visualiser);
    // Drops the introduction, so only the channel block is compared.
    visualiser.received.clear();

    const QByteArray v = values(512);
    client.sendData(1, data(v), v.size(), true);
    const QByteArray expected = channelBlock(1, v, true);
    // A 30-byte head plus 512 values.
    QCOMPARE(expected.size(), 542);
    QTRY_COMPARE(visualiser.received, expected);
}

void TestCitpClient::sendsNothingWhenDisabledOrTooLong()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    connectClient(client, visualiser);
    visualiser.received.clear();

    // A block of 995 values is not sent, while 994 values make exactly 1024 bytes and are sent.
    const QByteArray tooLong = values(995);
    client.sendData(0, data(tooLong), tooLong.size(), false);
    const QByteArray cut = values(65536 + 4);  // would wrap the count field
    client.sendData(0, data(cut), cut.size(), false);
    // While the client is disabled, sendData sends nothing, even for a block that fits.
    client.setEnabled(false);
    const QByteArray fits = values(994);
    client.sendData(0, data(fits), fits.size(), false);
    QVERIFY(!client.enabled());
    client.setEnabled(true);
    const QByteArray last = values(3);
    // Only these two sends may reach the visualiser, and in this order.
    client.sendData(0, data(fits), fits.size(), false);
    client.sendData(1, data(last), last.size(), false);

    const QByteArray expected = channelBlock(0, fits, false) + channelBlock(1, last, false);
    QCOMPARE(channelBlock(0, fits, false).size(), 1024);
    QTRY_COMPARE(visualiser.received.size(), expected.size());
    QCOMPARE(visualiser.received, expected);
}

void TestCitpClient::sendsNothingAfterDisconnection()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    connectClient(client, visualiser);
    visualiser.send(peerName(QStringLiteral("Stage view")));
    QTRY_COMPARE(client.peerName(), QStringLiteral("Stage view"));

    // The visualiser closes its end, and the client must notice, report itself disconnected and
    // forget the peer name.
    visualiser.peer->disconnectFromHost();
    QTRY_VERIFY(!client.isConnected());
    QVERIFY(client.peerName().isEmpty());
    const QByteArray v = values(16);
    // Sent while disconnected, so it must neither arrive nor be queued for the next connection.
    client.sendData(0, data(v), v.size(), false);

    // A new connection starts with the introduction alone.
    connectClient(client, visualiser);
    QTest::qWait(50);
    QCOMPARE(visualiser.connections, 2);
    QCOMPARE(visualiser.received, introduction());
}

void TestCitpClient::retriesAfterFailedConnect()
{
    quint16 closedPort = 0;
    {
        // A server that listens and is then destroyed leaves a loopback port with nothing
        // listening on it.
        QTcpServer closed;
        QVERIFY(closed.listen(Loopback, 0));
        closedPort = closed.serverPort();
    }
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    client.connectToPeer(Loopback, closedPort, {}, {}, {});
    // Time for the failed attempt to finish before the same client is used for a working
    // connection.
    QTest::qWait(200);
    QVERIFY(!client.isConnected());
    connectClient(client, visualiser);
    QCOMPARE(visualiser.received, introduction());
}

void TestCitpClient::disabledClientNeitherConnectsNorParses()
{
    FakeVisualiser visualiser;
    CITPClient client(QStringLiteral("Scenewright"), {QStringLiteral("A"), QStringLiteral("B")});
    // A disabled client does not even open a connection.
    client.setEnabled(false);
    client.connectToPeer(Loopback, visualiser.port(), {}, {}, {});
    QTest::qWait(100);
    QCOMPARE(visualiser.connections, 0);

    client.setEnabled(true);
    connectClient(client, visualiser);
    QTRY_VERIFY(visualiser.peer);
    client.setEnabled(false);
    // Half a message while disabled is thrown away with the rest.
    visualiser.send(peerName(QStringLiteral("Ignored")) + peerName(QStringLiteral("Half")).left(12));
    QTest::qWait(100);
    client.setEnabled(true);
    visualiser.send(peerName(QStringLiteral("Seen")));
    // Had the half message been kept, Seen would be read as its continuation, so getting Seen as
    // the name shows the buffer was emptied.
    QTRY_COMPARE(client.peerName(), QStringLiteral("Seen"));
}

QTEST_GUILESS_MAIN(TestCitpClient)
#include "tst_citpclient.moc"
