/*
 * Qt Test cases that check how VtColor moves between RGB, HSV, Yxy and N-channel specs, both
 * through its own conversion methods and through the ColorUtils functions that read tristimulus
 * tables. The tables come from the TristimulusFactory singleton, keyed by profile, channel
 * configuration and gamut. Helpers in the anonymous namespace fetch tables, compute an entry's
 * chromaticity, build N-channel colours and compare colours byte for byte. Data-driven slots pair
 * a `_data` function with QFETCH. Several cases only assert the resulting spec or channel count,
 * because they exist to drive table reads that a sanitizer build watches.
 */
#include "colorutils.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"
#include "vtcolor.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using CU = ColorUtils;
// Registers VtColor as a metatype so that `addColumn<VtColor>` in `shortTablesAreNotOverread_data`
// can hold whole colours as test data.
Q_DECLARE_METATYPE(VtColor)

namespace {

// Casts plain ints to the ColorUtils enums so the tests can name profiles and configurations by
// number. The pointer is used in place and never deleted here.
Tristimulus* table(int id, int configuration, int gamut)
{
    return TristimulusFactory::getInstance()->getTristimulus(
        CU::TintlockProfileID(id), CU::ChannelConfiguration(configuration), gamut);
}

// Projects table entry i onto the xy plane. For example, X = Y = Z = 1 gives (1/3, 1/3).
QPointF entryChromaticity(Tristimulus* t, int i)
{
    const double X = t->getX()->at(i);
    const double Y = t->getY()->at(i);
    const double Z = t->getZ()->at(i);
    return QPointF(X / (X + Y + Z), Y / (X + Y + Z));
}

// Every field, and every byte of the components.
bool sameFields(const VtColor& a, const VtColor& b)
{
    // The `ct` components are compared with memcmp rather than `==`, so any byte difference
    // counts. A NaN therefore matches only an identical bit pattern.
    return a.channelConfiguration == b.channelConfiguration && a.tintlockProfile == b.tintlockProfile
        && a.tintlockEnabled == b.tintlockEnabled && a.spec == b.spec && a.alpha == b.alpha
        && std::memcmp(&a.ct, &b.ct, sizeof a.ct) == 0;
}

QString six(double v)
{
    // Fixed six-decimal text lets chromaticities be compared exactly at that precision. For
    // example, 0.3127689 becomes "0.312769".
    return QString::number(v, 'f', 6);
}

VtColor nChannel(const QVector<double>& channels, int configuration, int profile, bool tintlock)
{
    // `fromNChannelF` takes a leading value ahead of the channel levels, and 1.0 is put there.
    // `getNChannelF_fast` later returns it at index 0 and the channels from index 1.
    QVector<double> values{1.0};
    values += channels;
    return VtColor::fromNChannelF(values, CU::ChannelConfiguration(configuration), CU::TintlockProfileID(profile),
                                  tintlock);
}

} // namespace

// QTest runs the private slots in the order they are declared. Each slot builds its own colours,
// so none depends on another.
class TestVtColorConversion : public QObject
{
    Q_OBJECT

private slots:
    void genericWhiteChromaticity_data();
    void genericWhiteChromaticity();
    void levelsRoundTripThroughYxy_data();
    void levelsRoundTripThroughYxy();
    void rgbPrimariesSolveToPureChannels();
    void twoWhiteChannelsMeetWarmAndCoolEntries();
    void undoesOnboardCurve();
    void blackGivesZeroTriple();
    void shortTablesAreNotOverread_data();
    void shortTablesAreNotOverread();
    void toYxyKeepsOwnProfileAndSetsFlag();
    void hsvConvertsThroughCalibratedTable();
    void toNChannelSetsFlagFromGamut();
    void toNChannelReturnsFittingColourUnchanged();
    void toNChannelDisplayFollowsSource();
    void toNChannelKeepsFullAlphaWord();
    void invalidColourSolvesToZeros();
    void toRgbOfYxyAndNChannel();
    void setxConvertsRgbToYxy();
    void rgbGetterOfYxyLeavesColourUnchanged();
    void convertToSameSpecOrUnknown();
    void getNChannelFastWritesNineValues();
    void getYxyReadsStoredOrConverted();
    void unreadableYxyGivesDefinedChannels();
};

void TestVtColorConversion::genericWhiteChromaticity_data()
{
    QTest::addColumn<bool>("tintlock");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    // The two rows differ only in the tintlock flag, and their expected x differs from the fifth
    // decimal on, which shows the flag selecting a different table for white.
    QTest::newRow("native, seven decimals") << false << "0.312769" << "0.329156";
    QTest::newRow("calibrated, four decimals") << true << "0.312794" << "0.329153";
}

void TestVtColorConversion::genericWhiteChromaticity()
{
    QFETCH(bool, tintlock);
    QFETCH(QString, x);
    QFETCH(QString, y);
    VtColor white = VtColor::fromRgbF(1, 1, 1);
    white.tintlockEnabled = tintlock;
    // Configuration 0 keeps the colour's own configuration; `toYxyKeepsOwnProfileAndSetsFlag`
    // checks this. The profile argument does not replace the colour's profile.
    const VtColor yxy = white.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    QCOMPARE(yxy.spec, VtColor::Yxy);
    // Y is the largest channel level, so full white gives exactly 1.0.
    QCOMPARE(yxy.ct.yxy.Y, 1.0);
    QCOMPARE(six(yxy.ct.yxy.x), x);
    QCOMPARE(six(yxy.ct.yxy.y), y);
}

void TestVtColorConversion::levelsRoundTripThroughYxy_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");
    QTest::newRow("white") << 1.0 << 1.0 << 1.0;
    QTest::newRow("orange") << 1.0 << 0.5 << 0.0;
    QTest::newRow("grey") << 0.5 << 0.5 << 0.5;
    QTest::newRow("0.2,0.4,0.6") << 0.2 << 0.4 << 0.6;
}

void TestVtColorConversion::levelsRoundTripThroughYxy()
{
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    const VtColor colour = VtColor::fromRgbF(r, g, b);
    // Both gamuts of the profile 0, configuration 1 table must survive the round trip.
    for (int gamut : {0, 1}) {
        double Yxy[3];
        CU::convertVtColorToYxy(colour, table(0, 1, gamut), Yxy, CU::CurveLinear);
        // Y comes out as the largest level. For example, orange (1, 0.5, 0) gives Y = 1.
        QVERIFY(qAbs(Yxy[0] - std::max({r, g, b})) < 1e-9);
        double out[3];
        // Solving back to RGB uses the same gamut with tintlock off. The levels are held to 1e-4,
        // looser than the 1e-9 used for Y.
        CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, false, gamut);
        QVERIFY2(qAbs(out[0] - r) < 1e-4 && qAbs(out[1] - g) < 1e-4 && qAbs(out[2] - b) < 1e-4,
                 qPrintable(QString("%1 %2 %3").arg(out[0]).arg(out[1]).arg(out[2])));
    }
}

void TestVtColorConversion::rgbPrimariesSolveToPureChannels()
{
    for (int p = 0; p < 3; ++p) {
        // The comparisons become 1.0 or 0.0, so p selects pure red, green, then blue.
        const VtColor colour = VtColor::fromRgbF(p == 0, p == 1, p == 2);
        // `fromRgbF` turns tintlock on, so `toYxy` below reads the calibrated table.
        QVERIFY(colour.tintlockEnabled);
        const VtColor yxy = colour.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
        double Yxy[3] = {yxy.ct.yxy.Y, yxy.ct.yxy.x, yxy.ct.yxy.y};
        // Pre-filled with 7, so a channel that the solver never writes fails the check.
        double out[3] = {7, 7, 7};
        CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, false, 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(out[i] - (i == p ? 1.0 : 0.0)) < 1e-9, qPrintable(QString::number(out[i], 'g', 17)));
    }
}

void TestVtColorConversion::twoWhiteChannelsMeetWarmAndCoolEntries()
{
    // Profile 27 is a two-white fixture on the three-entry white table.
    QCOMPARE(CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(27)), CU::ConfigTallo2);
    // Gamut 0 of profile 27's table must hold exactly three entries for the index mapping below.
    Tristimulus* t = table(27, CU::ConfigTallo2, 0);
    QCOMPARE(t->getX()->size(), 3);
    for (int channel : {0, 1}) {
        // Only one channel is lit at a time: channel 0 at 1.0, or channel 1 at 0.8.
        const VtColor colour = nChannel({channel == 0 ? 1.0 : 0.0, channel == 1 ? 0.8 : 0.0}, CU::ConfigTallo2, 27, true);
        double Yxy[3];
        CU::convertVtColorToYxy(colour, t, Yxy, CU::CurveLinear);
        // Channel 0 lands on entry 0 and channel 1 on entry 2, so the middle entry is never the
        // target of a single white.
        const QPointF expected = entryChromaticity(t, channel == 0 ? 0 : 2);
        // Y equals the lone channel's level exactly under the linear curve.
        QCOMPARE(Yxy[0], channel == 0 ? 1.0 : 0.8);
        QVERIFY(qAbs(Yxy[1] - expected.x()) < 1e-12);
        QVERIFY(qAbs(Yxy[2] - expected.y()) < 1e-12);
    }
}

void TestVtColorConversion::undoesOnboardCurve()
{
    const VtColor colour = VtColor::fromRgbF(0.6, 0.3, 0.9);
    // The casts truncate. For example, 0.9 × 65535 = 58981.5 becomes 58981, so the expected ratio
    // uses the same 16-bit level the colour holds.
    const unsigned short levels[3] = {static_cast<unsigned short>(0.6 * 65535),
                                      static_cast<unsigned short>(0.3 * 65535),
                                      static_cast<unsigned short>(0.9 * 65535)};
    Tristimulus* t = table(0, 1, 0);
    double Yxy[3];
    CU::convertVtColorToYxy(colour, t, Yxy, CU::CurveNormal);
    // Blue is the largest level, so Y equals the square-law ratio of the blue level.
    QCOMPARE(Yxy[0], CU::dmx16ToSquareLawDimRatio(levels[2]));
    CU::convertVtColorToYxy(colour, t, Yxy, CU::CurveTungsten);
    QCOMPARE(Yxy[0], CU::dmx16ToTungstenDimRatio(levels[2]));

    // Linear for any other curve type.
    CU::convertVtColorToYxy(colour, t, Yxy, 7);
    // Curve type 7 is neither normal nor tungsten, so Y is the plain blue fraction.
    QCOMPARE(Yxy[0], colour.blueF());
}

void TestVtColorConversion::blackGivesZeroTriple()
{
    // Three different blacks: RGB zero, HSV with value zero, and an RGBW profile 6 colour with
    // every channel off.
    for (const VtColor& black : {VtColor::fromRgbF(0, 0, 0), VtColor::fromHsvF(0.5, 1, 0),
                                 nChannel({0, 0, 0, 0}, CU::ConfigRGBW, 6, false)}) {
        // Pre-filled with 7, so x and y must also be written as 0 and not as some white point.
        double Yxy[3] = {7, 7, 7};
        CU::convertVtColorToYxy(black, Yxy);
        QCOMPARE(Yxy[0], 0.0);
        QCOMPARE(Yxy[1], 0.0);
        QCOMPARE(Yxy[2], 0.0);
    }
}

void TestVtColorConversion::shortTablesAreNotOverread_data()
{
    QTest::addColumn<VtColor>("colour");
    // Four levels on the generic three-entry table.
    QTest::newRow("profile 0, RGBA") << nChannel({0.2, 0.4, 0.6, 1.0}, CU::ConfigRGBA, 0, true);
    QTest::newRow("profile 0, RGBA, native") << nChannel({0.2, 0.4, 0.6, 1.0}, CU::ConfigRGBA, 0, false);
    // Five levels on a three-entry table.
    QTest::newRow("profile 7, RGBAW") << nChannel({0.1, 0.2, 0.3, 0.4, 0.5}, CU::ConfigRGBAW, 7, true);
    QTest::newRow("profile 7, RGBAW, native") << nChannel({0.1, 0.2, 0.3, 0.4, 0.5}, CU::ConfigRGBAW, 7, false);
    // Only the fourth level is lit, so the conversion has to read past the three entries that line
    // up with red, green and blue.
    QTest::newRow("amber only") << nChannel({0, 0, 0, 1.0}, CU::ConfigRGBA, 0, true);
}

void TestVtColorConversion::shortTablesAreNotOverread()
{
    QFETCH(VtColor, colour);
    // Every path that reads the colour's table; the sanitizer watches the reads.
    double Yxy[3];
    CU::convertVtColorToYxy(colour, Yxy);
    const VtColor yxy = colour.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    QCOMPARE(yxy.spec, VtColor::Yxy);
    const VtColor rgb = colour.toRgb16(true);
    QCOMPARE(rgb.spec, VtColor::Rgb);
    // Converting to RGBAW under profile 1 must yield five channels whatever the source's count.
    const VtColor other = colour.toNChannel16(CU::ConfigRGBAW, CU::TintlockProfileID(1), -1, 0);
    QCOMPARE(other.spec, VtColor::NChannel);
    QCOMPARE(other.ct.nch.count, 5u);
    // Gamut 1 matches a colour whose flag is clear and gamut 0 one whose flag is set, per
    // `toNChannelSetsFlagFromGamut`. So this is the same-target case.
    const VtColor same = colour.toNChannel16(colour.channelConfiguration, colour.tintlockProfile, -1,
                                             colour.tintlockEnabled ? 1 : 0);
    QCOMPARE(same.ct.nch.count, quint32(CU::configChannelCount(colour.channelConfiguration)));
}

void TestVtColorConversion::toYxyKeepsOwnProfileAndSetsFlag()
{
    // The 16-bit constructor gives an RGB colour.
    VtColor colour(30000, 20000, 10000, 65535); // flag clear
    colour.tintlockProfile = CU::TintlockProfileID(12);
    QVERIFY(!colour.tintlockEnabled);
    // The profile is ignored whether it is -1, 0, another profile or the colour's own 12.
    for (int profile : {-1, 0, 6, 12}) {
        const VtColor yxy = colour.toYxy(CU::ConfigRGBW, CU::TintlockProfileID(profile), -1);
        QCOMPARE(yxy.spec, VtColor::Yxy);
        // The result is marked tintlocked even though the source flag was clear.
        QVERIFY(yxy.tintlockEnabled);
        QCOMPARE(int(yxy.tintlockProfile), 12);
        QCOMPARE(yxy.channelConfiguration, CU::ConfigRGBW);
        QCOMPARE(yxy.alpha, colour.alpha);
    }
    // Configuration 0 keeps the colour's own.
    QCOMPARE(colour.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1).channelConfiguration,
             CU::ConfigRGB);
    // Yxy and Invalid colours come back unchanged.
    const VtColor yxy = VtColor::fromxyY(0.3, 0.3, 0.5);
    // A colour already in Yxy is returned equal despite the new configuration, profile and gamut.
    QCOMPARE(yxy.toYxy(CU::ConfigRGBW, CU::TintlockProfileID(6), 1), yxy);
    // A default-constructed VtColor is Invalid and stays so.
    QCOMPARE(VtColor().toYxy(CU::ConfigRGBW, CU::TintlockProfileID(6), 1).spec, VtColor::Invalid);
}

void TestVtColorConversion::hsvConvertsThroughCalibratedTable()
{
    VtColor hsv = VtColor::fromHsvF(0.1, 0.7, 0.9);
    // HSV with the flag off and its RGB form with the flag on must give identical Yxy, so HSV goes
    // through the calibrated table whatever its flag.
    hsv.tintlockEnabled = false;
    VtColor rgb = hsv.toRgb16(true);
    rgb.tintlockEnabled = true;
    const VtColor a = hsv.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    const VtColor b = rgb.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    QCOMPARE(a.ct.yxy.x, b.ct.yxy.x);
    QCOMPARE(a.ct.yxy.y, b.ct.yxy.y);
    QCOMPARE(a.ct.yxy.Y, b.ct.yxy.Y);
}

void TestVtColorConversion::toNChannelSetsFlagFromGamut()
{
    const VtColor rgb = VtColor::fromRgbF(0.8, 0.4, 0.2);
    // Gamut 1 produces a colour with the flag clear; gamut 0, below, produces one with it set.
    const VtColor native = rgb.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1);
    QCOMPARE(native.spec, VtColor::NChannel);
    QVERIFY(!native.tintlockEnabled);
    QCOMPARE(native.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(int(native.tintlockProfile), 6);
    QCOMPARE(native.ct.nch.count, 4u);
    const VtColor calibrated = rgb.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 0);
    QVERIFY(calibrated.tintlockEnabled);
    // Some light comes out.
    quint32 sum = 0;
    // OR-ing the channels is nonzero exactly when at least one channel is.
    for (int i = 0; i < 4; ++i)
        sum |= calibrated.ct.nch.channels[i];
    QVERIFY(sum != 0);
}

void TestVtColorConversion::toNChannelReturnsFittingColourUnchanged()
{
    VtColor colour = nChannel({0.1, 0.2, 0.3, 0.4}, CU::ConfigRGBW, 12, false);
    // A nonzero display value shows whether the early return keeps every field.
    colour.ct.nch.nChannelDisplay = 1;
    // The same configuration, profile and gamut as the colour hand it back byte for byte.
    const VtColor same = colour.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(12), -1, 1);
    QVERIFY(sameFields(same, colour));
    // Another gamut is a conversion.
    const VtColor converted = colour.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(12), -1, 0);
    QVERIFY(converted.tintlockEnabled);
    // The display value survives a real conversion too.
    QCOMPARE(converted.ct.nch.nChannelDisplay, 1u);
}

void TestVtColorConversion::toNChannelDisplayFollowsSource()
{
    const VtColor yxy = VtColor::fromxyY(0.3127, 0.329, 0.7);
    // A Yxy source gives display 1, while RGB and HSV sources give 0.
    QCOMPARE(yxy.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1).ct.nch.nChannelDisplay, 1u);
    const VtColor rgb = VtColor::fromRgbF(0.3, 0.6, 0.9);
    QCOMPARE(rgb.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1).ct.nch.nChannelDisplay, 0u);
    const VtColor hsv = VtColor::fromHsvF(0.3, 0.6, 0.9);
    QCOMPARE(hsv.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1).ct.nch.nChannelDisplay, 0u);
}

void TestVtColorConversion::toNChannelKeepsFullAlphaWord()
{
    VtColor rgb = VtColor::fromRgbF(0.3, 0.6, 0.9);
    // Four distinct bytes would reveal any narrowing of the 32-bit alpha along the way.
    rgb.alpha = 0x12345678u;
    QCOMPARE(rgb.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1).alpha, 0x12345678u);
    VtColor n = nChannel({0.1, 0.2, 0.3, 0.4}, CU::ConfigRGBW, 12, false);
    n.alpha = 0x12345678u;
    QCOMPARE(n.toNChannel16(CU::ConfigRGBAW, CU::TintlockProfileID(1), -1, 0).alpha, 0x12345678u);
    // Profile 0 channels go through RGB first and keep it too.
    VtColor generic = nChannel({0.1, 0.2, 0.3}, CU::ConfigRGB, 0, true);
    generic.alpha = 0x12345678u;
    QCOMPARE(generic.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 1).alpha, 0x12345678u);
}

void TestVtColorConversion::invalidColourSolvesToZeros()
{
    // An Invalid source still yields an N-channel colour, with four zero channels.
    const VtColor converted = VtColor().toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 0);
    QCOMPARE(converted.spec, VtColor::NChannel);
    QCOMPARE(converted.ct.nch.count, 4u);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(converted.ct.nch.channels[i], 0u);
}

void TestVtColorConversion::toRgbOfYxyAndNChannel()
{
    // A Yxy colour goes through the generic calibrated RGB table.
    VtColor white = VtColor::fromRgbF(1, 1, 1);
    const VtColor yxy = white.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    const VtColor rgb = yxy.toRgb16(true);
    QCOMPARE(rgb.spec, VtColor::Rgb);
    QVERIFY(rgb.tintlockEnabled);
    QCOMPARE(rgb.channelConfiguration, CU::ConfigRGB);
    QCOMPARE(rgb.red16(), 65535u);
    QCOMPARE(rgb.green16(), 65535u);
    QCOMPARE(rgb.blue16(), 65535u);
    // The 32-bit component holds the 16-bit level repeated in both halves: 65535 × 65537 =
    // 0xFFFFFFFF.
    QCOMPARE(rgb.red16() * 65537u, rgb.ct.rgb.red);

    // An N-channel colour keeps its profile and alpha.
    VtColor n = nChannel({0.0, 0.0, 0.0, 1.0}, CU::ConfigRGBW, 6, true);
    n.alpha = 0x80808080u;
    const VtColor fromN = n.toRgb16(true);
    QCOMPARE(fromN.spec, VtColor::Rgb);
    QCOMPARE(int(fromN.tintlockProfile), 6);
    QCOMPARE(fromN.alpha, 0x80808080u);
    QVERIFY(fromN.red16() > 0 && fromN.green16() > 0 && fromN.blue16() > 0);

    // Out of gamut without the clamp: black.
    const VtColor outside = VtColor::fromxyY(0.5, 0.5, 1.0);
    // xy (0.5, 0.5) lies outside the table's gamut. Without the clamp it packs to opaque black;
    // with the clamp, red nears full.
    QCOMPARE(outside.toRgb16(false).rgb(), 0xFF000000u);
    QVERIFY(outside.toRgb16(true).red16() > 60000);
}

void TestVtColorConversion::setxConvertsRgbToYxy()
{
    VtColor colour = VtColor::fromRgbF(1, 0.5, 0.25);
    const VtColor yxy = colour.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    // `setx` on an RGB colour first converts it to Yxy, then replaces only x, so Y and y match a
    // plain `toYxy`.
    colour.setx(0.3);
    QCOMPARE(colour.spec, VtColor::Yxy);
    QCOMPARE(colour.ct.yxy.x, 0.3);
    QCOMPARE(colour.ct.yxy.Y, yxy.ct.yxy.Y);
    QCOMPARE(colour.ct.yxy.y, yxy.ct.yxy.y);
}

void TestVtColorConversion::rgbGetterOfYxyLeavesColourUnchanged()
{
    const VtColor red = VtColor::fromRgbF(1, 0, 0);
    const VtColor yxy = red.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    const VtColor copy = yxy;
    // The 8-bit getters convert on the fly. Pure red reads back as 255, 0, 0, and the byte
    // comparison below shows the Yxy colour is left as it was.
    QCOMPARE(yxy.red8(), 255);
    QCOMPARE(yxy.green8(), 0);
    QCOMPARE(yxy.blue8(), 0);
    QVERIFY(sameFields(copy, yxy));
}

void TestVtColorConversion::convertToSameSpecOrUnknown()
{
    const VtColor rgb = VtColor::fromRgbF(0.1, 0.2, 0.3);
    // A request for the colour's own spec returns it equal, whatever the other arguments.
    QCOMPARE(rgb.convertTo(VtColor::Rgb, CU::ConfigRGBW, CU::TintlockProfileID(6), 1), rgb);
    const VtColor yxy = VtColor::fromxyY(0.3, 0.3, 0.3);
    QCOMPARE(yxy.convertTo(VtColor::Yxy, CU::ConfigRGBW, CU::TintlockProfileID(6), 1), yxy);
    // Spec 9 is not a known spec and gives Invalid.
    QCOMPARE(rgb.convertTo(VtColor::Spec(9), CU::ConfigRGB, CU::ProfileGenericRgb, 0).spec, VtColor::Invalid);
    QCOMPARE(rgb.convertTo(VtColor::Yxy, CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), 0).spec,
             VtColor::Yxy);
    QCOMPARE(rgb.convertTo(VtColor::NChannel, CU::ConfigRGBW, CU::TintlockProfileID(6), 1).ct.nch.count, 4u);
}

void TestVtColorConversion::getNChannelFastWritesNineValues()
{
    const VtColor colour = nChannel({0.25, 0.5}, CU::ConfigTallo2, 27, true);
    // Eleven slots pre-filled with -7 reveal how far the fast getter writes: up to index 8 and no
    // further.
    double values[11];
    for (double& v : values)
        v = -7;
    CU::ChannelConfiguration configuration = CU::ChannelConfiguration(0);
    CU::TintlockProfileID profile = CU::TintlockProfileID(0);
    bool tintlock = false;
    colour.getNChannelF_fast(values, &configuration, &profile, &tintlock);
    // Index 0 is the leading value, 1 and 2 are the two white levels, and 3 through 8 are
    // zero-filled.
    QCOMPARE(values[0], 1.0);
    QVERIFY(qAbs(values[1] - 0.25) < 1e-9);
    QVERIFY(qAbs(values[2] - 0.5) < 1e-9);
    for (int i = 3; i < 9; ++i)
        QCOMPARE(values[i], 0.0);
    QCOMPARE(values[9], -7.0);
    QCOMPARE(configuration, CU::ConfigTallo2);
    QCOMPARE(int(profile), 27);
    QVERIFY(tintlock);
    // The fast getter is also called with only the buffer.
    colour.getNChannelF_fast(values);

    QVector<double> vector;
    colour.getNChannelF(&vector);
    // The vector holds the leading value plus the two channels, so it is 3 long, not nine.
    QCOMPARE(vector.size(), 3);
}

void TestVtColorConversion::getYxyReadsStoredOrConverted()
{
    const VtColor yxy = VtColor::fromxyY(0.3, 0.4, 0.5);
    double Y = 0, x = 0, y = 0;
    unsigned int a16 = 0;
    yxy.getYxy16(&Y, &x, &y, &a16);
    QCOMPARE(Y, 0.5);
    QCOMPARE(x, 0.3);
    QCOMPARE(y, 0.4);
    // `fromxyY` without an alpha reads back as full 16-bit alpha.
    QCOMPARE(a16, 65535u);
    const VtColor rgb = VtColor::fromRgbF(1, 1, 1, 0.5);
    double alpha = 0;
    rgb.getYxyF(&Y, &x, &y, &alpha);
    QCOMPARE(Y, 1.0);
    // White from `fromRgbF` is tintlocked, so its x matches the calibrated row of
    // `genericWhiteChromaticity`.
    QCOMPARE(six(x), QStringLiteral("0.312794"));
    QVERIFY(qAbs(alpha - 0.5) < 1e-9);
    int a8 = 0;
    rgb.getYxy8(&Y, &x, &y, &a8);
    // Alpha 0.5 reads back as 128 of 255.
    QCOMPARE(a8, 128);
    // The call is expected to return normally when the Y pointer is null.
    rgb.getYxy8(nullptr, &x, &y, &a8);
}

void TestVtColorConversion::unreadableYxyGivesDefinedChannels()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each triple is Y, x, y: NaN and infinite values, a zero x or y, x + y = 1 with no z left,
    // and a negative infinite Y on the white point.
    const double triples[][3] = {{nan, 0.3, 0.3}, {inf, 0.3, 0.3}, {1, nan, 0.3}, {1, 0.3, -inf},
                                 {1, 0, 0.5}, {1, 0.5, 0}, {1, 0.4, 0.6}, {-inf, 0.3127, 0.329}};
    for (const auto& t : triples) {
        VtColor c;
        c.setYxy16(t[0], t[1], t[2], 65535);
        QCOMPARE(c.spec, VtColor::Yxy);
        // With or without the clamp, every input must still come back as an RGB colour.
        for (bool clamp : {false, true}) {
            const VtColor rgb = c.toRgb16(clamp);
            QCOMPARE(rgb.spec, VtColor::Rgb);
        }
        const VtColor n = c.toNChannel16(CU::ConfigRGBAW, CU::TintlockProfileID(1), -1, 0);
        // The N-channel solve must also yield its five channels for these inputs.
        QCOMPARE(n.ct.nch.count, 5u);
    }
    // Without the clamp, a chromaticity without a mix is black.
    VtColor edge;
    // With x = 0 and y = 0.5, the unclamped solve finds no mix and gives opaque black, while the
    // clamped one gives some colour.
    edge.setYxy16(1, 0.0, 0.5, 65535);
    QCOMPARE(edge.toRgb16(false).rgb(), 0xFF000000u);
    QVERIFY(edge.toRgb16(true).rgb() != 0xFF000000u);
}

// QTEST_GUILESS_MAIN runs the cases without a GUI application object, since nothing here draws.
QTEST_GUILESS_MAIN(TestVtColorConversion)
#include "tst_vtcolorconversion.moc"
