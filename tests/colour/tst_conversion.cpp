/*
 * Qt tests for the colour conversion helpers in ColorUtils and NChannelSolver: XYZ to Yxy, Yxy to
 * u'v', solving a target chromaticity and intensity into channel levels against tables from the
 * TristimulusFactory singleton, gamut clamping, saturation blending and small 2D geometry helpers.
 * The anonymous-namespace helpers run the forward direction: mixToYxy mixes known levels through a
 * table so a solver result can be checked by round trip. Data-driven slots pair with a `_data`
 * slot that QTest runs first to fill the rows fetched with QFETCH. Most output arrays start at a
 * sentinel such as 7 or -9, so a slot the code under test never writes shows up as a failed
 * compare.
 */
#include "colorutils.h"
#include "nchannelsolver.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"

#include <QtTest>

#include <cmath>
#include <limits>

using CU = ColorUtils;

namespace {

// Used by the degenerate-target rows and the far-target case to feed non-finite chromaticities and
// intensities.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Casts the plain ints to the ColorUtils enums; gamut is passed through unchanged. The pointer
// comes from the factory singleton and the tests never free it.
Tristimulus* table(int id, int configuration, int gamut)
{
    return TristimulusFactory::getInstance()->getTristimulus(
        CU::TintlockProfileID(id), CU::ChannelConfiguration(configuration), gamut);
}

// Chromaticity of channel i of a table.
QPointF primary(Tristimulus* t, int i)
{
    // Chromaticity is x = X/(X+Y+Z), y = Y/(X+Y+Z) of column i of the table.
    const double X = t->getX()->at(i);
    const double Y = t->getY()->at(i);
    const double Z = t->getZ()->at(i);
    return QPointF(X / (X + Y + Z), Y / (X + Y + Z));
}

// Yxy of linear levels mixed through a table.
void mixToYxy(Tristimulus* t, const QVector<double>& levels, double* Yxy)
{
    // S sums the tristimulus values weighted by level. Y is the largest level, not the mixed
    // luminance, which matches the solver's convention that the brightest channel sits at the
    // target intensity; e.g. levels {1, 0.5, 0} give Y = 1.
    double S[3] = {0, 0, 0};
    double Y = 0;
    for (int i = 0; i < levels.size(); ++i) {
        S[0] += levels[i] * t->getX()->at(i);
        S[1] += levels[i] * t->getY()->at(i);
        S[2] += levels[i] * t->getZ()->at(i);
        Y = std::max(Y, levels[i]);
    }
    Yxy[0] = Y;
    Yxy[1] = S[0] / (S[0] + S[1] + S[2]);
    Yxy[2] = S[1] / (S[0] + S[1] + S[2]);
}

// Stops at the first NaN or infinity; n = 0 gives true.
bool allFinite(const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i]))
            return false;
    }
    return true;
}

} // namespace

// Each private slot is one QTest case, run in declaration order; the ones ending in `_data` supply
// rows for the slot of the same name.
class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    void convertsXyzToYxy_data();
    void convertsXyzToYxy();
    void fewerThanThreeChannelsGiveZeros_data();
    void fewerThanThreeChannelsGiveZeros();
    void unknownConfigurationWritesNothing_data();
    void unknownConfigurationWritesNothing();
    void clampMovesTargetIntoGamut();
    void searchVisitsEveryCandidate_data();
    void searchVisitsEveryCandidate();
    void solvesMixesOfEachTableBack_data();
    void solvesMixesOfEachTableBack();
    void solvesExactPrimariesToPureChannels();
    void solvesEightChannelTable();
    void degenerateTargetsGiveZerosOrBorder_data();
    void degenerateTargetsGiveZerosOrBorder();
    void saturationBlendingPullsTowardNearPrimary();
    void saturationBlendingLeavesFarTargets();
    void eliminationSolvesTwoByThree();
    void findsNearestPointOfSegment_data();
    void findsNearestPointOfSegment();
    void mapsTintlockFlagToGamut();
    void validatesDimmingRatios();
    void convertsYxyToYuv();
};

void TestConversion::convertsXyzToYxy_data()
{
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("Z");
    QTest::addColumn<double>("Yout");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // For 1,2,3 the sum is 6, so x = 1/6 and y = 2/6; the expected Y is 3, the largest component,
    // not the input Y of 2. Zero and negative inputs must give all zeros rather than dividing by a
    // zero or negative sum.
    QTest::newRow("1,2,3") << 1.0 << 2.0 << 3.0 << 3.0 << 1.0 / 6 << 1.0 / 3;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative") << -1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestConversion::convertsXyzToYxy()
{
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(double, Z);
    QFETCH(double, Yout);
    QFETCH(double, x);
    QFETCH(double, y);
    const double XYZ[3] = {X, Y, Z};
    // -9 sentinels make any unwritten output fail the compares.
    double Yxy[3] = {-9, -9, -9};
    CU::convertXYZtoYxy(XYZ, Yxy);
    QCOMPARE(Yxy[0], Yout);
    QCOMPARE(Yxy[1], x);
    QCOMPARE(Yxy[2], y);
}

void TestConversion::fewerThanThreeChannelsGiveZeros_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("channels");
    // Configurations 7 and 10 have two channels, and 4 with profile 4 has one, so no three-primary
    // solve is possible. Configuration 6 asks for four channels against a three-entry table.
    QTest::newRow("Tallo2") << 7 << 0 << 2;
    QTest::newRow("Brio2") << 10 << 0 << 2;
    QTest::newRow("single channel") << 4 << 4 << 1;
    QTest::newRow("RGBA on a three-entry table") << 6 << 0 << 4;
}

void TestConversion::fewerThanThreeChannelsGiveZeros()
{
    QFETCH(int, configuration);
    QFETCH(int, profile);
    QFETCH(int, channels);
    // Every target and both clamp settings must give zeros, so neither clamping nor chromaticity
    // can rescue a table with too few primaries.
    for (const QPointF& target : {QPointF(0.3127, 0.329), QPointF(0.45, 0.41), QPointF(0.2, 0.6)}) {
        for (bool clamp : {false, true}) {
            double Yxy[3] = {1.0, target.x(), target.y()};
            double out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
            CU::convertYxyToNChannel(Yxy, out, CU::ChannelConfiguration(configuration), CU::TintlockProfileID(profile),
                                     clamp, 0);
            for (int i = 0; i < channels; ++i) {
                // RGBA on the generic table: the three channels it holds are
                // solved, the fourth takes no part.
                if (configuration == 6 && i < 3)
                    continue;
                QCOMPARE(out[i], 0.0);
            }
            // The slot just past the channel count keeps its 7, showing nothing is written beyond
            // the configuration's channels.
            QCOMPARE(out[channels], 7.0);
        }
    }
}

void TestConversion::unknownConfigurationWritesNothing_data()
{
    QTest::addColumn<int>("configuration");
    // Configurations outside the known range leave all eight outputs at 7, even with clamping on.
    QTest::newRow("0") << 0;
    QTest::newRow("12") << 12;
    QTest::newRow("-1") << -1;
}

void TestConversion::unknownConfigurationWritesNothing()
{
    QFETCH(int, configuration);
    double Yxy[3] = {1.0, 0.3127, 0.329};
    double out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    CU::convertYxyToNChannel(Yxy, out, CU::ChannelConfiguration(configuration), CU::ProfileGenericRgb, true, 0);
    for (double v : out)
        QCOMPARE(v, 7.0);
}

void TestConversion::clampMovesTargetIntoGamut()
{
    // (0.5, 0.5) lies outside the generic RGB triangle. Without clamping every channel comes back
    // 0.
    double Yxy[3] = {1.0, 0.5, 0.5};
    double out[3] = {7, 7, 7};
    CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, false, 0);
    QCOMPARE(out[0], 0.0);
    QCOMPARE(out[1], 0.0);
    QCOMPARE(out[2], 0.0);

    // With clamping, the target is moved to the gamut border: red 1, green ≈ 0.5319, blue 0.
    CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, true, 0);
    QVERIFY(qAbs(out[0] - 1.0) < 1e-4);
    QVERIFY(qAbs(out[1] - 0.5319) < 1e-4);
    QVERIFY(qAbs(out[2]) < 1e-4);

    // The solved mix lies on the gamut's red-green edge.
    double back[3];
    // Mixing those levels forward gives chromaticity (0.471366, 0.463939), a point between the red
    // and green primaries with no blue share.
    mixToYxy(table(0, 1, 0), {out[0], out[1], out[2]}, back);
    QCOMPARE(QString::number(back[1], 'f', 6), QStringLiteral("0.471366"));
    QCOMPARE(QString::number(back[2], 'f', 6), QStringLiteral("0.463939"));
    // The target was untouched.
    QCOMPARE(Yxy[1], 0.5);
}

void TestConversion::searchVisitsEveryCandidate_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("candidates");
    // Expected counts fit n(n−1)/2 · (2^(n−2) − 1): 3 → 3·1, 4 → 6·3, 5 → 10·7, 8 → 28·63 = 1764.
    // Two channels give 0.
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("4") << 4 << 18;
    QTest::newRow("5") << 5 << 70;
    QTest::newRow("8") << 8 << 1764;
}

void TestConversion::searchVisitsEveryCandidate()
{
    QFETCH(int, channels);
    QFETCH(int, candidates);
    // Synthetic primaries that all differ; only the return value, the candidate count, is checked
    // here.
    double X[8], Y[8], Z[8], out[8];
    for (int i = 0; i < 8; ++i) {
        X[i] = 0.2 + 0.1 * i;
        Y[i] = 0.3 + 0.05 * i;
        Z[i] = 0.9 - 0.1 * i;
    }
    QCOMPARE(NChannelSolver::solve(X, Y, Z, channels, 0.33, 0.33, 1.0, out), candidates);
}

void TestConversion::solvesMixesOfEachTableBack_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("gamut");
    QTest::addColumn<QVector<double>>("levels");
    // Gamut 1 rows use one table and the "resource table" row uses gamut 0, which
    // mapsTintlockFlagToGamut ties to tint lock on.
    QTest::newRow("generic white") << 0 << 1 << 1 << QVector<double>{1, 1, 1};
    QTest::newRow("generic orange") << 0 << 1 << 1 << QVector<double>{1, 0.5, 0};
    QTest::newRow("generic grey") << 0 << 1 << 1 << QVector<double>{0.5, 0.5, 0.5};
    QTest::newRow("generic 0.2,0.4,0.6") << 0 << 1 << 1 << QVector<double>{0.2, 0.4, 0.6};
    QTest::newRow("generic resource table") << 0 << 1 << 0 << QVector<double>{1, 0.25, 0.75};
}

void TestConversion::solvesMixesOfEachTableBack()
{
    QFETCH(int, profile);
    QFETCH(int, configuration);
    QFETCH(int, gamut);
    QFETCH(QVector<double>, levels);
    double Yxy[3];
    // Round trip: mix known levels forward to Yxy, solve back without clamping, and expect the
    // same levels within 1e-4.
    mixToYxy(table(profile, configuration, gamut), levels, Yxy);
    double out[8] = {};
    CU::convertYxyToNChannel(Yxy, out, CU::ChannelConfiguration(configuration), CU::TintlockProfileID(profile),
                             false, gamut);
    for (int i = 0; i < levels.size(); ++i)
        QVERIFY2(qAbs(out[i] - levels[i]) < 1e-4, qPrintable(QString::number(out[i])));
}

void TestConversion::solvesExactPrimariesToPureChannels()
{
    Tristimulus* t = table(0, 1, 0);
    // Each exact primary chromaticity at Y = 1 must solve to that channel at 1 and the others at
    // 0, within 1e-9.
    for (int p = 0; p < 3; ++p) {
        const QPointF c = primary(t, p);
        double Yxy[3] = {1.0, c.x(), c.y()};
        double out[3] = {7, 7, 7};
        CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, false, 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(out[i] - (i == p ? 1.0 : 0.0)) < 1e-9, qPrintable(QString::number(out[i], 'g', 17)));
    }
}

void TestConversion::solvesEightChannelTable()
{
    // Three saturated primaries and five whites and tints between them.
    const double X[8] = {0.64, 0.30, 0.15, 0.3127, 0.45, 0.38, 0.25, 0.5};
    const double Y[8] = {0.33, 0.60, 0.06, 0.3290, 0.41, 0.50, 0.30, 0.4};
    const double Z[8] = {0.03, 0.10, 0.79, 0.3583, 0.14, 0.12, 0.45, 0.1};
    // Eight channels are underdetermined, so these levels only set the target chromaticity and are
    // not expected back.
    const double levels[8] = {0.3, 0.8, 0.1, 1.0, 0.2, 0.0, 0.4, 0.6};
    double S[3] = {0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        S[0] += levels[i] * X[i];
        S[1] += levels[i] * Y[i];
        S[2] += levels[i] * Z[i];
    }
    const double x = S[0] / (S[0] + S[1] + S[2]);
    const double y = S[1] / (S[0] + S[1] + S[2]);
    double out[8];
    // Target intensity 0.5. The return value is the same 1764 candidate count as the synthetic
    // 8-channel table.
    QCOMPARE(NChannelSolver::solve(X, Y, Z, 8, x, y, 0.5, out), 1764);
    double T[3] = {0, 0, 0};
    double top = 0;
    for (int i = 0; i < 8; ++i) {
        // Every level must stay within [0, 0.5]. The mix is then rebuilt to compare its
        // chromaticity against the target.
        QVERIFY(out[i] >= 0.0 && out[i] <= 0.5);
        top = std::max(top, out[i]);
        T[0] += out[i] * X[i];
        T[1] += out[i] * Y[i];
        T[2] += out[i] * Z[i];
    }
    // Same chromaticity, some channel at the target intensity.
    QVERIFY(qAbs(T[0] / (T[0] + T[1] + T[2]) - x) < 1e-6);
    QVERIFY(qAbs(T[1] / (T[0] + T[1] + T[2]) - y) < 1e-6);
    // Exact compare: the brightest channel is scaled to the intensity itself.
    QCOMPARE(top, 0.5);
}

void TestConversion::degenerateTargetsGiveZerosOrBorder_data()
{
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("clampSolves");
    // x = 0, y = 0 and x + y = 1 are on or beyond the chromaticity border, and clamping is
    // expected to find a usable mix for them. NaN and infinite rows are expected only to stay
    // finite.
    QTest::newRow("x = 0") << 1.0 << 0.0 << 0.5 << true;
    QTest::newRow("y = 0") << 1.0 << 0.5 << 0.0 << true;
    QTest::newRow("x + y = 1") << 1.0 << 0.4 << 0.6 << true;
    QTest::newRow("x NaN") << 1.0 << NaN << 0.3 << false;
    QTest::newRow("y NaN") << 1.0 << 0.3 << NaN << false;
    QTest::newRow("x infinite") << 1.0 << Inf << 0.3 << false;
    QTest::newRow("y -infinite") << 1.0 << 0.3 << -Inf << false;
}

void TestConversion::degenerateTargetsGiveZerosOrBorder()
{
    QFETCH(double, Y);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, clampSolves);
    // Configurations 1–3 use the generic RGB profile. out has five slots and only the first
    // configChannelCount entries are checked.
    for (int configuration : {1, 2, 3}) {
        double Yxy[3] = {Y, x, y};
        double out[5] = {7, 7, 7, 7, 7};
        const int n = CU::configChannelCount(CU::ChannelConfiguration(configuration));
        // Unclamped, every degenerate target gives zeros.
        CU::convertYxyToNChannel(Yxy, out, CU::ChannelConfiguration(configuration), CU::ProfileGenericRgb, false, 0);
        for (int i = 0; i < n; ++i)
            QCOMPARE(out[i], 0.0);

        CU::convertYxyToNChannel(Yxy, out, CU::ChannelConfiguration(configuration), CU::ProfileGenericRgb, true, 0);
        QVERIFY(allFinite(out, n));
        // Only for configuration 1 (RGB) and finite border targets must the clamped result light
        // at least one channel.
        if (configuration == 1 && clampSolves) {
            double sum = 0;
            for (int i = 0; i < n; ++i)
                sum += out[i];
            QVERIFY(sum > 0.0);
        }
    }
    // A NaN or infinite intensity never traps; what reaches the channels is
    // left to the curve step.
    double Yxy[3] = {NaN, 0.3127, 0.329};
    double out[3];
    // No result is checked; these calls must only return without trapping.
    CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, true, 0);
    Yxy[0] = Inf;
    CU::convertYxyToNChannel(Yxy, out, CU::ConfigRGB, CU::ProfileGenericRgb, true, 0);
}

void TestConversion::saturationBlendingPullsTowardNearPrimary()
{
    Tristimulus* t = table(0, 1, 0);
    for (int p = 0; p < 3; ++p) {
        const QPointF c = primary(t, p);
        // At an exact primary, blending replaces the input levels entirely: that channel becomes Y
        // (0.7) and the rest 0.
        double Yxy[3] = {0.7, c.x(), c.y()};
        double channels[3] = {0.2, 0.5, 0.9};
        CU::saturationBlending(Yxy, channels, 3, CU::ConfigRGB);
        for (int i = 0; i < 3; ++i)
            QVERIFY(qAbs(channels[i] - (i == p ? 0.7 : 0.0)) < 1e-12);
    }

    // Halfway into the radius: the channels halve and the primary gains half Y.
    const QPointF red = primary(t, 0);
    const double Xr = t->getX()->at(0), Yr = t->getY()->at(0), Zr = t->getZ()->at(0);
    // CIE 1976 u' = 4X/(X+15Y+3Z) and v' = 9Y/(X+15Y+3Z) of the red primary.
    const double ur = 4 * Xr / (Xr + 15 * Yr + 3 * Zr);
    const double vr = 9 * Yr / (Xr + 15 * Yr + 3 * Zr);
    // Back from u'v' (ur - 0.025, vr) to xy.
    const double u = ur - 0.025;
    const double v = vr;
    // Inverse of u'v': x = 9u'/(6u'−16v'+12), y = 4v'/(6u'−16v'+12).
    const double d = 6 * u - 16 * v + 12;
    double Yxy[3] = {0.8, 9 * u / d, 4 * v / d};
    double channels[3] = {0.2, 0.4, 0.6};
    CU::saturationBlending(Yxy, channels, 3, CU::ConfigRGB);
    // Halfway means weight 0.5: each level halves (0.2, 0.4, 0.6 → 0.1, 0.2, 0.3), and red also
    // gains 0.5 · Y = 0.4, giving 0.5.
    QVERIFY(qAbs(channels[0] - (0.1 + 0.4)) < 1e-9);
    QVERIFY(qAbs(channels[1] - 0.2) < 1e-9);
    QVERIFY(qAbs(channels[2] - 0.3) < 1e-9);
    Q_UNUSED(red);

    // No channels to touch.
    CU::saturationBlending(Yxy, channels, 0, CU::ConfigRGB);
    // A channel count of 0 leaves the array as the previous call left it.
    QVERIFY(qAbs(channels[1] - 0.2) < 1e-9);
}

void TestConversion::saturationBlendingLeavesFarTargets()
{
    // White, a mid chromaticity and a NaN target are all away from every primary, so the RGBW
    // levels must come back bit-for-bit unchanged.
    for (const QPointF& target : {QPointF(0.3127, 0.329), QPointF(0.4, 0.4), QPointF(NaN, 0.3)}) {
        double Yxy[3] = {1.0, target.x(), target.y()};
        double channels[4] = {0.1, 0.2, 0.3, 0.4};
        CU::saturationBlending(Yxy, channels, 4, CU::ConfigRGBW);
        QCOMPARE(channels[0], 0.1);
        QCOMPARE(channels[1], 0.2);
        QCOMPARE(channels[2], 0.3);
        QCOMPARE(channels[3], 0.4);
    }
}

void TestConversion::eliminationSolvesTwoByThree()
{
    // 2a + b = 5, a + 3b = 10: a = 1, b = 3 (to single precision).
    const double m[2][3] = {{2, 1, 5}, {1, 3, 10}};
    double a = 0, b = 0;
    CU::gaussianEliminationTwoByThree(m, a, b);
    QVERIFY(qAbs(a - 1.0) < 1e-6);
    QVERIFY(qAbs(b - 3.0) < 1e-6);
}

void TestConversion::findsNearestPointOfSegment_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QPointF>("closest");
    // The projection onto the segment is held to its ends: points beyond b or before a snap to
    // that endpoint. When a = b the distance is plain point distance: (1,1) to (4,5) is √(9+16) =
    // 5.
    QTest::newRow("above the middle") << QPointF(0, 0) << QPointF(1, 0) << QPointF(0.5, 1) << 1.0 << QPointF(0.5, 0);
    QTest::newRow("past b") << QPointF(0, 0) << QPointF(1, 0) << QPointF(2, 0) << 1.0 << QPointF(1, 0);
    QTest::newRow("before a") << QPointF(0, 0) << QPointF(1, 0) << QPointF(-1, 0) << 1.0 << QPointF(0, 0);
    QTest::newRow("a = b") << QPointF(1, 1) << QPointF(1, 1) << QPointF(4, 5) << 5.0 << QPointF(1, 1);
}

void TestConversion::findsNearestPointOfSegment()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, p);
    QFETCH(double, distance);
    QFETCH(QPointF, closest);
    QPointF found(-9, -9);
    // minDistance returns the distance and writes the nearest point into its fourth argument. The
    // -9 start shows it is written.
    QCOMPARE(CU::minDistance(a, b, p, found), distance);
    QCOMPARE(found, closest);
}

void TestConversion::mapsTintlockFlagToGamut()
{
    // Tint lock on selects gamut 0 and off selects gamut 1, the same values passed to table() and
    // convertYxyToNChannel.
    QCOMPARE(CU::gamutTypeFromTintLockEnabled(true), 0);
    QCOMPARE(CU::gamutTypeFromTintLockEnabled(false), 1);
}

void TestConversion::validatesDimmingRatios()
{
    double good[3] = {0, 0.5, 1};
    double bad[3] = {0, 1.5, 1};
    double notANumber[2] = {0.5, NaN};
    // Ratios in [0, 1] pass and 1.5 fails. With a count of 1 only the first entry is checked, so
    // the array with 1.5 passes. NaN fails.
    QVERIFY(CU::validateDimmingRatio(good, 3));
    QVERIFY(!CU::validateDimmingRatio(bad, 3));
    QVERIFY(CU::validateDimmingRatio(bad, 1));
    QVERIFY(!CU::validateDimmingRatio(notANumber, 2));
}

void TestConversion::convertsYxyToYuv()
{
    double Yxy[3] = {0.5, 0.3127, 0.329};
    double Yuv[3];
    // Y passes through unchanged. For x = 0.3127, y = 0.329: u' = 4x/(−2x+12y+3) = 1.2508/6.3226 ≈
    // 0.1978, and v' = 9y/6.3226 ≈ 0.4683.
    CU::ConvertYxyToYuv(Yxy, Yuv);
    QCOMPARE(Yuv[0], 0.5);
    QCOMPARE(QString::number(Yuv[1], 'f', 4), QStringLiteral("0.1978"));
    QCOMPARE(QString::number(Yuv[2], 'f', 4), QStringLiteral("0.4683"));
    // Free geometry helpers on a 3-4-5 triangle: squared length 25, distance 5, and dot 1·3 + 2·4
    // = 11.
    QCOMPARE(length_squared(QPointF(0, 0), QPointF(3, 4)), 25.0);
    QCOMPARE(distance(QPointF(0, 0), QPointF(3, 4)), 5.0);
    QCOMPARE(dot(QPointF(1, 2), QPointF(3, 4)), 11.0);
}

// Builds main with a QCoreApplication, so no GUI is needed. The moc include is required because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
