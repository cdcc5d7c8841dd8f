/*
 * Runs the main window with live play on against a loopback interface and reads the datagrams it
 * sends. A DatagramRecorder bound on loopback collects packets. portOutData keeps those carrying
 * the matching type and returns their payload, whose first six bytes the test reads as the two
 * lights' RGB values. After live play is turned off through its action, two more frames must
 * produce no such packet.
 */
#include "datagramrecorder.h"
#include "effectengine.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QSettings>
#include <QtTest>

using namespace RigwardenTesting;

// Live play on loopback: the selection highlight reaches the interface while
// live play is on, and nothing is sent once it is off.
class TestRezoRizaLivePlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectedLightIsSentWhileLivePlayIsOn();
};

namespace {

constexpr quint16 PortOutType = 0x0108;
constexpr int PortOutHeader = 24;

// Reads two bytes at the offset as little-endian, so bytes 0x08 then 0x01 give 0x0108; callers
// check the length first.
quint16 u16At(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// Skips packets shorter than the header or with another type at offset 6, and keeps the payload of
// the rest in arrival order, so the last entry is the latest frame.
QVector<QByteArray> portOutData(const DatagramRecorder& recorder)
{
    QVector<QByteArray> found;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        if (d.bytes.size() >= PortOutHeader && u16At(d.bytes, 6) == PortOutType)
            found << d.bytes.mid(PortOutHeader);
    }
    return found;
}

void driveFrame(RezoRiza& window)
{
    // Runs one engine tick by hand, then sets the engine paused whatever the tick did to that
    // state.
    window.engine()->handleTimer(QDateTime::currentDateTimeUtc());
    window.engine()->setPaused(true);
}

} // namespace

void TestRezoRizaLivePlay::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaLivePlay::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaLivePlay::cleanup()
{
    ShellHooks::reset();
}

void TestRezoRizaLivePlay::selectedLightIsSentWhileLivePlayIsOn()
{
    auto window = newWindow();
    window->engine()->setPaused(true);
    QVERIFY(window->livePlay());
    MapModel* model = window->mapModel();
    // A version-2 interface at 127.0.0.1 with two RGB lights on port 0, at
    // channels 0 and 3.
    QVERIFY(model->loadFromFile(dataPath(QStringLiteral("twolights.map"))));
    // The sim flag is set opposite to live play, so with live play on the model is not simulated.
    model->setSim(!window->livePlay());
    QCOMPARE(model->getLights().size(), 2);
    quint64 first = 0;
    // The first light is the one at channel 0; first stays 0 if none matches, which the next check
    // catches.
    for (Light* light : model->getLights()) {
        if (light->channel() == 0)
            first = light->uid();
    }
    QVERIFY(first != 0);
    window->selectionEffect()->setLightSelected(first, true);

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    // Settling and clearing before the frame drops anything already received, so only the measured
    // frame's packets count.
    recorder.settle(50);
    recorder.clear();
    driveFrame(*window);
    QVERIFY(recorder.waitFor(1));
    recorder.settle(100);
    const QVector<QByteArray> frames = portOutData(recorder);
    QVERIFY(!frames.isEmpty());
    const QByteArray data = frames.last();
    QVERIFY(data.size() >= 6);
    // The selected light at channel 0 carries full red and the other light stays dark.
    QCOMPARE(QList<int>({quint8(data[0]), quint8(data[1]), quint8(data[2])}),
             QList<int>({255, 0, 0}));
    QCOMPARE(QList<int>({quint8(data[3]), quint8(data[4]), quint8(data[5])}),
             QList<int>({0, 0, 0}));

    // Live play off: later frames send nothing.
    window->findChild<QAction*>(QStringLiteral("livePlayAction"))->trigger();
    QVERIFY(!window->livePlay());
    recorder.settle(50);
    recorder.clear();
    driveFrame(*window);
    // Two frames and a longer wait leave room for late packets before zero is counted.
    driveFrame(*window);
    recorder.settle(300);
    QCOMPARE(portOutData(recorder).size(), 0);
}

QTEST_MAIN(TestRezoRizaLivePlay)
#include "tst_rezorizaliveplay.moc"
