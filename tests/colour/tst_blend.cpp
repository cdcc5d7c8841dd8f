/*
 * Tests VtColor's blend (interpolation by a fraction t), mix (the top colour composited over the
 * bottom), colour lookup in a gradient, and premultiply and unpremultiply. The helpers build
 * N-channel and Yxy colours, compare colours field by field, and turn 32-bit channel words into
 * fractions. Colours of different kinds are converted into one channel configuration before they
 * are combined. The configuration, profile and tintlock setting of the result come from the first
 * colour when t is at most 0.5, or from the heavier colour in a mix.
 */
#include "colorutils.h"
#include "vtcolor.h"

#include <QLinearGradient>
#include <QtTest>

#include <cstring>
#include <limits>

using CU = ColorUtils;
// Lets VtColor values be stored as QTest row data.
Q_DECLARE_METATYPE(VtColor)

namespace {

// Used as a blend fraction and as a gradient position, both of which must be clamped or ignored.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The alpha goes first in the value vector, followed by the channels; the integer configuration
// and profile are cast to their enums.
VtColor nChannel(double alpha, const QVector<double>& channels, int configuration, int profile, bool tintlock)
{
    QVector<double> values{alpha};
    values += channels;
    return VtColor::fromNChannelF(values, CU::ChannelConfiguration(configuration), CU::TintlockProfileID(profile),
                                  tintlock);
}

// fromxyY takes x, y, Y while this helper takes Y first; the alpha and configuration are set after
// construction.
VtColor yxy(double Y, double x, double y, double alpha, int configuration, int profile)
{
    VtColor c = VtColor::fromxyY(x, y, Y, CU::TintlockProfileID(profile));
    c.setAlphaF(alpha);
    c.channelConfiguration = CU::ChannelConfiguration(configuration);
    return c;
}

// Every field, and every byte of the components (not the padding between
// fields, which copies need not keep).
bool sameBytes(const VtColor& a, const VtColor& b)
{
    // ct is compared as raw bytes over its whole size, so every component, including the channel
    // array, must match.
    return a.channelConfiguration == b.channelConfiguration && a.tintlockProfile == b.tintlockProfile
        && a.tintlockEnabled == b.tintlockEnabled && a.spec == b.spec && a.alpha == b.alpha
        && std::memcmp(&a.ct, &b.ct, sizeof a.ct) == 0;
}

double f(quint32 word)
{
    // Maps a word to a fraction by dividing by the largest word: 0xFFFFFFFF gives 1.0 and
    // 0x80000000 gives about 0.5000000001.
    return word / 4294967295.0;
}

// Channel words within one step of the expected fractions.
void compareChannels(const VtColor& c, const QVector<double>& expected)
{
    // The counts must match first, so the loop reads only channels within the stored count.
    QCOMPARE(int(c.ct.nch.count), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(f(c.ct.nch.channels[i]) - expected[i]) < 1e-9,
                 qPrintable(QString("channel %1: %2, expected %3").arg(i).arg(f(c.ct.nch.channels[i])).arg(expected[i])));
}

// Each channel times the alpha, as fractions: alpha 0.5 and channel 0.4 give 0.2.
QVector<double> premultiplied(const VtColor& c)
{
    QVector<double> v;
    for (quint32 i = 0; i < c.ct.nch.count; ++i)
        v << f(c.alpha) * f(c.ct.nch.channels[i]);
    return v;
}

VtColor convertedLike(const VtColor& c, const VtColor& target)
{
    // Converts c into the target's configuration and profile, using a gamut type derived from the
    // target's tintlock flag.
    return c.toNChannel16(target.channelConfiguration, target.tintlockProfile, -1,
                          CU::gamutTypeFromTintLockEnabled(target.tintlockEnabled));
}

} // namespace

class TestBlend : public QObject
{
    Q_OBJECT

private slots:
    void blendEndsGiveEachRgbColour();
    void blendsOpaqueRgbPlainly();
    void blendsTranslucentRgbByAlpha_data();
    void blendsTranslucentRgbByAlpha();
    void fractionOutsideUnitRangeIsClamped_data();
    void fractionOutsideUnitRangeIsClamped();
    void mixWithOpaqueOrTransparentTopReturnsOne();
    void mixesRgbSourceOver();
    void mixesRgbOverNChannelInBottomsConfiguration();
    void rgbWithYxyMeetsOnRgbwProfile6();
    void blendsEqualCountsChannelByChannel();
    void mixTakesSettingsOfHeavierColour_data();
    void mixTakesSettingsOfHeavierColour();
    void blendsBothConvertedColours();
    void mixesBothConvertedColours();
    void unequalCountsKeepFirstOrTop();
    void gradientColours();
    void gradientStopsAtOnePosition();
    void premultipliesAndUnpremultiplies();
    void unpremultiplyOutOfRangeWarns();
};

void TestBlend::blendEndsGiveEachRgbColour()
{
    VtColor a = VtColor::fromRgbF(0.2, 0.4, 0.6, 1.0, CU::TintlockProfileID(3));
    a.tintlockEnabled = false;
    const VtColor b = VtColor::fromHsvF(0.5, 1.0, 1.0);
    // At t 0 and 1 the result is the end colour, but as opaque RGB in ConfigRGB with profile 0 and
    // tintlock on, whatever the input's profile and flag.
    const VtColor first = VtColor::blend(a, b, 0.0);
    const VtColor second = VtColor::blend(a, b, 1.0);
    for (const VtColor& c : {first, second}) {
        QCOMPARE(c.spec, VtColor::Rgb);
        QCOMPARE(c.channelConfiguration, CU::ConfigRGB);
        QCOMPARE(int(c.tintlockProfile), 0);
        QVERIFY(c.tintlockEnabled);
        QCOMPARE(c.alpha, 0xFFFFFFFFu);
    }
    QCOMPARE(first.ct.rgb.red, a.ct.rgb.red);
    QCOMPARE(first.ct.rgb.blue, a.ct.rgb.blue);
    // Hue 0.5 at full saturation and value is cyan, which has no red and full green and blue.
    QCOMPARE(second.rgb(), 0xFF00FFFFu);
}

void TestBlend::blendsOpaqueRgbPlainly()
{
    const VtColor c = VtColor::blend(VtColor::fromRgbF(1, 0, 0), VtColor::fromRgbF(0, 0, 1), 0.5);
    QCOMPARE(c.alpha, 0xFFFFFFFFu);
    // Half of 0xFFFFFFFF is 2147483647.5, which is stored as the word 0x80000000.
    QCOMPARE(c.redF(), f(0x80000000u));
    QCOMPARE(c.greenF(), 0.0);
    QCOMPARE(c.blueF(), f(0x80000000u));
}

void TestBlend::blendsTranslucentRgbByAlpha_data()
{
    QTest::addColumn<double>("t");
    QTest::newRow("0") << 0.0;
    QTest::newRow("0.25") << 0.25;
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("1") << 1.0;
}

void TestBlend::blendsTranslucentRgbByAlpha()
{
    QFETCH(double, t);
    const VtColor a = VtColor::fromRgbF(0.8, 0.4, 0.0, 0.5);
    const VtColor b = VtColor::fromRgbF(0.0, 0.4, 1.0, 0.5);
    const VtColor c = VtColor::blend(a, b, t);
    QVERIFY(qAbs(f(c.alpha) - 0.5) < 1e-9);
    // The result's components carry the alpha: with t 0.25, red is 0.5 * (0.75 * 0.8) = 0.3.
    QVERIFY(qAbs(c.redF() - 0.5 * ((1 - t) * a.redF() + t * b.redF())) < 1e-9);
    QVERIFY(qAbs(c.greenF() - 0.5 * ((1 - t) * a.greenF() + t * b.greenF())) < 1e-9);
    QVERIFY(qAbs(c.blueF() - 0.5 * ((1 - t) * a.blueF() + t * b.blueF())) < 1e-9);
}

void TestBlend::fractionOutsideUnitRangeIsClamped_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("clamped");
    // -1 and -infinity clamp to 0, 2 clamps to 1, and NaN is treated as 0.
    QTest::newRow("-1") << -1.0 << 0.0;
    QTest::newRow("2") << 2.0 << 1.0;
    QTest::newRow("NaN") << NaN << 0.0;
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << 0.0;
}

void TestBlend::fractionOutsideUnitRangeIsClamped()
{
    QFETCH(double, t);
    QFETCH(double, clamped);
    const VtColor a = VtColor::fromRgbF(0.8, 0.4, 0.0, 0.7);
    const VtColor b = VtColor::fromRgbF(0.0, 0.4, 1.0, 0.5);
    QVERIFY(sameBytes(VtColor::blend(a, b, t), VtColor::blend(a, b, clamped)));
    const VtColor na = nChannel(0.7, {0.1, 0.2, 0.3, 0.4}, 3, 12, true);
    const VtColor nb = nChannel(0.5, {0.9, 0.8, 0.7, 0.6}, 3, 13, false);
    // The clamping holds for the N-channel routine and for blend of N-channel colours, as well as
    // for RGB.
    QVERIFY(sameBytes(VtColor::doNchannelBlending(na, nb, t), VtColor::doNchannelBlending(na, nb, clamped)));
    QVERIFY(sameBytes(VtColor::blend(na, nb, t), VtColor::blend(na, nb, clamped)));
}

void TestBlend::mixWithOpaqueOrTransparentTopReturnsOne()
{
    VtColor top = yxy(0.5, 0.3, 0.3, 1.0, 3, 12);
    top.tintlockEnabled = false;
    const VtColor bottom = nChannel(0.3, {0.1, 0.2, 0.3}, 1, 7, false);
    // A fully opaque top comes back unchanged, byte for byte; a fully transparent top gives back
    // the bottom unchanged.
    QVERIFY(sameBytes(VtColor::mix(top, bottom), top));
    top.setAlphaF(0.0);
    QVERIFY(sameBytes(VtColor::mix(top, bottom), bottom));
}

void TestBlend::mixesRgbSourceOver()
{
    const VtColor top = VtColor::fromRgbF(1.0, 0.0, 0.5, 0.25);
    const VtColor bottom = VtColor::fromRgbF(0.0, 1.0, 0.5, 0.5);
    const VtColor c = VtColor::mix(top, bottom);
    QCOMPARE(c.spec, VtColor::Rgb);
    // Alpha is 0.25 + 0.5 * (1 - 0.25) = 0.625; red is 1 * 0.25 + 0 * 0.75 = 0.25, and green is 0
    // * 0.25 + 1 * 0.75 = 0.75.
    QVERIFY(qAbs(f(c.alpha) - (0.25 + 0.5 * 0.75)) < 1e-9);
    // The bottom's components are not weighted by its alpha.
    QVERIFY(qAbs(c.redF() - 0.25) < 1e-9);
    QVERIFY(qAbs(c.greenF() - 0.75) < 1e-9);
    QVERIFY(qAbs(c.blueF() - 0.5) < 1e-9);
}

void TestBlend::mixesRgbOverNChannelInBottomsConfiguration()
{
    const VtColor top = VtColor::fromRgbF(1.0, 0.5, 0.0, 0.5);
    const VtColor bottom = nChannel(1.0, {0.1, 0.2, 0.3, 0.4}, 3, 12, false);
    // An RGB top over an N-channel bottom gives an N-channel result in the bottom's configuration,
    // profile and four channels.
    const VtColor c = VtColor::mix(top, bottom);
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(int(c.tintlockProfile), 12);
    QCOMPARE(c.ct.nch.count, 4u);
}

void TestBlend::rgbWithYxyMeetsOnRgbwProfile6()
{
    const VtColor rgb = VtColor::fromRgbF(1.0, 0.5, 0.0);
    const VtColor y = yxy(0.6, 0.3127, 0.329, 1.0, 1, 0);
    VtColor translucent = rgb;
    translucent.setAlphaF(0.5);
    // Every pairing of an RGB-kind colour with the Yxy colour, in either order, as blend or mix,
    // and also a default VtColor and an HSV colour, lands in RGBW on profile 6 without tintlock.
    for (const VtColor& c : {VtColor::blend(rgb, y, 0.5), VtColor::blend(y, rgb, 0.3), VtColor::mix(translucent, y),
                             VtColor::blend(VtColor(), y, 0.5), VtColor::blend(VtColor::fromHsvF(0.1, 1, 1), y, 0.5)}) {
        QCOMPARE(c.spec, VtColor::NChannel);
        QCOMPARE(c.channelConfiguration, CU::ConfigRGBW);
        QCOMPARE(int(c.tintlockProfile), 6);
        QVERIFY(!c.tintlockEnabled);
        QCOMPARE(c.ct.nch.count, 4u);
    }
}

void TestBlend::blendsEqualCountsChannelByChannel()
{
    const VtColor a = nChannel(1.0, {0.1, 0.2, 0.3, 0.4, 0.5}, 2, 1, true);
    const VtColor b = nChannel(0.5, {0.9, 0.8, 0.7, 0.6, 0.5}, 5, 2, false);
    // At t 0.5 the settings are those of the first colour, and the display index is reset to 0.
    const VtColor c = VtColor::blend(a, b, 0.5);
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.channelConfiguration, CU::ConfigRGBAW);
    QCOMPARE(int(c.tintlockProfile), 1);
    QVERIFY(c.tintlockEnabled);
    QCOMPARE(c.ct.nch.nChannelDisplay, 0u);
    // The alpha is (1.0 + 0.5) / 2 = 0.75; channel 0 is 0.5 * 0.1 + 0.5 * 0.5 * 0.9 = 0.275,
    // because each channel is weighted by its own alpha.
    QVERIFY(qAbs(f(c.alpha) - 0.75) < 1e-9);
    QVector<double> expected;
    for (int i = 0; i < 5; ++i)
        expected << 0.5 * 1.0 * f(a.ct.nch.channels[i]) + 0.5 * 0.5 * f(b.ct.nch.channels[i]);
    compareChannels(c, expected);
    // Past the middle the second colour's settings.
    const VtColor later = VtColor::blend(a, b, 0.6);
    QCOMPARE(later.channelConfiguration, CU::ConfigRGBWW);
    QCOMPARE(int(later.tintlockProfile), 2);
    QVERIFY(!later.tintlockEnabled);
}

void TestBlend::mixTakesSettingsOfHeavierColour_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("profile");
    // A top alpha of 0.25 gives the bottom's profile 13; at 0.5 the tie goes to the top's 12.
    QTest::newRow("0.25") << 0.25 << 13;
    QTest::newRow("0.5") << 0.5 << 12;
    QTest::newRow("0.75") << 0.75 << 12;
}

void TestBlend::mixTakesSettingsOfHeavierColour()
{
    QFETCH(double, alpha);
    QFETCH(int, profile);
    const VtColor top = nChannel(alpha, {0.1, 0.2, 0.3, 0.4}, 3, 12, true);
    const VtColor bottom = nChannel(1.0, {0.9, 0.8, 0.7, 0.6}, 3, 13, false);
    const VtColor c = VtColor::mixColorsNChannel(top, bottom);
    QCOMPARE(int(c.tintlockProfile), profile);
    QCOMPARE(c.tintlockEnabled, profile == 12);
    QVector<double> expected;
    for (int i = 0; i < 4; ++i)
        expected << f(bottom.ct.nch.channels[i]) * (1 - f(top.alpha)) + f(top.ct.nch.channels[i]) * f(top.alpha);
    compareChannels(c, expected);
    // mix of two N-channel colours must give the same result as mixColorsNChannel.
    QCOMPARE(VtColor::mix(top, bottom), c);
}

void TestBlend::blendsBothConvertedColours()
{
    // A Yxy colour of a four-channel configuration with an RGB N-channel colour.
    const VtColor a = yxy(0.6, 0.35, 0.36, 1.0, 3, 12);
    const VtColor b = nChannel(0.5, {0.2, 0.5, 0.8}, 1, 7, false);
    const VtColor c = VtColor::blend(a, b, 0.5);
    // The Yxy colour is converted into b's three-channel configuration, and the expected values
    // average the premultiplied channels.
    const VtColor convertedA = convertedLike(a, b);
    QCOMPARE(convertedA.ct.nch.count, 3u);
    QCOMPARE(c.ct.nch.count, 3u);
    QVector<double> expected;
    for (int i = 0; i < 3; ++i)
        expected << 0.5 * premultiplied(convertedA)[i] + 0.5 * premultiplied(b)[i];
    compareChannels(c, expected);

    // Swapped: the N-channel colour takes the Yxy colour's four channels, and
    // the Yxy colour follows it there.
    const VtColor d = VtColor::blend(b, a, 0.5);
    // b goes into a's four-channel settings, and then a is converted into the converted b's
    // settings.
    const VtColor convertedB = convertedLike(b, a);
    const VtColor convertedYxy = convertedLike(a, convertedB);
    QCOMPARE(d.channelConfiguration, CU::ConfigRGBW);
    QCOMPARE(d.ct.nch.count, 4u);
    expected.clear();
    for (int i = 0; i < 4; ++i)
        expected << 0.5 * premultiplied(convertedB)[i] + 0.5 * premultiplied(convertedYxy)[i];
    compareChannels(d, expected);
    // The two converted colours must differ; otherwise an average of one colour with itself would
    // pass as well.
    QVERIFY(premultiplied(convertedYxy) != premultiplied(convertedB));
}

void TestBlend::mixesBothConvertedColours()
{
    const VtColor yxyColour = yxy(0.6, 0.35, 0.36, 0.5, 3, 12);
    const VtColor rgbChannels = nChannel(0.5, {0.2, 0.5, 0.8}, 1, 7, false);
    for (int arrangement = 0; arrangement < 2; ++arrangement) {
        const VtColor& top = arrangement == 0 ? yxyColour : rgbChannels;
        const VtColor& bottom = arrangement == 0 ? rgbChannels : yxyColour;
        const VtColor c = VtColor::mix(top, bottom);
        const VtColor convertedTop = convertedLike(top, bottom);
        // The bottom follows the top's converted settings; each colour has alpha 0.5, so the
        // result's alpha is 0.5 + 0.5 * 0.5 = 0.75.
        const VtColor convertedBottom = convertedLike(bottom, convertedTop);
        QCOMPARE(c.ct.nch.count, convertedTop.ct.nch.count);
        QVector<double> expected;
        for (quint32 i = 0; i < c.ct.nch.count; ++i)
            expected << f(convertedBottom.ct.nch.channels[i]) * 0.5 + f(convertedTop.ct.nch.channels[i]) * 0.5;
        compareChannels(c, expected);
        QVERIFY(qAbs(f(c.alpha) - 0.75) < 1e-9);
    }
}

void TestBlend::unequalCountsKeepFirstOrTop()
{
    // Configuration 3 counts four channels, but b stores two.
    const VtColor a = nChannel(0.5, {0.1, 0.2, 0.3, 0.4}, 3, 12, true);
    const VtColor b = nChannel(0.5, {0.9, 0.8}, 3, 12, true);
    // With unequal channel counts, blend returns its first colour unchanged in either order.
    QVERIFY(sameBytes(VtColor::blend(a, b, 0.7), a));
    QVERIFY(sameBytes(VtColor::blend(b, a, 0.7), b));
    const VtColor top = VtColor::mix(b, a);
    QCOMPARE(top.ct.nch.count, 2u);
    // mix keeps the top, with only its two channels premultiplied.
    compareChannels(top, premultiplied(b));
    // A configuration without channels is converted into the other's.
    const VtColor none = nChannel(1.0, {0.5, 0.5, 0.5}, 12, 12, true);
    // Configuration 12 has no channels of its own, so that colour takes a's four.
    QCOMPARE(VtColor::blend(none, a, 0.5).ct.nch.count, 4u);
}

void TestBlend::gradientColours()
{
    QLinearGradient one;
    // With a single stop, every position, including those outside 0 to 1, gives that stop's
    // colour.
    one.setStops({{0.4, QColor(10, 20, 30)}});
    for (double x : {-1.0, 0.0, 0.4, 0.9, 2.0})
        QCOMPARE(VtColor::colorFromGradient(one, x).rgb(), 0xFF0A141Eu);

    QLinearGradient several;
    several.setStops({{0.2, Qt::red}, {0.5, Qt::red}, {0.8, Qt::blue}});
    // Before the first stop the first colour applies, between two equal red stops it stays red,
    // and past the last stop, or at NaN, the last colour applies.
    QCOMPARE(VtColor::colorFromGradient(several, 0.0).rgb(), 0xFFFF0000u);
    QCOMPARE(VtColor::colorFromGradient(several, 0.35).rgb(), 0xFFFF0000u);
    QCOMPARE(VtColor::colorFromGradient(several, 0.9).rgb(), 0xFF0000FFu);
    QCOMPARE(VtColor::colorFromGradient(several, NaN).rgb(), 0xFF0000FFu);
    // 0.65 is halfway between the stops at 0.5 and 0.8, so red and blue are each 0.5.
    const VtColor middle = VtColor::colorFromGradient(several, 0.65);
    QVERIFY(qAbs(middle.redF() - 0.5) < 1e-9);
    QVERIFY(qAbs(middle.blueF() - 0.5) < 1e-9);
}

void TestBlend::gradientStopsAtOnePosition()
{
    // The toolkit keeps one stop per position, except for positions that are
    // not numbers; none of them may bring a 0 / 0 fraction.
    QLinearGradient g;
    g.setStops({{0.0, Qt::green}, {0.5, Qt::red}, {0.5, Qt::blue}, {1.0, Qt::blue}});
    // The stop kept at 0.5 is the blue one.
    QCOMPARE(VtColor::colorFromGradient(g, 0.5).rgb(), 0xFF0000FFu);
    g.setColorAt(NaN, Qt::red);
    g.setColorAt(NaN, Qt::yellow);
    // Three stops at distinct numeric positions, plus the two NaN stops, make five.
    QCOMPARE(g.stops().size(), 5);
    for (double x : {-1.0, 0.0, 0.25, 0.5, 1.0, 2.0, NaN})
        QVERIFY(VtColor::colorFromGradient(g, x).spec == VtColor::Rgb);
}

void TestBlend::premultipliesAndUnpremultiplies()
{
    VtColor transparent = VtColor::fromRgbF(0.3, 0.6, 0.9, 0.0);
    transparent.tintlockProfile = CU::TintlockProfileID(5);
    // At alpha 0 unpremultiply returns the colour unchanged, including its profile.
    QVERIFY(sameBytes(VtColor::unpremultiply(transparent), transparent));

    VtColor n = nChannel(0.5, {0.2, 0.4, 0.6, 0.8}, 3, 12, false);
    n.ct.nch.nChannelDisplay = 1;
    const VtColor p = VtColor::premultiply(n);
    // The display index, alpha, profile and tintlock flag pass through premultiply unchanged.
    QCOMPARE(p.ct.nch.nChannelDisplay, 1u);
    QCOMPARE(p.alpha, n.alpha);
    QCOMPARE(int(p.tintlockProfile), 12);
    QVERIFY(!p.tintlockEnabled);
    compareChannels(p, premultiplied(n));
    const VtColor back = VtColor::unpremultiply(p);
    QCOMPARE(back.ct.nch.nChannelDisplay, 1u);
    for (int i = 0; i < 4; ++i)
        QVERIFY(qAbs(f(back.ct.nch.channels[i]) - f(n.ct.nch.channels[i])) < 1e-8);

    const VtColor rgb = VtColor::premultiply(VtColor::fromRgbF(0.2, 0.4, 0.8, 0.5, CU::TintlockProfileID(7)));
    // Premultiplying RGB drops the profile to 0; blue becomes 0.8 * 0.5 = 0.4.
    QCOMPARE(int(rgb.tintlockProfile), 0);
    QVERIFY(qAbs(rgb.blueF() - 0.4) < 1e-9);

    const VtColor y = VtColor::premultiply(yxy(0.8, 0.3, 0.4, 0.5, 3, 12));
    QCOMPARE(y.spec, VtColor::Yxy);
    QCOMPARE(y.channelConfiguration, CU::ConfigRGB);
    QCOMPARE(int(y.tintlockProfile), 0);
    // Only Y is scaled, 0.8 * 0.5 = 0.4, and the configuration and profile are reset.
    QVERIFY(qAbs(y.ct.yxy.Y - 0.4) < 1e-9);
}

void TestBlend::unpremultiplyOutOfRangeWarns()
{
    QTest::ignoreMessage(QtWarningMsg, "VtColor::fromRgbF: RGB parameters out of range");
    // Red 1.0 at alpha 0.5 would become 2.0 when unpremultiplied, so the result is Invalid and the
    // warning is printed.
    const VtColor rgb = VtColor::unpremultiply(VtColor::fromRgbF(1.0, 0.0, 0.0, 0.5));
    QCOMPARE(rgb.spec, VtColor::Invalid);

    QTest::ignoreMessage(QtWarningMsg, "VtColor::fromxyY: xyY parameters out of range");
    const VtColor source = yxy(0.8, 0.3, 0.3, 0.5, 1, 0);
    // Y 0.8 / 0.5 = 1.6 is out of range: the result is Invalid, but it keeps the source's alpha.
    const VtColor y = VtColor::unpremultiply(source);
    QCOMPARE(y.spec, VtColor::Invalid);
    QCOMPARE(y.alpha, source.alpha);
}

// The tests need no windows, so they run with only a core application.
QTEST_GUILESS_MAIN(TestBlend)
#include "tst_blend.moc"
