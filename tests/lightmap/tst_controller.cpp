/*
 * Tests Controller on its own and inside a MapModel built by MapModelFixture. It covers defaults,
 * the list of light uids, port numbering and redirect bytes, buffer sizing, version and address
 * texts, and the model's create, delete, lookup and signal-forwarding paths. addController and
 * addLight register objects with the model and link a light to its controller both ways: the light
 * holds the controller uid and the controller lists the light uid. Several tests list uids the
 * model does not know, or delete a light the controller still lists, to check that walks over a
 * controller's lights skip anything the model cannot resolve.
 */
#include "controller.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsor.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

Controller* addController(MapModel& model, ControllerTypeEnum kind = PulsorController)
{
    Controller* controller = model.createController(kind);
    // A fresh controller carries the default uid 4294967295, so it gets a model uid before it is
    // added.
    controller->setUID(model.getUniqueID());
    model.addController(controller);
    return controller;
}

Light* addLight(MapModel& model, Controller* controller, uchar port, int channel, double x = 0, double y = 0)
{
    auto* light = new Light(nullptr);
    light->setUID(model.getUniqueID());
    light->setPortNumber(port);
    light->setChannel(channel);
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    model.addLight(light);
    // A null controller leaves the light unattached; tests use this for strangers and orphans.
    if (controller) {
        // Both links are set here; tests below break one of them on purpose.
        light->setControllerUID(controller->uid());
        controller->addLight(light->uid());
    }
    return light;
}

} // namespace

class TestController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newControllerHasDefaults();
    void addLightPutsNewUidFirst();
    void redirectMapsNumbersToIndices();
    void portTypeSetsStartCode_data();
    void portTypeSetsStartCode();
    void portNumberZeroIsStoredAsOne();
    void glintraNeedsEveryPortOfTypeThree();
    void shrinkBuffersFitsLastChannel();
    void shrinkBuffersStopsAtTheUniverse_data();
    void shrinkBuffersStopsAtTheUniverse();
    void portQueriesTakeTheirOwnConvention();
    void versionTexts_data();
    void versionTexts();
    void macAndAddressTexts();
    void lightBoundRect();
    void unknownUidsAreSkippedAndKept();
    void deletedLightLeavesTheCache();
    void createControllerMakesOnlyKnownKinds();
    void deleteControllerKeepsOrDeletesLights();
    void deleteControllerReportsProgress();
    void setChannelWidensController();
    void lightsOrderByAddressPortDmxAndSerial();
    void lookupsByAddressAndAdapter();
    void signalsReachTheMap();
};

void TestController::initTestCase()
{
    // Runs the fixture setup once before any test; each test then builds its own model with
    // newModel.
    MapModelFixture::setUp();
}

void TestController::newControllerHasDefaults()
{
    Controller controller(PulsorController);
    QCOMPARE(controller.type(), PulsorController);
    QCOMPARE(controller.getDMXBufSize(), 12);
    QCOMPARE(controller.uid(), quint64(4294967295ULL));
    QCOMPARE(controller.name(), QStringLiteral("New Controller"));
    QCOMPARE(controller.getMacString(), QStringLiteral("FF:FF:FF:FF:FF:FF"));
    QCOMPARE(controller.getIPAddress(), QStringLiteral("0.0.0.0"));
    QVERIFY(!controller.identified());
    QCOMPARE(controller.getVersion(), ushort(1));
    QCOMPARE(controller.getSerialNumber(), quint64(4294967295ULL));
    QCOMPARE(controller.getNetworkAdapter(), QStringLiteral("0.0.0.0"));
    QCOMPARE(controller.getNumChannels(), 512);
    QCOMPARE(controller.getDMXStartAddress(), 1u);
    QCOMPARE(controller.map(), nullptr);
    QCOMPARE(controller.client(), nullptr);
    QVERIFY(controller.supportsClone());

    // One port by default, numbered 1, with a 1-byte redirect whose single entry points to index
    // 0.
    QCOMPARE(controller.getPortCount(), uchar(1));
    QCOMPARE(controller.getPortNumber(0), uchar(1));
    QCOMPARE(controller.getPortType(0), uchar(1));
    QCOMPARE(controller.getPortStartCode(0), 0u);
    QCOMPARE(controller.getPortFlags(0), 0u);
    QCOMPARE(controller.getPortLength(0), 512u);
    QCOMPARE(controller.getPortRedirect(), QByteArray(1, '\0'));
    // With no map to set, setMap returns false.
    QVERIFY(!controller.setMap(nullptr));
}

void TestController::addLightPutsNewUidFirst()
{
    Controller controller(PulsorController);
    controller.setUID(9);
    QSignalSpy updated(&controller, &Controller::updatedController);
    controller.addLight(1);
    controller.addLight(2);
    controller.addLight(3);
    QCOMPARE(controller.getLights(), QList<quint64>({3, 2, 1}));
    // A duplicate uid leaves the order unchanged but still emits updatedController, so four calls
    // give four signals.
    controller.addLight(2);
    QCOMPARE(controller.getLights(), QList<quint64>({3, 2, 1}));
    QCOMPARE(updated.count(), 4);
    // The signal carries the controller's uid, here 9.
    QCOMPARE(updated.last().at(0).toULongLong(), 9ULL);

    controller.removeLight(2);
    QCOMPARE(controller.getLights(), QList<quint64>({3, 1}));
    QCOMPARE(updated.count(), 5);
}

void TestController::redirectMapsNumbersToIndices()
{
    Controller controller(PulsorController);
    controller.setPortCount(2);
    controller.setPortNumber(0, 2);
    controller.setPortNumber(1, 5);
    // The redirect is indexed by port number minus one and holds the port index: number 2 puts 0
    // at byte 1, number 5 puts 1 at byte 4, and the gaps hold 0.
    controller.buildPortRedirect();
    QCOMPARE(controller.getPortRedirect(), QByteArray::fromHex("0000000001"));

    // When two ports share a number, the later index wins.
    controller.setPortCount(3);
    // The expected 0002 implies that after setPortCount(3) ports 1 and 2 both hold number 2, and
    // index 2 is written last.
    controller.setPortNumber(2, 2);
    controller.buildPortRedirect();
    QCOMPARE(controller.getPortRedirect(), QByteArray::fromHex("0002"));

    // Zero ports leave an empty redirect.
    controller.setPortCount(0);
    QCOMPARE(controller.getPortCount(), uchar(0));
    QVERIFY(controller.getPortRedirect().isEmpty());
}

void TestController::portTypeSetsStartCode_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("type");
    QTest::addColumn<quint32>("startCode");
    QTest::newRow("1") << 1 << 1 << 0u;
    // Type 3 sets this start code; each row first sets type 3, so the rows show the start code
    // being reset.
    QTest::newRow("3") << 3 << 3 << 0xFFF0u;
    QTest::newRow("2") << 2 << 2 << 0u;
    // Types other than 1, 2 and 3 are stored as 2, as the rows for 5 and 0 show.
    QTest::newRow("5") << 5 << 2 << 0u;
    QTest::newRow("0") << 0 << 2 << 0u;
}

void TestController::portTypeSetsStartCode()
{
    QFETCH(int, given);
    QFETCH(int, type);
    QFETCH(quint32, startCode);
    Controller controller(PulsorController);
    controller.setPortType(0, 3);
    controller.setPortType(0, uchar(given));
    QCOMPARE(int(controller.getPortType(0)), type);
    QCOMPARE(controller.getPortStartCode(0), startCode);
    // Flags stay 0 for every type.
    QCOMPARE(controller.getPortFlags(0), 0u);
}

void TestController::portNumberZeroIsStoredAsOne()
{
    Controller controller(PulsorController);
    controller.setPortCount(2);
    controller.setPortNumber(1, 0);
    QCOMPARE(controller.getPortNumber(1), uchar(1));
    controller.setPortNumber(0, 4);
    // setPortNumber does not rebuild the redirect, which still reflects setPortCount's numbers 1
    // and 2.
    QCOMPARE(controller.getPortRedirect(), QByteArray::fromHex("0001"));
    controller.buildPortRedirect();
    // After the rebuild, number 1 on index 1 puts 01 at byte 0 and number 4 on index 0 puts 00 at
    // byte 3; the length is the highest number, 4.
    QCOMPARE(controller.getPortRedirect(), QByteArray::fromHex("01000000"));
}

void TestController::glintraNeedsEveryPortOfTypeThree()
{
    Controller controller(PulsorController);
    controller.setPortCount(0);
    // No ports does not count as Glintra; isGlintra holds only once every port has type 3.
    QVERIFY(!controller.isGlintra());
    controller.setPortCount(2);
    controller.setPortType(0, 3);
    QVERIFY(!controller.isGlintra());
    controller.setPortType(1, 3);
    QVERIFY(controller.isGlintra());
}

void TestController::shrinkBuffersFitsLastChannel()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    controller->setPortCount(4);
    controller->setPortNumber(0, 3); // the port is taken by index, not number
    addLight(*model, controller, 0, 8);  // last channel 10
    addLight(*model, controller, 0, 2);
    addLight(*model, controller, 1, 98); // last channel 100
    addLight(*model, controller, 3, 21); // last channel 23
    // Each used port's length covers its highest last channel, and a port without lights gets 0.
    controller->shrinkBuffers();
    QCOMPARE(controller->getPortLength(0), 24u);
    QCOMPARE(controller->getPortLength(1), 116u);
    QCOMPARE(controller->getPortLength(2), 0u);
    QCOMPARE(controller->getPortLength(3), 24u);
}

void TestController::shrinkBuffersStopsAtTheUniverse_data()
{
    QTest::addColumn<int>("channel"); // of a three-channel light
    QTest::addColumn<quint32>("length");
    // Near the end of the universe the length follows the last channel, 495 giving 511; from 496
    // on it is held at 512, even for a light placed past channel 512.
    QTest::newRow("last channel 495") << 493 << 511u;
    QTest::newRow("last channel 496") << 494 << 512u;
    QTest::newRow("last channel 497") << 495 << 512u;
    QTest::newRow("full port") << 507 << 512u;
    QTest::newRow("past the universe") << 600 << 512u;
}

void TestController::shrinkBuffersStopsAtTheUniverse()
{
    QFETCH(int, channel);
    QFETCH(quint32, length);
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    // A light at channel 0 keeps the port in use whatever the second light's channel.
    addLight(*model, controller, 0, 0);
    addLight(*model, controller, 0, channel);
    controller->shrinkBuffers();
    QCOMPARE(controller->getPortLength(0), length);
}

void TestController::portQueriesTakeTheirOwnConvention()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    controller->setPortCount(2);
    Light* a = addLight(*model, controller, 0, 0);
    Light* b = addLight(*model, controller, 0, 3);
    Light* c = addLight(*model, controller, 1, 40);

    // getNodeCount and the getLights*OnPort queries take a 1-based port number, while
    // getPortLastUsedChannel and getLight take the 0-based index, so 1 and 0 name the same port
    // here.
    QCOMPARE(controller->getNodeCount(1), 2);
    QCOMPARE(controller->getNodeCount(2), 1);
    QCOMPARE(controller->getNodeCount(0), 0);
    // Lights come back newest first, following the uid order that addLight builds.
    QCOMPARE(controller->getLightsOnPort(1), QList<Light*>({b, a}));
    QCOMPARE(controller->getLightUidsOnPort(2), QList<quint64>{c->uid()});

    // The last used channel is the light's channel plus 2: 40 gives 42 and 3 gives 5; an empty
    // port gives -1.
    QCOMPARE(controller->getPortLastUsedChannel(1), 42);
    QCOMPARE(controller->getPortLastUsedChannel(0), 5);
    QCOMPARE(controller->getPortLastUsedChannel(2), -1);
    QCOMPARE(controller->getLight(0, 3), b);
    QCOMPARE(controller->getLight(1, 3), nullptr);

    // Without a map no uid resolves, so every query returns its empty value.
    Controller loose(PulsorController);
    loose.addLight(a->uid());
    QVERIFY(loose.getAllLights().isEmpty());
    QCOMPARE(loose.getLight(0, 0), nullptr);
    QCOMPARE(loose.getPortLastUsedChannel(0), -1);
    QCOMPARE(loose.getNodeCount(1), 0);
}

void TestController::versionTexts_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QString>("firmware");

    // With no text, the readable form falls back to the numeric version set above, 2.
    QTest::newRow("empty") << "" << "2" << "";
    // A V: line gives the version and a #: line the build, shown as "(build version)".
    QTest::newRow("version and build") << "V:1.2.3\n#:456" << "(456 1.2.3)" << "1.2.3";
    // The readable form keeps leading zeros; the firmware version drops them, also before a dot.
    QTest::newRow("leading zeros") << "V:012" << "( 012)" << "12";
    QTest::newRow("leading zero before dot") << "V:01.2" << "( 01.2)" << "1.2";
    // R: counts as a version line, and trailing CR LF is ignored.
    QTest::newRow("release line") << "R:4.5\r\n\r\n" << "( 4.5)" << "4.5";
    // The first line lacks the colon, so the version comes from the later V:2 line.
    QTest::newRow("later line wins") << "V1\nV:2" << "( 2)" << "2";
    QTest::newRow("build only") << "#:77" << "(77 )" << "";
    // Prefixes are case-sensitive: lower-case v: and r: give no version and no firmware.
    QTest::newRow("lower case ignored") << "v:3\nr:4" << "( )" << "";
}

void TestController::versionTexts()
{
    QFETCH(QString, raw);
    QFETCH(QString, readable);
    QFETCH(QString, firmware);
    Controller controller(PulsorController);
    controller.setVersion(2);
    controller.setVersionString(raw);
    QCOMPARE(controller.getVersionString(), readable);
    QCOMPARE(controller.getFirmwareVersion(), firmware);

    // A null pointer leaves the raw text unchanged.
    controller.setVersionString(static_cast<const char*>(nullptr));
    QCOMPARE(controller.getRawVersionString(), raw);
}

void TestController::macAndAddressTexts()
{
    Controller controller(PulsorController);
    controller.setUID(4);
    char mac[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    controller.setMacAddress(mac);
    QCOMPARE(controller.getMacString(), QStringLiteral("0a:0b:0c:0d:0e:0f"));
    // A null MAC pointer keeps the previous address.
    controller.setMacAddress(static_cast<char*>(nullptr));
    QCOMPARE(controller.getMacString(), QStringLiteral("0a:0b:0c:0d:0e:0f"));
    // Bytes above 0x7F print as two lowercase hex digits, not sign-extended.
    char high[] = {char(0xFF), char(0x80), 0, 1, 2, 3};
    controller.setMacAddress(high);
    QCOMPARE(controller.getMacString(), QStringLiteral("ff:80:00:01:02:03"));

    QSignalSpy updated(&controller, &Controller::updatedController);
    controller.setIPAddress(QHostAddress(QStringLiteral("0.0.0.0")));
    QVERIFY(!controller.identified());
    controller.setIPAddress(QHostAddress(QStringLiteral("127.0.0.5")));
    QVERIFY(controller.identified());
    QCOMPARE(controller.getIPAddress(), QStringLiteral("127.0.0.5"));
    QCOMPARE(updated.count(), 2);
    QCOMPARE(updated.last().at(0).toULongLong(), 4ULL);

    // An address text longer than any IPv4 text is kept whole.
    const QString longAddress = QStringLiteral("2001:db8:85a3:1234:5678:8a2e:370:7334");
    controller.setIPAddress(QHostAddress(longAddress));
    QCOMPARE(controller.getIPAddress(), longAddress);
    // A null address reads back as 0.0.0.0.
    controller.setIPAddress(QHostAddress());
    QCOMPARE(controller.getIPAddress(), QStringLiteral("0.0.0.0"));

    controller.setSerialNumber(0x00AB12);
    // The serial prints in uppercase hex with no leading zeros.
    QCOMPARE(controller.getSerialNumberString(), QStringLiteral("AB12"));
    controller.setIdString("Lobby");
    QCOMPARE(controller.getIdString(), QStringLiteral("Lobby"));
}

void TestController::lightBoundRect()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    // No lights give an empty QRect.
    QCOMPARE(controller->getControllerLightBoundRect(), QRect());
    controller->addLight(123456789);
    // A uid the model cannot resolve contributes nothing, so the bounds stay at their unnarrowed
    // starting values instead of becoming an empty rect.
    QCOMPARE(controller->getControllerLightBoundRect(), QRect(1000000, 1000000, -2000000, -2000000));
    addLight(*model, controller, 0, 0, 10.5, 4);
    addLight(*model, controller, 0, 3, 30.5, 8);
    // x is truncated to 10 and 30, so the width is 30 - 10 = 20 and the height 8 - 4 = 4, with no
    // +1.
    QCOMPARE(controller->getControllerLightBoundRect(), QRect(10, 4, 20, 4));

    Controller loose(PulsorController);
    loose.addLight(1);
    // A controller without a map gives an empty QRect even with a listed uid.
    QCOMPARE(loose.getControllerLightBoundRect(), QRect());
}

void TestController::unknownUidsAreSkippedAndKept()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    Light* a = addLight(*model, controller, 0, 0);
    controller->addLight(987654321);
    Light* b = addLight(*model, controller, 0, 3);
    // The unknown uid between them is skipped by getAllLights but stays in getLights.
    QCOMPARE(controller->getAllLights(), QList<Light*>({b, a}));
    QCOMPARE(controller->getLights().size(), 3);
    controller->shrinkBuffers();
    QCOMPARE(controller->getPortLength(0), 24u);
    QCOMPARE(controller->getLight(0, 3), b);
    // shrinkBuffers leaves the unknown uid listed.
    QCOMPARE(controller->getLights().size(), 3);
}

void TestController::deletedLightLeavesTheCache()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    Controller* other = addController(*model);
    Light* a = addLight(*model, controller, 0, 0);
    Light* b = addLight(*model, controller, 0, 30);
    // Walks go by this controller's list, not by the light's controller uid, so channel 30 gives
    // last channel 32.
    b->setControllerUID(other->uid()); // listed here, but names the other controller
    QCOMPARE(controller->getPortLastUsedChannel(0), 32);

    model->deleteLight(b->uid());
    QCOMPARE(controller->getLights().size(), 2); // the uid stays listed
    // A walk after the deletion must not touch the freed light.
    QCOMPARE(controller->getPortLastUsedChannel(0), 2);
    QCOMPARE(controller->getLight(0, 0), a);
    controller->shrinkBuffers();
    // Only light a, at channel 0, remains for sizing, giving 24.
    QCOMPARE(controller->getPortLength(0), 24u);
}

void TestController::createControllerMakesOnlyKnownKinds()
{
    auto model = MapModelFixture::newModel();
    for (ControllerTypeEnum kind : {PulsorController, BroadcastController}) {
        // The unique_ptr owns each controller because it is never added to the model.
        std::unique_ptr<Controller> controller(model->createController(kind));
        QVERIFY(controller);
        QCOMPARE(controller->type(), kind);
        QCOMPARE(controller->client(), model->pulsor());
        QCOMPARE(controller->uid(), quint64(4294967295ULL));
        QCOMPARE(controller->map(), nullptr);
        // createController does not register the controller with the model.
        QVERIFY(model->getControllers().isEmpty());
    }
    // Values outside the two known kinds give nullptr.
    QCOMPARE(model->createController(ControllerTypeEnum(0)), nullptr);
    QCOMPARE(model->createController(ControllerTypeEnum(7)), nullptr);
}

void TestController::deleteControllerKeepsOrDeletesLights()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    Light* a = addLight(*model, controller, 0, 0);
    const quint64 uid = controller->uid();
    // false keeps the lights: a stays in the model, still naming the removed controller's uid.
    model->deleteController(uid, false);
    QCOMPARE(model->getController(uid), nullptr);
    QCOMPARE(model->getLight(a->uid()), a);
    QCOMPARE(a->controllerUID(), uid);
    a->setChannel(100); // the controller is gone: nothing to widen

    model->deleteController(uid, true); // unknown now: nothing
    QCOMPARE(model->getLight(a->uid()), a);
}

void TestController::deleteControllerReportsProgress()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    const quint64 uid = controller->uid();
    QList<quint64> lights;
    for (int i = 0; i < 250; ++i)
        lights << addLight(*model, controller, 0, i)->uid();
    // A light with no controller, which the deletion must leave alone.
    Light* stranger = addLight(*model, nullptr, 0, 0);

    QStringList log;
    connect(model.get(), &MapModel::progressStarted, this, [&](int min, int max, const QString& text) {
        log << QStringLiteral("started %1 %2 %3").arg(min).arg(max).arg(text);
    });
    connect(model.get(), &MapModel::progressUpdated, this,
            [&](int value) { log << QStringLiteral("updated %1").arg(value); });
    QSignalSpy updatedController(model.get(), &MapModel::updatedController);
    QSignalSpy newController(model.get(), &MapModel::newController);

    model->deleteController(uid, true);

    // Progress runs from 0 to 250 with the text "Deleting Controller" and updates after every
    // second light, 125 updates from 2 to 250, then reports 250 once more at the end.
    QStringList expected{QStringLiteral("started 0 250 Deleting Controller")};
    for (int j = 2; j <= 250; j += 2)
        expected << QStringLiteral("updated %1").arg(j);
    expected << QStringLiteral("updated 250");
    QCOMPARE(log, expected);
    QCOMPARE(model->getController(uid), nullptr);
    for (quint64 light : lights) {
        QCOMPARE(model->getLight(light), nullptr);
        // No group is left under any removed light's uid either.
        QCOMPARE(model->getGroup(light), nullptr);
    }
    QCOMPARE(model->getLights().size(), 1);
    QCOMPARE(model->getLight(stranger->uid()), stranger);
    // Deleting emits neither updatedController nor newController.
    QCOMPARE(updatedController.count(), 0);
    QCOMPARE(newController.count(), 0);
}

void TestController::setChannelWidensController()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    Light* light = addLight(*model, controller, 0, 0);
    light->setChannel(40);
    // Channel 40 widens the buffer to 42, the channel plus 2.
    QCOMPARE(controller->getDMXBufSize(), 42);
    light->setChannel(5);
    // Moving the light down does not shrink the buffer.
    QCOMPARE(controller->getDMXBufSize(), 42);
    QVERIFY(controller->setDMXBufSize(100));
    // setDMXBufSize only grows: 99 is below 100 and is refused.
    QVERIFY(!controller->setDMXBufSize(99));
    QCOMPARE(controller->getDMXBufSize(), 100);
}

void TestController::lightsOrderByAddressPortDmxAndSerial()
{
    auto model = MapModelFixture::newModel();
    Controller* nine = addController(*model);
    nine->setIPAddress(QHostAddress(QStringLiteral("127.0.0.9")));
    Controller* ten = addController(*model);
    ten->setIPAddress(QHostAddress(QStringLiteral("127.0.0.10")));

    Light* onTen = addLight(*model, ten, 0, 0);
    Light* onNine = addLight(*model, nine, 5, 0);
    QVERIFY(*onNine < *onTen);
    QVERIFY(!(*onTen < *onNine));

    Light* port0 = addLight(*model, nine, 0, 0);
    // On the same controller, port 0 sorts before port 5.
    QVERIFY(*port0 < *onNine);

    Light* dmx5 = addLight(*model, nine, 0, 0);
    dmx5->setProperty(QStringLiteral("DMX Address"), QStringLiteral("5"));
    Light* dmx12 = addLight(*model, nine, 0, 0);
    dmx12->setProperty(QStringLiteral("DMX Address"), QStringLiteral("12"));
    // The DMX Address property orders numerically: 5 before 12, where text order would put 12
    // first.
    QVERIFY(*dmx5 < *dmx12);
    QVERIFY(!(*dmx12 < *dmx5));

    dmx12->setProperty(QStringLiteral("DMX Address"), QStringLiteral("5"));
    dmx5->setSerialNumber(10);
    dmx12->setSerialNumber(20);
    // With equal DMX addresses the serial number decides; equal serials make neither light less.
    QVERIFY(*dmx5 < *dmx12);
    dmx12->setSerialNumber(10);
    QVERIFY(!(*dmx5 < *dmx12));
    QVERIFY(!(*dmx12 < *dmx5));

    Light* orphan = addLight(*model, nullptr, 0, 0);
    orphan->setControllerUID(424242);
    // A light whose controller uid is unknown compares as neither less nor greater.
    QVERIFY(!(*orphan < *onTen));
    QVERIFY(!(*onTen < *orphan));
    Light loose(nullptr);
    // A light outside any model is never less.
    QVERIFY(!(loose < *onTen));
}

void TestController::lookupsByAddressAndAdapter()
{
    auto model = MapModelFixture::newModel();
    Controller* broadcast = addController(*model, BroadcastController);
    broadcast->setIPAddress(QHostAddress(QStringLiteral("127.0.0.7")));
    broadcast->setNetworkAdapter(QStringLiteral("127.0.0.1"));
    QCOMPARE(model->getPulsorControllerByIP(QStringLiteral("127.0.0.7")), nullptr);

    Controller* unicast = addController(*model);
    unicast->setIPAddress(QHostAddress(QStringLiteral("127.0.0.7")));
    unicast->setNetworkAdapter(QStringLiteral("127.0.0.1"));
    Controller* elsewhere = addController(*model);
    elsewhere->setNetworkAdapter(QStringLiteral("127.0.0.2"));
    QCOMPARE(model->getPulsorControllerByIP(QStringLiteral("127.0.0.7")), unicast);
    QCOMPARE(model->getControllersOnNIC(QStringLiteral("127.0.0.1")), QSet<Controller*>({broadcast, unicast}));
    QVERIFY(model->getControllersOnNIC(QStringLiteral("127.0.0.3")).isEmpty());
}

void TestController::signalsReachTheMap()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addController(*model);
    QSignalSpy updated(model.get(), &MapModel::updatedController);
    QSignalSpy messages(model.get(), &MapModel::msg);
    QSignalSpy portOut(model.get(), &MapModel::signalSendPortOut);
    QSignalSpy broadcastPortOut(model.get(), &MapModel::signalSendBroadcastPortOut);
    QSignalSpy dmx(model.get(), &MapModel::signalSendDmxFrame);
    QSignalSpy broadcastDmx(model.get(), &MapModel::signalSendBroadcastDmxFrame);
    QSignalSpy setValue(model.get(), &MapModel::signalSendSetValue);

    controller->setName(QStringLiteral("Stage left"));
    // setName emits updatedController once, carrying the uid.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).toULongLong(), controller->uid());
    emit controller->msg(QStringLiteral("m"));
    emit controller->signalSendPortOut(QStringLiteral("127.0.0.2"), 1, 2, 3, 4, QByteArray("x"));
    emit controller->signalSendBroadcastPortOut(1, 2, 3, 4, QByteArray("x"));
    emit controller->signalSendDmxFrame(QStringLiteral("127.0.0.2"), 0, 1, QByteArray("x"));
    emit controller->signalSendBroadcastDmxFrame(1, 0, 1, QByteArray("x"));
    emit controller->signalSendSetValue(QStringLiteral("127.0.0.2"), 5, QStringLiteral("p"), QStringLiteral("v"));
    // Each controller signal is forwarded once to the model's signal of the same name, with its
    // arguments, as the payload check on portOut shows.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(portOut.count(), 1);
    QCOMPARE(portOut.at(0).at(5).toByteArray(), QByteArray("x"));
    QCOMPARE(broadcastPortOut.count(), 1);
    QCOMPARE(dmx.count(), 1);
    QCOMPARE(broadcastDmx.count(), 1);
    QCOMPARE(setValue.count(), 1);
}

QTEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
