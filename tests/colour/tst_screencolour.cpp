/*
 * Qt Test suite for the shared ColorScreenRepresentation model, which turns VtColor values into
 * on-screen QColors and keeps the CCT and tint geometry behind them. The helpers in the anonymous
 * namespace rebuild expected results on their own. They convert CCT and tint to chromaticity, then
 * read hue and saturation from the model's sampling image, so each test can compare the model
 * against that definition. Every test reaches the same singleton through model(), so its
 * screen-colour cache and hit counter carry over from one test to the next. For that reason the
 * cache tests measure hits relative to a count read just before the call. initTestCase runs first
 * and checks that no gamut image resource is linked, and several expectations below depend on
 * that, such as the transparent corner pixels.
 */
#include <QtTest>

#include "cctimageutils.h"
#include "cctutils.h"
#include "colorscreenrepresentation.h"
#include "imagecompare.h"
#include "vtcolorpickerutils.h"

#include <climits>
#include <cmath>
#include <limits>

using VtColorPickerLib::CCTCoordinateValidator;
using VtColorPickerLib::ColorScreenRepresentation;
using VtColorPickerLib::VtColorPickerUtils;
using CU = ColorUtils;

// Registering VtColor and its Spec enum with the meta-type system lets them serve as QTest data
// columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(VtColor)
Q_DECLARE_METATYPE(VtColor::Spec)

namespace {

// Largest quint32 value as a double, used to turn a 32-bit alpha into a 0..1 fraction; for example
// 0x80000000 / WordMax is about 0.5.
constexpr double WordMax = 4294967295.0;

// Every test goes through this singleton, so any state it keeps, including the screen-colour
// cache, lasts for the whole run.
ColorScreenRepresentation *model()
{
    return ColorScreenRepresentation::instance();
}

// Wraps the out-parameter conversion into a QPointF; the conversion's success flag is ignored
// here, so callers only pass CCT and tint pairs the tests treat as convertible.
QPointF xyOf(int cct, int tint)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    return QPointF(x, y);
}

// Builds a Yxy colour with the floating-point setter; alpha defaults to 1.0, which is opaque.
VtColor yxyColour(double Y, const QPointF &xy, double alpha = 1.0)
{
    VtColor colour;
    colour.setYxyF(Y, xy.x(), xy.y(), alpha);
    return colour;
}

// The white screen colour by its definition: the sampling image's hue and
// saturation at the chromaticity's CCT and tint (tint limited from above),
// the colour's own Y and alpha.
QColor expectedWhite(double Y, double x, double y, quint32 alpha)
{
    int cct = 0;
    int tint = 0;
    // Chromaticity is turned back into CCT and tint first, because the sampling image is indexed
    // by CCT and tint rather than by xy.
    CCTUtils::getCCTAndTintFromxy(x, y, cct, tint);
    // Only tints above the CCT's maximum valid tint are pulled down; tints below the area are left
    // as they are, which limitsTintAboveAreaToMaxValidTint relies on.
    tint = qMin(tint, model()->getMaxValidTintForCCT(cct));
    const QImage *sampling = model()->getSamplingImage();
    // Maps the CCT and tint through the model's xy rectangle onto the sampling image's pixel grid.
    const QPoint point = CCTImageUtils::getPointFromCCTAndTint(cct, tint, model()->getxyRect(), sampling->rect());
    const QColor pixel = QColor(sampling->pixel(point)).toHsv();
    // Only hue and saturation come from the pixel. Value is Y clamped to [0, 1], so Y 1.5 gives
    // 1.0, and alpha is the 32-bit alpha as a fraction of WordMax.
    return QColor::fromHsvF(pixel.hsvHueF(), pixel.hsvSaturationF(), qBound(0.0, Y, 1.0), alpha / WordMax);
}

// Same hue, saturation, value and alpha at 16 bits.
bool sameHsva(const QColor &a, const QColor &b)
{
    // Integer accessors round to 8 bits, so valueF and alphaF are also compared to catch
    // differences at QColor's finer internal precision; hue and saturation are compared as
    // integers only.
    const QColor ha = a.toHsv();
    const QColor hb = b.toHsv();
    return ha.hsvHue() == hb.hsvHue() && ha.hsvSaturation() == hb.hsvSaturation()
        && ha.value() == hb.value() && ha.alpha() == hb.alpha() && ha.valueF() == hb.valueF()
        && ha.alphaF() == hb.alphaF();
}

} // namespace

// QtTest runs these private slots in declaration order; each slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestScreenColour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Tests of getScreenRepresentationColor, the path that decides whether a colour is drawn as a
    // white from the sampling image or as its plain RGB conversion.
    void drawsOtherColoursAsTheirRgb_data();
    void drawsOtherColoursAsTheirRgb();
    void drawsWhitesFromSamplingImage_data();
    void drawsWhitesFromSamplingImage();
    void servesRepeatedWhitesFromCache();
    void drawsNChannelColoursByDisplayFlag();
    void countsBlackNChannelColourAsWithin();
    void limitsTintAboveAreaToMaxValidTint();
    void drawsByGivenSpec_data();
    void drawsByGivenSpec();
    void entryPointUsesModel();

    // Tests of the validator: maximum tint table, valid area polygon and nearest-point searches.
    void givesMaxValidTint_data();
    void givesMaxValidTint();
    void fillsMaxTintTableFromFirstVisibleTint_data();
    void fillsMaxTintTableFromFirstVisibleTint();
    void givesLimits();
    void givesIsoLineAttributes_data();
    void givesIsoLineAttributes();
    void buildsValidAreaFromFourSides();
    void findsNearestValidChromaticity_data();
    void findsNearestValidChromaticity();
    void findsNearestBorderPixel();
    void givesDefaultSwatches();
    void movesColourToValidArea();

    // Tests of the generated images, gradients and pixel and chromaticity mapping.
    void buildsImagesAndStrip();
    void givesBlackBodyGradient();
    void readsColourForCCTAndTint_data();
    void readsColourForCCTAndTint();
    void leavesUncoveredPixelsTransparentWithoutGamutImage();
    void mapsPixelsWithinLimits();

    // Edge cases: cache size limit, out-of-range luminance and alpha, chromaticities with no CCT,
    // and the singleton.
    void boundsTheCache();
    void clampsLuminanceAndAlpha_data();
    void clampsLuminanceAndAlpha();
    void drawsUncomputableChromaticity();
    void keepsOneInstance();
};

void TestScreenColour::initTestCase()
{
    // This test links no gamut image: the model is built without it.
    QVERIFY(!QFile::exists(QStringLiteral(":/RGBGamut.png")));
    // A failure in initTestCase makes QtTest skip every other test, so a null model is reported
    // once here.
    QVERIFY(model());
}

// Rows for colours that are not drawn as whites: each one is expected to show as its plain RGB
// conversion.
void TestScreenColour::drawsOtherColoursAsTheirRgb_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("opaque rgb") << VtColor::fromRgb8(12, 200, 99) << QColor(12, 200, 99);
    QTest::newRow("rgb with alpha") << VtColor::fromRgb8(255, 255, 255, 40) << QColor(255, 255, 255, 40);
    // Chromaticity (0.3, 0.6) lies outside the valid area (see findsNearestValidChromaticity), so
    // even with a Yxy spec it is drawn as RGB.
    const VtColor green = yxyColour(1.0, QPointF(0.3, 0.6));
    QTest::newRow("saturated green yxy") << green << green.getQColor(true);
    const VtColor hsv = VtColor::fromHsv8(30, 10, 250);
    QTest::newRow("hsv") << hsv << hsv.getQColor(true);
    // A default VtColor is expected to come out as opaque black.
    QTest::newRow("invalid") << VtColor() << QColor(0, 0, 0, 255);
}

void TestScreenColour::drawsOtherColoursAsTheirRgb()
{
    QFETCH(VtColor, colour);
    QFETCH(QColor, expected);
    QCOMPARE(model()->getScreenRepresentationColor(colour), expected);
}

// Rows reach both ends of the CCT range, 2000 K and 10000 K, and include tints on both sides of
// zero as well as partial alphas.
void TestScreenColour::drawsWhitesFromSamplingImage_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("tint");
    QTest::addColumn<double>("Y");
    QTest::addColumn<quint32>("alpha");

    QTest::newRow("4000 K, Y 0.5") << 4000 << 0 << 0.5 << 0xFFFFFFFFu;
    // 0x80000000 >> 24 gives an 8-bit alpha of 128 in the final check.
    QTest::newRow("4000 K, half alpha") << 4000 << 0 << 0.5 << 0x80000000u;
    QTest::newRow("2700 K, green tint") << 2700 << 9000 << 0.8 << 0xFFFFFFFFu;
    // 0x40000000 >> 24 gives an 8-bit alpha of 64.
    QTest::newRow("6500 K, magenta tint") << 6500 << -30000 << 0.25 << 0x40000000u;
    QTest::newRow("2000 K") << 2000 << 0 << 1.0 << 0xFFFFFFFFu;
    QTest::newRow("10000 K") << 10000 << 20000 << 0.1 << 0xFFFFFFFFu;
}

void TestScreenColour::drawsWhitesFromSamplingImage()
{
    QFETCH(int, cct);
    QFETCH(int, tint);
    QFETCH(double, Y);
    QFETCH(quint32, alpha);

    VtColor colour = yxyColour(Y, xyOf(cct, tint));
    // The 32-bit alpha field is written directly, so the exact 32-bit value reaches the model.
    colour.alpha = alpha;
    const QColor screen = model()->getScreenRepresentationColor(colour);
    QVERIFY(screen.isValid());
    // The expectation is built from the chromaticity stored in the colour rather than from cct and
    // tint, so both sides see the same round-trip rounding.
    QVERIFY(sameHsva(screen, expectedWhite(Y, colour.ct.yxy.x, colour.ct.yxy.y, alpha)));
    // Value must equal Y quantized the way QColor stores it.
    QCOMPARE(screen.valueF(), QColor::fromHsvF(0, 0, Y).valueF());
    // The top byte of the 32-bit alpha is the 8-bit screen alpha; for example 0x40000000 gives 64.
    QCOMPARE(screen.alpha(), int(alpha >> 24));
}

void TestScreenColour::servesRepeatedWhitesFromCache()
{
    // Hue and saturation of the sampling pixel at 4000 K, tint 0.
    const QColor pixel = model()->getColorForCCTTint(4000, 0).toHsv();
    // Alpha 0.75 checks that the colour's own alpha, not the pixel's, reaches the result.
    const VtColor colour = yxyColour(0.5, xyOf(4000, 0), 0.75);

    const QColor first = model()->getScreenRepresentationColor(colour);
    QCOMPARE(first.hsvHue(), pixel.hsvHue());
    QCOMPARE(first.hsvSaturation(), pixel.hsvSaturation());
    QCOMPARE(first.valueF(), QColor::fromHsvF(0, 0, 0.5).valueF());
    QCOMPARE(first.alphaF(), QColor::fromHsvF(0, 0, 0, 0.75).alphaF());

    // The counter is read just before the second call because earlier tests may already have
    // filled the cache; the identical request must add exactly one hit.
    const quint64 hits = model()->screenColourCacheHits();
    const QColor second = model()->getScreenRepresentationColor(colour);
    QCOMPARE(model()->screenColourCacheHits(), hits + 1);
    QCOMPARE(second, first);
}

void TestScreenColour::drawsNChannelColoursByDisplayFlag()
{
    const VtColor white = yxyColour(0.6, xyOf(3200, 0));
    // Converts the white to an RGBW N-channel colour with tint-lock profile 6; the model treats
    // such colours by way of their Yxy conversion.
    VtColor nch = white.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 0);
    QCOMPARE(nch.spec, VtColor::NChannel);
    // This Yxy conversion gives the Y and chromaticity the model should use when it draws the
    // N-channel colour as a white.
    const VtColor back = nch.toYxy(CU::ChannelConfiguration(0), CU::TintlockProfileID(-1), -1);
    QVERIFY(model()->xyPointIsWithinExpandedValidxyArea(QPointF(back.ct.yxy.x, back.ct.yxy.y)));
    QVERIFY(model()->isNChannelColorWithinValidxyArea(nch));

    // With nChannelDisplay 0 the colour is drawn as its RGB conversion, even though it lies within
    // the area.
    nch.ct.nch.nChannelDisplay = 0;
    QCOMPARE(model()->getScreenRepresentationColor(nch), nch.getQColor(true));

    // With nChannelDisplay 1 the colour is drawn like a Yxy white, using Y and xy from the
    // conversion back.
    nch.ct.nch.nChannelDisplay = 1;
    const QColor screen = model()->getScreenRepresentationColor(nch);
    QVERIFY(sameHsva(screen, expectedWhite(back.ct.yxy.Y, back.ct.yxy.x, back.ct.yxy.y, nch.alpha)));
    // Makes sure the two paths really differ for this colour; otherwise the previous check would
    // not prove which path was taken.
    QVERIFY(screen != nch.getQColor(true));

    // Shown as a white but far from the area: its RGB conversion.
    VtColor red = VtColor::fromRgb8(255, 0, 0).toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 0);
    // Display flag 1 alone is not enough: a red far from the area still falls back to its RGB
    // conversion.
    red.ct.nch.nChannelDisplay = 1;
    QVERIFY(!model()->isNChannelColorWithinValidxyArea(red));
    QCOMPARE(model()->getScreenRepresentationColor(red), red.getQColor(true));
}

void TestScreenColour::countsBlackNChannelColourAsWithin()
{
    // The test asserts next that this channel set counts as black under VtColor's own rule.
    VtColor black = VtColor::fromNChannel16({65535, 0, 0, 0, 0}, CU::ConfigRGBW, CU::TintlockProfileID(6), false);
    QVERIFY(black.isBlack());
    // A black N-channel colour is accepted as within the area, so it takes the white path and must
    // still give a valid colour with value 0 and full alpha.
    QVERIFY(model()->isNChannelColorWithinValidxyArea(black));
    black.ct.nch.nChannelDisplay = 1;
    const QColor screen = model()->getScreenRepresentationColor(black);
    QVERIFY(screen.isValid());
    QCOMPARE(screen.value(), 0);
    QCOMPARE(screen.alpha(), 255);
}

void TestScreenColour::limitsTintAboveAreaToMaxValidTint()
{
    // Just above the top edge, where the valid tint is limited: a point
    // within 0.001 of the area whose limited tint lands on another pixel.
    bool found = false;
    // Scans table CCTs from 2000 to 3040 K, where the maximum tint is below 32767 (see
    // givesMaxValidTint), looking for a point that really exercises the tint limit.
    for (int base = 2000; base < 3050 && !found; base += 10) {
        // Several excess tints raise the chance of landing just outside the strict area but still
        // inside the expanded one.
        for (int excess : {300, 600, 900, 1200}) {
            const QPointF xy = xyOf(base, model()->getMaxValidTintForCCT(base) + excess);
            // Keeps only points outside the strict area and inside the expanded area, the band
            // where a colour is still drawn as a white with its tint limited.
            if (model()->xypointIsWithinValidxyArea(xy, false) || !model()->xypointIsWithinValidxyArea(xy, true))
                continue;
            int cct = 0;
            int tint = 0;
            // The xy round trip can return a CCT other than base, so the limit is looked up again
            // for the CCT actually found.
            QVERIFY(CCTUtils::getCCTAndTintFromxy(xy.x(), xy.y(), cct, tint));
            const int limit = model()->getMaxValidTintForCCT(cct);
            if (tint <= limit)
                continue;
            const QColor atLimit = model()->getColorForCCTTint(cct, limit).toHsv();
            const QColor unlimited = model()->getColorForCCTTint(cct, tint).toHsv();
            // When limiting the tint does not change the sampled hue and saturation, the point
            // could not tell a limited result from an unlimited one, so it is skipped.
            if (atLimit.hsvHue() == unlimited.hsvHue() && atLimit.hsvSaturation() == unlimited.hsvSaturation())
                continue;
            const QColor screen = model()->getScreenRepresentationColor(yxyColour(0.7, xy));
            QCOMPARE(screen.hsvHue(), atLimit.hsvHue());
            QCOMPARE(screen.hsvSaturation(), atLimit.hsvSaturation());
            found = true;
            break;
        }
    }
    // At least one usable point must be found; otherwise the test would pass without checking
    // anything.
    QVERIFY(found);
}

// Rows show that the spec argument, not the colour's own spec, chooses between the white path and
// RGB.
void TestScreenColour::drawsByGivenSpec_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<VtColor::Spec>("spec");
    QTest::addColumn<bool>("asWhite");

    const VtColor yxyWhite = yxyColour(0.9, xyOf(2700, 0));
    QTest::newRow("yxy white as rgb") << yxyWhite << VtColor::Rgb << false;
    QTest::newRow("yxy white as yxy") << yxyWhite << VtColor::Yxy << true;
    // A Yxy white drawn under the NChannel spec is not drawn as a white, because it carries no
    // N-channel data with a display flag.
    QTest::newRow("yxy white as nchannel") << yxyWhite << VtColor::NChannel << false;
    QTest::newRow("yxy white as invalid") << yxyWhite << VtColor::Invalid << false;
    const VtColor rgbWhite = yxyWhite.toRgb16(true);
    // An RGB colour at a white chromaticity is drawn as a white when the Yxy spec is asked for.
    QTest::newRow("rgb white as yxy") << rgbWhite << VtColor::Yxy << true;
    QTest::newRow("rgb white as rgb") << rgbWhite << VtColor::Rgb << false;
    // Under the Yxy spec, saturated blue still lies far from the area and so falls back to RGB.
    QTest::newRow("saturated rgb as yxy") << VtColor::fromRgb8(0, 0, 255) << VtColor::Yxy << false;
    QTest::newRow("invalid as yxy") << VtColor() << VtColor::Yxy << false;
}

void TestScreenColour::drawsByGivenSpec()
{
    QFETCH(VtColor, colour);
    QFETCH(VtColor::Spec, spec);
    QFETCH(bool, asWhite);

    const QColor screen = model()->getScreenRepresentationColor(colour, spec);
    if (asWhite) {
        // getY, getx and gety give the colour's Yxy values whatever its stored spec, so RGB rows
        // get the same expectation.
        QVERIFY(sameHsva(screen, expectedWhite(colour.getY(), colour.getx(), colour.gety(), colour.alpha)));
    } else {
        QCOMPARE(screen, colour.getQColor(true));
    }
}

void TestScreenColour::entryPointUsesModel()
{
    const VtColor white = yxyColour(0.3, xyOf(5000, 1000));
    // The public utility entry point must give exactly what the singleton gives, for whites as
    // well as RGB colours.
    QCOMPARE(VtColorPickerUtils::getScreenRepresentationColor(white),
             model()->getScreenRepresentationColor(white));
    const VtColor rgb = VtColor::fromRgb8(1, 2, 3);
    QCOMPARE(VtColorPickerUtils::getScreenRepresentationColor(rgb), QColor(1, 2, 3));
}

void TestScreenColour::givesMaxValidTint_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("expected");

    // The 2000 K entry depends on the sampling data, so it is read from the model; every CCT below
    // 2000 must share it, INT_MIN included.
    const int at2000 = model()->getMaxValidTintForCCT(2000);
    QTest::newRow("3100") << 3100 << 32767;
    QTest::newRow("6500") << 6500 << 32767;
    QTest::newRow("20000") << 20000 << 32767;
    // INT_MAX must not overflow on its way into the table index.
    QTest::newRow("INT_MAX") << INT_MAX << 32767;
    // At 3050 the whole 1.1 x 1638 = 1801.8 is taken off: 32767 - 1801.8 = 30965.2, truncated to
    // 30965.
    QTest::newRow("3050") << 3050 << 30965;
    // 32767 - 0.5 x 1.1 x 1638 = 31866.1: integer division would give 32767.
    QTest::newRow("3075") << 3075 << 31866;
    // At 3099 the fraction is 1/50 = 0.02, and 0.02 x 1801.8 is about 36.04, so 32767 - 36.04 =
    // 32730.96 becomes 32730: the result is truncated, not rounded.
    QTest::newRow("3099") << 3099 << 32730;
    QTest::newRow("1999") << 1999 << at2000;
    QTest::newRow("0") << 0 << at2000;
    QTest::newRow("INT_MIN") << INT_MIN << at2000;
}

void TestScreenColour::givesMaxValidTint()
{
    QFETCH(int, cct);
    QFETCH(int, expected);
    QCOMPARE(model()->getMaxValidTintForCCT(cct), expected);
}

void TestScreenColour::fillsMaxTintTableFromFirstVisibleTint_data()
{
    QTest::addColumn<int>("cct");
    // Includes CCTs between table steps (2005, 3049) and both ends of the limited range.
    for (int cct : {2000, 2005, 2300, 2710, 3040, 3049})
        QTest::newRow(qPrintable(QString::number(cct))) << cct;
}

// An entry lies 1638 below the first tint (in steps of 50 from 32767) whose
// colour, not moved into the gamut, is not black.
void TestScreenColour::fillsMaxTintTableFromFirstVisibleTint()
{
    QFETCH(int, cct);
    // Table steps are 10 K, so 2005 uses the 2000 entry and 3049 uses the 3040 entry.
    const int tableCCT = cct / 10 * 10;
    const int entry = model()->getMaxValidTintForCCT(cct);
    QCOMPARE(entry, model()->getMaxValidTintForCCT(tableCCT));
    // Adding back the edge padding of 1638 (see getMaxTintEdgePadding) recovers the first visible
    // tint.
    const int firstVisible = entry + 1638;
    // The first visible tint must be 32767 minus a whole number of 50-tint steps.
    QCOMPARE((32767 - firstVisible) % 50, 0);
    QVERIFY(firstVisible >= 0 && firstVisible <= 32767);
    // getQColor(false) gives the colour without moving it into the gamut, so tints outside the
    // gamut read as black.
    QVERIFY(yxyColour(1.0, xyOf(tableCCT, firstVisible)).getQColor(false) != QColor(Qt::black));
    // The tint one step higher must still be black; otherwise the scan would have stopped there.
    // The check is skipped when the first visible tint is already 32767.
    if (firstVisible + 50 <= 32767)
        QCOMPARE(yxyColour(1.0, xyOf(tableCCT, firstVisible + 50)).getQColor(false), QColor(Qt::black));
}

void TestScreenColour::givesLimits()
{
    QCOMPARE(ColorScreenRepresentation::getMinCCT(), 2000);
    QCOMPARE(ColorScreenRepresentation::getMaxCCT(), 10000);
    QCOMPARE(ColorScreenRepresentation::getCCTStepSize(), 10);
    QCOMPARE(ColorScreenRepresentation::getMinTint(), -32767);
    QCOMPARE(ColorScreenRepresentation::getMaxTint(), 32767);
    QCOMPARE(ColorScreenRepresentation::numIsoLines(), 10);
    QCOMPARE(CCTCoordinateValidator::getMaxTintEdgePadding(), 1638);
    // Index is (CCT - 2000) / 10, bounded to the table: 1000 gives 0, 3040 gives 104, and 99999
    // gives the last index, 800 = (10000 - 2000) / 10.
    QCOMPARE(CCTCoordinateValidator::getMaxTintLookupTableIndex(1000), 0);
    QCOMPARE(CCTCoordinateValidator::getMaxTintLookupTableIndex(3040), 104);
    QCOMPARE(CCTCoordinateValidator::getMaxTintLookupTableIndex(99999), 800);
    QCOMPARE(ColorScreenRepresentation::getGradientStepSize(), 10);
    QCOMPARE(ColorScreenRepresentation::getGradientWidth(), 12);
    QCOMPARE(ColorScreenRepresentation::getGradientEdgeTint(), 983);
}

void TestScreenColour::givesIsoLineAttributes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("cct");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("above");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");

    QTest::newRow("0") << 0 << 2000 << 1.0 << true << true << false << 0 << 5;
    QTest::newRow("1") << 1 << 2700 << 1.0 << true << true << true << -95 << -35;
    QTest::newRow("3") << 3 << 3500 << 0.25 << true << true << false << 0 << 5;
    QTest::newRow("6") << 6 << 5000 << 0.25 << true << true << false << 20 << 5;
    QTest::newRow("7") << 7 << 5700 << 0.25 << true << true << true << -10 << 0;
    QTest::newRow("9") << 9 << 10000 << 1.0 << true << true << true << 0 << 0;
    // Indices outside 0..9 must return an all-zero record with drawing off, whether just past the
    // end, negative or INT_MIN.
    QTest::newRow("10") << 10 << 0 << 0.0 << false << false << false << 0 << 0;
    QTest::newRow("-1") << -1 << 0 << 0.0 << false << false << false << 0 << 0;
    QTest::newRow("1000") << 1000 << 0 << 0.0 << false << false << false << 0 << 0;
    QTest::newRow("INT_MIN") << INT_MIN << 0 << 0.0 << false << false << false << 0 << 0;
}

void TestScreenColour::givesIsoLineAttributes()
{
    QFETCH(int, index);
    const auto record = ColorScreenRepresentation::getIsoLineAttributes(index);
    // QTEST compares each field against the column of the same name in the current row.
    QTEST(record.cct, "cct");
    QTEST(record.tintFraction, "fraction");
    QTEST(record.drawLine, "line");
    QTEST(record.drawLabel, "label");
    QTEST(record.labelAbove, "above");
    QTEST(record.labelOffsetX, "dx");
    QTEST(record.labelOffsetY, "dy");
}

void TestScreenColour::buildsValidAreaFromFourSides()
{
    const QPolygonF &area = model()->validator().getValidxyArea();
    const QPolygon &border = model()->validator().getValidScreenBorder();
    // 1806 vertices come from 801 on the top edge, 51 + 51 on the left side, 801 on the bottom and
    // 51 + 51 on the right side.
    QCOMPARE(area.size(), 1806);
    QCOMPARE(border.size(), 1806);

    int i = 0;
    // The top edge runs from 10000 K down to 2000 K in 10 K steps at each CCT's maximum valid
    // tint, 801 points in all.
    for (int cct = 10000; cct >= 2000; cct -= 10, ++i)
        QCOMPARE(area.at(i), xyOf(cct, model()->getMaxValidTintForCCT(cct)));
    QCOMPARE(i, 801);
    const int top2000 = model()->getMaxValidTintForCCT(2000);
    for (int k = 50; k >= 0; --k, ++i)
        QCOMPARE(area.at(i), xyOf(2000, int((k / 50.0) * top2000)));
    for (int k = 0; k <= 50; ++k, ++i)
        QCOMPARE(area.at(i), xyOf(2000, int((k / 50.0) * -32767)));
    QCOMPARE(i, 903);
    // The bottom edge runs back from 2000 K to 10000 K at the lowest tint, -32767.
    for (int cct = 2000; cct <= 10000; cct += 10, ++i)
        QCOMPARE(area.at(i), xyOf(cct, -32767));
    for (int k = 50; k >= 0; --k, ++i)
        QCOMPARE(area.at(i), xyOf(10000, int((k / 50.0) * -32767)));
    for (int k = 0; k <= 50; ++k, ++i)
        QCOMPARE(area.at(i), xyOf(10000, int((k / 50.0) * 32767)));
    QCOMPARE(i, 1806);

    // Each side keeps its tint-0 point twice.
    QCOMPARE(area.at(851), area.at(852));
    // The right side's tint-0 points fall at 1754 (k = 0 of the downward run) and 1755 (k = 0 of
    // the upward run).
    QCOMPARE(area.at(1754), area.at(1755));

    const QRect imageRect = model()->getImage()->rect();
    // Checks every 97th vertex, 19 in all, against mapping its xy onto the display image; the
    // border is the area traced in pixels.
    for (int k = 0; k < area.size(); k += 97)
        QCOMPARE(border.at(k), CCTImageUtils::getPointFromxy(area.at(k).x(), area.at(k).y(),
                                                             model()->getxyRect(), imageRect));
    QVERIFY(model()->pointIsWithinValidxyScreenArea(model()->getPointFromCCT(4000, model()->getImage())));
    // Pixel (0, 0) is the xy rectangle's corner (0.235, 0.475), see mapsPixelsWithinLimits, which
    // lies outside the area.
    QVERIFY(!model()->pointIsWithinValidxyScreenArea(QPoint(0, 0)));
}

void TestScreenColour::findsNearestValidChromaticity_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    QTest::newRow("4000 K, tint 0") << xyOf(4000, 0) << true;
    QTest::newRow("6500 K, low tint") << xyOf(6500, -30000) << true;
    QTest::newRow("saturated green") << QPointF(0.3, 0.6) << false;
    QTest::newRow("below 2000 K") << xyOf(1900, 0) << false;
    QTest::newRow("far off") << QPointF(0.9, 0.05) << false;
    // A NaN coordinate must count as outside and must not break the nearest-vertex search.
    QTest::newRow("nan") << QPointF(std::nan(""), 0.3) << false;
}

void TestScreenColour::findsNearestValidChromaticity()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    const QPolygonF &area = model()->validator().getValidxyArea();
    const QPointF closest = model()->getClosestxyPointInValidxyArea(point);
    QCOMPARE(model()->xypointIsWithinValidxyArea(point, false), inside);
    if (inside) {
        QCOMPARE(closest, point);
        // A point inside the strict area must also be inside the expanded area.
        QVERIFY(model()->xyPointIsWithinExpandedValidxyArea(point));
        return;
    }
    // The first vertex at the least distance (the first vertex for NaN).
    int best = 0;
    for (int i = 1; i < area.size(); ++i) {
        if (std::hypot(area.at(i).x() - point.x(), area.at(i).y() - point.y())
            < std::hypot(area.at(best).x() - point.x(), area.at(best).y() - point.y()))
            best = i;
    }
    QCOMPARE(closest, area.at(best));
}

void TestScreenColour::findsNearestBorderPixel()
{
    const QPolygon &border = model()->validator().getValidScreenBorder();
    // A pixel inside is still moved to the border: there is no containment test.
    const QPoint inside = model()->getPointFromCCT(4000, model()->getImage());
    for (const QPoint &pixel : {QPoint(-500, -500), QPoint(0, 0), QPoint(1600, 1206), inside}) {
        int best = 0;
        for (int i = 1; i < border.size(); ++i) {
            // Same lowest-index tie rule, using pixel distance along the screen border.
            if (QLineF(border.at(i), pixel).length() < QLineF(border.at(best), pixel).length())
                best = i;
        }
        QCOMPARE(model()->getClosestBasePointInValidxyScreenArea(pixel), border.at(best));
    }
    // A border vertex must map to itself, checked at the first vertex, one near the middle and the
    // last.
    for (const QPoint &vertex : {border.at(0), border.at(900), border.at(1805)})
        QCOMPARE(model()->getClosestBasePointInValidxyScreenArea(vertex), vertex);
}

void TestScreenColour::givesDefaultSwatches()
{
    const VtColor rgb = ColorScreenRepresentation::getDefaultRGBSwatchColor();
    QCOMPARE(rgb.spec, VtColor::Rgb);
    QCOMPARE(rgb.getQColor(true), QColor(255, 255, 255, 255));

    const VtColor xy = ColorScreenRepresentation::getDefaultxySwatchColor();
    QCOMPARE(xy.spec, VtColor::Yxy);
    QCOMPARE(xy.getY(), 1.0);
    // x and y are compared after rounding to six decimals, so exact floating-point equality is not
    // required.
    QCOMPARE(qRound(xy.getx() * 1e6), 380442);
    QCOMPARE(qRound(xy.gety() * 1e6), 376749);
}

void TestScreenColour::movesColourToValidArea()
{
    VtColor green;
    // Alpha 0x1234 and tint-lock profile 5 are chosen so the test can see which attributes survive
    // the move.
    green.setYxy16(0.4, 0.3, 0.6, 0x1234, CU::TintlockProfileID(5));
    const VtColor moved = model()->getClosestValidxyColor(green);
    QCOMPARE(moved.spec, VtColor::Yxy);
    QCOMPARE(moved.getY(), 0.4);
    QCOMPARE(moved.alpha, green.alpha);
    // The moved colour keeps Y and alpha but its tint-lock profile is reset to 0.
    QCOMPARE(int(moved.tintlockProfile), 0);
    QCOMPARE(QPointF(moved.getx(), moved.gety()), model()->getClosestxyPointInValidxyArea(QPointF(0.3, 0.6)));
    // contains here is QPolygonF's container lookup, not a geometric test: the moved chromaticity
    // must be exactly one of the area's vertices.
    QVERIFY(model()->validator().getValidxyArea().contains(QPointF(moved.getx(), moved.gety())));

    // A colour already inside the area must come back with the same chromaticity and alpha.
    const VtColor white = yxyColour(0.2, xyOf(5000, 0), 0.5);
    const VtColor same = model()->getClosestValidxyColor(white);
    QCOMPARE(same.getx(), white.getx());
    QCOMPARE(same.gety(), white.gety());
    QCOMPARE(same.alpha, white.alpha);
}

void TestScreenColour::buildsImagesAndStrip()
{
    for (const QImage *image : {model()->getImage(), model()->getSamplingImage()}) {
        QCOMPARE(image->size(), QSize(1600, 1206));
        QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
    }
    QCOMPARE(model()->getBBCStrip()->size(), QSize(1600, 10));
    QCOMPARE(model()->getxyRect(), QRectF(0.235, 0.475, 0.305, -0.23));
    QCOMPARE(model()->getGamutRect(), QRectF(0.1, 0.65, 0.6, -0.65));

    // The strip runs from the 10000 K colour to the 2000 K colour.
    QCOMPARE(model()->getMinCCTGradientColor(10000), model()->getBBCStrip()->pixelColor(2, 5));
    QCOMPARE(model()->getMinCCTGradientColor(1000), model()->getBBCStrip()->pixelColor(1598, 5));
    // A pixel of a painted gradient: one step of rounding allowed.
    QVERIFY(ImageCompare::closeTo(model()->getMinCCTGradientColor(4000).rgba(), qRgb(255, 255, 255)));
    // Gradient colours: opaque, saturation scaled.
    const QColor full = ColorScreenRepresentation::getCCTGradientColor(2700, 20000, 1.0);
    const QColor pale = ColorScreenRepresentation::getCCTGradientColor(2700, 20000, 0.25);
    QCOMPARE(pale.alpha(), 255);
    QCOMPARE(pale.hsvHue(), full.hsvHue());
    QCOMPARE(pale.value(), full.value());
    // Saturation is scaled by the fraction and truncated, while hue, value and full opacity stay
    // the same.
    QCOMPARE(pale.hsvSaturation(), int(full.hsvSaturation() * 0.25));
}

void TestScreenColour::givesBlackBodyGradient()
{
    const QLinearGradient gradient = model()->getBBCGradient();
    QCOMPARE(gradient.coordinateMode(), QGradient::ObjectBoundingMode);
    QCOMPARE(gradient.start(), QPointF(0, 0));
    QCOMPARE(gradient.finalStop(), QPointF(1, 0));
    // Stop colours are given as exact 8-bit values, so any change to the gradient's stops must be
    // mirrored here.
    const QGradientStops expected = {{0.0, QColor(204, 229, 255)},
                                     {0.75, QColor(255, 255, 255)},
                                     {0.9125, QColor(255, 229, 202)},
                                     {1.0, QColor(255, 175, 102)}};
    QCOMPARE(gradient.stops(), expected);
}

void TestScreenColour::readsColourForCCTAndTint_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("tint");
    QTest::addColumn<int>("limitedCCT");
    QTest::addColumn<int>("limitedTint");

    QTest::newRow("4000, 0") << 4000 << 0 << 4000 << 0;
    QTest::newRow("2700, -20000") << 2700 << -20000 << 2700 << -20000;
    // Out-of-range inputs are clamped before mapping: CCT to 1900..11000 and tint to
    // -32767..32767, which gives the expected limits in these rows.
    QTest::newRow("far below") << INT_MIN << INT_MIN << 1900 << -32767;
    QTest::newRow("far above") << INT_MAX << INT_MAX << 11000 << 32767;
    // A negative CCT clamps to 1900 and a tint of 100000 clamps to 32767, independently of each
    // other.
    QTest::newRow("negative cct, beyond the image") << -5000 << 100000 << 1900 << 32767;
}

void TestScreenColour::readsColourForCCTAndTint()
{
    QFETCH(int, cct);
    QFETCH(int, tint);
    QFETCH(int, limitedCCT);
    QFETCH(int, limitedTint);

    const QImage *sampling = model()->getSamplingImage();
    const QPoint point = model()->getPointFromCCTAndTint(limitedCCT, limitedTint, sampling);
    QCOMPARE(model()->getPointFromCCTAndTint(cct, tint, sampling), point);
    // A point beyond the image reads the nearest edge pixel.
    const QPoint inside(qBound(0, point.x(), 1599), qBound(0, point.y(), 1205));
    QCOMPARE(model()->getColorForCCTTint(cct, tint), sampling->pixelColor(inside));
}

void TestScreenColour::leavesUncoveredPixelsTransparentWithoutGamutImage()
{
    // Without a gamut image, pixels outside the drawn gradients keep a transparent fill in both
    // images.
    QCOMPARE(model()->getImage()->pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(model()->getSamplingImage()->pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(model()->getImage()->pixel(1599, 1205), qRgba(0, 0, 0, 0));
    // Inside the gradients every pixel is opaque.
    QCOMPARE(model()->getImage()->pixelColor(model()->getPointFromCCT(3000, model()->getImage())).alpha(), 255);
    QCOMPARE(model()->getColorForCCTTint(6500, 0).alpha(), 255);
}

void TestScreenColour::mapsPixelsWithinLimits()
{
    const QImage *image = model()->getImage();
    // CCT is clamped to 1900..11000 before mapping, so the extreme ints map to the same pixels as
    // the limits.
    QCOMPARE(model()->getPointFromCCT(INT_MIN, image), model()->getPointFromCCT(1900, image));
    QCOMPARE(model()->getPointFromCCT(INT_MAX, image), model()->getPointFromCCT(11000, image));
    QCOMPARE(model()->getPointFromCCTAndUnboundedTint(4000, 0, image), model()->getPointFromCCT(4000, image));
    const QPoint point = model()->getPointFromxy(0.3875, 0.36, image);
    double x = 0.0;
    double y = 0.0;
    model()->getxyFromPoint(point, x, y, image);
    // A pixel round trip loses precision, so xy only has to come back within 0.001.
    QVERIFY(std::fabs(x - 0.3875) < 0.001 && std::fabs(y - 0.36) < 0.001);
    QCOMPARE(model()->getPointFromxy(0.235, 0.475, image), QPoint(0, 0));

    // A null image counts as empty: a defined result, no crash.
    model()->getPointFromxy(0.3, 0.3, nullptr);
    model()->getxyFromPoint(QPoint(3, 3), x, y, nullptr);
    model()->getPointFromxy(std::nan(""), std::numeric_limits<double>::infinity(), image);
    double cx = 0.0;
    double cy = 0.0;
    // The static wrapper must report success and give the same xy as CCTUtils.
    QVERIFY(ColorScreenRepresentation::getxyFromCCTAndTint(4000, 0, cx, cy));
    QCOMPARE(QPointF(cx, cy), xyOf(4000, 0));
}

void TestScreenColour::boundsTheCache()
{
    const QPointF xy = xyOf(4500, 0);
    // 30000 distinct Y values at one chromaticity push the cache past its 10000-entry cap; the
    // first one must be evicted by the time the loop ends.
    const VtColor first = yxyColour(1.0 / 30000, xy);
    const QColor before = model()->getScreenRepresentationColor(first);
    for (int i = 2; i <= 30000; ++i)
        model()->getScreenRepresentationColor(yxyColour(i / 30000.0, xy));
    QVERIFY(model()->screenColourCacheSize() <= ColorScreenRepresentation::MaxCachedScreenColours);
    QCOMPARE(ColorScreenRepresentation::MaxCachedScreenColours, 10000);

    const quint64 hits = model()->screenColourCacheHits();
    const QColor after = model()->getScreenRepresentationColor(first);
    // No hit is expected here, because the first colour is expected to have been evicted and
    // computed again.
    QCOMPARE(model()->screenColourCacheHits(), hits); // evicted, computed again
    // Recomputing must give the same colour that was cached before.
    QCOMPARE(after, before);
}

void TestScreenColour::clampsLuminanceAndAlpha_data()
{
    QTest::addColumn<double>("Y");
    QTest::addColumn<quint32>("alpha");
    QTest::addColumn<double>("value");

    QTest::newRow("Y 1.5") << 1.5 << 0xFFFFFFFFu << 1.0;
    QTest::newRow("Y -0.2") << -0.2 << 0xFFFFFFFFu << 0.0;
    // A NaN Y must map to value 0 and an infinite Y to value 1, so the result stays a valid
    // colour.
    QTest::newRow("Y NaN") << std::nan("") << 0xFFFFFFFFu << 0.0;
    QTest::newRow("Y inf") << std::numeric_limits<double>::infinity() << 0xFFFFFFFFu << 1.0;
    QTest::newRow("alpha 0") << 0.5 << 0u << 0.5;
    // Alpha 1, the smallest non-zero 32-bit alpha, gives a fraction of about 2.3e-10, which has to
    // be handled like zero.
    QTest::newRow("alpha 1") << 0.5 << 1u << 0.5;
    QTest::newRow("alpha max - 1") << 0.5 << 0xFFFFFFFEu << 0.5;
}

void TestScreenColour::clampsLuminanceAndAlpha()
{
    QFETCH(double, Y);
    QFETCH(quint32, alpha);
    QFETCH(double, value);

    VtColor colour = yxyColour(0.5, xyOf(3500, 0));
    colour.ct.yxy.Y = Y;
    colour.alpha = alpha;
    const QColor screen = model()->getScreenRepresentationColor(colour);
    QVERIFY(screen.isValid());
    QCOMPARE(screen.valueF(), QColor::fromHsvF(0, 0, value).valueF());
    // The expected alpha is the 32-bit alpha as a fraction passed through QColor; 0xFFFFFFFE gives
    // a fraction just under 1.
    QCOMPARE(screen.alphaF(), QColor::fromHsvF(0, 0, 0, alpha / WordMax).alphaF());
    // Asked again: the same colour (a NaN Y must not defeat the cache).
    const quint64 hits = model()->screenColourCacheHits();
    QCOMPARE(model()->getScreenRepresentationColor(colour), screen);
    // NaN compares unequal to itself, so a cache that compared Y directly would never get a hit
    // here; the test requires one.
    QCOMPARE(model()->screenColourCacheHits(), hits + 1);
}

void TestScreenColour::drawsUncomputableChromaticity()
{
    // No CCT for x 0.9, and far from the area: its RGB conversion. (Every
    // point within 0.001 of the area has a CCT.)
    const VtColor far = yxyColour(1.0, QPointF(0.9, 0.09));
    int cct = 0;
    int tint = 0;
    // x 0.9 has no CCT, so the white path cannot be used for this colour.
    QVERIFY(!CCTUtils::getCCTAndTintFromxy(0.9, 0.09, cct, tint));
    QCOMPARE(model()->getScreenRepresentationColor(far), far.getQColor(true));

    // The same colour shown as an N-channel white.
    VtColor farNChannel = far.toNChannel16(CU::ConfigRGBW, CU::TintlockProfileID(6), -1, 0);
    farNChannel.ct.nch.nChannelDisplay = 1;
    // Even with the N-channel display flag set, a chromaticity with no CCT falls back to the RGB
    // conversion.
    QCOMPARE(model()->getScreenRepresentationColor(farNChannel), farNChannel.getQColor(true));
}

void TestScreenColour::keepsOneInstance()
{
    ColorScreenRepresentation *first = ColorScreenRepresentation::instance();
    QCOMPARE(ColorScreenRepresentation::instance(), first);
    // Repeated instance() calls return the same object, and therefore the same built images.
    QCOMPARE(ColorScreenRepresentation::instance()->getImage(), first->getImage());
}

// QTEST_MAIN provides main(), which runs the slots in order; the .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestScreenColour)
#include "tst_screencolour.moc"
