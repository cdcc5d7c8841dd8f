#include "fakepulsorinterface.h"
#include "mapmodelfixture.h"
#include "pulsor.h"
#include "pulsorreplylog.h"
#include "pulsorwire.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

using namespace PulsorWire;

// The simulated interface's switches that the discovery tests rely on.
class TestDiscoveryBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switches_data();
    void switches();
    void everyReplyGoesToTheRequestsPort();
    void identificationLogKeepsTheFrames();

private:
    std::unique_ptr<FakePulsorInterface> m_fake;
    std::unique_ptr<Pulsor> m_client;
    std::unique_ptr<PulsorReplyLog> m_log;
};

void TestDiscoveryBench::initTestCase()
{
    MapModelFixture::setUp();
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestDiscoveryBench::init()
{
    FakePulsorInterface::Config c;
    c.address = QHostAddress(QStringLiteral("127.0.0.2"));
    c.serial = 0x1234;
    c.protocolVersion = 2;
    c.deviceVariables.insert(100, 42);
    m_fake = std::make_unique<FakePulsorInterface>(c);
    QVERIFY(m_fake->start());
    m_client = std::make_unique<Pulsor>();
    m_log = std::make_unique<PulsorReplyLog>(m_client.get());
}

void TestDiscoveryBench::cleanup()
{
    m_log.reset();
    m_client.reset();
    m_fake.reset();
}

void TestDiscoveryBench::switches_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("replies");
    QTest::addColumn<QString>("replyIp");  // of the device-variable reply's sender
    // Columns give the requests sent, the reply lines expected and the sender text the log line
    // carries; only the "other" and "moved" rows differ from the interface's own address.
    QTest::newRow("plain") << "plain" << 1 << 1 << "7f000002";
    QTest::newRow("delayed") << "delay" << 1 << 1 << "7f000002";
    // The interface drops the first two GetValue requests, so three sends are needed for one
    // reply.
    QTest::newRow("silent for two") << "silent" << 3 << 1 << "7f000002";
    QTest::newRow("answered twice") << "duplicate" << 1 << 2 << "7f000002";
    QTest::newRow("from another address") << "other" << 1 << 1 << "7f000009";
    QTest::newRow("moved") << "moved" << 1 << 1 << "7f000007";
}

void TestDiscoveryBench::switches()
{
    QFETCH(QString, which);
    QFETCH(int, requests);
    QFETCH(int, replies);
    QFETCH(QString, replyIp);
    const int delayMs = 150;
    QByteArray target = "127.0.0.2";
    if (which == QLatin1String("delay"))
        m_fake->setReplyDelay(delayMs);
    else if (which == QLatin1String("silent"))
        m_fake->setSilentForFirst(Type::GetValue, 2);
    else if (which == QLatin1String("duplicate"))
        m_fake->setDuplicateReplies(true);
    else if (which == QLatin1String("other"))
        QVERIFY(m_fake->setReplyAddress(QHostAddress(QStringLiteral("127.0.0.9"))));
    else if (which == QLatin1String("moved")) {
        QVERIFY(m_fake->moveTo(QHostAddress(QStringLiteral("127.0.0.7"))));
        target = "127.0.0.7";
    }

    // All requests go out before any wait, and the count must then match exactly, so an extra
    // resend would fail.
    for (int i = 0; i < requests; ++i)
        QVERIFY(m_client->getValue(target.constData(), 100));
    QVERIFY(QTest::qWaitFor([&] { return m_fake->countOfType(Type::GetValue) == requests; }, 3000));
    // The last request is the one that gets answered, so the delay row measures from its arrival.
    const qint64 askedAt = m_fake->requestsOfType(Type::GetValue).last().arrivalMs;
    QVERIFY(m_log->waitFor(replies));
    const qint64 answeredAt = FakePulsorInterface::clockMs();
    // The extra 100 ms lets an unwanted further reply arrive before the line count is compared.
    QTest::qWait(100);
    QCOMPARE(m_log->lines.size(), replies);
    QCOMPARE(m_log->lines.first(), QStringLiteral("variable %1 100 42").arg(replyIp));
    if (which == QLatin1String("delay"))
        QVERIFY(answeredAt - askedAt >= delayMs);

    if (which == QLatin1String("moved")) {  // the next discovery names the new address
        m_log->clear();
        m_fake->config().idText = "Moved";
        QVERIFY(m_client->sendDiscover("10.1.1.222"));
        QVERIFY(m_log->waitFor(1));
        QVERIFY(m_log->lines.first().startsWith(QStringLiteral("discover 7f000007")));
        QVERIFY(m_log->lines.first().endsWith(QStringLiteral("'Moved'")));
    }
}

void TestDiscoveryBench::everyReplyGoesToTheRequestsPort()
{
    QVERIFY(m_client->getValue("127.0.0.2", 100));
    QVERIFY(m_log->waitFor(1));
    // After resetSocket the second request leaves from another socket, and its reply must still
    // reach the client.
    m_client->resetSocket();
    QVERIFY(m_client->getValue("127.0.0.2", 100));
    QVERIFY(m_log->waitFor(2));
    const QVector<FakePulsorInterface::Request> asked = m_fake->requestsOfType(Type::GetValue);
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.at(0).senderPort != asked.at(1).senderPort);
}

void TestDiscoveryBench::identificationLogKeepsTheFrames()
{
    QByteArray on(512, char(255));
    QVERIFY(m_client->sendPortOut("127.0.0.2", 0, 1, 0, 512, 0, reinterpret_cast<const uchar*>(on.constData())));
    QVERIFY(m_client->sendDMXFrame("127.0.0.2", 0, 0, reinterpret_cast<const uchar*>(on.constData()), 512));
    QVERIFY(QTest::qWaitFor([&] { return m_fake->frames().size() == 2; }, 3000));
    QVERIFY(m_fake->lastFrameAll(1, 255));
    QVERIFY(m_fake->lastFrameAll(0, 255));
    // Every byte sent to port 1 was 255, so an all-zero check fails; after the third frame it
    // passes, because lastFrameAll looks only at the newest frame of a port.
    QVERIFY(!m_fake->lastFrameAll(1, 0));
    QByteArray off(512, '\0');
    QVERIFY(m_client->sendPortOut("127.0.0.2", 0, 1, 0, 512, 0, reinterpret_cast<const uchar*>(off.constData())));
    QVERIFY(QTest::qWaitFor([&] { return m_fake->frames().size() == 3; }, 3000));
    QVERIFY(m_fake->lastFrameAll(1, 0));
}

QTEST_MAIN(TestDiscoveryBench)
#include "tst_discoverybench.moc"
