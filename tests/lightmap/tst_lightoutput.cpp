/*
 * Checks how Light writes one frame colour as DMX bytes into a port buffer, and when it calls the
 * colour conversion to do so. initTestCase puts countingConverter in place of Light's converter;
 * it counts each call in s_conversions and forwards the call to the converter it replaced. init
 * empties Light::s_colorCache and zeroes the count before each test, so every test counts from
 * nothing. Each test sets up a light, gives it a colour through frame and calls outputProperties
 * on a 512-byte PortBuffer. It then compares the bytes with what converted computes from the same
 * settings, or counts the bytes that no longer hold Untouched.
 */
#include "light.h"
#include "mapmodelfixture.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "vtcolor.h"

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Conversions since init last reset it; tests compare it with the number of conversions the
// light's cache should not have spared.
int s_conversions = 0;
// The converter in place before initTestCase. Both countingConverter and converted call it, so the
// expected bytes come from the same conversion the light uses.
Light::DmxConverter s_real = nullptr;

// Installed as Light's converter: it counts the call, then passes every argument unchanged to
// s_real, so the light's output bytes stay those of the real conversion.
void countingConverter(VtColor& colour, bool tintlock, int channelCount, int bytesPerChannel, unsigned char* out,
                       int curveDirect, int curveConverted, ColorUtils::TintlockProfileID profile, int ioMode)
{
    ++s_conversions;
    s_real(colour, tintlock, channelCount, bytesPerChannel, out, curveDirect, curveConverted, profile, ioMode);
}

// What the conversion alone gives for a light's settings.
QByteArray converted(const VtColor& colour, const Light& light, int channels)
{
    uchar out[32] = {};
    // The converter takes the colour by non-const reference, so it works on a copy and the
    // caller's colour stays as given.
    VtColor copy = colour;
    // A non-zero Tallo input mode passes the light's Tintlock IO mode; a zero one passes 16
    // instead.
    const int ioMode = light.getTalloInputMode() != 0 ? int(light.getTintlockIoMode()) : 16;
    // The direct curve is passed as 0 and the light's dimming curve as the converted curve.
    s_real(copy, light.getTintlockEnabled(), channels, light.getBytesPerChannel(), out, 0,
           int(light.getDimmingCurve()), light.getTintlockProfileId(), ioMode);
    // Only channels times bytes per channel are kept: for 3 channels at 2 bytes, the first 6 of
    // the 32.
    return QByteArray(reinterpret_cast<const char*>(out), channels * light.getBytesPerChannel());
}

// Fill value for bytes nothing has written. touched counts bytes that differ from it, so a write
// of this very value would go unseen.
constexpr uchar Untouched = 0xAB;

// A port buffer of exactly 512 bytes on the heap, so that a write past it
// is caught by the address sanitizer.
struct PortBuffer
{
    std::vector<uchar> bytes = std::vector<uchar>(512, Untouched);
    uchar* data() { return bytes.data(); }
    // Copies count bytes starting at index; callers keep index plus count within the 512 bytes.
    QByteArray at(int index, int count) const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()) + index, count);
    }
    // Counts the bytes that no longer equal Untouched; an RGB light's three written bytes give 3.
    int touched() const
    {
        int n = 0;
        for (uchar b : bytes)
            n += b != Untouched;
        return n;
    }
};

// Clears the light's properties, then gives it colour as its only colour property, the frame that
// the next outputProperties writes.
void frame(Light& light, const VtColor& colour)
{
    light.resetProperties();
    light.addVtColorProperty(colour, 0, 0.0, 1.0);
}

// Its 8-bit RGB is ff 80 00, the bytes writesRgbBytes expects at the light's channel.
const VtColor Orange = VtColor::fromRgb8(255, 128, 0);

} // namespace

class TestLightOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void writesOnlyChannelsThatFit();
    void writesRgbBytes();
    void strideRepeatsThePixel();
    void sixteenBitIsMostSignificantFirst();
    void whiteChemistriesDarkenLastChannel_data();
    void whiteChemistriesDarkenLastChannel();
    void strideRgbWwwRepeatsSlotFour_data();
    void strideRgbWwwRepeatsSlotFour();
    void equalLightsConvertOnce();
    void settingChangesConvertAgain_data();
    void settingChangesConvertAgain();
    void dimmingCurveChangesTheBytes();
    void unchangedColourSkipsCacheAndConversion();
    void oversizedFootprintStaysInside_data();
    void oversizedFootprintStaysInside();
    void settingsWithoutRecomputeStayInsideBuffer();
    void badInputWritesNothing();
    void cacheHoldsAtMostTenThousand();
};

// The converter is swapped once for all tests, after the fixture is set up.
void TestLightOutput::initTestCase()
{
    MapModelFixture::setUp();
    s_real = Light::dmxConverter();
    Light::setDmxConverter(&countingConverter);
}

// Runs before each test, so each test's conversion count and cache hits depend only on its own
// outputs.
void TestLightOutput::init()
{
    Light::s_colorCache.clear();
    s_conversions = 0;
}

void TestLightOutput::cleanupTestCase()
{
    Light::setDmxConverter(nullptr);
}

// At channel 510 the three bytes would need indices 510 to 512, past the buffer, so nothing is
// written; at 509 they end exactly at index 511.
void TestLightOutput::writesOnlyChannelsThatFit()
{
    Light light;
    light.setChannel(510);
    frame(light, Orange);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 0);

    light.setChannel(509);
    frame(light, Orange);
    // The same buffer is reused, so a count of 3 also shows that the first call wrote nothing.
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 3);
    QCOMPARE(buffer.at(509, 3), converted(Orange, light, 3));
}

void TestLightOutput::writesRgbBytes()
{
    Light light;
    light.setChannel(4);
    frame(light, Orange);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.at(4, 3), QByteArray::fromHex("ff8000"));
    QCOMPARE(buffer.touched(), 3);
}

// Stride doubles the channel count to six, and the three-byte pixel appears twice from the light's
// first byte.
void TestLightOutput::strideRepeatsThePixel()
{
    Light light;
    light.setStrideMultiChannelEnabled(true);
    QCOMPARE(light.getChannelCount(), 6);
    frame(light, Orange);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    const QByteArray pixel = converted(Orange, light, 3);
    QCOMPARE(buffer.at(0, 6), pixel + pixel);
    QCOMPARE(buffer.touched(), 6);
}

// Resolution 0 gives two bytes per channel, high byte first: each 8-bit value v becomes v v, so ff
// 80 00 becomes ff ff 80 80 00 00.
void TestLightOutput::sixteenBitIsMostSignificantFirst()
{
    Light light;
    light.setResolution(0);
    QCOMPARE(light.getBytesPerChannel(), 2);
    frame(light, Orange);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.at(0, 6), QByteArray::fromHex("ffff80800000"));
    QCOMPARE(buffer.touched(), 6);
}

void TestLightOutput::whiteChemistriesDarkenLastChannel_data()
{
    QTest::addColumn<uint>("chemistry");
    QTest::addColumn<uint>("resolution");
    QTest::newRow("Tallo2, 8 bit") << 251u << 1u;
    QTest::newRow("Tallo2, 16 bit") << 251u << 0u;
    QTest::newRow("Brio2, 8 bit") << 252u << 1u;
    QTest::newRow("Brio2, 16 bit") << 252u << 0u;
}

// For these chemistry values the expected bytes are the plain conversion with its last channel, b
// bytes wide, set to zero; were raw 4 at 16 bit, bytes 6 and 7 would be zeroed.
void TestLightOutput::whiteChemistriesDarkenLastChannel()
{
    QFETCH(uint, chemistry);
    QFETCH(uint, resolution);
    Light light;
    light.setLedChemistry(chemistry);
    light.setResolution(resolution);
    const int raw = light.getRawChannelCount();
    const int b = light.getBytesPerChannel();
    QVERIFY(raw >= 2);

    const VtColor colour = VtColor::fromRgb8(200, 150, 250);
    frame(light, colour);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    QByteArray expected = converted(colour, light, raw);
    QVERIFY(expected.right(b) != QByteArray(b, '\0')); // the rule, not the colour, darkens it
    // The last channel starts at (raw - 1) * b.
    expected.replace((raw - 1) * b, b, QByteArray(b, '\0'));
    QCOMPARE(buffer.at(0, raw * b), expected);
}

void TestLightOutput::strideRgbWwwRepeatsSlotFour_data()
{
    QTest::addColumn<uint>("resolution");
    QTest::newRow("8 bit") << 1u;
    QTest::newRow("16 bit") << 0u;
}

// RGB-WWW with stride writes the four converted channels, then the fourth channel twice more: six
// channels of b bytes, 12 bytes at 16 bit.
void TestLightOutput::strideRgbWwwRepeatsSlotFour()
{
    QFETCH(uint, resolution);
    Light light;
    light.setLedChemistry(Light::ChemistryRgbWww);
    light.setStrideMultiChannelEnabled(true);
    light.setResolution(resolution);
    QCOMPARE(light.getLedChemistry(), uint(Light::ChemistryRgbWww));
    const int b = light.getBytesPerChannel();
    QCOMPARE(light.getChannelCount(), 6 * b);

    // A white-ish colour, so that a white channel has something to show.
    const VtColor colour = VtColor::fromRgb8(250, 240, 230);
    frame(light, colour);
    PortBuffer buffer;
    light.outputProperties(buffer.data(), 512);
    const QByteArray four = converted(colour, light, 4);
    // The fourth channel's b bytes, which start at offset 3 * b.
    const QByteArray slot4 = four.mid(3 * b, b);
    QCOMPARE(buffer.at(0, 6 * b), four + slot4 + slot4);
    QCOMPARE(buffer.touched(), 6 * b);
}

// Two lights with equal settings and colour at different channels: the second reuses the first's
// result, so the count stays 1 and both write the same three bytes.
void TestLightOutput::equalLightsConvertOnce()
{
    Light a;
    Light b;
    b.setChannel(3);
    frame(a, Orange);
    frame(b, Orange);
    PortBuffer buffer;
    a.outputProperties(buffer.data(), 512);
    b.outputProperties(buffer.data(), 512);
    QCOMPARE(s_conversions, 1);
    QCOMPARE(buffer.at(0, 3), buffer.at(3, 3));
}

void TestLightOutput::settingChangesConvertAgain_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("resolution") << QStringLiteral("resolution");
    QTest::newRow("dimming curve") << QStringLiteral("curve");
    QTest::newRow("dimming curve property, any case") << QStringLiteral("curve property");
    QTest::newRow("Tintlock profile") << QStringLiteral("profile");
    QTest::newRow("Tintlock IO mode") << QStringLiteral("io mode");
    QTest::newRow("device info") << QStringLiteral("device info");
}

// Each row changes one setting of b, to check that it is part of what lets two lights share a
// conversion.
void TestLightOutput::settingChangesConvertAgain()
{
    QFETCH(QString, setting);
    Light a;
    Light b;
    PortBuffer buffer;
    frame(a, Orange);
    frame(b, Orange);
    a.outputProperties(buffer.data(), 512);
    b.outputProperties(buffer.data(), 512);
    QCOMPARE(s_conversions, 1);

    // The property row gives the name in odd case, to check that setProperty finds it whatever its
    // case.
    if (setting == QLatin1String("resolution"))
        b.setResolution(0);
    else if (setting == QLatin1String("curve"))
        b.setDimmingCurve(1);
    else if (setting == QLatin1String("curve property"))
        b.setProperty(QStringLiteral("dimming CURVE"),
                      PropertyMapper::getInstance()->toPropertyUserFormat(PropertyNames::DimmingCurve,
                                                                          QStringLiteral("1")));
    else if (setting == QLatin1String("profile"))
        b.setTintlockProfileId(int(a.getTintlockProfileId()) + 1);
    else if (setting == QLatin1String("io mode"))
        b.setTintlockIoMode(int(a.getTintlockIoMode()) + 1);
    else
        b.setProperty(PropertyNames::DeviceInfo, QStringLiteral("0001.0002.4"));

    // The colour is the same: only the changed light converts again, and a
    // light with the old settings still finds its result.
    frame(a, Orange);
    frame(b, Orange);
    a.outputProperties(buffer.data(), 512);
    // a still matches the result from before its settings were shared, so nothing converts; b's
    // new settings miss and convert once.
    QCOMPARE(s_conversions, 1);
    b.outputProperties(buffer.data(), 512);
    QCOMPARE(s_conversions, 2);
}

// With Tintlock on, changing the dimming curve through setProperty must change the bytes and cost
// one more conversion.
void TestLightOutput::dimmingCurveChangesTheBytes()
{
    // Tintlock on: the colour is converted and passes the dimming curve.
    Light light;
    light.setColorControlMode(2);
    QVERIFY(light.getTintlockEnabled());
    light.setDimmingCurve(0);
    const VtColor colour = VtColor::fromRgb8(255, 128, 60);
    PortBuffer buffer;
    frame(light, colour);
    light.outputProperties(buffer.data(), 512);
    const QByteArray before = buffer.at(0, 3);
    QCOMPARE(before, converted(colour, light, 3));

    // A mixed-case name, and the value in the property mapper's user format for curve 1.
    light.setProperty(QStringLiteral("Dimming Curve"),
                      PropertyMapper::getInstance()->toPropertyUserFormat(PropertyNames::DimmingCurve,
                                                                          QStringLiteral("1")));
    QCOMPARE(light.getDimmingCurve(), 1u);
    frame(light, colour);
    light.outputProperties(buffer.data(), 512);
    // One conversion for each curve.
    QCOMPARE(s_conversions, 2);
    QCOMPARE(buffer.at(0, 3), converted(colour, light, 3));
    QVERIFY(buffer.at(0, 3) != before);
}

// A second output of the same colour reuses the light's own last result: neither the cache nor the
// converter is used.
void TestLightOutput::unchangedColourSkipsCacheAndConversion()
{
    Light light;
    PortBuffer buffer;
    frame(light, Orange);
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(s_conversions, 1);

    // Were the cache consulted, this empty cache would make it convert.
    Light::s_colorCache.clear();
    PortBuffer second;
    frame(light, Orange);
    light.outputProperties(second.data(), 512);
    // Still only the conversion of the first output, and the cleared cache stays empty.
    QCOMPARE(s_conversions, 0 + 1);
    QCOMPARE(Light::s_colorCache.size(), 0);
    QCOMPARE(second.at(0, 3), buffer.at(0, 3));
}

void TestLightOutput::oversizedFootprintStaysInside_data()
{
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<bool>("stride");
    QTest::addColumn<int>("written");
    QTest::newRow("8 bit") << 1u << false << 10;
    QTest::newRow("16 bit") << 0u << false << 20;
    QTest::newRow("16 bit, stride") << 0u << true << 20;
}

// With 40 raw channels the light writes at most written bytes: 10 at 8 bit, 20 at 16 bit, with or
// without stride.
void TestLightOutput::oversizedFootprintStaysInside()
{
    QFETCH(uint, resolution);
    QFETCH(bool, stride);
    QFETCH(int, written);
    Light light;
    light.setResolution(resolution);
    light.setStrideMultiChannelEnabled(stride);
    light.setProperty(PropertyNames::DeviceInfo, QStringLiteral("0001.0002.40"));
    QCOMPARE(light.getRawChannelCount(), 40);

    PortBuffer buffer;
    frame(light, Orange);
    light.outputProperties(buffer.data(), 512);
    QVERIFY(buffer.touched() <= written);
    // Every byte from written to the end stays Untouched.
    QCOMPARE(buffer.at(written, 512 - written), QByteArray(512 - written, char(Untouched)));
    QVERIFY(buffer.touched() > 0);

    // A second light with the same settings reuses the bounded result.
    Light other;
    other.setChannel(100);
    other.setResolution(resolution);
    other.setStrideMultiChannelEnabled(stride);
    other.setProperty(PropertyNames::DeviceInfo, QStringLiteral("0001.0002.40"));
    frame(other, Orange);
    light.outputProperties(buffer.data(), 512);
    other.outputProperties(buffer.data(), 512);
    // One conversion in all: light's second output and other's output both reuse the first result.
    QCOMPARE(s_conversions, 1);
    // other at channel 100 writes the same bytes as light does at 0.
    QCOMPARE(buffer.at(100, written), buffer.at(0, written));
}

// Stride set through the property table leaves the channel count at 3, and the light at 509 still
// writes only three bytes, none past index 511.
void TestLightOutput::settingsWithoutRecomputeStayInsideBuffer()
{
    Light light;
    light.setChannel(509);
    // Stride switched on through the property table: six bytes to write,
    // while the checked channel count is still three.
    light.setProperty(PropertyNames::HalfFullMode,
                      PropertyMapper::getInstance()->toPropertyUserFormat(PropertyNames::HalfFullMode,
                                                                          QStringLiteral("1")));
    QVERIFY(light.getStrideMultiChannelEnabled());
    QCOMPARE(light.getChannelCount(), 3);
    PortBuffer buffer;
    frame(light, Orange);
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 3);
}

// A null buffer, a negative or zero size, an address that isn't a number, the device info given to
// negative and a light with no frame each write nothing.
void TestLightOutput::badInputWritesNothing()
{
    PortBuffer buffer;
    Light light;
    frame(light, Orange);
    light.outputProperties(nullptr, 512);
    light.outputProperties(buffer.data(), -1);
    light.outputProperties(buffer.data(), 0);
    QCOMPARE(buffer.touched(), 0);

    light.setProperty(PropertyNames::DmxAddress, QStringLiteral("abc"));
    // An address that isn't a number leaves channel() at -1.
    QCOMPARE(light.channel(), -1);
    frame(light, Orange);
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 0);

    Light negative;
    negative.setProperty(PropertyNames::DeviceInfo, QStringLiteral("F.-5"));
    frame(negative, Orange);
    negative.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 0);

    Light never; // Invalid frame colour
    never.outputProperties(buffer.data(), 512);
    QCOMPARE(buffer.touched(), 0);
}

// Fills the cache with 10100 distinct colours: i's low byte is red and its next byte green, so i =
// 300 gives (44, 1, 7).
void TestLightOutput::cacheHoldsAtMostTenThousand()
{
    QCOMPARE(Light::s_colorCache.maxCost(), 10000);
    Light light;
    PortBuffer buffer;
    for (int i = 0; i < 10100; ++i) {
        frame(light, VtColor::fromRgb8(i & 0xFF, (i >> 8) & 0xFF, 7));
        light.outputProperties(buffer.data(), 512);
    }
    // The cache keeps 10000 results, so the test expects the first 100 colours to be gone.
    QCOMPARE(Light::s_colorCache.size(), 10000);
    // The oldest results went first.
    frame(light, VtColor::fromRgb8(0, 0, 7));
    light.outputProperties(buffer.data(), 512);
    // Colour 0 was dropped, so it converts again: 10100 plus 1.
    QCOMPARE(s_conversions, 10101);
    // The newest colour, i = 10099, gives (115, 39, 7) and is still cached, so the count stays
    // put.
    frame(light, VtColor::fromRgb8(10099 & 0xFF, 10099 >> 8, 7));
    light.outputProperties(buffer.data(), 512);
    QCOMPARE(s_conversions, 10101);
}

// QTEST_MAIN supplies main; the moc include adds the Q_OBJECT code for this class, which is
// defined in a .cpp file.
QTEST_MAIN(TestLightOutput)
#include "tst_lightoutput.moc"
