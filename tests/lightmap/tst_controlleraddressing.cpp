/*
 * Qt Test cases check how a controller's properties move its lights' channels, and what the
 * controller refuses, announces or leaves alone. Each case builds a Rig: a model that holds one
 * controller, whose lights sit on port 0 unless told otherwise. A case sets a starting property,
 * creates lights, then sets a new value and compares the channels, signals and stored entries.
 * Each data-driven case pairs a _data function, which adds columns and rows, with a test function
 * that QFETCHes them in the same order. The last case snapshots the controller and its lights
 * through Rig::state and checks that restoring the lights' settings and the controller's record
 * brings that snapshot back.
 */
#include "controller.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>

namespace {

// Property names the controller reacts to; tests compare against these exact spellings to tell the
// stored entry from one written in other letter case.
const QString DmxAddress = QStringLiteral("DMX Address");
const QString Resolution = QStringLiteral("Resolution");
const QString UnilockMode = QStringLiteral("Unilock Mode");

// A model with one controller whose lights sit on port value 0.
struct Rig
{
    Rig()
        : model(MapModelFixture::newModel())
    {
        // The controller takes its UID from the model before it is added, so lights made later can
        // name it through setControllerUID.
        controller = model->createController(PulsorController);
        controller->setUID(model->getUniqueID());
        model->addController(controller);
    }

    // Creates a light on the given channel and port, adds it to the model, and adds it to the
    // controller by UID only.
    Light* light(int channel, uchar port = 0)
    {
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        l->setPortNumber(port);
        l->setChannel(channel);
        l->setControllerUID(controller->uid());
        model->addLight(l);
        controller->addLight(l->uid());
        return l;
    }

    // Reads channels back in the order of the given list, so a data row's expected list lines up
    // with the order its lights were created in.
    QList<int> channels(const QList<Light*>& lights) const
    {
        QList<int> out;
        for (Light* l : lights)
            out << l->channel();
        return out;
    }

    // The controller's properties and version, and each light's channel,
    // width and properties, a line each.
    QStringList state() const
    {
        // Names are sorted so that two snapshots compare equal whatever order the property lists
        // come back in.
        auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QStringList lines;
        lines << QStringLiteral("version %1").arg(controller->getVersion());
        for (const QString& name : sorted(controller->getPropertiesList()))
            lines << name + QLatin1Char('=') + controller->getProperty(name);
        for (Light* l : controller->getAllLights()) {
            // The UID is printed in base 16.
            lines << QStringLiteral("light %1 channel %2 width %3 resolution %4")
                         .arg(l->uid(), 0, 16)
                         .arg(l->channel())
                         .arg(l->getChannelCount())
                         .arg(l->getResolution());
            for (const QString& name : sorted(l->getPropertiesList()))
                lines << QStringLiteral("  ") + name + QLatin1Char('=') + l->getProperty(name);
        }
        return lines;
    }

    std::unique_ptr<MapModel> model;
    Controller* controller = nullptr;
};

} // namespace

class TestControllerAddressing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void propertyMovesLights_data();
    void propertyMovesLights();
    void invalidDmxAddressIsRefused_data();
    void invalidDmxAddressIsRefused();
    void addressBeyondUniverseIsPassedOn();
    void protocolVersionTakesDeviceForm();
    void startAddressReadsEntry();
    void copyPropertiesGoesThroughSetter();
    void lightNumbersFollowChannelsPerPort();
    void recordAndSettingsPutBackWhatAPropertyMoved_data();
    void recordAndSettingsPutBackWhatAPropertyMoved();
};

void TestControllerAddressing::initTestCase()
{
    // Runs once before every case.
    MapModelFixture::setUp();
}

void TestControllerAddressing::propertyMovesLights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("storedName");
    // A null QString means the entry is never set; an empty string is set as a value.
    QTest::addColumn<QString>("before"); // null: no entry
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<bool>("announced");

    const QList<int> some{0, 3, 10};
    // An address change is an offset: 101 - 1 = 100 is added to each channel.
    QTest::newRow("DMX Address 1 -> 101") << DmxAddress << DmxAddress << "1" << "101" << some
                                          << QList<int>{100, 103, 110} << true;
    // A missing address counts as 1, so moving to 10 adds 9 and 0 becomes 9.
    QTest::newRow("DMX Address none -> 10") << DmxAddress << DmxAddress << QString() << "10" << some
                                            << QList<int>{9, 12, 19} << true;
    // Moving down works the same way: 1 - 20 = -19, so 19 becomes 0.
    QTest::newRow("DMX Address 20 -> 1") << DmxAddress << DmxAddress << "20" << "1" << QList<int>{19, 25}
                                         << QList<int>{0, 6} << true;
    // Each step of the base light number moves three channels, so 0 -> 2 adds 6.
    QTest::newRow("Base Light Number 0 -> 2") << "Base Light Number" << "Base Light Number" << "0" << "2" << some
                                              << QList<int>{6, 9, 16} << true;
    // The lowercase name still moves lights, and a missing entry counts as 0.
    QTest::newRow("Base Light Number none -> 1") << "base light number" << "base light number" << QString() << "1"
                                                 << some << QList<int>{3, 6, 13} << true;
    // An unchanged value neither moves lights nor emits a signal.
    QTest::newRow("same value") << DmxAddress << DmxAddress << "5" << "5" << some << some << false;
    // Going to 16 bit doubles each channel: 3 becomes 6 and 10 becomes 20.
    QTest::newRow("Resolution 8 -> 16") << Resolution << Resolution << "8 bit" << "16 bit" << some
                                        << QList<int>{0, 6, 20} << true;
    QTest::newRow("Resolution none -> 16") << Resolution << Resolution << QString() << "16 bit" << some
                                           << QList<int>{0, 6, 20} << true;
    // Halving takes even channels to half and leaves odd ones where they are: 4 becomes 2 and 10
    // becomes 5, while 3 stays 3.
    QTest::newRow("Resolution 16 -> 8") << Resolution << Resolution << "16 bit" << "8 bit" << QList<int>{0, 3, 4, 10}
                                        << QList<int>{0, 3, 2, 5} << true;
    // An empty value counts as 8 bit, so nothing moves, yet the change is still announced.
    QTest::newRow("Resolution empty -> 8") << Resolution << Resolution << "" << "8 bit" << some << some << true;
    // A channel is cut to whole groups of three, then scaled to groups of four: 10 / 3 = 3 and 3 *
    // 4 = 12, so 9 and 10 both land on 12.
    QTest::newRow("Unilock 3-in -> 4-in") << UnilockMode << UnilockMode << "3-Ch In/4-Ch Out" << "4-Ch In/Out"
                                          << QList<int>{9, 10} << QList<int>{12, 12} << true;
    // The reverse scaling gives 12 / 4 * 3 = 9.
    QTest::newRow("Unilock 4-in -> 3-in") << UnilockMode << UnilockMode << "4-Ch In/Out" << "3-Ch In/4-Ch Out"
                                          << QList<int>{12} << QList<int>{9} << true;
    // Channels a map file can hold: a product past an int stays at its end.
    QTest::newRow("Resolution 8 -> 16, beyond int") << Resolution << Resolution << "8 bit" << "16 bit"
                                                    << QList<int>{1500000000, -1500000000, 1073741823}
                                                    << QList<int>{INT_MAX, INT_MIN, 2147483646} << true;
    // 2100000000 / 3 * 4 = 2800000000 is past INT_MAX, so it clamps; the negative one clamps to
    // INT_MIN.
    QTest::newRow("Unilock 3-in -> 4-in, beyond int") << UnilockMode << UnilockMode << "3-Ch In/4-Ch Out"
                                                      << "4-Ch In/Out" << QList<int>{2100000000, -2100000000}
                                                      << QList<int>{INT_MAX, INT_MIN} << true;
    // With no previous mode there is nothing to scale from, so the light stays put.
    QTest::newRow("Unilock none -> 4-in") << UnilockMode << UnilockMode << QString() << "4-Ch In/Out"
                                          << QList<int>{9} << QList<int>{9} << true;
    // The lowercase name is stored as a separate entry, yet the lights still move by 10 - 1 = 9.
    QTest::newRow("other case of DMX Address") << "dmx address" << DmxAddress << "1" << "10" << some
                                               << QList<int>{9, 12, 19} << true;
    // An unknown name is stored and announced without moving anything.
    QTest::newRow("plain property") << "Custom" << "Custom" << "a" << "b" << some << some << true;
}

void TestControllerAddressing::propertyMovesLights()
{
    QFETCH(QString, name);
    QFETCH(QString, storedName);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QList<int>, channels);
    QFETCH(QList<int>, moved);
    QFETCH(bool, announced);

    Rig rig;
    // The starting value is set before any light exists, so it moves nothing.
    if (!before.isNull())
        rig.controller->setProperty(storedName, before);
    QList<Light*> lights;
    for (int c : channels)
        lights << rig.light(c);

    // The spy is attached after setup, so only the change under test is counted.
    QSignalSpy property(rig.controller, &Controller::updatedControllerProperty);
    rig.controller->setProperty(name, after);
    QCOMPARE(rig.channels(lights), moved);
    QCOMPARE(property.count(), announced ? 1 : 0);
    QCOMPARE(rig.controller->getProperty(name), after);
    if (announced) {
        // Arguments 1 and 2 carry the name and value exactly as they were passed.
        QCOMPARE(property.at(0).at(1).toString(), name);
        QCOMPARE(property.at(0).at(2).toString(), after);
    }
    if (name != storedName) {
        // A name in other letter case is an entry of its own.
        QCOMPARE(rig.controller->getProperty(storedName), before);
    }
    // Resolution and Unilock Mode are also copied onto every light.
    if (name == Resolution || name == UnilockMode) {
        for (Light* l : lights)
            QCOMPARE(l->getProperty(name), after);
    }
    if (name == Resolution)
        QCOMPARE(lights.first()->getBytesPerChannel(), after == QLatin1String("16 bit") ? 2 : 1);
}

void TestControllerAddressing::invalidDmxAddressIsRefused_data()
{
    QTest::addColumn<QString>("value");
    // Refused values: text, anything outside 1 to 512, an empty string and hexadecimal.
    QTest::newRow("not a number") << "abc";
    QTest::newRow("0") << "0";
    QTest::newRow("513") << "513";
    QTest::newRow("empty") << "";
    QTest::newRow("negative") << "-1";
    QTest::newRow("hexadecimal") << "0x10";
}

void TestControllerAddressing::invalidDmxAddressIsRefused()
{
    QFETCH(QString, value);
    Rig rig;
    rig.controller->setProperty(DmxAddress, QStringLiteral("3"));
    Light* light = rig.light(5);
    QSignalSpy property(rig.controller, &Controller::updatedControllerProperty);
    QSignalSpy messages(rig.model.get(), &MapModel::msg);
    QSignalSpy updated(rig.model.get(), &MapModel::updatedLight);

    // Both spellings are checked against the same rule, and a refused value creates no entry under
    // the other case.
    rig.controller->setProperty(DmxAddress, value);
    rig.controller->setProperty(QStringLiteral("dmx ADDRESS"), value);
    QCOMPARE(light->channel(), 5);
    QCOMPARE(rig.controller->getProperty(DmxAddress), QStringLiteral("3"));
    QVERIFY(!rig.controller->hasProperty(QStringLiteral("dmx ADDRESS")));
    QCOMPARE(property.count(), 0);
    QCOMPARE(updated.count(), 0);
    // Each refused call emits one message, so two calls give two.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Invalid DMX Address: ") + value);

    // The extremes are accepted.
    rig.controller->setProperty(DmxAddress, QStringLiteral("512"));
    // Moving from 3 to 512 adds 509.
    QCOMPARE(light->channel(), 5 + 509);
    rig.controller->setProperty(DmxAddress, QStringLiteral("1"));
    // Moving back to 1 subtracts 511: 514 - 511 = 3.
    QCOMPARE(light->channel(), 3);
}

void TestControllerAddressing::addressBeyondUniverseIsPassedOn()
{
    Rig rig;
    Light* light = rig.light(100);
    rig.controller->setProperty(DmxAddress, QStringLiteral("512"));
    // A missing address counts as 1, so 100 + 511 = 611, and a channel past 512 is not clipped.
    QCOMPARE(light->channel(), 611);
    // The reported buffer size grows past a single 512-channel universe.
    QCOMPARE(rig.controller->getDMXBufSize(), 613);
}

void TestControllerAddressing::protocolVersionTakesDeviceForm()
{
    Rig rig;
    Light* light = rig.light(7);
    // A protocol version sets the number but leaves the channels alone.
    rig.controller->setProperty(QStringLiteral("Protocol Version"), QStringLiteral("Pulsor V2"));
    QCOMPARE(rig.controller->getVersion(), ushort(2));
    QCOMPARE(light->channel(), 7);
    // The lowercase name is read as well, and text that is not recognized gives version 0.
    rig.controller->setProperty(QStringLiteral("protocol version"), QStringLiteral("none of them"));
    QCOMPARE(rig.controller->getVersion(), ushort(0));
}

void TestControllerAddressing::startAddressReadsEntry()
{
    // This controller stands alone, outside any model.
    Controller controller(PulsorController);
    // With no entry the start address defaults to 1.
    QCOMPARE(controller.getDMXStartAddress(), 1u);
    controller.setProperty(DmxAddress, QStringLiteral("77"));
    QCOMPARE(controller.getDMXStartAddress(), 77u);
    // removeProperty returns true only when an entry was actually removed.
    QVERIFY(controller.removeProperty(DmxAddress));
    QVERIFY(!controller.removeProperty(DmxAddress));
    QCOMPARE(controller.getDMXStartAddress(), 1u);
}

void TestControllerAddressing::copyPropertiesGoesThroughSetter()
{
    Rig rig;
    Light* light = rig.light(0);
    Controller source(PulsorController);
    source.setProperty(DmxAddress, QStringLiteral("11"));
    source.setProperty(QStringLiteral("Custom"), QStringLiteral("c"));
    // A null source is accepted and changes nothing.
    rig.controller->copyProperties(nullptr);
    // Copying goes through setProperty, so the address move applies: 11 - 1 = 10.
    rig.controller->copyProperties(&source);
    QCOMPARE(light->channel(), 10);
    QCOMPARE(rig.controller->getProperty(QStringLiteral("Custom")), QStringLiteral("c"));
    // Exactly the two copied entries remain.
    QCOMPARE(rig.controller->getPropertiesList().size(), 2);
}

void TestControllerAddressing::lightNumbersFollowChannelsPerPort()
{
    Rig rig;
    Light* six = rig.light(6);
    Light* zero = rig.light(0);
    Light* three = rig.light(3);
    Light* shareFirst = rig.light(9);
    Light* shareSecond = rig.light(9);
    Light* otherPort = rig.light(20, 1);
    // This UID has no light in the model.
    rig.controller->addLight(555555555); // unknown: skipped

    // Numbers count from 0 per port in channel order: channels 0, 3, 6, 9 and 9 get 0 to 4, and
    // tied channels keep the controller's list order.
    rig.controller->updateLightNumbers();
    QCOMPARE(zero->lightNumber(), 0u);
    QCOMPARE(three->lightNumber(), 1u);
    QCOMPARE(six->lightNumber(), 2u);
    // The list is newest first: shareSecond comes before shareFirst.
    QCOMPARE(shareSecond->lightNumber(), 3u);
    QCOMPARE(shareFirst->lightNumber(), 4u);
    // Port 1 is numbered on its own and starts again at 0.
    QCOMPARE(otherPort->lightNumber(), 0u);

    Controller loose(PulsorController);
    loose.addLight(six->uid());
    // A controller outside any model can't resolve the UID, so the light keeps number 2.
    loose.updateLightNumbers();
    QCOMPARE(six->lightNumber(), 2u);
}

QTEST_GUILESS_MAIN(TestControllerAddressing)
// Work that wrote a property onto an interface, moving its lights, and was
// then abandoned puts back the interface's record and its lights' settings
// as they were taken: also where the move cannot be undone by moving back
// (halving an odd channel), and where the lights gained a property.
void TestControllerAddressing::recordAndSettingsPutBackWhatAPropertyMoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // null: no entry
    QTest::addColumn<QString>("after");
    QTest::newRow("Resolution 16 -> 8") << Resolution << "16 bit" << "8 bit";
    QTest::newRow("Resolution none -> 8") << Resolution << QString() << "8 bit";
    QTest::newRow("Resolution none -> 16") << Resolution << QString() << "16 bit";
    QTest::newRow("DMX Address 1 -> 101") << DmxAddress << "1" << "101";
    QTest::newRow("Unilock 3-in -> 4-in") << UnilockMode << "3-Ch In/4-Ch Out" << "4-Ch In/Out";
    // Only the version changes here, yet the snapshot still differs through its version line.
    QTest::newRow("Protocol Version") << "Protocol Version" << "Pulsor V2" << "none of them";
}

void TestControllerAddressing::recordAndSettingsPutBackWhatAPropertyMoved()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Rig rig;
    // Channels 5, 7 and 21 are odd, so halving leaves them in place, and doubling back would not
    // restore them.
    const QList<Light*> lights{rig.light(0), rig.light(5), rig.light(7), rig.light(21)};
    if (!before.isNull())
        rig.controller->setProperty(name, before);
    // The snapshot is taken after the starting value, so restoring must return to it rather than
    // to an empty controller.
    const QStringList taken = rig.state();
    const Controller::Record record = rig.controller->record();
    QList<Light::Settings> settings;
    for (Light* light : lights)
        settings << light->settings();

    rig.controller->setProperty(name, after);
    QVERIFY(rig.state() != taken);
    // Each light gets back its own settings by index, and then the controller gets back its
    // record.
    for (int i = 0; i < lights.size(); ++i)
        lights[i]->restoreSettings(settings[i]);
    rig.controller->restoreRecord(record);
    QCOMPARE(rig.state(), taken);
}

#include "tst_controlleraddressing.moc"
