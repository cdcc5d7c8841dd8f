/*
 * Drives ColorUtils' colour-to-channel conversion end to end. convertVtColorToNChannelF and
 * convert turn a VtColor into per-channel fractions for a light's profile and IO mode, and
 * convertVtColorToDMX then applies one of two curve types and writes 8- or 16-bit channel bytes.
 * The helpers pre-fill fraction and byte buffers with sentinels, so each test sees exactly which
 * channels a path writes. A MessageLog captures warnings, and the two warning slots are declared
 * first because the second relies on what the first reported. Later slots cover curve choice, byte
 * order, channel counts, odd inputs, colour layering with updateColor and the byte lists from
 * updateBuffer and expandFor5Channels.
 */
#include "cctutils.h"
#include "colorutils.h"
#include "messagelog.h"
#include "vtcolor.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using CU = ColorUtils;

namespace {

// Negative, so it lies outside the 0..1 range the tests expect of written fractions; a channel
// still holding it was left alone by the path under test.
constexpr double Unwritten = -7.0;
// Fill for DMX buffers; a position still holding it was not written.
constexpr unsigned char UnwrittenByte = 0xA5;

// Ten slots cover the widest count used with dispatch (6) with spare ones after, so a write past
// the requested count shows up as a changed sentinel.
struct Fractions
{
    double v[10];
    bool converted = false;

    Fractions() { std::fill(std::begin(v), std::end(v), Unwritten); }
};

// Wraps convertVtColorToNChannelF. The tests expect converted to come back true when a colour was
// solved for the light's profile, and false when levels were passed through or taken from a grey
// or white path.
Fractions dispatch(VtColor colour, bool tintlock, int count, int profile, int ioMode, bool clamp = true)
{
    Fractions f;
    CU::convertVtColorToNChannelF(f.v, f.converted, colour, tintlock, count, CU::TintlockProfileID(profile),
                                  ioMode, clamp);
    return f;
}

// Returns room bytes, 32 by default, all pre-set to the fill, so the tests can count the bytes
// written. curveDirect and curveConverted are the two curve types;
// yxyColoursUseTheConvertedCurveOnTheGreyPath and dmxBytesChooseTheCurveByTheRoad pin which one
// each path uses.
QByteArray dmx(VtColor colour, bool tintlock, int count, int bytesPerChannel, int curveDirect, int curveConverted,
               int profile, int ioMode, int room = 32)
{
    QByteArray out(room, char(UnwrittenByte));
    CU::convertVtColorToDMX(colour, tintlock, count, bytesPerChannel, reinterpret_cast<unsigned char*>(out.data()),
                            curveDirect, curveConverted, CU::TintlockProfileID(profile), ioMode);
    return out;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Compares every field, with ct compared by raw bytes, so a path that rewrites any colour data is
// caught even if the value would compare equal another way.
bool sameColour(const VtColor& a, const VtColor& b)
{
    return a.channelConfiguration == b.channelConfiguration && a.tintlockProfile == b.tintlockProfile
        && a.tintlockEnabled == b.tintlockEnabled && a.spec == b.spec && a.alpha == b.alpha
        && std::memcmp(&a.ct, &b.ct, sizeof a.ct) == 0;
}

// Puts a leading 1.0 before the given channels. updateColorLaysOver reads five values back for
// four channels, so the stored list keeps that extra first entry.
VtColor nChannel(const QVector<double>& channels, CU::ChannelConfiguration configuration, int profile)
{
    QVector<double> values {1.0};
    values << channels;
    return VtColor::fromNChannelF(values, configuration, CU::TintlockProfileID(profile), true);
}

// Takes the chromaticity of the correlated colour temperature and builds an xyY colour of
// luminance Y from it.
VtColor whiteAtCCT(int cct, double Y)
{
    double x = 0;
    double y = 0;
    CCTUtils::getxyFromCCT(cct, x, y);
    return VtColor::fromxyY(x, y, Y);
}

} // namespace

// Lets VtColor be used as a QTest data column.
Q_DECLARE_METATYPE(VtColor)

class TestDmx : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the set of reported modes lives for the whole process.
    void unknownIOModesTakeTheProfilesDefault_data();
    void unknownIOModesTakeTheProfilesDefault();
    void unknownIOModeWarnsOncePerValue();

    void greyModesDriveOneToThreeChannels_data();
    void greyModesDriveOneToThreeChannels();
    void twoWhiteModesFromRgb_data();
    void twoWhiteModesFromRgb();
    void twoWhiteModesFromChromaticity_data();
    void twoWhiteModesFromChromaticity();
    void fourWhiteModeCrossfadesByTemperature_data();
    void fourWhiteModeCrossfadesByTemperature();
    void nChannelColoursPassThroughOnlyForTheirOwnProfile();
    void yxyColoursNeverSetTheFlag();
    void noPathChangesTheColour_data();
    void noPathChangesTheColour();
    void nativeModesReadGamutOneWithTintlock_data();
    void nativeModesReadGamutOneWithTintlock();
    void primaryBlendsToItself();
    void invalidColoursGiveZeros_data();
    void invalidColoursGiveZeros();

    void dmxBytesChooseTheCurveByTheRoad_data();
    void dmxBytesChooseTheCurveByTheRoad();
    void yxyColoursUseTheConvertedCurveOnTheGreyPath();
    void twoBytesAreWrittenMostSignificantFirst_data();
    void twoBytesAreWrittenMostSignificantFirst();
    void channelCounts_data();
    void channelCounts();
    void bytesPerChannelOutsideOneAndTwo_data();
    void bytesPerChannelOutsideOneAndTwo();
    void curveTypesOutsideTheTableActLinear_data();
    void curveTypesOutsideTheTableActLinear();
    void shortNChannelColours();
    void unknownLightProfilesReadProfileZero();
    void nonFiniteChromaticityGivesDefinedBytes();

    void updateColorLaysOver();
    void updateBufferMatchesTheDmxBytes();
    void expandsForFiveChannels();
};

void TestDmx::unknownIOModesTakeTheProfilesDefault_data()
{
    QTest::addColumn<int>("ioMode");
    // Row 24 is reused by unknownIOModeWarnsOncePerValue, which relies on it having been reported
    // here.
    QTest::newRow("24") << 24;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestDmx::unknownIOModesTakeTheProfilesDefault()
{
    QFETCH(int, ioMode);
    // Profile 4 defaults to IO mode 9, the grey path.
    QCOMPARE(CU::defaultIOModeIDForTintlockProfileID(CU::ProfileSingleChannel), CU::IOModeSingleChannel);
    MessageLog log;
    const QList<VtColor> colours {VtColor::fromRgb8(255, 0, 0), VtColor::fromRgb8(10, 200, 90),
                                  VtColor::fromxyY(0.4, 0.4, 0.5)};
    for (const VtColor& colour : colours) {
        for (int bytes = 1; bytes <= 2; ++bytes) {
            // Each unknown mode must give the same bytes as mode 9, for three colours and both
            // widths.
            QCOMPARE(dmx(colour, false, 1, bytes, 0, 1, 4, ioMode), dmx(colour, false, 1, bytes, 0, 1, 4, 9));
        }
    }
    // Six calls with the unknown mode must leave exactly one warning, and it carries the mode
    // value.
    QCOMPARE(log.warnings,
             QStringList {QStringLiteral("ColorUtils: unknown IO mode %1; using the profile's default IO mode")
                              .arg(ioMode)});
}

void TestDmx::unknownIOModeWarnsOncePerValue()
{
    MessageLog log;
    VtColor colour = VtColor::fromRgb8(200, 100, 50);
    bool converted = false;
    double channels[8] = {};
    // Mode 24 was already reported in the previous slot, so neither this call nor the convert call
    // below may add a message.
    dmx(colour, true, 3, 1, 0, 1, 4, 24);
    CU::convert(true, 24, colour, converted, channels, CU::TintlockProfileID(4), true, 1);
    QVERIFY(log.warnings.isEmpty());

    // convert alone resolves the same way: profile 0's default is IO mode 0.
    double direct[8] = {};
    bool directConverted = false;
    // An unknown mode given straight to convert with profile 0 must match IO mode 0, and 77 adds
    // the one new warning checked below.
    CU::convert(true, 77, colour, converted, channels, CU::ProfileGenericRgb, true, 3);
    CU::convert(true, 0, colour, directConverted, direct, CU::ProfileGenericRgb, true, 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(channels[i], direct[i]);
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY(log.warnings.first().contains(QLatin1String("unknown IO mode 77")));
}

void TestDmx::greyModesDriveOneToThreeChannels_data()
{
    QTest::addColumn<int>("ioMode");
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<int>("grey");
    QTest::addColumn<int>("filled");

    const struct {
        int mode;
        int filled;
    } modes[] = {{9, 1}, {18, 3}, {19, 2}};
    for (const auto& m : modes) {
        const QByteArray mode = QByteArray::number(m.mode);
        QTest::newRow((mode + " red").constData()) << m.mode << VtColor::fromRgb8(255, 0, 0) << 87 << m.filled;
        QTest::newRow((mode + " green").constData()) << m.mode << VtColor::fromRgb8(0, 255, 0) << 127 << m.filled;
        QTest::newRow((mode + " white").constData()) << m.mode << VtColor::fromRgb8(255, 255, 255) << 255 << m.filled;
        QTest::newRow((mode + " hsv blue").constData()) << m.mode << VtColor::fromHsv8(240, 255, 255) << 39 << m.filled;
    }
}

void TestDmx::greyModesDriveOneToThreeChannels()
{
    QFETCH(int, ioMode);
    QFETCH(VtColor, colour);
    QFETCH(int, grey);
    QFETCH(int, filled);
    for (bool tintlock : {false, true}) {
        // Count is 3 throughout, so with mode 19 the third slot stays unwritten. Tintlock changes
        // nothing on these paths and never sets converted.
        const Fractions f = dispatch(colour, tintlock, 3, 4, ioMode);
        for (int i = 0; i < filled; ++i)
            QCOMPARE(f.v[i], grey / 255.0);
        for (int i = filled; i < 10; ++i)
            QCOMPARE(f.v[i], Unwritten);
        QVERIFY(!f.converted);
    }
}

void TestDmx::twoWhiteModesFromRgb_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<double>("warm");
    QTest::addColumn<double>("cool");
    // Rows pin the warm and cool levels each Rgb colour gives.
    QTest::newRow("red and blue") << VtColor::fromRgb8(200, 100, 50) << 200 / 255.0 << 50 / 255.0;
    // Green lights both whites by half.
    QTest::newRow("green") << VtColor::fromRgb8(10, 201, 20) << 100 / 255.0 << 100 / 255.0;
    QTest::newRow("hsv") << VtColor::fromHsv8(0, 0, 128) << 128 / 255.0 << 128 / 255.0;
}

void TestDmx::twoWhiteModesFromRgb()
{
    QFETCH(VtColor, colour);
    QFETCH(double, warm);
    QFETCH(double, cool);
    // Mode 16 writes warm then cool; mode 20 writes the same pair swapped.
    const Fractions f16 = dispatch(colour, false, 2, 40, 16);
    QCOMPARE(f16.v[0], warm);
    QCOMPARE(f16.v[1], cool);
    QCOMPARE(f16.v[2], Unwritten);
    const Fractions f20 = dispatch(colour, false, 2, 40, 20);
    QCOMPARE(f20.v[0], cool);
    QCOMPARE(f20.v[1], warm);
    QVERIFY(!f16.converted && !f20.converted);

    // With Tintlock on the N-to-N modes pass Rgb levels through.
    const Fractions on = dispatch(colour, true, 4, 40, 16);
    double r, g, b;
    colour.getRgbF(&r, &g, &b);
    QCOMPARE(on.v[0], r);
    QCOMPARE(on.v[1], g);
    QCOMPARE(on.v[2], b);
    // The fourth channel comes back 0, not Unwritten, so the pass-through fills every requested
    // channel.
    QCOMPARE(on.v[3], 0.0);
}

void TestDmx::twoWhiteModesFromChromaticity_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("warmLit");
    QTest::addColumn<bool>("coolLit");
    // With y fixed at 0.41 and Y at 0.8, x decides which whites light: 0.5 lights only warm, 0.3
    // only cool, and 0.35 and 0.42 both.
    QTest::newRow("0.5 warm only") << 0.5 << true << false;
    QTest::newRow("0.3 cool only") << 0.3 << false << true;
    QTest::newRow("0.35 both") << 0.35 << true << true;
    QTest::newRow("0.42 both") << 0.42 << true << true;
}

void TestDmx::twoWhiteModesFromChromaticity()
{
    QFETCH(double, x);
    QFETCH(bool, warmLit);
    QFETCH(bool, coolLit);
    const VtColor colour = VtColor::fromxyY(x, 0.41, 0.8);
    const Fractions f16 = dispatch(colour, false, 2, 40, 16);
    QCOMPARE(f16.v[0] > 0.0, warmLit);
    QCOMPARE(f16.v[1] > 0.0, coolLit);
    // Both white levels must stay within 0..1 whatever x is.
    QVERIFY(f16.v[0] >= 0.0 && f16.v[0] <= 1.0 && f16.v[1] >= 0.0 && f16.v[1] <= 1.0);
    const Fractions f20 = dispatch(colour, false, 2, 40, 20);
    QCOMPARE(f20.v[0], f16.v[1]);
    QCOMPARE(f20.v[1], f16.v[0]);
    QVERIFY(!f16.converted && !f20.converted);

    // An N-channel colour of the same chromaticity, not of the light's
    // profile, goes the same way.
    const VtColor own = colour.toNChannel16(CU::ConfigRGB, CU::ProfileGenericRgb, 0, 1);
    const Fractions n = dispatch(own, false, 2, 40, 16);
    QCOMPARE(n.v[0] > 0.0, warmLit);
    QCOMPARE(n.v[1] > 0.0, coolLit);
}

void TestDmx::fourWhiteModeCrossfadesByTemperature_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<QVector<double>>("expected");
    // Expected levels at Y = 1 for channels 1 to 4 as the temperature rises: 2400 is halfway into
    // the second white, 2900 leaves a quarter of the first, and 5000 has channel 3 full with
    // channel 4 at 0.8.
    QTest::newRow("2100") << 2100 << QVector<double> {1, 0, 0, 0};
    QTest::newRow("2400") << 2400 << QVector<double> {1, 0.5, 0, 0};
    QTest::newRow("2600") << 2600 << QVector<double> {1, 1, 0, 0};
    QTest::newRow("2900") << 2900 << QVector<double> {0.25, 1, 0, 0};
    QTest::newRow("3000") << 3000 << QVector<double> {0, 1, 0, 0};
    QTest::newRow("5000") << 5000 << QVector<double> {0, 0, 1, 0.8};
    QTest::newRow("8000") << 8000 << QVector<double> {0, 0, 0, 1};
}

void TestDmx::fourWhiteModeCrossfadesByTemperature()
{
    QFETCH(int, cct);
    QFETCH(QVector<double>, expected);
    for (double Y : {1.0, 0.5}) {
        // Each level is expected to scale linearly with Y. With count 6, channels 5 and 6 are
        // zeroed and the seventh slot stays unwritten.
        const Fractions f = dispatch(whiteAtCCT(cct, Y), false, 6, 40, 22);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::abs(f.v[i] - expected[i] * Y) < 1e-6,
                     qPrintable(QStringLiteral("channel %1: %2").arg(i + 1).arg(f.v[i])));
        QCOMPARE(f.v[4], 0.0);
        QCOMPARE(f.v[5], 0.0);
        QCOMPARE(f.v[6], Unwritten);
        QVERIFY(!f.converted);
    }
}

void TestDmx::nChannelColoursPassThroughOnlyForTheirOwnProfile()
{
    const QVector<double> levels {0.8, 0.1, 0.3, 0.5};
    // An N-channel colour on its own profile (12) with mode 2 passes its levels through, to within
    // 1e-9, without setting converted.
    const Fractions own = dispatch(nChannel(levels, CU::ConfigRGBW, 12), true, 4, 12, 2);
    QVERIFY(!own.converted);
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(own.v[i] - levels[i]) < 1e-9);

    // The same levels tagged with profile 13 are solved for profile 12. The result stays in 0..1,
    // and at least one channel differs from the input by more than 1e-3.
    const Fractions other = dispatch(nChannel(levels, CU::ConfigRGBW, 13), true, 4, 12, 2);
    QVERIFY(other.converted);
    bool differs = false;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(other.v[i] >= 0.0 && other.v[i] <= 1.0);
        differs = differs || std::abs(other.v[i] - levels[i]) > 1e-3;
    }
    QVERIFY(differs);

    // On a mode without the N-to-N flag even the own profile is solved.
    const Fractions solved = dispatch(nChannel({0.8, 0.1, 0.3}, CU::ConfigRGB, 0), true, 3, 0, 5);
    QVERIFY(solved.converted);
}

void TestDmx::yxyColoursNeverSetTheFlag()
{
    const VtColor colour = VtColor::fromxyY(0.35, 0.36, 0.7);
    // Over every IO mode and both tintlock states, an xyY colour never sets converted, at count 5
    // on profile 1.
    for (int mode = 0; mode < CU::IOModeCount; ++mode) {
        for (bool tintlock : {false, true}) {
            const Fractions f = dispatch(colour, tintlock, 5, 1, mode);
            QVERIFY2(!f.converted, qPrintable(QString::number(mode)));
        }
    }
}

void TestDmx::noPathChangesTheColour_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::newRow("rgb") << VtColor::fromRgb8(200, 100, 50, 77);
    QTest::newRow("hsv") << VtColor::fromHsv8(120, 200, 180, 10);
    QTest::newRow("yxy") << VtColor::fromxyY(0.4, 0.38, 0.6);
    QTest::newRow("nchannel own") << nChannel({0.8, 0.1, 0.3, 0.5}, CU::ConfigRGBW, 12);
    QTest::newRow("nchannel other") << nChannel({0.2, 0.9, 0.3, 0.5, 0.1}, CU::ConfigRGBAW, 1);
    QTest::newRow("invalid") << VtColor();
}

void TestDmx::noPathChangesTheColour()
{
    QFETCH(VtColor, colour);
    const VtColor before = colour;
    // Every mode and tintlock state must leave the input colour unchanged, checked field by field,
    // including alpha and the invalid colour.
    for (int mode = 0; mode < CU::IOModeCount; ++mode) {
        for (bool tintlock : {false, true}) {
            // Four channels at two bytes use 8 of these 16 bytes.
            unsigned char out[16];
            CU::convertVtColorToDMX(colour, tintlock, 4, 2, out, 0, 1, CU::TintlockProfileID(12), mode);
            QVERIFY2(sameColour(colour, before), qPrintable(QString::number(mode)));
        }
    }
}

void TestDmx::nativeModesReadGamutOneWithTintlock_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("nativeMode");
    QTest::addColumn<int>("plainMode");
    QTest::newRow("RGBW, profile 12") << 12 << 15 << 2;
    QTest::newRow("RGBA, profile 11") << 11 << 14 << 1;
}

void TestDmx::nativeModesReadGamutOneWithTintlock()
{
    QFETCH(int, profile);
    QFETCH(int, nativeMode);
    QFETCH(int, plainMode);
    // Profile 12 pairs native mode 15 with plain mode 2, and profile 11 pairs 14 with 1.
    const CU::TintlockProfileID id(static_cast<CU::TintlockProfileID>(profile));
    VtColor colour = VtColor::fromRgb8(200, 120, 40);
    auto run = [&](int mode, bool tintlock) {
        QVector<double> channels(8, 0.0);
        bool converted = false;
        CU::convert(tintlock, mode, colour, converted, channels.data(), id, true, 4);
        return channels;
    };
    const QVector<double> nativeOn = run(nativeMode, true);
    // With tintlock, the native mode must equal the plain mode without tintlock and differ from
    // the plain mode with it.
    QCOMPARE(nativeOn, run(plainMode, false));
    QVERIFY(nativeOn != run(plainMode, true));
}

void TestDmx::primaryBlendsToItself()
{
    // Pure red with tintlock on profile 0, mode 0, is solved and comes back as red alone, to
    // within 1e-9.
    const Fractions f = dispatch(VtColor::fromRgbF(1, 0, 0), true, 3, 0, 0);
    QVERIFY(f.converted);
    QVERIFY(std::abs(f.v[0] - 1.0) < 1e-9);
    QVERIFY(std::abs(f.v[1]) < 1e-9);
    QVERIFY(std::abs(f.v[2]) < 1e-9);
}

void TestDmx::invalidColoursGiveZeros_data()
{
    QTest::addColumn<int>("ioMode");
    QTest::addColumn<bool>("tintlock");
    QTest::addColumn<int>("written");
    QTest::newRow("grey 9") << 9 << false << 1;
    QTest::newRow("grey 18") << 18 << false << 3;
    QTest::newRow("two whites 16") << 16 << false << 2;
    QTest::newRow("two whites 20") << 20 << true << 2;
    QTest::newRow("four whites") << 22 << false << 4;
    QTest::newRow("full conversion RGB") << 0 << true << 3;
    QTest::newRow("full conversion RGBAW") << 3 << false << 5;
}

void TestDmx::invalidColoursGiveZeros()
{
    QFETCH(int, ioMode);
    QFETCH(bool, tintlock);
    QFETCH(int, written);
    // A default-constructed VtColor gives zeros on every listed path, as fractions and as 16-bit
    // bytes, for the number of channels each path writes.
    const Fractions f = dispatch(VtColor(), tintlock, written, 1, ioMode);
    for (int i = 0; i < written; ++i)
        QCOMPARE(f.v[i], 0.0);
    QCOMPARE(dmx(VtColor(), tintlock, written, 2, 0, 1, 1, ioMode).left(2 * written),
             QByteArray(2 * written, '\0'));
}

void TestDmx::dmxBytesChooseTheCurveByTheRoad_data()
{
    QTest::addColumn<bool>("tintlock");
    QTest::addColumn<int>("bytesPerChannel");
    QTest::addColumn<QByteArray>("expected");
    // Passed through with curveDirect 0, Rgb 255,128,0 stays FF 80 00. Converted with
    // curveConverted 1 (Normal), 128 becomes B2 (178). In 16 bits the passed-through 128 widens to
    // 8080.
    QTest::newRow("passed through, 8 bit") << false << 1 << hex("FF8000");
    QTest::newRow("converted, 8 bit") << true << 1 << hex("FFB200");
    QTest::newRow("converted, 16 bit") << true << 2 << hex("FFFFB2DE0000");
    QTest::newRow("passed through, 16 bit") << false << 2 << hex("FFFF80800000");
}

void TestDmx::dmxBytesChooseTheCurveByTheRoad()
{
    QFETCH(bool, tintlock);
    QFETCH(int, bytesPerChannel);
    QFETCH(QByteArray, expected);
    const QByteArray out = dmx(VtColor::fromRgb8(255, 128, 0), tintlock, 3, bytesPerChannel, 0, 1, 0, 0);
    QCOMPARE(out.left(expected.size()).toHex(), expected.toHex());
    // The byte after the written ones keeps the fill, so exactly three channels at the given width
    // are written.
    QCOMPARE(out.at(expected.size()), char(UnwrittenByte));
}

void TestDmx::yxyColoursUseTheConvertedCurveOnTheGreyPath()
{
    const VtColor white = whiteAtCCT(5000, 0.5);
    // On the grey path for a Yxy colour, only curveConverted decides the bytes: changing it from 0
    // to 1 changes the output.
    const QByteArray linear = dmx(white, false, 1, 1, 0, 0, 4, 9);
    const QByteArray normal = dmx(white, false, 1, 1, 0, 1, 4, 9);
    QVERIFY(linear.at(0) != normal.at(0));
    // curveDirect does not matter for a Yxy colour.
    QCOMPARE(dmx(white, false, 1, 1, 2, 1, 4, 9), normal);
    QCOMPARE(dmx(white, false, 1, 1, 1, 0, 4, 9), linear);

    // An Rgb colour on the same path keeps to curveDirect.
    const VtColor grey = VtColor::fromRgb8(128, 128, 128);
    // For the Rgb grey, curveConverted 1 and 2 give the same bytes.
    QCOMPARE(dmx(grey, false, 1, 1, 0, 1, 4, 9), dmx(grey, false, 1, 1, 0, 2, 4, 9));
}

void TestDmx::twoBytesAreWrittenMostSignificantFirst_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("ioMode");
    QTest::addColumn<bool>("tintlock");

    // The 16-bit levels have two different bytes each (0x1234, 0xABCD, 0x00FF), so a swapped byte
    // order fails. rgb takes the first four values.
    QVector<unsigned int> rgbw {65535, 0x1234, 0xABCD, 0x00FF, 0xFF01};
    QVector<unsigned int> rgb = rgbw.mid(0, 4);
    QTest::newRow("passed through, 3 channels")
        << VtColor::fromNChannel16(rgb, CU::ConfigRGB, CU::ProfileGenericRgb, true) << 3 << 0 << 0 << false;
    QTest::newRow("passed through, 4 channels")
        << VtColor::fromNChannel16(rgbw, CU::ConfigRGBW, CU::TintlockProfileID(12), true) << 4 << 12 << 2 << false;
    QTest::newRow("converted, 3 channels") << VtColor::fromRgb16(0x1234, 0xABCD, 0x00FF) << 3 << 0 << 0 << true;
    QTest::newRow("converted, 4 channels") << VtColor::fromRgb16(0x1234, 0xABCD, 0x00FF) << 4 << 12 << 2 << false;
}

void TestDmx::twoBytesAreWrittenMostSignificantFirst()
{
    QFETCH(VtColor, colour);
    QFETCH(int, count);
    QFETCH(int, profile);
    QFETCH(int, ioMode);
    QFETCH(bool, tintlock);
    for (int curve : {0, 1, 2}) {
        double fractions[10] = {};
        bool converted = false;
        CU::convertVtColorToNChannelF(fractions, converted, colour, tintlock, count, CU::TintlockProfileID(profile),
                                      ioMode, true);
        unsigned short words[8] = {};
        // Expected words come from the fraction path plus applyCurve16: inverse mode when the
        // fractions were converted, table mode otherwise. Each word is then split high byte first.
        CU::applyCurve16(count, fractions, words, curve, converted ? CU::CurveModeInverse : CU::CurveModeTable);
        QByteArray expected;
        for (int i = 0; i < count; ++i)
            expected.append(char(words[i] >> 8)).append(char(words[i] & 0xFF));
        const QByteArray out = dmx(colour, tintlock, count, 2, curve, curve, profile, ioMode);
        QCOMPARE(out.left(2 * count).toHex(), expected.toHex());
        // For all three curves, nothing may be written past count channels.
        QCOMPARE(out.at(2 * count), char(UnwrittenByte));
    }
}

void TestDmx::channelCounts_data()
{
    QTest::addColumn<bool>("tintlock");
    QTest::newRow("passed through") << false;
    QTest::newRow("converted") << true;
}

void TestDmx::channelCounts()
{
    QFETCH(bool, tintlock);
    const VtColor colour = VtColor::fromRgb8(255, 128, 40);
    const QByteArray three = dmx(colour, tintlock, 3, 1, 0, 1, 0, 0);

    // Counts of zero and below write nothing at either width.
    QCOMPARE(dmx(colour, tintlock, 0, 1, 0, 1, 0, 0), QByteArray(32, char(UnwrittenByte)));
    QCOMPARE(dmx(colour, tintlock, -5, 2, 0, 1, 0, 0), QByteArray(32, char(UnwrittenByte)));

    const QByteArray two = dmx(colour, tintlock, 2, 1, 0, 1, 0, 0);
    // Count 2 writes the first two bytes of the 3-channel output and stops.
    QCOMPARE(two.left(2), three.left(2));
    QCOMPARE(two.at(2), char(UnwrittenByte));

    const QByteArray six = dmx(colour, tintlock, 6, 1, 0, 1, 0, 0);
    QCOMPARE(six.left(3), three.left(3));
    // Count 6 writes the Rgb bytes, then zeros for channels 4 to 6.
    QCOMPARE(six.mid(3, 3), QByteArray(3, '\0'));
    QCOMPARE(six.at(6), char(UnwrittenByte));

    const QByteArray twelve = dmx(colour, tintlock, 12, 2, 0, 1, 0, 0);
    QCOMPARE(twelve.left(6), dmx(colour, tintlock, 3, 2, 0, 1, 0, 0).left(6));
    QCOMPARE(twelve.mid(6, 10), QByteArray(10, '\0'));
    // Count 12 at two bytes writes only 16 bytes, 6 for Rgb and 10 zeros, so output stops after
    // eight channels.
    QCOMPARE(twelve.mid(16), QByteArray(16, char(UnwrittenByte)));
}

void TestDmx::bytesPerChannelOutsideOneAndTwo_data()
{
    QTest::addColumn<int>("bytesPerChannel");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
}

void TestDmx::bytesPerChannelOutsideOneAndTwo()
{
    QFETCH(int, bytesPerChannel);
    const VtColor colour = VtColor::fromRgb8(255, 128, 40);
    // The table mode writes nothing; the inverse mode one byte per channel.
    QCOMPARE(dmx(colour, false, 3, bytesPerChannel, 0, 1, 0, 0), QByteArray(32, char(UnwrittenByte)));
    const QByteArray converted = dmx(colour, true, 3, bytesPerChannel, 0, 1, 0, 0);
    // Inverse mode writes exactly three bytes, one per channel, equal to the 1-byte output.
    QCOMPARE(converted.left(3), dmx(colour, true, 3, 1, 0, 1, 0, 0).left(3));
    QCOMPARE(converted.at(3), char(UnwrittenByte));
}

void TestDmx::curveTypesOutsideTheTableActLinear_data()
{
    QTest::addColumn<int>("curve");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestDmx::curveTypesOutsideTheTableActLinear()
{
    QFETCH(int, curve);
    const VtColor colour = VtColor::fromRgb8(255, 128, 40);
    for (bool tintlock : {false, true}) {
        for (int bytes : {1, 2}) {
            // Curve types 3 and -1 must give the bytes of curve 0 on both roads and at both
            // widths.
            QCOMPARE(dmx(colour, tintlock, 3, bytes, curve, curve, 0, 0), dmx(colour, tintlock, 3, bytes, 0, 0, 0, 0));
        }
    }
}

void TestDmx::shortNChannelColours()
{
    // Configuration RGBW, but only two channels stored.
    VtColor colour = nChannel({0.6, 0.4, 0.9, 0.9}, CU::ConfigRGBW, 12);
    colour.ct.nch.count = 2;
    // Entries 2 and 3 of the stored array are zeroed as well as the count being cut, so the result
    // does not depend on data past the count.
    colour.ct.nch.channels[2] = 0;
    colour.ct.nch.channels[3] = 0;
    // On its own profile, the two stored levels pass through and the missing ones read 0.
    const Fractions own = dispatch(colour, true, 4, 12, 2);
    QVERIFY(!own.converted);
    QVERIFY(std::abs(own.v[0] - 0.6) < 1e-9);
    QVERIFY(std::abs(own.v[1] - 0.4) < 1e-9);
    QCOMPARE(own.v[2], 0.0);
    QCOMPARE(own.v[3], 0.0);

    for (int mode : {0, 3, 16, 22}) {
        // On profile 7 with a solving mode, each of the five slots must be finite or still
        // Unwritten, never NaN or infinite.
        const Fractions other = dispatch(colour, true, 5, 7, mode);
        for (int i = 0; i < 5; ++i)
            QVERIFY(std::isfinite(other.v[i]) || other.v[i] == Unwritten);
    }
}

void TestDmx::unknownLightProfilesReadProfileZero()
{
    const VtColor colour = VtColor::fromRgb8(255, 128, 40);
    VtColor unknownOwn = colour;
    unknownOwn.tintlockProfile = CU::TintlockProfileID(-9);
    // Light profiles -3, 47 and 500 behave as profile 0, as does a colour whose own profile is -9.
    for (int profile : {-3, 47, 500}) {
        for (int mode : {0, 3, 22}) {
            QCOMPARE(dmx(colour, true, 5, 2, 0, 1, profile, mode), dmx(colour, true, 5, 2, 0, 1, 0, mode));
            QCOMPARE(dmx(unknownOwn, true, 5, 2, 0, 1, profile, mode), dmx(colour, true, 5, 2, 0, 1, 0, mode));
        }
    }
}

void TestDmx::nonFiniteChromaticityGivesDefinedBytes()
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    VtColor colour = VtColor::fromxyY(0.3, 0.3, 0.5);
    for (double bad : {NaN, Inf, -Inf}) {
        colour.ct.yxy.x = bad;
        for (int mode : {0, 9, 16, 20, 22, 3}) {
            // With x set to NaN or ±infinity, five 2-byte channels must still stop at 10 bytes in
            // each listed mode, leaving byte 10 at the fill.
            const QByteArray out = dmx(colour, false, 5, 2, 0, 1, 1, mode);
            QCOMPARE(out.at(10), char(UnwrittenByte));
        }
    }
}

void TestDmx::updateColorLaysOver()
{
    const VtColor over = VtColor::fromRgb16(40000, 0, 20000, 32768);
    VtColor black = VtColor::fromRgb8(0, 0, 0);
    // A black base is replaced outright, alpha included.
    CU::updateColor(black, over);
    QVERIFY(sameColour(black, over));

    VtColor below = VtColor::fromRgb16(0, 60000, 0);
    const VtColor opaque = VtColor::fromRgb16(1, 2, 3);
    VtColor copy = below;
    CU::updateColor(copy, opaque);
    // An opaque layer also replaces the base outright.
    QVERIFY(sameColour(copy, opaque));

    // Half-alpha red 40000 over 0 gives 20000, green 0 over 60000 gives 30000 and blue 20000 over
    // 0 gives 10000. The result is fully opaque.
    CU::updateColor(below, over);
    QCOMPARE(below.spec, VtColor::Rgb);
    QVERIFY(std::abs(int(below.red16()) - 20000) <= 1);
    QVERIFY(std::abs(int(below.green16()) - 30000) <= 1);
    QVERIFY(std::abs(int(below.blue16()) - 10000) <= 1);
    QCOMPARE(below.alpha, 0xFFFFFFFFu);

    VtColor yxy = VtColor::fromxyY(0.3, 0.3, 1.0);
    VtColor yxyOver = VtColor::fromxyY(0.5, 0.4, 0.5);
    yxyOver.setAlphaF(0.5);
    // Yxy layers per component at alpha 0.5: x (0.5+0.3)/2 = 0.4, y (0.4+0.3)/2 = 0.35, Y
    // (0.5+1.0)/2 = 0.75.
    CU::updateColor(yxy, yxyOver);
    QCOMPARE(yxy.spec, VtColor::Yxy);
    QVERIFY(std::abs(yxy.getx() - 0.4) < 1e-6);
    QVERIFY(std::abs(yxy.gety() - 0.35) < 1e-6);
    QVERIFY(std::abs(yxy.getY() - 0.75) < 1e-6);

    VtColor channels = nChannel({1.0, 0.0, 0.0, 0.0}, CU::ConfigRGBW, 12);
    VtColor channelsOver = nChannel({0.0, 0.0, 0.0, 1.0}, CU::ConfigRGBW, 12);
    channelsOver.setAlphaF(0.25);
    // At alpha 0.25 the under channel 1.0 keeps 0.75 of full scale, about 49151, and the over
    // channel 1.0 adds 0.25, about 16384.
    CU::updateColor(channels, channelsOver);
    QCOMPARE(channels.spec, VtColor::NChannel);
    QCOMPARE(channels.channelConfiguration, CU::ConfigRGBW);
    // The result carries ProfileGenericRgb even though both inputs were made with profile 12.
    QCOMPARE(channels.tintlockProfile, CU::ProfileGenericRgb);
    QVERIFY(channels.tintlockEnabled);
    QVector<unsigned int> values;
    channels.getNChannel16(&values);
    QCOMPARE(values.size(), 5);
    QVERIFY(std::abs(int(values[1]) - 49151) <= 1);
    QCOMPARE(values[2], 0u);
    QVERIFY(std::abs(int(values[4]) - 16384) <= 1);
}

void TestDmx::updateBufferMatchesTheDmxBytes()
{
    const VtColor colour = VtColor::fromRgb8(255, 128, 40, 100);
    for (bool tintlock : {false, true}) {
        for (int bytes : {1, 2}) {
            const QByteArray out = dmx(colour, tintlock, 3, bytes, 0, 1, 0, 0);
            // Takes the same inputs as dmx above, but with the curve pair first and the light
            // profile last, and returns one entry per written byte.
            const QList<unsigned char> list = CU::updateBuffer(0, 1, colour, tintlock, 3, bytes, 0,
                                                               CU::ProfileGenericRgb);
            QCOMPARE(list.size(), 3 * bytes);
            for (int i = 0; i < list.size(); ++i)
                QCOMPARE(list[i], static_cast<unsigned char>(out.at(i)));
        }
    }
    QVERIFY(CU::updateBuffer(0, 1, colour, true, 0, 2, 0, CU::ProfileGenericRgb).isEmpty());
    // Count 0 gives an empty list, and count 20 at two bytes gives 16 entries, the same
    // eight-channel stop as channelCounts.
    QCOMPARE(CU::updateBuffer(0, 1, colour, true, 20, 2, 0, CU::ProfileGenericRgb).size(), 16);
}

void TestDmx::expandsForFiveChannels()
{
    QList<unsigned char> three {1, 2, 3};
    // A list of 3 gets its first two values again, making 5.
    QCOMPARE(expandFor5Channels(three), (QList<unsigned char> {1, 2, 3, 1, 2}));
    QList<unsigned char> six {1, 2, 3, 4, 5, 6};
    // A list of 6 gets its first four again, making 10.
    QCOMPARE(expandFor5Channels(six), (QList<unsigned char> {1, 2, 3, 4, 5, 6, 1, 2, 3, 4}));
    for (int n : {0, 1, 4, 5, 7}) {
        QList<unsigned char> other;
        for (int i = 0; i < n; ++i)
            other << static_cast<unsigned char>(i);
        // Any other length gives an empty list.
        QVERIFY(expandFor5Channels(other).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestDmx)
#include "tst_dmx.moc"
