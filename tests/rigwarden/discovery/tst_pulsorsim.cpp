#include "discoveryfixture.h"
#include "fakeinstallation.h"

#include <QJsonArray>

// The example installation that pulsor-sim serves answers the engine.
class TestPulsorSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DiscoveryFixture::setUpOnce(); }
    void init() { f.start(); }
    void cleanup() { f.finish(); }

    void exampleInstallationAnswersADiscovery();
    void refusesAnAddressOffThisMachine();
    void exampleRdmLightIsRead_data();
    void exampleRdmLightIsRead();

private:
    DiscoveryFixture f;
};

void TestPulsorSim::exampleInstallationAnswersADiscovery()
{
    FakeInstallation installation;
    QString error;
    QVERIFY2(installation.load(QStringLiteral(VT_SOURCE_DIR "/examples/installation.json"), &error),
             qPrintable(error));
    QVERIFY(installation.start());
    QCOMPARE(installation.interfaces().size(), 4);
    QVERIFY(f.discover(4));
    QCOMPARE(f.controllers.size(), 4);
    QCOMPARE(f.controllerAt(QStringLiteral("127.0.0.5"))->uid(), 0x0001000012345678ull);
    QCOMPARE(f.controllerAt(QStringLiteral("127.0.0.4"))->getVersion(), ushort(1));
}

void TestPulsorSim::refusesAnAddressOffThisMachine()
{
    FakeInstallation installation;
    QString error;
    QJsonObject one{{"address", "192.0.2.1"}};
    QVERIFY(!installation.loadJson(QJsonObject{{"interfaces", QJsonArray{one}}}, &error));
    QVERIFY(error.contains(QStringLiteral("192.0.2.1")));
}

void TestPulsorSim::exampleRdmLightIsRead_data()
{
    // A reply lost once stands for one that came after the request timed
    // out, as on a busy machine: the engine asks again and the read holds.
    QTest::addColumn<int>("lostOnce");  // a pid whose first reply is lost; -1 none
    QTest::newRow("every reply in time") << -1;
    QTest::newRow("device info asked again") << int(PulsorWire::Rdm::PidDeviceInfo);
    QTest::newRow("model description asked again") << int(PulsorWire::Rdm::PidDeviceModelDescription);
    QTest::newRow("start address asked again") << 0x00F0;
}

// The RDM light of the example interface "Atrium" answers every parameter
// the engine asks for, so its read completes without giving anything up.
void TestPulsorSim::exampleRdmLightIsRead()
{
    QFETCH(int, lostOnce);
    FakeInstallation installation;
    QString error;
    QVERIFY2(installation.load(QStringLiteral(VT_SOURCE_DIR "/examples/installation.json"), &error),
             qPrintable(error));
    QVERIFY(installation.start());
    QVERIFY(f.discover(4));
    Controller* atrium = f.controllerAt(QStringLiteral("127.0.0.2"));
    QVERIFY(atrium);
    const quint64 uid = 0x7FF600000011ull;
    f.engine->discoverLights(atrium);
    QVERIFY(QTest::qWaitFor([&] { return f.engine->getDiscoveredLight(uid) != nullptr; }, 3000));
    Light* light = f.engine->getDiscoveredLight(uid);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    FakePulsorInterface* fake = installation.interfaces().first();
    fake->clearRequests();
    if (lostOnce >= 0)
        fake->setSilentForPid(quint16(lostOnce), 1);
    QVERIFY(f.engine->getLightData(light, atrium->getIPAddress()));
    QVERIFY(QTest::qWaitFor([&] { return complete.count() > 0; }, 10000));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(complete.count(), 1);
    // Nothing asked was refused: the light answers every parameter the
    // engine wants. How often one was asked is not the point; a reply late
    // on a busy machine is rightly asked for again.
    const FakePulsorInterface::RdmResponder* responder = nullptr;
    for (const FakePulsorInterface::RdmResponder& r : fake->config().rdmResponders)
        if (r.uid == uid)
            responder = &r;
    QVERIFY(responder);
    QSet<quint16> answered(responder->parameters.keyBegin(), responder->parameters.keyEnd());
    answered << PulsorWire::Rdm::PidDeviceInfo;
    if (!responder->modelDescription.isNull())
        answered << PulsorWire::Rdm::PidDeviceModelDescription;
    QSet<quint16> asked;
    QVector<quint16> pids;
    for (const FakePulsorInterface::Request& req : fake->requestsOfType(PulsorWire::Type::RdmGet))
        pids.append(PulsorWire::getU16BE(reinterpret_cast<const uchar*>(req.bytes.constData()) + PulsorWire::Rdm::Message,
                                         PulsorWire::Rdm::ParameterId));
    QVERIFY(!pids.isEmpty());
    QCOMPARE(pids.first(), PulsorWire::Rdm::PidDeviceInfo);
    for (quint16 pid : qAsConst(pids)) {
        QVERIFY2(answered.contains(pid), qPrintable(QStringLiteral("refused pid 0x%1").arg(pid, 4, 16, QLatin1Char('0'))));
        asked << pid;
    }
    QVERIFY(asked.size() > 1);
    if (lostOnce >= 0)
        QVERIFY(pids.count(quint16(lostOnce)) >= 2);
    QCOMPARE(light->channel(), 24);
    QCOMPARE(light->getLightNamePrefix(), QStringLiteral("Tessaline RDM RGBW"));
    QVERIFY(light->isFixture());
    // Its model is known by product code only: the device-info text decides
    // that it is an RDM fixture, whose footprint 4 is RGBW, with a white channel.
    QCOMPARE(light->getProperty(QStringLiteral("Device Info")), QStringLiteral("D.0512-P.7104-F.0004"));
    QCOMPARE(light->getLedChemistry(), 2u);
    QCOMPARE(light->getChannelCount(), 4);
    QCOMPARE(light->getMaxChannel(), 27);
}

QTEST_MAIN(TestPulsorSim)
#include "tst_pulsorsim.moc"
