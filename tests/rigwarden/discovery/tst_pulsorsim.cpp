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

QTEST_MAIN(TestPulsorSim)
#include "tst_pulsorsim.moc"
