/*
 * Tests Controller::clone against a live map model. Each case builds a Rig, whose model comes from
 * MapModelFixture and already holds one registered Pulsor controller as the source. Rig::light
 * attaches lights to both the model and the source, and lightsOf turns a controller's uid list
 * back into Light pointers through the model. A case then clones the source at a given corner and
 * checks the copy's lights, fixture uids, list order, ports, properties and start address, which
 * identity fields stay at their defaults, and when clone returns null. MapModelFixture::setUp runs
 * once in initTestCase, before any case makes a model.
 */
#include "controller.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct Rig
{
    // The source gets a uid from the model before addController, the same order every controller
    // added in these tests follows.
    Rig()
        : model(MapModelFixture::newModel())
    {
        source = model->createController(PulsorController);
        source->setUID(model->getUniqueID());
        model->addController(source);
    }

    // Builds a light at (x, y) with z fixed at 2.5 and q0 at 0.25, so cases can check that those
    // pass unchanged into copies, then lists it in the model and on the source. Because addLight
    // puts the newest uid first, lightsOf returns a rig's lights in reverse order of creation.
    Light* light(const QString& name, double x, double y, quint64 fixture, int channel = 0)
    {
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        l->setName(name);
        l->setChannel(channel);
        l->setFixtureUID(fixture);
        Geometry g;
        g.x = x;
        g.y = y;
        g.z = 2.5;
        g.q0 = 0.25;
        l->setGeometry(g);
        l->setControllerUID(source->uid());
        model->addLight(l);
        source->addLight(l->uid());
        return l;
    }

    // Keeps the controller's list order, one entry per listed uid.
    QList<Light*> lightsOf(const Controller* controller) const
    {
        QList<Light*> out;
        for (quint64 uid : controller->getLights())
            out << model->getLight(uid);
        return out;
    }

    std::unique_ptr<MapModel> model;
    // storedStartAddressIsCopiedAsItStands points this at a controller read from XML instead.
    Controller* source = nullptr;
};

} // namespace

class TestControllerClone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void copiesLandAtTheGivenCorner();
    void copiesShareNewFixtureUids();
    void copiesAreListedInReverse();
    void portsAndPropertiesAreCopied();
    void storedStartAddressIsCopiedAsItStands_data();
    void storedStartAddressIsCopiedAsItStands();
    void identityIsNotCopied();
    void sourceWithoutLightsGivesPortsAndProperties();
    void cloneNeedsMapAndKnownKind();
};

void TestControllerClone::initTestCase()
{
    MapModelFixture::setUp();
}

// first sits at (10.5, 4) and second at (30.5, 8); clone(100, 200) puts first on (100, 200) and
// second, 20 right and 4 up of it, on (120, 204), so the copies keep their offsets while z, q0,
// channel and port number pass over unchanged.
void TestControllerClone::copiesLandAtTheGivenCorner()
{
    Rig rig;
    Light* first = rig.light(QStringLiteral("first"), 10.5, 4, 1, 6);
    Light* second = rig.light(QStringLiteral("second"), 30.5, 8, 2, 9);
    second->setPortNumber(1);

    // The spies are made just before clone, so they count only what the clone adds: one
    // controller, two lights and two groups.
    QSignalSpy newController(rig.model.get(), &MapModel::newController);
    QSignalSpy newLight(rig.model.get(), &MapModel::newLight);
    QSignalSpy newGroup(rig.model.get(), &MapModel::newGroup);
    Controller* copy = rig.source->clone(100, 200);
    QVERIFY(copy);
    QCOMPARE(rig.model->getController(copy->uid()), copy);
    QCOMPARE(newController.count(), 1);
    QCOMPARE(newLight.count(), 2);
    QCOMPARE(newGroup.count(), 2);

    const QList<Light*> copies = rig.lightsOf(copy);
    QCOMPARE(copies.size(), 2);
    // The source lists (second, first); the clone reverses that.
    Light* firstCopy = copies.at(0);
    Light* secondCopy = copies.at(1);
    QCOMPARE(firstCopy->name(), QStringLiteral("first"));
    QCOMPARE(firstCopy->geometry().x, 100.0);
    QCOMPARE(firstCopy->geometry().y, 200.0);
    QCOMPARE(secondCopy->geometry().x, 120.0);
    QCOMPARE(secondCopy->geometry().y, 204.0);
    QCOMPARE(secondCopy->geometry().z, 2.5);
    QCOMPARE(secondCopy->geometry().q0, 0.25);
    QCOMPARE(firstCopy->channel(), 6);
    QCOMPARE(secondCopy->portNumber(), uchar(1));
    for (Light* c : copies) {
        QCOMPARE(c->controllerUID(), copy->uid());
        // Each copy has its own group, found under the copy's uid, and a uid that differs from
        // both source lights.
        QVERIFY(rig.model->getGroup(c->uid()));
        QVERIFY(c->uid() != first->uid() && c->uid() != second->uid());
    }
    // The source is untouched.
    QCOMPARE(first->geometry().x, 10.5);
    QCOMPARE(rig.source->getLights().size(), 2);
}

// a and b share fixture 77 and c has 88; the copies of a and b share one new fixture uid and c's
// copy gets a different one, while the source lights keep 77 and 88.
void TestControllerClone::copiesShareNewFixtureUids()
{
    Rig rig;
    Light* a = rig.light(QStringLiteral("a"), 0, 0, 77);
    Light* b = rig.light(QStringLiteral("b"), 1, 0, 77);
    Light* c = rig.light(QStringLiteral("c"), 2, 0, 88);
    Controller* copy = rig.source->clone(0, 0);
    QHash<QString, quint64> fixtureOf;
    for (Light* l : rig.lightsOf(copy))
        fixtureOf.insert(l->name(), l->fixtureUID());
    QCOMPARE(fixtureOf.size(), 3);
    QCOMPARE(fixtureOf.value("a"), fixtureOf.value("b"));
    QVERIFY(fixtureOf.value("a") != fixtureOf.value("c"));
    QVERIFY(fixtureOf.value("a") != a->fixtureUID());
    QVERIFY(fixtureOf.value("c") != c->fixtureUID());
    QCOMPARE(b->fixtureUID(), quint64(77));
}

void TestControllerClone::copiesAreListedInReverse()
{
    Rig rig;
    // Added C, B, A, so the source lists A, B, C.
    rig.light(QStringLiteral("C"), 0, 0, 1);
    rig.light(QStringLiteral("B"), 0, 0, 2);
    rig.light(QStringLiteral("A"), 0, 0, 3);
    QStringList sourceNames;
    for (Light* l : rig.lightsOf(rig.source))
        sourceNames << l->name();
    QCOMPARE(sourceNames, QStringList({"A", "B", "C"}));

    // The spy is made after the lights are added, so it counts only the clone's updates: three, as
    // many as the copied lights, and the first already names the copy.
    QSignalSpy updated(rig.model.get(), &MapModel::updatedController);
    Controller* copy = rig.source->clone(0, 0);
    QStringList copyNames;
    for (Light* l : rig.lightsOf(copy))
        copyNames << l->name();
    QCOMPARE(copyNames, QStringList({"C", "B", "A"}));
    QCOMPARE(updated.count(), 3);
    QCOMPARE(updated.at(0).at(0).toULongLong(), copy->uid());
}

void TestControllerClone::portsAndPropertiesAreCopied()
{
    Rig rig;
    // Three ports numbered 3, 7 and 9, with types 1 (the default), 3 and 2; buildPortRedirect is
    // called after the numbers change so the table reflects them.
    rig.source->setPortCount(3);
    rig.source->setPortNumber(0, 3);
    rig.source->setPortNumber(1, 7);
    rig.source->setPortNumber(2, 9);
    rig.source->setPortType(1, 3);
    rig.source->setPortType(2, 2);
    rig.source->buildPortRedirect();
    rig.source->setVersion(3);
    rig.source->setUniverseNumber(42);
    rig.source->setDMXBufSize(300);
    rig.source->setProperty(QStringLiteral("DMX Address"), QStringLiteral("17"));
    rig.source->setProperty(QStringLiteral("Custom"), QStringLiteral("x"));
    rig.light(QStringLiteral("l"), 0, 0, 1, 40);
    // Only the source's buffers are shrunk around its light at channel 40; the copy below still
    // reports 512 as every port length.
    rig.source->shrinkBuffers();

    Controller* copy = rig.source->clone(0, 0);
    QCOMPARE(copy->type(), PulsorController);
    QCOMPARE(copy->getPortCount(), uchar(3));
    QCOMPARE(copy->getPortNumber(0), uchar(3));
    QCOMPARE(copy->getPortNumber(1), uchar(7));
    QByteArray redirect = copy->getPortRedirect();
    // The redirect has one byte per port number up to the highest, 9; byte number - 1 holds that
    // port's index, so 3 maps to 0 at byte 2, 7 to 1 at byte 6 and 9 to 2 at byte 8. The type 3
    // port carries start code 0xFFF0.
    QCOMPARE(redirect.size(), 9);
    QCOMPARE(int(redirect.at(2)), 0);
    QCOMPARE(int(redirect.at(6)), 1);
    QCOMPARE(int(redirect.at(8)), 2);
    QCOMPARE(int(copy->getPortType(0)), 1);
    QCOMPARE(int(copy->getPortType(1)), 3);
    QCOMPARE(copy->getPortStartCode(1), 0xFFF0u);
    QCOMPARE(int(copy->getPortType(2)), 2);
    for (unsigned int i = 0; i < 3; ++i) {
        QCOMPARE(copy->getPortFlags(i), 0u);
        QCOMPARE(copy->getPortLength(i), 512u);
    }
    QCOMPARE(copy->getVersion(), ushort(3));
    QCOMPARE(copy->getUniverseNumber(), 42u);
    QCOMPARE(copy->getDMXBufSize(), 300);
    QCOMPARE(copy->getProperty(QStringLiteral("DMX Address")), QStringLiteral("17"));
    QCOMPARE(copy->getProperty(QStringLiteral("Custom")), QStringLiteral("x"));
    // Properties are set before the copies arrive: the copied light keeps its channel.
    QCOMPARE(rig.lightsOf(copy).at(0)->channel(), 40);
}

void TestControllerClone::storedStartAddressIsCopiedAsItStands_data()
{
    QTest::addColumn<QString>("stored"); // device form, as a map file holds it
    QTest::addColumn<uint>("start");
    // The copy keeps whatever the file stored, with no clamp: 513 stays 513, and text that is no
    // number reads as start address 0 in both.
    QTest::newRow("in range") << "17" << 17u;
    QTest::newRow("0") << "0" << 0u;
    QTest::newRow("513") << "513" << 513u;
    QTest::newRow("not a number") << "abc" << 0u;
}

void TestControllerClone::storedStartAddressIsCopiedAsItStands()
{
    QFETCH(QString, stored);
    QFETCH(uint, start);
    const QString dmxAddress = QStringLiteral("DMX Address");
    Rig rig;
    QDomDocument document;
    QVERIFY(document.setContent(
        QStringLiteral("<c><properties><DMX_ADDRESS>%1</DMX_ADDRESS></properties></c>").arg(stored)));
    QDomElement element = document.documentElement();
    // The rig's first source stays in the model; rig.source now points at one built from the XML
    // with the model's client, and rig.light attaches its light to this one.
    rig.source = new Controller(PulsorController, rig.model->pulsor(), &element);
    rig.source->setUID(rig.model->getUniqueID());
    QVERIFY(rig.model->addController(rig.source));
    rig.light(QStringLiteral("l"), 0, 0, 1, 5);
    QCOMPARE(rig.source->getDMXStartAddress(), start);

    QSignalSpy messages(rig.model.get(), &MapModel::msg);
    Controller* copy = rig.source->clone(0, 0);
    QVERIFY(copy);
    QCOMPARE(copy->getDMXStartAddress(), start);
    QCOMPARE(copy->getProperty(dmxAddress), rig.source->getProperty(dmxAddress));
    // No msg is emitted while copying, even for 0, 513 or text that is no number.
    QCOMPARE(messages.count(), 0);

    // A new start address moves both lights alike: the copy sits where its source does.
    rig.source->setProperty(dmxAddress, QStringLiteral("10"));
    copy->setProperty(dmxAddress, QStringLiteral("10"));
    QCOMPARE(rig.lightsOf(copy).at(0)->channel(), rig.lightsOf(rig.source).at(0)->channel());
}

// Name, serial, addresses, MAC, version string and adapter are set on the source so the test can
// see the copy get defaults instead: serial 4294967295, that is 0xFFFFFFFF, a MAC of all FF and no
// identification. Its client is the model's pulsor.
void TestControllerClone::identityIsNotCopied()
{
    Rig rig;
    rig.source->setName(QStringLiteral("Main"));
    rig.source->setSerialNumber(1234);
    rig.source->setIPAddress(QHostAddress(QStringLiteral("127.0.0.8")));
    rig.source->setMacAddress(QStringLiteral("01:02:03:04:05:06"));
    rig.source->setVersionString(QStringLiteral("V:2.0"));
    rig.source->setNetworkAdapter(QStringLiteral("127.0.0.1"));
    Controller* copy = rig.source->clone(5, 5);
    QCOMPARE(copy->name(), QStringLiteral("New Controller"));
    QCOMPARE(copy->getSerialNumber(), quint64(4294967295ULL));
    QCOMPARE(copy->getIPAddress(), QStringLiteral("0.0.0.0"));
    QVERIFY(!copy->identified());
    QCOMPARE(copy->getMacString(), QStringLiteral("FF:FF:FF:FF:FF:FF"));
    QVERIFY(copy->getRawVersionString().isEmpty());
    QCOMPARE(copy->getNetworkAdapter(), QStringLiteral("0.0.0.0"));
    QCOMPARE(copy->client(), rig.model->pulsor());
}

// The uid 31415926 names no light in the map, so the copy gets ports and properties but an empty
// light list.
void TestControllerClone::sourceWithoutLightsGivesPortsAndProperties()
{
    Rig rig;
    rig.source->setPortCount(2);
    rig.source->setProperty(QStringLiteral("Resolution"), QStringLiteral("16 bit"));
    rig.source->addLight(31415926); // unknown to the map
    Controller* copy = rig.source->clone(10, 10);
    QVERIFY(copy);
    QCOMPARE(copy->getPortCount(), uchar(2));
    QCOMPARE(copy->getProperty(QStringLiteral("Resolution")), QStringLiteral("16 bit"));
    QVERIFY(copy->getLights().isEmpty());
}

// clone returns null both for a controller never added to a map and for a registered one of kind
// 0, and the failed call adds no controller and emits no newController.
void TestControllerClone::cloneNeedsMapAndKnownKind()
{
    Controller loose(PulsorController);
    QCOMPARE(loose.clone(0, 0), nullptr);

    Rig rig;
    auto* odd = new Controller(ControllerTypeEnum(0));
    odd->setUID(rig.model->getUniqueID());
    QVERIFY(rig.model->addController(odd));
    const int controllers = rig.model->getControllers().size();
    QSignalSpy newController(rig.model.get(), &MapModel::newController);
    QCOMPARE(odd->clone(0, 0), nullptr);
    QCOMPARE(rig.model->getControllers().size(), controllers);
    QCOMPARE(newController.count(), 0);
}

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TestControllerClone)
#include "tst_controllerclone.moc"
