#include "fakeinstallation.h"
#include "pulsorpackets.h"
#include "pulsorwire.h"

#include <QJsonDocument>
#include <QTextStream>
#include <QUdpSocket>
#include <QtTest>

using namespace PulsorWire;

// What pulsor-sim prints while a program talks to its interfaces: every
// request, and a port's switch whole on or whole off once, however often
// the frame repeats.
class TestPulsorSimOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsAPortSwitchOnce();

private:
    // A port-out frame of 512 channels, all value except the first when
    // mixed is set.
    static QByteArray portOut(quint16 port, quint8 value, bool mixed = false);
    void send(const QByteArray& datagram);

    QUdpSocket m_sender;
};

void TestPulsorSimOutput::initTestCase()
{
    QVERIFY(m_sender.bind(QHostAddress(QHostAddress::LocalHost), 0));
}

QByteArray TestPulsorSimOutput::portOut(quint16 port, quint8 value, bool mixed)
{
    QByteArray datagram = PulsorPackets::header(Type::PortOut);
    datagram.resize(PortOut::Data);
    auto* p = reinterpret_cast<uchar*>(datagram.data());
    putU32(p, PortOut::Universe, 0);
    putU16(p, PortOut::PortNumber, port);
    putU16(p, PortOut::Flags, 0);
    putU16(p, PortOut::DataLength, MaxDmxData);
    putU16(p, PortOut::StartCode, 0);
    QByteArray data(MaxDmxData, char(value));
    if (mixed)
        data[0] = char(value ^ 0xFF);
    return datagram + data;
}

void TestPulsorSimOutput::send(const QByteArray& datagram)
{
    QCOMPARE(m_sender.writeDatagram(datagram, QHostAddress(QStringLiteral("127.0.0.2")), Port),
             qint64(datagram.size()));
}

void TestPulsorSimOutput::printsAPortSwitchOnce()
{
    const QByteArray json = R"({"interfaces": [{"address": "127.0.0.2", "serial": "0010ABCD",
        "version": 2, "id": "Atrium",
        "ports": [{"number": 1, "type": 1}, {"number": 2, "type": 1}]}]})";
    FakeInstallation installation;
    QString error;
    QVERIFY2(installation.loadJson(QJsonDocument::fromJson(json).object(), &error), qPrintable(error));
    QVERIFY(installation.start());
    QString text;
    QTextStream out(&text);
    installation.printTo(&out);

    // Identification repeats its frames; live frames are neither.
    for (int i = 0; i < 3; ++i)
        send(portOut(1, 255));
    send(portOut(2, 255));
    send(portOut(2, 255));
    for (int i = 0; i < 3; ++i)
        send(portOut(1, 0));
    send(portOut(1, 0, true));
    send(portOut(1, 0));
    send(portOut(1, 255));
    // A request last, to know when the frames are all in.
    const QByteArray discover = PulsorPackets::header(Type::Discover);
    send(discover);
    QTRY_VERIFY_WITH_TIMEOUT(text.contains(QStringLiteral("<- 0x0001")), 10000);

    const QString from = QStringLiteral("127.0.0.1:%1").arg(m_sender.localPort());
    QCOMPARE(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("127.0.0.2 port 1: all on"),
                          QStringLiteral("127.0.0.2 port 2: all on"),
                          QStringLiteral("127.0.0.2 port 1: all off"),
                          QStringLiteral("127.0.0.2 port 1: all off"),
                          QStringLiteral("127.0.0.2 port 1: all on"),
                          QStringLiteral("127.0.0.2 <- 0x0001 from %1 (%2 bytes)")
                              .arg(from)
                              .arg(discover.size())}));
    // Printed, not kept: a simulator runs for hours of frames.
    QVERIFY(installation.interfaces().first()->requests().isEmpty());
    QVERIFY(installation.interfaces().first()->frames().isEmpty());
}

QTEST_MAIN(TestPulsorSimOutput)
#include "tst_pulsorsimoutput.moc"
