#include "loopbacknetwork.h"
#include "networkinterfaces.h"
#include "pulsorsocket.h"

#include <QtTest>

// The seams that keep a program's traffic on loopback.
class TestLoopbackNetwork : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void confinesBroadcastAndInterfaces();
    void environmentDecides_data();
    void environmentDecides();
};

void TestLoopbackNetwork::init()
{
    // The default is process-wide, so without this reset a confinement made in one test function
    // would carry into the next.
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QHostAddress::Broadcast));
    NetworkInterfaces::setSource([] {
        NetworkInterfaceRecord eth0;
        eth0.name = QStringLiteral("eth0");
        eth0.entries.append({QHostAddress(QStringLiteral("10.1.2.3")),
                             QHostAddress(QStringLiteral("255.255.255.0")),
                             QHostAddress(QStringLiteral("10.1.2.255"))});
        return QVector<NetworkInterfaceRecord>{eth0};
    });
}

void TestLoopbackNetwork::cleanup()
{
    qunsetenv(LoopbackNetwork::EnvironmentVariable);
    NetworkInterfaces::setSource({});
}

void TestLoopbackNetwork::confinesBroadcastAndInterfaces()
{
    LoopbackNetwork::confine();
    QCOMPARE(PulsorSocket::defaultBroadcastAddress(), QHostAddress(QStringLiteral("127.255.255.255")));
    const QVector<NetworkInterfaceRecord> interfaces = NetworkInterfaces::all();
    QCOMPARE(interfaces.size(), 1);
    QVERIFY(interfaces.first().loopback);
    for (const NetworkAddressRecord& entry : interfaces.first().entries)
        QVERIFY(entry.ip.isLoopback());
    // A new client's broadcasts stay on loopback even with an "eth0" about.
    PulsorSocket socket;
    QCOMPARE(socket.chooseBroadcastAddress(), QHostAddress(QStringLiteral("127.255.255.255")));
}

void TestLoopbackNetwork::environmentDecides_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("confined");
    // Both "unset" and "empty" hold a null array and differ only in set, so a variable that exists
    // but is empty is tested apart from no variable; both stay unconfined, as does "0".
    QTest::newRow("unset") << QByteArray() << false << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("yes") << QByteArray("yes") << true << true;
}

void TestLoopbackNetwork::environmentDecides()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QFETCH(bool, confined);
    if (set)
        qputenv(LoopbackNetwork::EnvironmentVariable, value);
    QCOMPARE(LoopbackNetwork::confineIfRequested(), confined);
    // Comparing the equality result with confined lets one assertion cover both outcomes.
    QCOMPARE(PulsorSocket::defaultBroadcastAddress() == QHostAddress(QStringLiteral("127.255.255.255")),
             confined);
    QCOMPARE(NetworkInterfaces::all().first().name,
             confined ? QStringLiteral("lo") : QStringLiteral("eth0"));
}

QTEST_GUILESS_MAIN(TestLoopbackNetwork)
#include "tst_loopbacknetwork.moc"
