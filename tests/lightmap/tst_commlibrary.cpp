/*
 * Drives CommLibrary over real loopback sockets. It sends discovery datagrams, takes UDP answers,
 * opens a TCP connection to each device an answer names and sends it one registration block, then
 * later sends pause blocks to each connected peer. The interfaces the link sees come from
 * NetworkInterfaces::setSource, set in init and reset in cleanup. Helpers rebuild the expected
 * blocks byte for byte and send answers as datagrams, while FakePeer plays a device that records
 * every byte received with its arrival time. The timing tests pass a short answer window and pause
 * interval as the second and third constructor arguments; the last test uses the defaults.
 */
#include "commlibrary.h"
#include "datagramrecorder.h"
#include "networkinterfaces.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QHostAddress Loopback(QHostAddress::LocalHost);
const QString Scenewright = QStringLiteral("Scenewright");

NetworkInterfaceRecord iface(const QString& name, const QStringList& ips, const QString& mask, bool valid = true,
                             bool loopback = false)
{
    NetworkInterfaceRecord r;
    r.name = name;
    r.valid = valid;
    r.loopback = loopback;
    for (const QString& ip : ips)
        r.entries.append({QHostAddress(ip), QHostAddress(mask), QHostAddress()});
    return r;
}

// The standard machine of these tests: a loopback interface and one network,
// 127.0.0.2/8, whose broadcast address is the loopback broadcast.
QVector<NetworkInterfaceRecord> loopbackMachine()
{
    return {iface("lo", {"127.0.0.1"}, "255.0.0.0", true, true), iface("test0", {"127.0.0.2"}, "255.0.0.0")};
}

// A message block as a peer receives it: an ASCII head, then the lines as
// UTF-16LE, each ended by a line feed.
QByteArray block(const QStringList& lines)
{
    const QString text = lines.join('\n') + '\n';
    QByteArray body;
    for (const QChar c : text) {
        // Low byte first, so each QChar becomes two UTF-16LE bytes and the body is twice the
        // character count.
        body.append(char(c.unicode() & 0xFF));
        body.append(char(c.unicode() >> 8));
    }
    // The head is 20 bytes plus the digits of the length, e.g. "Content-Length: 512\r\n\r\n" is 23
    // bytes, giving a 535-byte registration.
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QStringList header(const QString& sender, const QString& command)
{
    return {"<!DOCTYPE document>",
            "<Envelope>",
            " <Header>",
            "  <SenderID>" + sender + "</SenderID>",
            "  <TargetID>0</TargetID>",
            "  <RequestID>0</RequestID>",
            "  <Command>" + command + "</Command>",
            " </Header>"};
}

QByteArray registration(const QString& id, const QString& name)
{
    // The show and management registrations differ only in id and name; "Rigwarden" has two fewer
    // characters than "Scenewright", so its body is 512 - 2 * 2 = 508 bytes.
    return block(header(id, "3")
                 + QStringList{" <Body>", "  <ID>" + id + "</ID>", "  <Name>" + name + "</Name>", "  <Type>3</Type>",
                               " </Body>", "</Envelope>"});
}

QByteArray hold()
{
    return block(header("3166485691", "113") + QStringList{" <Body/>", "</Envelope>"});
}

void answer(const QByteArray& text)
{
    QUdpSocket socket;
    // The datagram comes from a fresh unbound socket, so its source port is arbitrary; only the
    // target port matters.
    socket.writeDatagram(text, Loopback, CommLibrary::AnswerPort);
}

QByteArray answerFor(const QString& address, quint16 port)
{
    // Four colon-separated fields ending in a line feed; the tests put the device address in the
    // third field and its TCP port in the fourth.
    return "7:1:" + address.toLatin1() + ':' + QByteArray::number(port) + '\n';
}

quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port; the server closes when it leaves scope, so nothing
    // listens on the port it returns.
    server.listen(Loopback, 0);
    return server.serverPort();
}

// A device that answers the discovery: accepts connections on one address
// and keeps what arrives on each, with the time of every arrival.
class FakePeer : public QObject
{
public:
    struct Connection
    {
        QTcpSocket* socket = nullptr;
        QByteArray received;
        QVector<qint64> arrivals;  // clock time at which received reached each size
        // arrivals and sizes run in parallel: entry i is the clock time, in milliseconds, at which
        // the total received first reached sizes[i] bytes.
        QVector<int> sizes;
        bool closed = false;
    };

    explicit FakePeer(const QHostAddress& address = Loopback)
    {
        if (!m_server.listen(address, 0))
            qWarning() << "FakePeer: cannot listen on" << address;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // The Connection is shared with the lambdas below, so they can fill it in as data
                // and the disconnect arrive after this handler has returned.
                auto c = std::make_shared<Connection>();
                c->socket = s;
                connections.append(c);
                connect(s, &QTcpSocket::readyRead, this, [this, c] {
                    // A block may arrive in several reads, so the running total and its time are
                    // logged at each readyRead rather than once per block.
                    c->received += c->socket->readAll();
                    c->arrivals.append(clock.elapsed());
                    c->sizes.append(c->received.size());
                });
                connect(s, &QTcpSocket::disconnected, this, [c] { c->closed = true; });
            }
        });
        // Timing starts at construction; the real-timer test restarts the clock just before
        // answering.
        clock.start();
    }

    quint16 port() const { return m_server.serverPort(); }
    // An index past the connections made so far yields an empty array, so QTRY checks on the size
    // can start before any peer has connected.
    QByteArray received(int i = 0) const { return i < connections.size() ? connections.at(i)->received : QByteArray(); }

    QVector<std::shared_ptr<Connection>> connections;
    QElapsedTimer clock;

private:
    QTcpServer m_server;
};

} // namespace

using InterfaceList = QVector<NetworkInterfaceRecord>;
// Needed so QTest data columns can hold an InterfaceList.
Q_DECLARE_METATYPE(InterfaceList)

class TestCommLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void broadcastsOneDiscoveryPerNetwork_data();
    void broadcastsOneDiscoveryPerNetwork();
    void registersUnderProgramName_data();
    void registersUnderProgramName();
    void answersThatOpenNothing_data();
    void answersThatOpenNothing();
    void answersThatStillConnect_data();
    void answersThatStillConnect();
    void ignoresAnswersAfterWindow();
    void pausesAfterWindowAndEveryInterval_data();
    void pausesAfterWindowAndEveryInterval();
    void prunesClosedPeerAtNextPause();
    void sendsNothingWhenDestroyed();
    void burstNeverWaitsOnPeers_data();
    void burstNeverWaitsOnPeers();
    void pausesAt5And20And35SecondsWithRealTimers();
};

void TestCommLibrary::init()
{
    // Each test starts from the two-interface machine; a test may replace it before constructing
    // its CommLibrary.
    NetworkInterfaces::setSource(loopbackMachine);
}

void TestCommLibrary::cleanup()
{
    // An empty source keeps the next test from inheriting this test's machine.
    NetworkInterfaces::setSource({});
}

void TestCommLibrary::broadcastsOneDiscoveryPerNetwork_data()
{
    QTest::addColumn<InterfaceList>("machine");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("loopback and one network") << loopbackMachine()
                                              << QByteArrayList{"3166485691:1:127.0.0.2:8081\n"};
    InterfaceList more = loopbackMachine();
    more.append(iface("down", {"127.0.0.3"}, "255.0.0.0", false));
    // The loopback interface, the invalid interface and the IPv6 entry give no discovery, so this
    // row expects one more datagram than the first, for 127.0.0.4.
    more.append(iface("six", {"::1", "127.0.0.4"}, "255.0.0.0"));
    QTest::newRow("invalid interface, IPv6 entry")
        << more
        << QByteArrayList{"3166485691:1:127.0.0.2:8081\n", "3166485691:1:127.0.0.4:8081\n"};
}

void TestCommLibrary::broadcastsOneDiscoveryPerNetwork()
{
    QFETCH(InterfaceList, machine);
    QFETCH(QByteArrayList, expected);
    NetworkInterfaces::setSource([machine] { return machine; });

    DatagramRecorder recorder;
    QVERIFY(recorder.bind(QHostAddress(QHostAddress::AnyIPv4), CommLibrary::DiscoveryPort));
    CommLibrary link(Scenewright);
    QVERIFY(recorder.waitFor(expected.size()));
    // Waiting 200 ms more catches any datagram beyond the expected ones.
    recorder.settle(200);
    QCOMPARE(recorder.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const DatagramRecorder::Datagram& d = recorder.datagrams().at(i);
        QCOMPARE(d.bytes, expected.at(i));
        QCOMPARE(d.senderPort, CommLibrary::AnswerPort);
        // The recorder may not report a destination; it is checked only when known.
        if (!d.destination.isNull())
            QCOMPARE(d.destination, QHostAddress(QStringLiteral("127.255.255.255")));
    }
    // Pins the length of the discovery line at 28 bytes.
    QCOMPARE(expected.first().size(), 28);
}

void TestCommLibrary::registersUnderProgramName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("length");
    const QByteArray show = registration("3166485691", "Scenewright");
    QTest::newRow("show program") << "Scenewright" << show << 535;
    QTest::newRow("management program") << "Rigwarden" << registration("3166485692", "Rigwarden") << 531;
    // Only the exact name "Rigwarden" selects the management registration; other spellings, other
    // names and the empty name all register as the show program.
    QTest::newRow("lower case") << "rigwarden" << show << 535;
    QTest::newRow("other") << "Something" << show << 535;
    QTest::newRow("empty") << "" << show << 535;
}

void TestCommLibrary::registersUnderProgramName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QFETCH(int, length);
    QCOMPARE(expected.size(), length);
    // 535 is the 23-byte head plus a 512-byte body; 531 is 23 + 508.
    QVERIFY(expected.startsWith(length == 535 ? "Content-Length: 512\r\n\r\n" : "Content-Length: 508\r\n\r\n"));

    FakePeer peer;
    CommLibrary link(name);
    answer(answerFor("127.0.0.1", peer.port()));
    // QTRY polls with the event loop running, so the link's timers and sockets make progress while
    // the peer receives.
    QTRY_COMPARE(peer.received().size(), length);
    QCOMPARE(peer.received(), expected);
    QCOMPARE(link.connectedPeers(), QStringList{"127.0.0.1"});
}

void TestCommLibrary::answersThatOpenNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("closed");  // answer names a port nothing listens on
    QTest::newRow("three fields") << QByteArray("7:1:127.0.0.1\n") << false;
    // %1 is replaced with a live port below, so only the extra field makes this answer invalid.
    QTest::newRow("five fields") << QByteArray("7:1:127.0.0.1:%1:9\n") << false;
    QTest::newRow("port not a number") << QByteArray("7:1:127.0.0.1:abc\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The length is given explicitly so the embedded NUL bytes stay in the datagram.
    QTest::newRow("garbage") << QByteArray("\x00\xff\x01:::\x00", 7) << false;
    QTest::newRow("closed port") << QByteArray("7:1:127.0.0.1:%1\n") << true;
}

void TestCommLibrary::answersThatOpenNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, closed);
    FakePeer peer;
    CommLibrary link(Scenewright);
    answer(QByteArray(text).replace("%1", QByteArray::number(closed ? closedPort() : peer.port())));
    // 300 ms of event loop gives any wrong connection time to appear before it is ruled out.
    QTest::qWait(300);
    QCOMPARE(peer.connections.size(), 0);
    QVERIFY(link.connectedPeers().isEmpty());
    // The link still answers the next device.
    answer(answerFor("127.0.0.1", peer.port()));
    // A rejected answer must not stop later ones: a valid answer still produces the 535-byte
    // registration.
    QTRY_COMPARE(peer.received().size(), 535);
}

void TestCommLibrary::answersThatStillConnect_data()
{
    QTest::addColumn<QByteArray>("text");
    // The explicit length 22 keeps the bytes after the NUL; the address is expected to end at the
    // NUL while the port after "junk:" is still used.
    QTest::newRow("address ends at NUL") << QByteArray("7:1:127.0.0.1\0junk:%1\n", 22);
    // Line feeds are expected to be dropped wherever they appear, so the split address still reads
    // 127.0.0.1.
    QTest::newRow("line feeds anywhere") << QByteArray("7:1:127.0.\n0.1:%1\n\n");
    // %2 becomes the port plus 65536; reaching the peer means only the low 16 bits count, e.g.
    // 40000 + 65536 = 105536 still reaches port 40000.
    QTest::newRow("port above 16 bits") << QByteArray("7:1:127.0.0.1:%2");
}

void TestCommLibrary::answersThatStillConnect()
{
    QFETCH(QByteArray, text);
    FakePeer peer;
    CommLibrary link(Scenewright);
    answer(QByteArray(text)
               .replace("%1", QByteArray::number(peer.port()))
               .replace("%2", QByteArray::number(peer.port() + 65536)));
    QTRY_COMPARE(peer.received().size(), 535);
    QCOMPARE(link.connectedPeers(), QStringList{"127.0.0.1"});
}

void TestCommLibrary::ignoresAnswersAfterWindow()
{
    FakePeer peer;
    // A 200 ms window: the answer sent after 400 ms falls outside it and must open no connection.
    CommLibrary link(Scenewright, 200, 10000);
    QTest::qWait(400);
    answer(answerFor("127.0.0.1", peer.port()));
    QTest::qWait(300);
    QCOMPARE(peer.connections.size(), 0);
    QVERIFY(link.connectedPeers().isEmpty());
}

void TestCommLibrary::pausesAfterWindowAndEveryInterval_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("show program") << "Scenewright";
    QTest::newRow("management program") << "Rigwarden";
}

void TestCommLibrary::pausesAfterWindowAndEveryInterval()
{
    QFETCH(QString, name);
    const QByteArray pause = hold();
    QCOMPARE(pause.size(), 391);
    QVERIFY(pause.startsWith("Content-Length: 368\r\n\r\n"));

    FakePeer peer;
    // A 300 ms window and a 400 ms interval: the first pause is due when the window ends and the
    // next one 400 ms later.
    CommLibrary link(name, 300, 400);
    answer(answerFor("127.0.0.1", peer.port()));
    QTRY_VERIFY(!peer.received().isEmpty());
    const int registered = peer.received().size();
    // 150 ms after registering is still inside the window, so no pause may have arrived yet.
    QTest::qWait(150);
    QCOMPARE(peer.received().size(), registered);  // nothing before the window ends
    QTRY_COMPARE(peer.received().size(), registered + pause.size());
    QTRY_COMPARE(peer.received().size(), registered + 2 * pause.size());
    // Both program names send the same pause block, identical to hold().
    QCOMPARE(peer.received().mid(registered), pause + pause);
}

void TestCommLibrary::prunesClosedPeerAtNextPause()
{
    FakePeer leaving(QHostAddress(QStringLiteral("127.0.0.1")));
    FakePeer staying(QHostAddress(QStringLiteral("127.0.0.3")));
    // Two peers on different loopback addresses, so connectedPeers can tell them apart.
    CommLibrary link(Scenewright, 300, 300);
    answer(answerFor("127.0.0.1", leaving.port()));
    answer(answerFor("127.0.0.3", staying.port()));
    QTRY_COMPARE(leaving.received().size(), 535);
    QTRY_COMPARE(staying.received().size(), 535);
    QCOMPARE(link.connectedPeers(), (QStringList{"127.0.0.1", "127.0.0.3"}));

    // The device side closes; the link must drop this peer from connectedPeers, send it no pause
    // and not reconnect.
    leaving.connections.first()->socket->disconnectFromHost();
    QTRY_COMPARE(link.connectedPeers(), QStringList{"127.0.0.3"});
    // 535 + 2 * 391 = 1317 bytes: the remaining peer keeps receiving pauses after the other is
    // pruned.
    QTRY_VERIFY(staying.received().size() >= 535 + 2 * 391);
    QCOMPARE(leaving.connections.size(), 1);
    QCOMPARE(leaving.received().size(), 535);
}

void TestCommLibrary::sendsNothingWhenDestroyed()
{
    FakePeer peer;
    auto link = std::make_unique<CommLibrary>(Scenewright, 300, 300);
    answer(answerFor("127.0.0.1", peer.port()));
    QTRY_COMPARE(peer.received().size(), 535);
    // Destroying the link must close its connection without sending a final pause.
    link.reset();
    QTRY_VERIFY(peer.connections.first()->closed);
    // 400 ms is past one pause interval, so a pause would have shown up by now.
    QTest::qWait(400);
    QCOMPARE(peer.received(), registration("3166485691", "Scenewright"));
}

void TestCommLibrary::burstNeverWaitsOnPeers_data()
{
    QTest::addColumn<int>("listening");         // distinct addresses that accept
    QTest::addColumn<int>("answersPerAddress");
    QTest::addColumn<int>("closedAnswers");     // answers naming addresses nobody listens on
    QTest::addColumn<int>("expectedPeers");
    // 30 addresses with 3 answers each make 90, plus 110 answers naming a closed port, for 200; 30
    // peers are expected because each address connects once.
    QTest::newRow("duplicates and closed ports") << 30 << 3 << 110 << 30;
    // 100 addresses with 2 answers each make 200, but only 64 peers are expected, so the link
    // connects no more than 64 devices.
    QTest::newRow("more than 64 devices") << 100 << 2 << 0 << 64;
}

void TestCommLibrary::burstNeverWaitsOnPeers()
{
    QFETCH(int, listening);
    QFETCH(int, answersPerAddress);
    QFETCH(int, closedAnswers);
    QFETCH(int, expectedPeers);

    std::vector<std::unique_ptr<FakePeer>> peers;
    QByteArrayList answers;
    for (int i = 0; i < listening; ++i) {
        const QString address = QStringLiteral("127.0.1.%1").arg(i + 1);
        peers.push_back(std::make_unique<FakePeer>(QHostAddress(address)));
        for (int k = 0; k < answersPerAddress; ++k)
            answers << answerFor(address, peers.back()->port());
    }
    const quint16 closed = closedPort();
    for (int i = 0; i < closedAnswers; ++i)
        answers << answerFor(QStringLiteral("127.0.2.%1").arg(i % 10 + 1), closed);
    QCOMPARE(answers.size(), 200);
    QRandomGenerator random(22);
    // Seed 22 fixes the order, so duplicates and closed ports are interleaved the same way on
    // every run.
    std::shuffle(answers.begin(), answers.end(), random);

    CommLibrary link(Scenewright);
    QUdpSocket sender;
    // Chunks keep the link's receive queue from overflowing; no event loop
    // runs until the whole burst has been handled.
    for (int start = 0; start < answers.size(); start += 50) {
        for (int i = start; i < start + 50; ++i)
            sender.writeDatagram(answers.at(i), Loopback, CommLibrary::AnswerPort);
        // Reading is driven directly; connectedPeers staying empty shows that handleReadReady
        // returns without waiting for any connection to finish.
        link.handleReadReady();
        QVERIFY(link.connectedPeers().isEmpty());
    }

    // Connections complete only once the event loop runs here.
    QTRY_COMPARE(link.connectedPeers().size(), expectedPeers);
    QTest::qWait(300);
    int connected = 0;
    for (const auto& peer : peers) {
        // Duplicate answers for one address must not open a second connection.
        QVERIFY(peer->connections.size() <= 1);
        if (!peer->connections.isEmpty()) {
            QTRY_COMPARE(peer->received().size(), 535);
            ++connected;
        }
    }
    QCOMPARE(connected, expectedPeers);
    QCOMPARE(link.connectedPeers().size(), expectedPeers);
}

// The one slow test: the real answer window and pause interval.
void TestCommLibrary::pausesAt5And20And35SecondsWithRealTimers()
{
    FakePeer peer;
    CommLibrary link(Scenewright);
    // Times are measured from just before the answer, which comes right after the link starts.
    peer.clock.restart();
    answer(answerFor("127.0.0.1", peer.port()));
    QTRY_VERIFY_WITH_TIMEOUT(peer.received().size() >= 535 + 3 * 391, 40000);

    const auto& c = *peer.connections.first();
    QVector<qint64> pauses;
    for (int k = 1; k <= 3; ++k) {
        // The byte count at which the k-th pause has fully arrived: the registration plus k
        // pauses.
        const int size = 535 + k * 391;
        for (int i = 0; i < c.sizes.size(); ++i) {
            if (c.sizes.at(i) >= size) {
                pauses << c.arrivals.at(i);
                break;
            }
        }
    }
    QCOMPARE(pauses.size(), 3);
    // A 5 s answer window, then a pause every 15 s, each allowed 500 ms of slack.
    const qint64 expected[] = {5000, 20000, 35000};
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(qAbs(pauses.at(k) - expected[k]) < 500,
                 qPrintable(QStringLiteral("pause %1 at %2 ms").arg(k + 1).arg(pauses.at(k))));
    }
}

QTEST_GUILESS_MAIN(TestCommLibrary)
#include "tst_commlibrary.moc"
