/*
 * Tests what controllers put on the wire. Rig binds a DatagramRecorder before making the model,
 * waits out the client's start-up datagrams, then adds controllers at loopback and lights of one
 * colour each; received gathers what arrives and clears the recorder. Cases drive
 * Controller::updateLights, lightsOn, lightsOff and setRelayMode, or the model's updateLights,
 * repeatFrame and relay operations, and read header fields with u16 and u32 at PulsorWire offsets.
 * Some cases use controllers made without the model's client and check the signals emitted
 * instead, and one checks the port flags that post-sync sets.
 */
#include "controller.h"
#include "datagramrecorder.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "pulsor.h"
#include "pulsorwire.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

namespace Wire = PulsorWire;

// Rig gives every controller this address, so unicast datagrams come back to the recorder.
const QHostAddress Loopback(QStringLiteral("127.0.0.1"));
// The destination expected for broadcasts from a loopback controller.
const QHostAddress LoopbackBroadcast(QStringLiteral("127.255.255.255"));

// Reads a little-endian 16-bit field at offset; the caller keeps offset + 2 within bytes.
quint16 u16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

// The same for 32-bit fields, needing offset + 4 bytes.
quint32 u32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

// A model whose client's start-up syncs have been received, and a receiver
// on 0.0.0.0:6038 for everything the output sends.
struct Rig
{
    DatagramRecorder recorder;
    std::unique_ptr<MapModel> model;

    // The recorder is bound before the model exists so the start-up datagrams are caught; start
    // waits for five of them, lets late ones settle and clears them, so a case's first received
    // sees only its own traffic. Returns false if binding or waiting fails.
    bool start()
    {
        if (!recorder.bind())
            return false;
        model = MapModelFixture::newModel();
        if (!recorder.waitFor(5))
            return false;
        recorder.settle(50);
        recorder.clear();
        return true;
    }

    // Version, address and port count are set before addController.
    Controller* controller(ControllerTypeEnum kind, unsigned short version, int ports = 1)
    {
        Controller* c = model->createController(kind);
        c->setUID(model->getUniqueID());
        c->setVersion(version);
        c->setIPAddress(Loopback);
        c->setPortCount(uchar(ports));
        model->addController(c);
        return c;
    }

    // With a null controller the light is added to the model only and belongs to no controller.
    Light* light(Controller* controller, uchar port, int channel, const VtColor& colour = VtColor::fromRgb8(1, 2, 3))
    {
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        l->setPortNumber(port);
        l->setChannel(channel);
        model->addLight(l);
        if (controller) {
            l->setControllerUID(controller->uid());
            controller->addLight(l->uid());
        }
        give(l, colour);
        return l;
    }

    static void give(Light* l, const VtColor& colour)
    {
        // Properties are reset before the colour is added, so giving a light again replaces its
        // colour rather than stacking another.
        l->resetProperties();
        l->addVtColorProperty(colour, 0, 0.0, 1.0);
    }

    // Everything that arrives within a short while.
    QVector<DatagramRecorder::Datagram> received(int expected)
    {
        // Waits for the expected count, then lets more arrive; with 0 expected it only waits, and
        // longer, so a case that expects nothing gives stray datagrams time to show. The recorder
        // is cleared before returning.
        if (expected > 0)
            recorder.waitFor(expected);
        recorder.settle(expected > 0 ? 50 : 150);
        QVector<DatagramRecorder::Datagram> all = recorder.datagrams();
        recorder.clear();
        return all;
    }
};

// The state every written light is left in: RGB black with alpha 0xFFFFFFFF, a black screen colour
// and priority 0.
bool isReset(const Light* light)
{
    const VtColor& c = light->getVtColor();
    return c.spec == VtColor::Rgb && c.red8() == 0 && c.green8() == 0 && c.blue8() == 0 && c.alpha == 0xFFFFFFFFu
        && light->getScreenColor() == QColor(Qt::black) && light->getPriority() == 0;
}

} // namespace

class TestControllerOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unicastSendsPortsThatHaveALength();
    void mapFramesSendWhatTheControllersSend();
    void aLightListedTwiceKeepsItsColour();
    void aUidWithoutALightLetsFramesRepeat_data();
    void aUidWithoutALightLetsFramesRepeat();
    void priorityGoesIntoUnicastFlags();
    void broadcastSendsEveryPortWhole();
    void versionOneBroadcastCarriesUniverse();
    void versionOneUnicastSkipsEmptyFirstPort();
    void aFullPortGoesOutWithoutComplaint();
    void aFailedSendFailsTheFrame();
    void silentControllersStillResetTheirLights_data();
    void silentControllersStillResetTheirLights();
    void nothingToOutputReturnsFalse_data();
    void nothingToOutputReturnsFalse();
    void lightsFindTheirPortThroughTheRedirect();
    void lightsOnAndOff();
    void framesWithoutClientAreSignals();
    void relayMode();
    void relayModeWithoutClient();
    void postSyncSetsPortFlags();
    void frameEndsWithSyncWhenPostSyncIsOn();
    void modelResetsEveryLight();
    void relayOperationsOfTheModel();
};

void TestControllerOutput::initTestCase()
{
    MapModelFixture::setUp();
}

void TestControllerOutput::mapFramesSendWhatTheControllersSend()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* first = rig.controller(PulsorController, 2, 2);
    first->setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    Controller* second = rig.controller(PulsorController, 2, 3);
    Controller* broadcast = rig.controller(BroadcastController, 2, 1);
    QList<Light*> lights;
    lights << rig.light(first, 0, 0) << rig.light(first, 1, 6) << rig.light(second, 2, 3)
           << rig.light(broadcast, 0, 9);
    // Each frame resets its lights, so this gives them the same colours again before every frame.
    auto colour = [&] {
        for (int i = 0; i < lights.size(); ++i)
            Rig::give(lights.at(i), VtColor::fromRgb8(uchar(10 * i + 1), uchar(200 - i), 7));
    };
    // Destination and hex bytes together, so two frames compare equal only if both match.
    auto texts = [](const QVector<DatagramRecorder::Datagram>& got) {
        QStringList list;
        for (const auto& d : got)
            list << d.destination.toString() + QLatin1Char(' ') + QString::fromLatin1(d.bytes.toHex());
        return list;
    };
    rig.model->enableOutput(true);
    rig.model->setPostSync(true);
    // One datagram per port of the three controllers, 2 + 3 + 1, and the post-sync sync last.
    const int expected = 2 + 3 + 1 + 1;

    // The map's frame leaves in one system call: the same datagrams, in the
    // order its controllers send them, and the sync last.
    colour();
    rig.model->updateLights();
    const auto got = rig.received(expected);
    const QStringList mapFrame = texts(got);
    QCOMPARE(mapFrame.size(), expected);
    QCOMPARE(u16(got.last().bytes, Wire::Header::Type), quint16(Wire::Type::PortOutSync));
    // The same frame done by hand, controller by controller and then the sync, must give the same
    // datagrams in the same order.
    colour();
    for (Controller* c : rig.model->getControllers())
        c->updateLights();
    rig.model->pulsor()->sendPortOutSync();
    QCOMPARE(texts(rig.received(expected)), mapFrame);

    // A repeated frame is the same again.
    colour();
    rig.model->updateLights();
    QCOMPARE(texts(rig.received(expected)), mapFrame);
    // An unchanged frame lets the model repeat, and the repeat sends the frame again byte for
    // byte.
    QVERIFY(rig.model->canRepeatFrame());
    rig.model->repeatFrame();
    QCOMPARE(texts(rig.received(expected)), mapFrame);
}

void TestControllerOutput::aUidWithoutALightLetsFramesRepeat_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("listed by two interfaces, then deleted") << QStringLiteral("deleted");
    QTest::newRow("listed without a light, as a file may") << QStringLiteral("unknown");
}

// The uid stays listed and is skipped; an idle map goes on repeating its
// frames instead of drawing each one.
void TestControllerOutput::aUidWithoutALightLetsFramesRepeat()
{
    QFETCH(QString, how);
    Rig rig;
    QVERIFY(rig.start());
    Controller* first = rig.controller(PulsorController, 2);
    Controller* second = rig.controller(PulsorController, 2);
    const QHostAddress secondAddress(QStringLiteral("127.0.0.3"));
    second->setIPAddress(secondAddress);
    Light* kept = rig.light(first, 0, 0);
    quint64 dangling = 0;
    // Either way second lists a uid with no light: in this row the light is deleted after second
    // lists it too, in the other it never existed.
    if (how == QLatin1String("deleted")) {
        Light* shared = rig.light(first, 0, 3);
        dangling = shared->uid();
        second->addLight(dangling);
        rig.model->deleteLight(dangling);
    } else {
        dangling = rig.model->getUniqueID();
        second->addLight(dangling);
    }
    QVERIFY(second->getLights().contains(dangling));
    QVERIFY(!rig.model->getLight(dangling));

    Rig::give(kept, VtColor::fromRgb8(9, 8, 7));
    rig.model->updateLights();
    // received(1) waits for at least the first datagram; the frame may hold more.
    const auto drawn = rig.received(1);
    QVERIFY(!drawn.isEmpty());
    QVERIFY(rig.model->canRepeatFrame());
    rig.model->repeatFrame();
    const auto repeated = rig.received(drawn.size());
    QCOMPARE(repeated.size(), drawn.size());
    for (int i = 0; i < drawn.size(); ++i)
        QCOMPARE(repeated.at(i).bytes, drawn.at(i).bytes);
    QVERIFY(second->getLights().contains(dangling));

    // A light that comes with the uid is drawn at once.
    auto* late = new Light(nullptr);
    late->setUID(dangling);
    late->setControllerUID(second->uid());
    late->setPortNumber(0);
    late->setChannel(0);
    QVERIFY(rig.model->addLight(late));
    // A light arriving under the dangling uid stops repetition, so the next updateLights draws it.
    QVERIFY(!rig.model->canRepeatFrame());
    Rig::give(kept, VtColor::fromRgb8(9, 8, 7));
    Rig::give(late, VtColor::fromRgb8(1, 2, 3));
    rig.model->updateLights();
    bool lateSent = false;
    for (const auto& d : rig.received(2)) {
        // A PortOut to second's address with any nonzero data byte shows the late light was
        // written.
        if (d.destination == secondAddress && u16(d.bytes, Wire::Header::Type) == quint16(Wire::Type::PortOut)
            && d.bytes.mid(Wire::PortOut::Data).count('\0') < d.bytes.size() - Wire::PortOut::Data)
            lateSent = true;
    }
    QVERIFY(lateSent);
}

void TestControllerOutput::unicastSendsPortsThatHaveALength()
{
    Rig rig;
    QVERIFY(rig.start());
    // Port 1's flags hold 4 but it has no light, so shrinkBuffers leaves it length 0 and it is not
    // sent; port 0, with a light at channel 22, gets length 40.
    Controller* c = rig.controller(PulsorController, 2, 2);
    c->setPortFlags(1, 4);
    Light* light = rig.light(c, 0, 22, VtColor::fromRgb8(255, 128, 0));
    c->shrinkBuffers();
    QCOMPARE(c->getPortLength(0), 40u);
    QCOMPARE(c->getPortLength(1), 0u);

    QVERIFY(c->updateLights());
    const auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    const QByteArray& d = got.at(0).bytes;
    // 64 bytes: the header and port 0's 40 data bytes. The universe field is 0xFFFFFFFF, the port
    // goes out as number 1, and the colour sits at data 22 with zeros before it.
    QCOMPARE(d.size(), 64);
    QCOMPARE(got.at(0).destination, Loopback);
    QCOMPARE(u32(d, Wire::PortOut::Universe), 0xFFFFFFFFu);
    QCOMPARE(uchar(d.at(Wire::PortOut::PortNumber)), uchar(1));
    QCOMPARE(u16(d, Wire::PortOut::Flags), quint16(0));
    QCOMPARE(u16(d, Wire::PortOut::DataLength), quint16(40));
    QCOMPARE(d.mid(Wire::PortOut::Data + 22, 3), QByteArray::fromHex("ff8000"));
    QCOMPARE(d.mid(Wire::PortOut::Data, 22), QByteArray(22, '\0'));
    QVERIFY(isReset(light));

    // The next frame starts from cleared buffers.
    QVERIFY(c->updateLights());
    const auto next = rig.received(1);
    QCOMPARE(next.size(), 1);
    // The light was reset and given no colour again, so its three channels go out as zeros.
    QCOMPARE(next.at(0).bytes.mid(Wire::PortOut::Data + 22, 3), QByteArray(3, '\0'));
}

void TestControllerOutput::aLightListedTwiceKeepsItsColour()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2, 1);
    Light* light = rig.light(c, 0, 3, VtColor::fromRgb8(200, 100, 50));
    Light* other = rig.light(c, 0, 6, VtColor::fromRgb8(9, 8, 7));
    // As a map file may have it: the first light listed twice.
    QDomDocument document;
    // The written element gets a second copy of the first l child, and load reads the list back
    // with that uid twice.
    QDomElement element = c->getDomElement(document);
    const QDomElement first = element.firstChildElement(QStringLiteral("l"));
    QVERIFY(!first.isNull());
    element.appendChild(first.cloneNode());
    c->load(&element);
    c->shrinkBuffers();

    QVERIFY(c->updateLights());
    const auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    // Bytes 3 to 8 hold 200, 100, 50 and 9, 8, 7: the light's second listing does not overwrite
    // its colour with the black it was reset to.
    QCOMPARE(got.at(0).bytes.mid(Wire::PortOut::Data + 3, 6), QByteArray::fromHex("c86432090807"));
    QVERIFY(isReset(light));
    QVERIFY(isReset(other));
}

void TestControllerOutput::priorityGoesIntoUnicastFlags()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    c->setPriority(1);
    c->setPortFlags(0, 4);
    rig.light(c, 0, 0);
    QVERIFY(c->updateLights());
    const auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    // Priority 1 with flags 4 goes out as 0x14 (bytes 14 00), consistent with priority 2 giving
    // 0x20 in framesWithoutClientAreSignals.
    QCOMPARE(got.at(0).bytes.mid(Wire::PortOut::Flags, 2), QByteArray::fromHex("1400"));
}

void TestControllerOutput::broadcastSendsEveryPortWhole()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(BroadcastController, 2, 2);
    c->setPriority(1);
    c->setPortFlags(0, 4);
    c->setPortType(1, 3);
    rig.light(c, 1, 5, VtColor::fromRgb8(9, 8, 7));
    c->shrinkBuffers(); // lengths play no part in broadcasts

    QVERIFY(c->updateLights());
    const auto got = rig.received(2);
    QCOMPARE(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QByteArray& d = got.at(i).bytes;
        // Each port goes out as 536 bytes, header plus all 512 data bytes, numbered from 1; port 0
        // sends its flag 4 without the priority that unicast adds.
        QCOMPARE(d.size(), 536);
        // Where the recorder reports no destination, that check is skipped.
        if (!got.at(i).destination.isNull())
            QCOMPARE(got.at(i).destination, LoopbackBroadcast);
        QCOMPARE(u32(d, Wire::PortOut::Universe), 0xFFFFFFFFu);
        QCOMPARE(int(uchar(d.at(Wire::PortOut::PortNumber))), i + 1);
        QCOMPARE(u16(d, Wire::PortOut::Flags), quint16(i == 0 ? 4 : 0));
        QCOMPARE(u16(d, Wire::PortOut::DataLength), quint16(512));
    }
    // Start code 0 for the type 1 port and 0xFFF0, little-endian f0 ff, for the type 3 port, whose
    // light at channel 5 appears in its data.
    QCOMPARE(got.at(0).bytes.mid(Wire::PortOut::StartCode, 2), QByteArray::fromHex("0000"));
    QCOMPARE(got.at(1).bytes.mid(Wire::PortOut::StartCode, 2), QByteArray::fromHex("f0ff"));
    QCOMPARE(got.at(1).bytes.mid(Wire::PortOut::Data + 5, 3), QByteArray::fromHex("090807"));
}

void TestControllerOutput::versionOneBroadcastCarriesUniverse()
{
    Rig rig;
    QVERIFY(rig.start());
    // Version 1 broadcast sends one 533-byte DMX-out whose selector holds the universe, 7,
    // little-endian; the loop gives the light its colour again for the second frame because the
    // first reset it.
    Controller* c = rig.controller(BroadcastController, 1, 2);
    c->setUniverseNumber(7);
    rig.light(c, 0, 0, VtColor::fromRgb8(4, 5, 6));
    for (int frame = 0; frame < 2; ++frame) {
        rig.give(rig.model->getLight(c->getLights().at(0)), VtColor::fromRgb8(4, 5, 6));
        QVERIFY(c->updateLights());
        const auto got = rig.received(1);
        QCOMPARE(got.size(), 1);
        const QByteArray& d = got.at(0).bytes;
        QCOMPARE(d.size(), 533);
        QCOMPARE(d.mid(Wire::DmxOut::Selector, 4), QByteArray::fromHex("07000000"));
        QCOMPARE(d.mid(Wire::DmxOut::Data, 3), QByteArray::fromHex("040506"));
    }
}

void TestControllerOutput::versionOneUnicastSkipsEmptyFirstPort()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 1, 2);
    // The only light is on port 1 and port 0 has length 0, so version 1 unicast sends nothing
    // though updateLights succeeds.
    rig.light(c, 1, 0);
    c->shrinkBuffers();
    QCOMPARE(c->getPortLength(0), 0u);
    QVERIFY(c->updateLights());
    QCOMPARE(rig.received(0).size(), 0);

    // With a length, one DMX-out of that length goes to the IP text.
    rig.light(c, 0, 30, VtColor::fromRgb8(7, 7, 7));
    c->shrinkBuffers();
    QVERIFY(c->updateLights());
    const auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    // The datagram carries port 0's 48 data bytes after the header, with the colour at 30.
    QCOMPARE(got.at(0).bytes.size(), Wire::DmxOut::Data + 48);
    QCOMPARE(got.at(0).destination, Loopback);
    QCOMPARE(got.at(0).bytes.mid(Wire::DmxOut::Data + 30, 3), QByteArray::fromHex("070707"));
}

void TestControllerOutput::aFullPortGoesOutWithoutComplaint()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    // A string of 170 RGB lights fills channels 0 to 509.
    QList<Light*> lights;
    // Channels 0 to 509 are used, and shrinkBuffers gives the port length 512.
    for (int channel = 0; channel < 510; channel += 3)
        lights << rig.light(c, 0, channel);
    c->shrinkBuffers();
    QCOMPARE(c->getPortLength(0), 512u);

    MessageLog log;
    for (int frame = 0; frame < 3; ++frame) {
        for (Light* light : qAsConst(lights))
            rig.give(light, VtColor::fromRgb8(4, 5, 6));
        QVERIFY(c->updateLights());
        const auto got = rig.received(1);
        QCOMPARE(got.size(), 1);
        const QByteArray& d = got.at(0).bytes;
        QCOMPARE(u16(d, Wire::PortOut::DataLength), quint16(512));
        QCOMPARE(d.size(), Wire::PortOut::Data + 512);
        // Bytes 507 to 511 hold the last light's colour and two unused zeros; three frames pass
        // with no message logged.
        QCOMPARE(d.mid(Wire::PortOut::Data + 507, 5), QByteArray::fromHex("0405060000"));
    }
    QCOMPARE(log.messages, QStringList());
}

void TestControllerOutput::aFailedSendFailsTheFrame()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2, 2);
    Light* first = rig.light(c, 0, 0);
    Light* second = rig.light(c, 1, 0);
    c->setIPAddress(QHostAddress(QStringLiteral("::1"))); // the client sends IPv4 only
    c->shrinkBuffers();

    // The send fails, so updateLights returns false and nothing arrives, yet both lights are still
    // reset.
    QVERIFY(!c->updateLights());
    QCOMPARE(rig.received(0).size(), 0);
    QVERIFY(isReset(first));
    QVERIFY(isReset(second));
}

void TestControllerOutput::silentControllersStillResetTheirLights_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("output disabled") << QStringLiteral("disabled");
    QTest::newRow("version 4") << QStringLiteral("version");
}

void TestControllerOutput::silentControllersStillResetTheirLights()
{
    QFETCH(QString, why);
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    // Each row leaves the controller silent: marked missing, output disabled, or version 4.
    // updateLights still returns true, resets the light and fills the port buffer with 50, 60, 70
    // (hex 32 3c 46), but nothing is sent.
    if (why == QLatin1String("missing"))
        c->setMissing(true);
    else if (why == QLatin1String("disabled"))
        c->setOutputEnabled(false);
    else
        c->setVersion(4);
    Light* light = rig.light(c, 0, 0, VtColor::fromRgb8(50, 60, 70));
    QVERIFY(c->updateLights());
    QVERIFY(isReset(light));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(c->getPortBuffer(0)), 3), QByteArray::fromHex("323c46"));
    QCOMPARE(rig.received(0).size(), 0);
}

void TestControllerOutput::nothingToOutputReturnsFalse_data()
{
    QTest::addColumn<bool>("withLight");
    QTest::newRow("no lights") << false;
    QTest::newRow("no ports") << true;
}

void TestControllerOutput::nothingToOutputReturnsFalse()
{
    QFETCH(bool, withLight);
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    // A marker byte shows whether updateLights touched the buffer.
    c->getPortBuffer(0)[0] = 0x5A;
    Light* light = nullptr;
    if (withLight) {
        light = rig.light(c, 0, 0, VtColor::fromRgb8(50, 60, 70));
        c->setPortCount(0);
    }
    // With no lights the buffer keeps its marker; with no ports the light is not even reset and
    // keeps red 50.
    QVERIFY(!c->updateLights());
    if (withLight)
        QCOMPARE(light->getVtColor().red8(), 50);
    else
        QCOMPARE(c->getPortBuffer(0)[0], uchar(0x5A));
    QCOMPARE(rig.received(0).size(), 0);
}

void TestControllerOutput::lightsFindTheirPortThroughTheRedirect()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2, 2);
    // Output is off, so only the port buffers are checked. A light's port field counts from 0, so
    // port 2 asks for number 3, which neither port has: it writes nothing and keeps its colour.
    c->setOutputEnabled(false);
    Light* stray = rig.light(c, 2, 0, VtColor::fromRgb8(11, 12, 13)); // port 3 of ports 1 and 2
    QVERIFY(c->updateLights());
    for (int p = 0; p < 2; ++p)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(c->getPortBuffer(p)), 512), QByteArray(512, '\0'));
    QCOMPARE(stray->getVtColor().red8(), 11); // kept its frame state

    // Port 1 now carries number 3; after rebuilding the redirect the stray light finds it with the
    // colour it kept, while the new light's number 2 has no port, goes to entry 0 and lands in
    // port 0's buffer at channel 10.
    c->setPortNumber(1, 3);
    c->buildPortRedirect();
    Light* first = rig.light(c, 1, 10, VtColor::fromRgb8(21, 22, 23)); // number 2: no port, entry 0
    QVERIFY(c->updateLights());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(c->getPortBuffer(0)) + 10, 3), QByteArray::fromHex("151617"));
    QVERIFY(isReset(first));
    // The stray light now finds port number 3.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(c->getPortBuffer(1)), 3), QByteArray::fromHex("0b0c0d"));
}

void TestControllerOutput::lightsOnAndOff()
{
    Rig rig;
    QVERIFY(rig.start());
    for (ControllerTypeEnum kind : {PulsorController, BroadcastController}) {
        // Version 3, both kinds: lightsOn sends every port, numbered from 1, unicast to loopback,
        // with flags 0 whatever the port flags and 512 bytes of 0xFF; the missing flag does not
        // stop it.
        Controller* c = rig.controller(kind, 3, 3);
        c->setPortFlags(0, 4);
        c->setMissing(true); // not consulted
        QVERIFY(c->lightsOn());
        const auto got = rig.received(3);
        QCOMPARE(got.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QByteArray& d = got.at(i).bytes;
            QCOMPARE(d.size(), 536);
            QCOMPARE(got.at(i).destination, Loopback);
            QCOMPARE(int(d.at(Wire::PortOut::PortNumber)), i + 1);
            QCOMPARE(u16(d, Wire::PortOut::Flags), quint16(0));
            QCOMPARE(d.mid(Wire::PortOut::Data), QByteArray(512, char(0xFF)));
        }
    }

    // Version 1 lightsOff ignores the disabled output and sends one 533-byte DMX-out of zeros with
    // selector 0xFFFFFFFF.
    Controller* v1 = rig.controller(PulsorController, 1);
    v1->setOutputEnabled(false); // not consulted
    QVERIFY(v1->lightsOff());
    const auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).bytes.size(), 533);
    QCOMPARE(got.at(0).bytes.mid(Wire::DmxOut::Data), QByteArray(512, '\0'));
    QCOMPARE(u32(got.at(0).bytes, Wire::DmxOut::Selector), 0xFFFFFFFFu);

    Controller* v4 = rig.controller(PulsorController, 4);
    // Version 4 sends nothing and lightsOn returns false.
    QVERIFY(!v4->lightsOn());
    QCOMPARE(rig.received(0).size(), 0);
}

void TestControllerOutput::framesWithoutClientAreSignals()
{
    // Controllers made with new Controller(kind) have no client here, so output becomes the
    // model's four send signals; each has the default single port and one light at channel 2.
    auto model = MapModelFixture::newModel();
    auto add = [&](ControllerTypeEnum kind, unsigned short version) {
        auto* c = new Controller(kind);
        c->setUID(model->getUniqueID());
        c->setVersion(version);
        c->setIPAddress(Loopback);
        model->addController(c);
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        l->setChannel(2);
        model->addLight(l);
        c->addLight(l->uid());
        l->resetProperties();
        l->addVtColorProperty(VtColor::fromRgb8(1, 2, 3), 0, 0, 1);
        return c;
    };
    QSignalSpy portOut(model.get(), &MapModel::signalSendPortOut);
    QSignalSpy broadcastPortOut(model.get(), &MapModel::signalSendBroadcastPortOut);
    QSignalSpy dmx(model.get(), &MapModel::signalSendDmxFrame);
    QSignalSpy broadcastDmx(model.get(), &MapModel::signalSendBroadcastDmxFrame);

    Controller* unicast = add(PulsorController, 2);
    unicast->shrinkBuffers();
    unicast->setPriority(2);
    QVERIFY(unicast->updateLights());
    QCOMPARE(portOut.count(), 1);
    QCOMPARE(portOut.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(portOut.at(0).at(1).toUInt(), 0xFFFFFFFFu);
    // Argument 3 holds the flags: priority 2 gives 0x20.
    QCOMPARE(portOut.at(0).at(3).toUInt(), 0x20u);
    // shrinkBuffers cut the data to 24 bytes, the colour at channel 2.
    QCOMPARE(portOut.at(0).at(5).toByteArray(), QByteArray::fromHex("0000010203") + QByteArray(19, '\0'));

    Controller* broadcast = add(BroadcastController, 3);
    broadcast->setUniverseNumber(5);
    QVERIFY(broadcast->updateLights());
    QCOMPARE(broadcastPortOut.count(), 1);
    // Broadcast data stays 512 bytes, as version 1 DMX data does below.
    QCOMPARE(broadcastPortOut.at(0).at(4).toByteArray().size(), 512);

    Controller* v1 = add(PulsorController, 1);
    QVERIFY(v1->updateLights());
    QCOMPARE(dmx.count(), 1);
    QCOMPARE(dmx.at(0).at(3).toByteArray().size(), 512);

    Controller* v1b = add(BroadcastController, 1);
    v1b->setUniverseNumber(9);
    QVERIFY(v1b->updateLights());
    QCOMPARE(broadcastDmx.count(), 1);
    // Argument 0 of the broadcast DMX signal is the universe, 9.
    QCOMPARE(broadcastDmx.at(0).at(0).toUInt(), 9u);

    QVERIFY(unicast->lightsOn());
    QCOMPARE(portOut.count(), 2);
    // lightsOn sends all 512 bytes even after shrinkBuffers.
    QCOMPARE(portOut.at(1).at(5).toByteArray(), QByteArray(512, char(0xFF)));
    QVERIFY(v1->lightsOff());
    QCOMPARE(dmx.count(), 2);
}

void TestControllerOutput::relayMode()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    // Version 2 supports relay mode; each change sends one 20-byte SetValue to the controller, id
    // 81, with value 255 to turn on and 171 to turn off.
    QVERIFY(c->supportsRelayMode());
    c->setRelayMode(true);
    QVERIFY(c->getRelayMode());
    auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).bytes.size(), 20);
    QCOMPARE(got.at(0).destination, Loopback);
    QCOMPARE(u16(got.at(0).bytes, Wire::SetValue::Id), quint16(81));
    QCOMPARE(u32(got.at(0).bytes, Wire::SetValue::Value), 255u);

    c->setRelayMode(false);
    got = rig.received(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(u32(got.at(0).bytes, Wire::SetValue::Value), 171u);
    QVERIFY(!c->getRelayMode());

    // With output disabled, setRelayMode(true) neither changes the mode nor sends anything.
    c->setOutputEnabled(false);
    c->setRelayMode(true);
    QVERIFY(!c->getRelayMode());
    QCOMPARE(rig.received(0).size(), 0);
}

void TestControllerOutput::relayModeWithoutClient()
{
    // Without a client, setRelayMode emits signalSendSetValue with address, serial, "Power Mode"
    // and either "Enable Power" or "Disable Power".
    Controller c(PulsorController);
    c.setIPAddress(Loopback);
    c.setSerialNumber(0x1234);
    QSignalSpy spy(&c, &Controller::signalSendSetValue);
    c.setRelayMode(true);
    c.setRelayMode(false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(spy.at(0).at(1).toULongLong(), 0x1234ull);
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Power Mode"));
    QCOMPARE(spy.at(0).at(3).toString(), QStringLiteral("Enable Power"));
    QCOMPARE(spy.at(1).at(3).toString(), QStringLiteral("Disable Power"));
}

void TestControllerOutput::postSyncSetsPortFlags()
{
    auto model = MapModelFixture::newModel();
    auto* unicast = new Controller(PulsorController);
    unicast->setUID(model->getUniqueID());
    unicast->setPortCount(2);
    // 0x102 has other bits set, showing post-sync adds and removes only the 4 bit: 0x102 becomes
    // 0x106 and back; the broadcast port's flags stay 0.
    unicast->setPortFlags(1, 0x102);
    model->addController(unicast);
    auto* broadcast = new Controller(BroadcastController);
    broadcast->setUID(model->getUniqueID());
    model->addController(broadcast);

    model->setPostSync(true);
    QVERIFY(model->postSync());
    QCOMPARE(unicast->getPortFlags(0), 4u);
    QCOMPARE(unicast->getPortFlags(1), 0x106u);
    QCOMPARE(broadcast->getPortFlags(0), 0u);
    model->setPostSync(false);
    QCOMPARE(unicast->getPortFlags(0), 0u);
    QCOMPARE(unicast->getPortFlags(1), 0x102u);

    // enableOutput reaches every controller, unicast and broadcast alike.
    model->enableOutput(false);
    QVERIFY(!unicast->getOutputEnabled());
    QVERIFY(!broadcast->getOutputEnabled());
    model->enableOutput(true);
    QVERIFY(unicast->getOutputEnabled());
}

void TestControllerOutput::frameEndsWithSyncWhenPostSyncIsOn()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2);
    rig.light(c, 0, 0);
    rig.model->enableOutput(true);
    rig.model->setPostSync(true);
    // The 4 bit is set as soon as post-sync is on; each frame then gives the port datagram with
    // flags 4 followed by a 16-byte sync.
    QCOMPARE(c->getPortFlags(0), 4u);
    for (int frame = 0; frame < 2; ++frame) {
        rig.model->updateLights();
        const auto got = rig.received(2);
        QCOMPARE(got.size(), 2);
        QCOMPARE(u16(got.at(0).bytes, Wire::PortOut::Flags), quint16(4));
        QCOMPARE(got.at(1).bytes.size(), 16);
    }
}

void TestControllerOutput::modelResetsEveryLight()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* c = rig.controller(PulsorController, 2, 2);
    // Unlike a single controller's updateLights, the model's resets every light: one written to a
    // buffer, one on port 5 beyond the two ports, one on a controller with no ports and one with
    // no controller.
    c->setOutputEnabled(false);
    Controller* portless = rig.controller(PulsorController, 2);
    portless->setPortCount(0);
    Light* written = rig.light(c, 0, 0);
    Light* strayPort = rig.light(c, 5, 0);
    Light* onPortless = rig.light(portless, 0, 0);
    Light* alone = rig.light(nullptr, 0, 0);

    rig.model->updateLights();
    for (Light* l : {written, strayPort, onPortless, alone})
        QVERIFY(isReset(l));

    // Simulating: every light reset, nothing written.
    rig.give(written, VtColor::fromRgb8(99, 0, 0));
    // In simulation the light is reset but nothing is written or sent: port 0 still holds 1, the
    // red of the first frame, not 99.
    rig.model->setSim(true);
    rig.model->updateLights();
    QVERIFY(isReset(written));
    QCOMPARE(c->getPortBuffer(0)[0], uchar(1));
    QCOMPARE(rig.received(0).size(), 0);
}

void TestControllerOutput::relayOperationsOfTheModel()
{
    Rig rig;
    QVERIFY(rig.start());
    Controller* a = rig.controller(PulsorController, 2);
    Controller* b = rig.controller(PulsorController, 2);
    b->setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    Light* la = rig.light(a, 0, 0);
    rig.light(a, 0, 3);
    rig.light(b, 0, 0);
    // Each light has a group of its own under its uid.
    Group* group = rig.model->getGroup(la->uid()); // its single-light group
    QVERIFY(group);

    // The group's one light belongs to a, so only a switches to relay mode and only a's address
    // gets a datagram.
    rig.model->setGroupRelayMode(true, {group->uid()});
    auto got = rig.received(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).destination, Loopback);
    QVERIFY(a->getRelayMode());
    QVERIFY(!b->getRelayMode());

    QList<RelayMode> modes;
    modes.append(RelayMode());
    // The list starts with one default entry and ends with two, each supporting relay mode and on
    // only for a.
    rig.model->getGroupRelayModes(modes);
    QCOMPARE(modes.size(), 2);
    for (const RelayMode& m : modes) {
        QVERIFY(m.supportsRelayMode);
        QCOMPARE(m.relayModeOn, m.controllerUid == a->uid());
    }

    rig.model->setControllerRelayMode(true, b->uid());
    QVERIFY(b->getRelayMode());
    RelayMode one;
    rig.model->getControllerRelayMode(b->uid(), one);
    QCOMPARE(one.controllerUid, b->uid());
    QVERIFY(one.relayModeOn);
    RelayMode untouched;
    untouched.controllerUid = 42;
    // An unknown controller uid leaves the RelayMode untouched, and switching it does nothing.
    rig.model->getControllerRelayMode(1, untouched);
    QCOMPARE(untouched.controllerUid, quint64(42));
    rig.model->setControllerRelayMode(false, 1); // no such controller: nothing
    // Drains the datagram that switched b on, so the simulation check starts from nothing.
    rig.received(1);

    // In simulation, relay calls on a controller or a group change no mode and send nothing.
    rig.model->setSim(true);
    rig.model->setControllerRelayMode(false, b->uid());
    rig.model->setGroupRelayMode(false, {group->uid()});
    QVERIFY(a->getRelayMode());
    QVERIFY(b->getRelayMode());
    QCOMPARE(rig.received(0).size(), 0);
}

// Runs without a GUI; the moc include serves the Q_OBJECT class in this .cpp.
QTEST_GUILESS_MAIN(TestControllerOutput)
#include "tst_controlleroutput.moc"
