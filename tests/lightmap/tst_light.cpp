/*
 * Qt Test cases for Light, most on lights with no map, a few on lights registered in a fixture
 * model. They check the defaults and how resolution, LED chemistry, colour control mode, Tallo
 * input mode and stride combine into channel counts. They also check how string properties given
 * to setProperty feed typed settings such as DMX address, startup channels, device info and
 * chemistry names. Some setters update the channel count at once, while others wait for
 * recomputeLightConfiguration. Signals, copying, cloning and the simulation frame are covered too,
 * and initTestCase sets up the fixture before any model is made.
 */
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "propertynames.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Key of the word that startup-channel writes fold into, as a decimal string.
const QString StartupColors = QStringLiteral("Startup Colors");

// Builds "Startup Channel n". Only this exact case is recognised as a startup channel.
QString startupChannel(int n)
{
    return QStringLiteral("Startup Channel %1").arg(n);
}

// A light of a fixture the device catalogue knows: a four-channel white
// model whose profile is 40.
constexpr quint64 QuadWhiteSerial = 0x10080001ULL;

} // namespace

// Each slot builds its own lights, so no state carries from one test to the next.
class TestLight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newLightHasDefaults();
    void channelCountFollowsSettings_data();
    void channelCountFollowsSettings();
    void chemistryChangeDropsStartupChannelsBeyondCount();
    void halfFullPropertyWaitsForRecompute();
    void strideSwitchesRgbChemistry();
    void dmxAddressSetsChannel_data();
    void dmxAddressSetsChannel();
    void tintlockEnabledTakesMapValue();
    void startupChannelFoldsIntoStartupColors_data();
    void startupChannelFoldsIntoStartupColors();
    void startupChannelWithoutStartupColorsIsOnlyStored();
    void geometryAnnouncesOnlyMovesInPlane();
    void deviceInfoSetsFootprint_data();
    void deviceInfoSetsFootprint();
    void profileFortyPicksQuadWhiteIoMode_data();
    void profileFortyPicksQuadWhiteIoMode();
    void resetPropertyValuesRestoresDefaults();
    void copySyncTakesSettingsAndKeepsIdentity();
    void copyPropertiesCopiesTable();
    void setterAnnouncesEveryCall();
    void cloneNeedsMap();
    void cloneTakesFreshUidAsFixture();
    void simulationFrameResetsColour();
};

void TestLight::initTestCase()
{
    MapModelFixture::setUp();
}

// A fresh light has serial 0xFFFFFFFF (shown as "FFFFFFFF"), channel 0, three channels of one byte
// each, and max channel 2, the last of the three counted from 0. The LedChemistry entry exists but
// holds an empty string until a chemistry is set.
void TestLight::newLightHasDefaults()
{
    Light light(nullptr);
    QCOMPARE(light.name(), QStringLiteral("Default Light"));
    QCOMPARE(light.serialNumber(), quint64(4294967295ULL));
    QCOMPARE(light.getSerialNumberString(), QStringLiteral("FFFFFFFF"));
    QCOMPARE(light.uid(), quint64(0));
    QCOMPARE(light.channel(), 0);
    QCOMPARE(light.getChannelCount(), 3);
    QCOMPARE(light.getRawChannelCount(), 3);
    QCOMPARE(light.getBytesPerChannel(), 1);
    QCOMPARE(light.getResolution(), 1u);
    QCOMPARE(light.getTalloInputMode(), 1);
    QVERIFY(light.getPropertiesList().isEmpty());
    QCOMPARE(light.geometry().q3, 1.0);
    QVERIFY(light.supportsClone());

    QCOMPARE(light.getMaxChannel(), 2);
    QVERIFY(light.hasProperty(PropertyNames::LedChemistry));
    QCOMPARE(light.getProperty(PropertyNames::LedChemistry), QString());
}

// resolution 0 means two bytes per channel and 1 means one. Mode 6 gives one channel whatever the
// chemistry or Tallo mode. Chemistry 3 gives 5 channels, and unknown chemistries such as 251 and
// 99 fall back to 3. With stride and 16 bits, RGBW's 4 raw channels become 4 × 2 × 2 = 16.
void TestLight::channelCountFollowsSettings_data()
{
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<uint>("chemistry");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("tallo");
    QTest::addColumn<bool>("stride");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("raw");

    QTest::newRow("intensity mode, RGBAW") << 1u << 3u << 6u << 1 << false << 1 << 1;
    QTest::newRow("intensity mode beats Tallo 0") << 1u << 3u << 6u << 0 << false << 1 << 1;
    QTest::newRow("Tallo input 0") << 1u << 3u << 0u << 0 << false << 2 << 2;
    QTest::newRow("RGBAW, N-channel") << 1u << 3u << 0u << 1 << false << 5 << 5;
    QTest::newRow("RGBAW, 3-channel") << 1u << 3u << 1u << 1 << false << 3 << 3;
    QTest::newRow("RGBAW, 3-in Unilock") << 1u << 3u << 5u << 1 << false << 3 << 3;
    QTest::newRow("RGBAW, N-ch Tintlock") << 1u << 3u << 3u << 1 << false << 5 << 5;
    QTest::newRow("16-bit RGBW with Stride") << 0u << 2u << 0u << 1 << true << 16 << 4;
    QTest::newRow("16-bit RGB") << 0u << 0u << 0u << 1 << false << 6 << 3;
    QTest::newRow("Tallo2 (WC)") << 1u << 5u << 0u << 1 << false << 2 << 2;
    QTest::newRow("All Amber") << 1u << 10u << 0u << 1 << false << 1 << 1;
    QTest::newRow("Tallo4") << 1u << 15u << 0u << 1 << false << 4 << 4;
    QTest::newRow("chemistry 251") << 1u << 251u << 0u << 1 << false << 3 << 3;
    QTest::newRow("chemistry 99") << 1u << 99u << 0u << 1 << false << 3 << 3;
}

void TestLight::channelCountFollowsSettings()
{
    QFETCH(uint, resolution);
    QFETCH(uint, chemistry);
    QFETCH(uint, mode);
    QFETCH(int, tallo);
    QFETCH(bool, stride);
    QFETCH(int, channels);
    QFETCH(int, raw);

    Light light(nullptr);
    light.setResolution(resolution);
    light.setLedChemistry(chemistry);
    light.setColorControlMode(mode);
    light.setTalloInputMode(tallo);
    if (stride)
        light.setStrideMultiChannelEnabled(true);
    // The channel count is only checked after this call, because some setters leave it stale until
    // then.
    light.recomputeLightConfiguration();

    QCOMPARE(light.getChannelCount(), channels);
    QCOMPARE(light.getRawChannelCount(), raw);
    QCOMPARE(light.getBytesPerChannel(), resolution == 0 ? 2 : 1);
    // Tintlock counts as enabled exactly when the control mode is above 1, as in rows using modes
    // 3, 5 and 6.
    QCOMPARE(light.getTintlockEnabled(), mode > 1);
}

// The default light has 3 channels. Startup channels 4 to 7 are stored first, and then chemistry 2
// ("RGBW") raises the count to 4 at once, dropping channels 5 to 7 and keeping 4.
void TestLight::chemistryChangeDropsStartupChannelsBeyondCount()
{
    Light light(nullptr);
    for (int n = 4; n <= 7; ++n)
        light.setProperty(startupChannel(n), QStringLiteral("10"));
    light.setLedChemistry(2);

    QCOMPARE(light.getChannelCount(), 4);
    QVERIFY(light.hasProperty(startupChannel(4)));
    for (int n = 5; n <= 7; ++n)
        QVERIFY2(!light.hasProperty(startupChannel(n)), qPrintable(startupChannel(n)));
    QCOMPARE(light.getProperty(PropertyNames::LedChemistry), QStringLiteral("RGBW"));
}

// Setting "Half Fixture" sets the stride flag at once, but the count stays 3 until the recompute
// doubles it to 6.
void TestLight::halfFullPropertyWaitsForRecompute()
{
    Light light(nullptr);
    light.setProperty(PropertyNames::HalfFullMode, QStringLiteral("Half Fixture"));
    QVERIFY(light.getStrideMultiChannelEnabled());
    QCOMPARE(light.getChannelCount(), 3);
    light.recomputeLightConfiguration();
    QCOMPARE(light.getChannelCount(), 6);
}

// On RGB (chemistry 0), enabling stride switches to chemistry 253 ("RGB-RGB"), sets HalfFullMode
// to "Half Fixture" and gives 6 channels at once, with one updatedLight. Disabling stride goes
// back to 0, "RGB" and 3. Chemistry 2 keeps its value and gets 4 × 2 = 8.
void TestLight::strideSwitchesRgbChemistry()
{
    Light light(nullptr);
    QSignalSpy updated(&light, &Light::updatedLight);
    light.setStrideMultiChannelEnabled(true);
    QCOMPARE(light.getLedChemistry(), 253u);
    QCOMPARE(light.getProperty(PropertyNames::LedChemistry), QStringLiteral("RGB-RGB"));
    QCOMPARE(light.getProperty(PropertyNames::HalfFullMode), QStringLiteral("Half Fixture"));
    QCOMPARE(light.getChannelCount(), 6);
    QCOMPARE(updated.count(), 1);

    light.setStrideMultiChannelEnabled(false);
    QCOMPARE(light.getLedChemistry(), 0u);
    QCOMPARE(light.getProperty(PropertyNames::LedChemistry), QStringLiteral("RGB"));
    QCOMPARE(light.getChannelCount(), 3);

    // Other chemistries keep theirs.
    light.setLedChemistry(2);
    light.setStrideMultiChannelEnabled(true);
    QCOMPARE(light.getLedChemistry(), 2u);
    QCOMPARE(light.getChannelCount(), 8);
}

// The address is one-based and the channel zero-based, so 10 gives 9 and 1 gives 0. Text that
// isn't a positive number gives -1, the same as 0, and 4294967295 gives -2.
void TestLight::dmxAddressSetsChannel_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("channel");
    QTest::newRow("10") << QStringLiteral("10") << 9;
    QTest::newRow("1") << QStringLiteral("1") << 0;
    QTest::newRow("not a number") << QStringLiteral("abc") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("0") << QStringLiteral("0") << -1;
    QTest::newRow("beyond int") << QStringLiteral("4294967295") << -2;
}

void TestLight::dmxAddressSetsChannel()
{
    QFETCH(QString, address);
    QFETCH(int, channel);
    Light light(nullptr);
    light.setProperty(QStringLiteral("dmx address"), address);
    QCOMPARE(light.channel(), channel);
}

// The argument is a map value: 4 enables tintlock and is kept, while 1 disables it and the map
// value reads back as 0.
void TestLight::tintlockEnabledTakesMapValue()
{
    Light light(nullptr);
    light.setTintlockEnabled(4);
    QVERIFY(light.getTintlockEnabled());
    QCOMPARE(light.getTintlockEnabledMapValue(), 4u);
    light.setTintlockEnabled(1);
    QVERIFY(!light.getTintlockEnabled());
    QCOMPARE(light.getTintlockEnabledMapValue(), 0u);
}

// Startup Colors holds a 32-bit word. Channel 1 is the top byte and channel 4 the low byte, and
// channel n uses slot (n - 1) mod 4, so 5 and 9 land on channel 1. Each row overwrites only that
// byte. For example, level 300 keeps 44 (300 mod 256), and 44 << 16 = 2883584. An unreadable level
// writes 0, so 16777215 loses bits 8–15 and becomes 16711935. Unreadable colours start from 0, so
// level 1 on channel 3 gives 256.
void TestLight::startupChannelFoldsIntoStartupColors_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("after");

    QTest::newRow("channel 1 is the high byte") << "0" << 1 << "255" << "4278190080";
    QTest::newRow("channel 5 lands on channel 1") << "4278190080" << 5 << "1" << "16777216";
    QTest::newRow("channel 9 lands on channel 1") << "0" << 9 << "1" << "16777216";
    QTest::newRow("channel 4 is the low byte") << "4278190080" << 4 << "171" << "4278190251";
    QTest::newRow("level keeps its low byte") << "0" << 2 << "300" << "2883584";
    QTest::newRow("level not a number") << "16777215" << 3 << "x" << "16711935";
    QTest::newRow("colours not a number") << "junk" << 3 << "1" << "256";
}

void TestLight::startupChannelFoldsIntoStartupColors()
{
    QFETCH(QString, before);
    QFETCH(int, channel);
    QFETCH(QString, level);
    QFETCH(QString, after);

    Light light(nullptr);
    light.setProperty(StartupColors, before);
    light.setProperty(startupChannel(channel), level);
    QCOMPARE(light.getProperty(StartupColors), after);
    // The startup channel entry itself is also stored, exactly as given.
    QCOMPARE(light.getProperty(startupChannel(channel)), level);
}

// With no Startup Colors entry, a startup-channel write is stored but creates no Startup Colors
// entry.
void TestLight::startupChannelWithoutStartupColorsIsOnlyStored()
{
    Light light(nullptr);
    light.setProperty(startupChannel(1), QStringLiteral("255"));
    QVERIFY(!light.hasProperty(StartupColors));
    // The prefix is case-sensitive.
    light.setProperty(StartupColors, QStringLiteral("0"));
    light.setProperty(QStringLiteral("startup channel 1"), QStringLiteral("255"));
    QCOMPARE(light.getProperty(StartupColors), QStringLiteral("0"));
}

// updatedLightPosition carries the uid and fires only when x or y differs from before. The z and
// q0 changes are stored without a signal.
void TestLight::geometryAnnouncesOnlyMovesInPlane()
{
    Light light(nullptr);
    light.setUID(77);
    QSignalSpy moved(&light, &Light::updatedLightPosition);

    Geometry g = light.geometry();
    g.z = 5;
    g.q0 = 0.5;
    light.setGeometry(g);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(light.geometry().z, 5.0);

    g.x = 3;
    light.setGeometry(g);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toULongLong(), 77ULL);

    g.y = -1;
    light.setGeometry(g);
    QCOMPARE(moved.count(), 2);

    // NaN compares unequal, so setting x to NaN counts as a move.
    g.x = std::numeric_limits<double>::quiet_NaN();
    light.setGeometry(g);
    QCOMPARE(moved.count(), 3);
    light.setGeometry(g); // NaN never equals itself
    QCOMPARE(moved.count(), 4);
}

// The footprint is the text after the last dot, or the whole string when there is none, and the
// tag letters may be either case. Only a footprint reading as 0 clears isFixture. Text that can't
// be read, or an empty tail, keeps the light a fixture and gives 0 channels.
void TestLight::deviceInfoSetsFootprint_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("fixture");
    QTest::addColumn<int>("channels");

    QTest::newRow("footprint 0") << "D.00ab-P.0101-F.0000" << false << 0;
    QTest::newRow("footprint 0, lower case") << "d.00ab-p.0101-f.0000" << false << 0;
    QTest::newRow("footprint 4") << "D.00ab-P.0101-F.0004" << true << 4;
    QTest::newRow("footprint not a number") << "D.00ab-P.0101-F.00x4" << true << 0;
    QTest::newRow("no dot") << "12" << true << 12;
    QTest::newRow("ends in a dot") << "D.12." << true << 0;
}

void TestLight::deviceInfoSetsFootprint()
{
    QFETCH(QString, info);
    QFETCH(bool, fixture);
    QFETCH(int, channels);

    Light light(nullptr);
    QVERIFY(light.isFixture());
    light.setProperty(PropertyNames::DeviceInfo, info);
    QCOMPARE(light.isFixture(), fixture);
    // Device info sets both counts at once. The recompute afterwards goes back to the 3 channels
    // of the default settings.
    QCOMPARE(light.getChannelCount(), channels);
    QCOMPARE(light.getRawChannelCount(), channels);
    light.recomputeLightConfiguration();
    QCOMPARE(light.getChannelCount(), 3);
}

// The serial gives profile 40. The Tallo4 chemistry then picks the io mode from the control mode:
// N-channel gives IOModeTallo4, 3-in Unilock gives IOModeRgbToTallo4, and 3-channel leaves the
// preset 9.
void TestLight::profileFortyPicksQuadWhiteIoMode_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("ioMode");
    QTest::newRow("N-channel") << 0u << int(ColorUtils::IOModeTallo4);
    QTest::newRow("3-in Unilock") << 5u << int(ColorUtils::IOModeRgbToTallo4);
    QTest::newRow("3-channel keeps its mode") << 1u << 9;
}

void TestLight::profileFortyPicksQuadWhiteIoMode()
{
    QFETCH(uint, mode);
    QFETCH(int, ioMode);

    Light light(nullptr);
    light.setSerialNumber(QuadWhiteSerial);
    // The io mode is preset to 9 so that a case which leaves it alone can be told apart.
    light.setTintlockIoMode(9);
    light.setColorControlMode(mode);
    light.setProperty(PropertyNames::LedChemistry, QStringLiteral("Tallo4"));
    QCOMPARE(int(light.getTintlockProfileId()), 40);
    QCOMPARE(int(light.getTintlockIoMode()), ioMode);
}

// resetPropertyValues emits no updatedLight. It restores each typed setting and its property text,
// and brings the count back to 3 even though DeviceInfo still names footprint 9. Entries it
// doesn't manage, such as DeviceInfo, keep their values.
void TestLight::resetPropertyValuesRestoresDefaults()
{
    Light light(nullptr);
    light.setResolution(0);
    light.setLedChemistry(3);
    light.setColorControlMode(3);
    light.setTalloInputMode(0);
    light.setDimmingCurve(2);
    light.setProperty(PropertyNames::DeviceInfo, QStringLiteral("D.1-F.0009"));
    QSignalSpy updated(&light, &Light::updatedLight);

    light.resetPropertyValues();
    QCOMPARE(updated.count(), 0);
    QCOMPARE(light.getResolution(), 1u);
    QCOMPARE(light.getLedChemistry(), 0u);
    QCOMPARE(light.getColorControlMode(), 0u);
    QCOMPARE(light.getTalloInputMode(), 1);
    QCOMPARE(light.getDimmingCurve(), 0u);
    QCOMPARE(light.getChannelCount(), 3);
    QVERIFY(!light.getTintlockEnabled());
    QCOMPARE(light.getProperty(PropertyNames::Resolution), QStringLiteral("8 bit"));
    QCOMPARE(light.getProperty(PropertyNames::DimmingCurve), QStringLiteral("Linear"));
    QCOMPARE(light.getProperty(PropertyNames::ColorControlMode), QStringLiteral("N-Ch In/Out"));
    QCOMPARE(light.getProperty(PropertyNames::LedChemistry), QStringLiteral("RGB"));
    QCOMPARE(light.getProperty(PropertyNames::HalfFullMode), QStringLiteral("Full Fixture"));
    QCOMPARE(light.getProperty(PropertyNames::TalloBrioInputMode),
             QStringLiteral("3-Channel Warm/Neutral/Cool"));
    // Other entries stay.
    QCOMPARE(light.getProperty(PropertyNames::DeviceInfo), QStringLiteral("D.1-F.0009"));
}

// copySyncProperties takes the source's serial, channel, port, chemistry, resolution, curve,
// modes, stride, profile, frame colour, name prefix and property table. It keeps the target's uid,
// name, light number, controller and fixture ids, fixture code, io mode and geometry. Here "41"
// gives channel 40 and "Tallo4" gives chemistry 15.
void TestLight::copySyncTakesSettingsAndKeepsIdentity()
{
    Light other(nullptr);
    other.setUID(2);
    other.setName(QStringLiteral("Other"));
    other.setSerialNumber(QuadWhiteSerial);
    other.setPortNumber(3);
    other.setLightNumber(8);
    other.setControllerUID(20);
    other.setFixtureUID(21);
    other.setFixtureCode(22);
    other.setTintlockIoMode(11);
    other.setLightNamePrefix(QStringLiteral("Cove"));
    other.setProperty(PropertyNames::LedChemistry, QStringLiteral("Tallo4"));
    other.setProperty(PropertyNames::Resolution, QStringLiteral("16 bit"));
    other.setProperty(PropertyNames::DimmingCurve, QStringLiteral("Tungsten"));
    other.setProperty(PropertyNames::ColorControlMode, QStringLiteral("1 Ch Intensity"));
    other.setProperty(PropertyNames::TalloBrioInputMode, QStringLiteral("2-Channel Warm/Cool"));
    other.setProperty(PropertyNames::HalfFullMode, QStringLiteral("Half Fixture"));
    other.setProperty(PropertyNames::DmxAddress, QStringLiteral("41"));
    other.setProperty(QStringLiteral("Custom"), QStringLiteral("x"));
    other.resetProperties(); // opaque black frame colour
    Geometry otherPlace;
    otherPlace.x = 9;
    other.setGeometry(otherPlace);

    Light light(nullptr);
    light.setUID(1);
    light.setName(QStringLiteral("Mine"));
    light.setLightNumber(4);
    light.setControllerUID(10);
    light.setFixtureUID(11);
    light.setFixtureCode(12);
    light.setTintlockIoMode(5);
    light.setProperty(QStringLiteral("Stale"), QStringLiteral("y"));
    Geometry mine;
    mine.x = 1;
    light.setGeometry(mine);
    QSignalSpy updated(&light, &Light::updatedLight);

    light.copySyncProperties(&other);

    QCOMPARE(light.serialNumber(), QuadWhiteSerial);
    QCOMPARE(light.channel(), 40);
    QCOMPARE(light.portNumber(), uchar(3));
    QCOMPARE(light.getDimmingCurve(), 2u);
    QCOMPARE(light.getResolution(), 0u);
    QCOMPARE(light.getColorControlMode(), 6u);
    QCOMPARE(light.getLedChemistry(), 15u);
    QVERIFY(light.getStrideMultiChannelEnabled());
    QCOMPARE(light.getTalloInputMode(), 0);
    QCOMPARE(light.getTintlockProfileId(), other.getTintlockProfileId());
    QCOMPARE(int(light.getTintlockProfileId()), 40);
    QCOMPARE(light.getVtColor().aName(), other.getVtColor().aName());
    QVERIFY(!light.getVtColor().aName().isEmpty());
    QCOMPARE(light.getLightNamePrefix(), QStringLiteral("Cove"));
    QCOMPARE(light.getProperty(QStringLiteral("Custom")), QStringLiteral("x"));
    // The table is replaced, not merged: "Stale" was only on the target and is gone.
    QVERIFY(!light.hasProperty(QStringLiteral("Stale")));
    // Intensity mode gives 1 raw channel, stride doubles it and 16 bits doubles it again.
    QCOMPARE(light.getChannelCount(), 1 * 2 * 2);

    QCOMPARE(light.uid(), quint64(1));
    QCOMPARE(light.name(), QStringLiteral("Mine"));
    QCOMPARE(light.lightNumber(), 4u);
    QCOMPARE(light.controllerUID(), quint64(10));
    QCOMPARE(light.fixtureUID(), quint64(11));
    QCOMPARE(light.fixtureCode(), 12);
    QCOMPARE(int(light.getTintlockIoMode()), 5);
    QCOMPARE(light.geometry().x, 1.0);
    QVERIFY(updated.count() >= 1);
    // At least one updatedLight is sent, and the last one carries the target's uid 1.
    QCOMPARE(updated.last().at(0).toULongLong(), 1ULL);
}

// A null source changes nothing. Copying from other applies its DMX address ("5" gives channel 4)
// and 16-bit resolution. Unlike copySyncProperties, the target's own "Kept" entry survives.
void TestLight::copyPropertiesCopiesTable()
{
    Light other(nullptr);
    other.setProperty(PropertyNames::DmxAddress, QStringLiteral("5"));
    other.setProperty(PropertyNames::Resolution, QStringLiteral("16 bit"));
    Light light(nullptr);
    light.setProperty(QStringLiteral("Kept"), QStringLiteral("k"));
    light.copyProperties(nullptr);
    light.copyProperties(&other);
    QCOMPARE(light.channel(), 4);
    QCOMPARE(light.getBytesPerChannel(), 2);
    QCOMPARE(light.getProperty(QStringLiteral("Kept")), QStringLiteral("k"));
}

// Five setter calls, including the same name twice, yield three updatedLight signals, the first
// carrying uid 5. setProperty sends only updatedLightProperty, with the key at index 1 and the
// value at index 2.
void TestLight::setterAnnouncesEveryCall()
{
    Light light(nullptr);
    light.setUID(5);
    QSignalSpy updated(&light, &Light::updatedLight);
    QSignalSpy property(&light, &Light::updatedLightProperty);
    light.setName(QStringLiteral("A"));
    light.setName(QStringLiteral("A"));
    light.setDimmingCurve(1);
    light.setTintlockEnabled(4);
    light.setPriority(3);
    QCOMPARE(updated.count(), 3);
    QCOMPARE(updated.at(0).at(0).toULongLong(), 5ULL);

    light.setProperty(QStringLiteral("Custom"), QStringLiteral("v"));
    QCOMPARE(property.count(), 1);
    QCOMPARE(property.at(0).at(1).toString(), QStringLiteral("Custom"));
    QCOMPARE(property.at(0).at(2).toString(), QStringLiteral("v"));
    QCOMPARE(updated.count(), 3);
}

// A light with no map returns no clone.
void TestLight::cloneNeedsMap()
{
    Light light(nullptr);
    QCOMPARE(light.clone(), nullptr);
}

// The clone takes a new uid from the map and uses it as its fixture uid. Its controller uid is
// reset to 0, and it is neither in the model nor tied to a map. The name, channel (13 gives 12),
// port, chemistry (RGBW gives 4 channels), property table and geometry are copied. The unique_ptr
// is the copy's only owner.
void TestLight::cloneTakesFreshUidAsFixture()
{
    auto model = MapModelFixture::newModel();
    auto* light = new Light(nullptr);
    light->setUID(model->getUniqueID());
    light->setName(QStringLiteral("Source"));
    light->setProperty(PropertyNames::DmxAddress, QStringLiteral("13"));
    light->setProperty(PropertyNames::LedChemistry, QStringLiteral("RGBW"));
    light->setPortNumber(2);
    light->setFixtureUID(123);
    light->setControllerUID(456);
    Geometry g;
    g.x = 4.5;
    g.y = -2;
    g.z = 1;
    light->setGeometry(g);
    QVERIFY(model->addLight(light));

    std::unique_ptr<Light> copy(light->clone());
    QVERIFY(copy);
    QVERIFY(copy->uid() != light->uid());
    QCOMPARE(copy->fixtureUID(), copy->uid());
    QCOMPARE(copy->name(), QStringLiteral("Source"));
    QCOMPARE(copy->channel(), 12);
    QCOMPARE(copy->portNumber(), uchar(2));
    QCOMPARE(copy->getChannelCount(), 4);
    QCOMPARE(copy->getProperty(PropertyNames::DmxAddress), QStringLiteral("13"));
    QCOMPARE(copy->geometry().x, 4.5);
    QCOMPARE(copy->geometry().z, 1.0);
    QCOMPARE(copy->controllerUID(), quint64(0));
    QCOMPARE(copy->map(), nullptr);
    QCOMPARE(model->getLight(copy->uid()), nullptr);
}

void TestLight::simulationFrameResetsColour()
{
    auto model = MapModelFixture::newModel();
    auto* light = new Light(nullptr);
    light->setUID(model->getUniqueID());
    QVERIFY(model->addLight(light));
    // Before simulation the frame colour's name doesn't start with "aRgb".
    QVERIFY(!light->getVtColor().aName().startsWith(QLatin1String("aRgb")));
    model->setSim(true);
    // With simulation on, updateLights resets the frame colour: red 0, alpha 4294967295 and
    // tintlock enabled.
    model->updateLights();
    QCOMPARE(light->getVtColor().red8(), 0);
    QCOMPARE(light->getVtColor().alpha, 4294967295u);
    QVERIFY(light->getVtColor().tintlockEnabled);
}

// Builds main without a GUI application. The moc include is needed because TestLight, a Q_OBJECT,
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLight)
#include "tst_light.moc"
