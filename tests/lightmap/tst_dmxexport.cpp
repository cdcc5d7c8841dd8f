/*
 * Tests a controller's DMX file export mode. setMode(ControllerDmxFile, path) starts a recording,
 * and each MapModel::updateLights call then writes one frame to a separate spool file instead of
 * sending it to the network interface. Switching back to ControllerLive appends one block to the
 * target file: a sixteen-byte head with the frame and light counts, one 32-bit light number per
 * light, then the spooled frames of three colour bytes per light. Whatever was already in the
 * target file is kept in front of the block. The tests check the byte layout, the ordering, and
 * how missing or deleted lights, bad starts and failed writes are handled.
 */
#include "controller.h"
#include "datagramrecorder.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Pre-existing content written before export starts, so tests can prove the block is appended
// rather than overwriting the file.
const QByteArray Header("DMX export header text\n");

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeHeader(const QString& path)
{
    QFile file(path);
    // Succeeds only if the open works and every byte of Header is written.
    return file.open(QIODevice::WriteOnly) && file.write(Header) == Header.size();
}

// Builds the expected head of a block: the leading marker bytes, then the frame count and the
// light count as little-endian 32-bit values, then the trailing marker bytes, 16 bytes in all.
QByteArray head(quint32 frames, quint32 lights)
{
    QByteArray bytes = QByteArray::fromHex("EDFEEBBE");
    for (quint32 v : {frames, lights}) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    }
    return bytes + QByteArray::fromHex("EFBEADDE");
}

// Little-endian encoding as used for each light number after the head, e.g. 7 gives 07 00 00 00.
QByteArray le32(quint32 v)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes;
}

// Owns a fixture model for one test; controllers and lights made through it are registered in that
// model.
struct Map
{
    std::unique_ptr<MapModel> model = MapModelFixture::newModel();

    // Creates a Pulsor controller with a fresh UID, version 2 and the loopback address, so live
    // frames can reach a local DatagramRecorder.
    Controller* controller()
    {
        Controller* c = model->createController(PulsorController);
        c->setUID(model->getUniqueID());
        c->setVersion(2);
        c->setIPAddress(QHostAddress(QStringLiteral("127.0.0.1")));
        model->addController(c);
        return c;
    }

    // The light is linked both ways: the model knows it, it names its controller, and the
    // controller's list holds its UID.
    Light* light(Controller* c, uint number, int channel)
    {
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        l->setChannel(channel);
        l->setLightNumber(number);
        model->addLight(l);
        l->setControllerUID(c->uid());
        c->addLight(l->uid());
        return l;
    }
};

// Clears earlier colour properties so each frame carries only the colour given here.
void give(Light* light, int r, int g, int b)
{
    light->resetProperties();
    light->addVtColorProperty(VtColor::fromRgb8(r, g, b), 0, 0.0, 1.0);
}

} // namespace

class TestDmxExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendsBlockAfterHeader();
    void controllerWithoutLightsWritesHeadOnly();
    void silentControllersStillExport();
    void unknownUidsAreLeftOut();
    void deletedLightKeepsFramesAligned();
    void refusesBadStarts();
    void framesGoToSpoolAsTheyAreMade();
    void twoControllersOnePathLeaveWholeBlocks();
    void failedWriteIsReported();

private:
    // Shared scratch folder; each test uses its own file name inside it.
    QTemporaryDir m_dir;
};

void TestDmxExport::initTestCase()
{
    // The fixture set-up runs once, before any Map builds a model.
    MapModelFixture::setUp();
    QVERIFY(m_dir.isValid());
}

void TestDmxExport::appendsBlockAfterHeader()
{
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    Map map;
    Controller* c = map.controller();
    Light* nine = map.light(c, 9, 3);
    Light* seven = map.light(c, 7, 0);
    // Light 9 was added first, yet the list holds 7 before 9; the exported numbers and frame bytes
    // follow this list order.
    QCOMPARE(c->getLights(), (QList<quint64>{seven->uid(), nine->uid()}));
    // Lets any datagrams caused by setting up the controller arrive, then drops them so only
    // traffic during export is counted.
    recorder.settle(100);
    recorder.clear();

    const QString path = m_dir.filePath(QStringLiteral("three.dmx"));
    QVERIFY(writeHeader(path));
    QVERIFY(c->setMode(ControllerDmxFile, path));
    QCOMPARE(c->getMode(), ControllerDmxFile);
    QByteArray frames;
    // Each pass sets new colours and records the six bytes expected for that frame: light 7's red,
    // green and blue, then light 9's.
    for (int f = 0; f < 3; ++f) {
        give(seven, 10 + f, 20 + f, 30 + f);
        give(nine, 40 + f, 50 + f, 60 + f);
        frames += QByteArray::fromHex(QByteArray::number(10 + f, 16) + QByteArray::number(20 + f, 16)
                                      + QByteArray::number(30 + f, 16) + QByteArray::number(40 + f, 16)
                                      + QByteArray::number(50 + f, 16) + QByteArray::number(60 + f, 16));
        map.model->updateLights();
        QVERIFY(seven->hasVtColor()); // reset after the frame was read
        QCOMPARE(seven->getVtColor().red8(), 0);
    }
    QVERIFY(c->setMode(ControllerLive, QString()));
    QCOMPARE(c->getMode(), ControllerLive);

    // Three frames of two lights: 16 head bytes + 2 × 4 number bytes + 3 × 6 frame bytes = 42
    // bytes after Header.
    const QByteArray expected = Header + head(3, 2) + le32(7) + le32(9) + frames;
    QCOMPARE(readAll(path), expected);
    QCOMPARE(readAll(path).size(), Header.size() + 42);
    recorder.settle(100);
    QCOMPARE(recorder.count(), 0); // nothing goes to the interface meanwhile

    // Live again: the next frame is sent, not exported.
    give(seven, 1, 1, 1);
    map.model->updateLights();
    // Proves the controller sends live again and that the finished file is left untouched.
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(readAll(path), expected);
}

void TestDmxExport::controllerWithoutLightsWritesHeadOnly()
{
    Map map;
    Controller* c = map.controller();
    const QString path = m_dir.filePath(QStringLiteral("empty.dmx"));
    QVERIFY(writeHeader(path));
    QVERIFY(c->setMode(ControllerDmxFile, path));
    // Two updates with no lights still give a frame count of zero, so no frames are recorded when
    // the list is empty.
    map.model->updateLights();
    map.model->updateLights();
    QVERIFY(c->setMode(ControllerLive, QString()));
    QCOMPARE(readAll(path), Header + head(0, 0));
}

// A controller flagged missing and one with output disabled still record frames; neither file had
// a header, so each starts directly with its block.
void TestDmxExport::silentControllersStillExport()
{
    Map map;
    Controller* missing = map.controller();
    missing->setMissing(true);
    Controller* disabled = map.controller();
    disabled->setOutputEnabled(false);
    Light* a = map.light(missing, 1, 0);
    Light* b = map.light(disabled, 2, 0);
    const QString pathA = m_dir.filePath(QStringLiteral("missing.dmx"));
    const QString pathB = m_dir.filePath(QStringLiteral("disabled.dmx"));
    QVERIFY(missing->setMode(ControllerDmxFile, pathA));
    QVERIFY(disabled->setMode(ControllerDmxFile, pathB));
    give(a, 1, 2, 3);
    give(b, 4, 5, 6);
    map.model->updateLights();
    QVERIFY(missing->setMode(ControllerLive, QString()));
    QVERIFY(disabled->setMode(ControllerLive, QString()));
    QCOMPARE(readAll(pathA), head(1, 1) + le32(1) + QByteArray::fromHex("010203"));
    QCOMPARE(readAll(pathB), head(1, 1) + le32(2) + QByteArray::fromHex("040506"));
}

// A UID that names no light in the model is left out of the head count and the frames, and is
// reported once when the file is closed.
void TestDmxExport::unknownUidsAreLeftOut()
{
    Map map;
    Controller* c = map.controller();
    Light* nine = map.light(c, 9, 3);
    const quint64 unknown = map.model->getUniqueID();
    c->addLight(unknown);
    Light* seven = map.light(c, 7, 0);
    QCOMPARE(c->getLights(), (QList<quint64>{seven->uid(), unknown, nine->uid()}));

    QSignalSpy messages(c, &Controller::msg);
    const QString path = m_dir.filePath(QStringLiteral("unknown.dmx"));
    QVERIFY(c->setMode(ControllerDmxFile, path));
    give(seven, 1, 2, 3);
    give(nine, 4, 5, 6);
    map.model->updateLights();
    QVERIFY(c->setMode(ControllerLive, QString()));
    QCOMPARE(readAll(path), head(1, 2) + le32(7) + le32(9) + QByteArray::fromHex("010203040506"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("aboutToCloseFile: unknown light in list"));
}

// Deleting a light mid-recording keeps its slot: the head still counts two lights and later frames
// write three zero bytes there, so every frame stays six bytes long. The problem is reported once,
// although two frames hit it.
void TestDmxExport::deletedLightKeepsFramesAligned()
{
    Map map;
    Controller* c = map.controller();
    Light* nine = map.light(c, 9, 3);
    Light* seven = map.light(c, 7, 0);
    const QString path = m_dir.filePath(QStringLiteral("deleted.dmx"));
    QSignalSpy messages(c, &Controller::msg);
    QVERIFY(c->setMode(ControllerDmxFile, path));
    give(seven, 1, 2, 3);
    give(nine, 4, 5, 6);
    map.model->updateLights();
    map.model->deleteLight(seven->uid());
    for (int f = 0; f < 2; ++f) {
        give(nine, 7, 8, 9);
        map.model->updateLights();
    }
    QVERIFY(c->setMode(ControllerLive, QString()));
    QCOMPARE(readAll(path), head(3, 2) + le32(7) + le32(9)
                 + QByteArray::fromHex("010203040506" "000000070809" "000000070809"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("writeFrame: unknown light in list"));
}

void TestDmxExport::refusesBadStarts()
{
    // A controller built without a model is enough here, since every start is refused before any
    // frame is made.
    Controller c(PulsorController);
    QSignalSpy messages(&c, &Controller::msg);
    QVERIFY(!c.setMode(ControllerDmxFile, QString()));
    QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("No filename specified"));
    QCOMPARE(c.getMode(), ControllerLive);

    // A path in a folder that does not exist fails to open; the mode stays Live and no spool name
    // is left behind.
    QVERIFY(!c.setMode(ControllerDmxFile, m_dir.filePath(QStringLiteral("no/such/folder/x.dmx"))));
    QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("Unable to open file for write"));
    QCOMPARE(c.getMode(), ControllerLive);
    QVERIFY(c.exportSpoolFileName().isEmpty());

    const QString path = m_dir.filePath(QStringLiteral("two.dmx"));
    // Mode value 2 is refused without creating the target file and without emitting a message.
    QVERIFY(!c.setMode(ControllerModeEnum(2), path));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(c.getMode(), ControllerLive);
    // Leaving export when no export is open succeeds and leaves the path untouched.
    QVERIFY(c.setMode(ControllerLive, path)); // nothing open: nothing written
    QVERIFY(!QFile::exists(path));
    QCOMPARE(messages.count(), 0);
}

void TestDmxExport::framesGoToSpoolAsTheyAreMade()
{
    Map map;
    Controller* c = map.controller();
    QList<Light*> lights;
    for (int i = 0; i < 4; ++i)
        lights.append(map.light(c, uint(i), 3 * i));
    const QString path = m_dir.filePath(QStringLiteral("spool.dmx"));
    QVERIFY(c->setMode(ControllerDmxFile, path));
    // The spool is a different file from the target and is known only while export is open.
    const QString spool = c->exportSpoolFileName();
    QVERIFY(!spool.isEmpty());
    QVERIFY(spool != path);
    for (int f = 1; f <= 5; ++f) {
        for (Light* l : lights)
            give(l, f, f, f);
        map.model->updateLights();
        // Four lights at three bytes each add 12 spool bytes per frame, e.g. 60 after the fifth
        // frame.
        QCOMPARE(QFileInfo(spool).size(), qint64(3 * 4 * f));
        QCOMPARE(QFileInfo(path).size(), qint64(0)); // the block comes at the end
    }
    QVERIFY(c->setMode(ControllerLive, QString()));
    QVERIFY(!QFile::exists(spool));
    QVERIFY(c->exportSpoolFileName().isEmpty());
    // No header was written first, so the file holds just the block: 16 head bytes + 4 × 4 numbers
    // + 5 frames × 12 bytes = 92.
    QCOMPARE(readAll(path).size(), 16 + 4 * 4 + 5 * 12);
}

// Two controllers exporting to one path keep separate spools, and each appends its whole block
// when it leaves export, in the order they leave, with no interleaved frames.
void TestDmxExport::twoControllersOnePathLeaveWholeBlocks()
{
    Map map;
    Controller* first = map.controller();
    Controller* second = map.controller();
    Light* a = map.light(first, 1, 0);
    Light* b = map.light(second, 2, 0);
    const QString path = m_dir.filePath(QStringLiteral("shared.dmx"));
    QVERIFY(writeHeader(path));
    QVERIFY(first->setMode(ControllerDmxFile, path));
    QVERIFY(second->setMode(ControllerDmxFile, path));
    for (int f = 0; f < 2; ++f) {
        give(a, 0xA0 + f, 0xA0, 0xA0);
        give(b, 0xB0 + f, 0xB0, 0xB0);
        map.model->updateLights();
    }
    QVERIFY(first->setMode(ControllerLive, QString()));
    QVERIFY(second->setMode(ControllerLive, QString()));
    const QByteArray blockA = head(2, 1) + le32(1) + QByteArray::fromHex("a0a0a0a1a0a0");
    const QByteArray blockB = head(2, 1) + le32(2) + QByteArray::fromHex("b0b0b0b1b0b0");
    QCOMPARE(readAll(path), Header + blockA + blockB);
}

void TestDmxExport::failedWriteIsReported()
{
    // Skipped where /dev/full does not exist.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    Map map;
    Controller* c = map.controller();
    Light* l = map.light(c, 1, 0);
    QSignalSpy messages(c, &Controller::msg);
    // /dev/full opens but rejects writes, so the start succeeds and the failure only appears
    // later.
    QVERIFY(c->setMode(ControllerDmxFile, QStringLiteral("/dev/full")));
    for (int f = 0; f < 3; ++f) {
        give(l, 1, 2, 3);
        map.model->updateLights();
    }
    // Closing reports the write failure by returning false, yet the controller is back in Live
    // mode, and only one message is emitted for all three frames.
    QVERIFY(!c->setMode(ControllerLive, QString()));
    QCOMPARE(c->getMode(), ControllerLive);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Unable to write DMX export data"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDmxExport)
#include "tst_dmxexport.moc"
