// Colour science between colours and fixture channels: colours to CIE Yxy
// through a profile's tristimulus table, and Yxy back to a fixture's channels.
#include "colorutils.h"

#include "nchannelsolver.h"
#include "vtcolor.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance in CIE 1976 u'v' below which a target is blended toward a primary.
constexpr double PrimaryRadius = 0.05;
// PrimaryRadius squared (0.05 × 0.05), so the radius test can compare squared distances without a
// square root.
constexpr double PrimaryRadiusSquared = 0.0025;
// Only the first three table entries are tested as primaries, or fewer if the table holds fewer.
constexpr int PrimaryCount = 3;

// Entries that all three vectors of a table hold.
int tableEntries(Tristimulus* table)
{
    // A null table counts as holding no entries, so convertVtColorToYxy and saturationBlending
    // read none.
    if (!table)
        return 0;
    return std::min({table->getX()->size(), table->getY()->size(), table->getZ()->size()});
}

} // namespace

// Squared Euclidean distance, used wherever only a comparison is needed.
double length_squared(QPointF p, QPointF q)
{
    const double dx = p.x() - q.x();
    const double dy = p.y() - q.y();
    return dx * dx + dy * dy;
}

double distance(QPointF p, QPointF q)
{
    return std::sqrt(length_squared(p, q));
}

double dot(QPointF p, QPointF q)
{
    return p.x() * q.x() + p.y() * q.y();
}

// Collects a 0..1 level per channel from the colour, maps each level to a dim ratio through the
// curve when the curve is Normal or Tungsten, and sums the table's X, Y and Z weighted by those
// ratios. Example: linear RGB levels (1, 0, 0) give x = X0 / (X0 + Y0 + Z0) and Y = 1.
void ColorUtils::convertVtColorToYxy(const VtColor& colour, Tristimulus* table, double* Yxy, int curveType)
{
    // The levels the colour's own components give its channels.
    double levels[VtColor::MaxChannels];
    int levelCount = 0;
    switch (colour.spec) {
    case VtColor::Rgb:
    case VtColor::Hsv: {
        // Hsv is turned into Rgb words first. Each 32-bit component divided by 4294967295 lies in
        // 0..1.
        const VtColor rgb = colour.spec == VtColor::Rgb ? colour : colour.toRgb16(true);
        levels[0] = rgb.ct.rgb.red / 4294967295.0;
        levels[1] = rgb.ct.rgb.green / 4294967295.0;
        levels[2] = rgb.ct.rgb.blue / 4294967295.0;
        levelCount = 3;
        break;
    }
    case VtColor::NChannel: {
        // A configuration with no channels leaves levelCount at 0, so no table entry is read.
        const int channels = configChannelCount(colour.channelConfiguration);
        if (channels == 0)
            break;
        // The extra slot is there because channel fractions start at index 1; index 0 is skipped.
        double fractions[VtColor::MaxChannels + 1];
        colour.getNChannelF_fast(fractions);
        if (colour.channelConfiguration == ConfigTallo2 || colour.channelConfiguration == ConfigBrio2) {
            // Two whites meet the warm and cool entries of a three-entry table.
            levels[0] = fractions[1];
            // The middle entry gets level 0, so it adds nothing to the sums.
            levels[1] = 0.0;
            levels[2] = fractions[2];
            levelCount = 3;
        } else {
            for (int i = 0; i < channels; ++i)
                levels[i] = fractions[i + 1];
            levelCount = channels;
        }
        break;
    }
    default:
        break;
    }

    // A black colour gives (0, 0, 0) before any table entry is read.
    if (colour.isBlack()) {
        Yxy[0] = 0.0;
        Yxy[1] = 0.0;
        Yxy[2] = 0.0;
        return;
    }

    // Levels beyond what the table holds add nothing.
    const int used = std::min(levelCount, tableEntries(table));
    // When used is 0 the pointers stay null and the loop does not run.
    const double* X = used > 0 ? table->getX()->constData() : nullptr;
    const double* Ys = used > 0 ? table->getY()->constData() : nullptr;
    const double* Z = used > 0 ? table->getZ()->constData() : nullptr;
    double Y = 0.0;
    double SX = 0.0;
    double SY = 0.0;
    double SZ = 0.0;
    for (int i = 0; i < used; ++i) {
        const double level = levels[i];
        double r = level;
        // Any other curve type uses the level itself as the ratio.
        if (curveType == CurveNormal || curveType == CurveTungsten) {
            // Levels come from words, so they lie in 0..1.
            const auto v = static_cast<unsigned short>(level * 65535.0);
            r = curveType == CurveNormal ? dmx16ToSquareLawDimRatio(v) : dmx16ToTungstenDimRatio(v);
        }
        SX += r * X[i];
        SY += r * Ys[i];
        SZ += r * Z[i];
        // Y is the largest single ratio, not a sum: ratios (0.2, 0.6, 0) give Y = 0.6.
        if (r > Y)
            Y = r;
    }
    // No light gives 0 / 0: the solver turns that triple into zeros.
    Yxy[0] = Y;
    Yxy[1] = SX / (SX + SY + SZ);
    Yxy[2] = SY / (SX + SY + SZ);
}

// Picks the colour's own profile, configuration and Tintlock gamut, and that profile's default
// curve.
void ColorUtils::convertVtColorToYxy(const VtColor& colour, double* Yxy)
{
    Tristimulus* table = TristimulusFactory::getInstance()->getTristimulus(
        colour.tintlockProfile, colour.channelConfiguration, gamutTypeFromTintLockEnabled(colour.tintlockEnabled));
    convertVtColorToYxy(colour, table, Yxy, defaultCurveTypeForTintlockProfileID(colour.tintlockProfile));
}

void ColorUtils::convertXYZtoYxy(const double* XYZ, double* Yxy)
{
    const double X = XYZ[0];
    const double Y = XYZ[1];
    const double Z = XYZ[2];
    // Any positive component avoids dividing by zero. Otherwise the result is (0, 0, 0). Example:
    // XYZ (0.2, 0.5, 0.3) gives Y = 0.5, x = 0.2, y = 0.5.
    if (X > 0.0 || Y > 0.0 || Z > 0.0) {
        const double sum = X + Y + Z;
        Yxy[0] = std::max({X, Y, Z});
        Yxy[1] = X / sum;
        Yxy[2] = Y / sum;
    } else {
        Yxy[0] = 0.0;
        Yxy[1] = 0.0;
        Yxy[2] = 0.0;
    }
}

// Optionally moves x and y onto the table's gamut, then has the solver find channel levels from
// the table's XYZ that give that chromaticity at brightness Yxy[0]. A configuration with no
// channels leaves channels unwritten.
void ColorUtils::convertYxyToNChannel(double* Yxy, double* channels, ChannelConfiguration configuration,
                                      TintlockProfileID profile, bool clampToGamut, int gamut)
{
    const int n = configChannelCount(configuration);
    if (n == 0)
        return;
    Tristimulus* table = TristimulusFactory::getInstance()->getTristimulus(profile, configuration, gamut);

    double x = Yxy[1];
    double y = Yxy[2];
    if (clampToGamut) {
        double clampedX = x;
        double clampedY = y;
        // clampedX and clampedY start at the target, and closestPtOnGamut writes the point that is
        // used.
        table->closestPtOnGamut(x, y, clampedX, clampedY);
        x = clampedX;
        y = clampedY;
    }

    // Channels beyond what the table holds take no part and stay 0.
    const int searched = std::min(n, tableEntries(table));
    NChannelSolver::solve(table->getX()->constData(), table->getY()->constData(), table->getZ()->constData(),
                          searched, x, y, Yxy[0], channels);
    // For example, a five-channel configuration with a three-entry table leaves channels 3 and 4
    // at 0.
    for (int i = std::max(searched, 0); i < n; ++i)
        channels[i] = 0.0;
}

void ColorUtils::convertYxyToNChannelAndApplyCurve(double* Yxy, unsigned short* values,
                                                   ChannelConfiguration configuration, TintlockProfileID profile,
                                                   int curveType, bool clampToGamut, int gamut)
{
    const int n = configChannelCount(configuration);
    if (n == 0)
        return;
    double fractions[VtColor::MaxChannels];
    convertYxyToNChannel(Yxy, fractions, configuration, profile, clampToGamut, gamut);
    // The curve step clamps what the solver cannot: a NaN or infinite Y.
    applyCurve16(n, fractions, values, curveType, CurveModeInverse);
}

// Solves the augmented 2×2 system [m00 m01 | m02], [m10 m11 | m12] for a and b by elimination,
// passing quotients through toSingle. m[0][0] and e must be nonzero. Example: {{1,0,2},{0,1,3}}
// gives d = 0, e = 1, c = 0, f = 3, so a = 2 and b = 3.
void ColorUtils::gaussianEliminationTwoByThree(const double m[2][3], double& a, double& b)
{
    const double d = NChannelSolver::toSingle(m[1][0] / m[0][0]);
    const double e = m[1][1] - d * m[0][1];
    const double c = NChannelSolver::toSingle(m[0][1] / e);
    const double f = m[1][2] - d * m[0][2];
    const double inverseA = NChannelSolver::toSingle(1.0 / (m[0][0] - (m[1][0] - d * m[0][0]) * c));
    const double inverseB = NChannelSolver::toSingle(1.0 / e);
    a = inverseA * (m[0][2] - c * f);
    b = inverseB * f;
}

// Projects the primaries and the target into u'v'. If a primary lies within 0.05, every channel is
// scaled by g = distance / 0.05 and that primary's channel gains Y(1 − g). Example: at distance
// 0.01, g = 0.2, so the channels keep 20% and the channel gains 0.8 Y.
void ColorUtils::saturationBlending(double* Yxy, double* channels, int channelCount,
                                    ChannelConfiguration configuration)
{
    if (channelCount < 1)
        return;
    // The primaries always come from the generic RGB profile at gamut 0, whatever profile the
    // caller converted with.
    Tristimulus* table = TristimulusFactory::getInstance()->getTristimulus(ProfileGenericRgb, configuration, 0);
    const int primaryCount = std::min(PrimaryCount, tableEntries(table));
    // Room for more primaries than any table has: no heap on this path.
    QPointF primaries[16];
    for (int i = 0; i < primaryCount; ++i) {
        const double X = table->getX()->at(i);
        const double Y = table->getY()->at(i);
        const double Z = table->getZ()->at(i);
        // CIE 1976 u' = 4X / (X + 15Y + 3Z) and v' = 9Y / (X + 15Y + 3Z).
        const double denominator = X + 15.0 * Y + 3.0 * Z;
        primaries[i] = QPointF(4.0 * X / denominator, 9.0 * Y / denominator);
    }

    const double x = Yxy[1];
    const double y = Yxy[2];
    // The same u'v' computed from x and y: u' = 4x / (−2x + 12y + 3).
    const double denominator = -2.0 * x + 12.0 * y + 3.0;
    const QPointF target(4.0 * x / denominator, 9.0 * y / denominator);

    // NaN distances never pass the radius test.
    for (int i = 0; i < primaryCount; ++i) {
        const double squared = length_squared(target, primaries[i]);
        // Only the first primary within the radius is blended, because the function returns after
        // it.
        if (!(squared < PrimaryRadiusSquared))
            continue;
        const double g = std::sqrt(squared) / PrimaryRadius;
        const double c = Yxy[0] * (1.0 - g);
        // If channelCount is not above i, the channels are only scaled and none gains c.
        for (int j = 0; j < channelCount; ++j) {
            channels[j] = channels[j] * g;
            if (j == i)
                channels[j] += c;
        }
        return;
    }
}

// Tintlock on selects gamut 0, off selects gamut 1.
int ColorUtils::gamutTypeFromTintLockEnabled(bool enabled)
{
    return enabled ? 0 : 1;
}

// The point of segment ab closest to p, with the projection parameter t held to the ends. Example:
// a = (0, 0), b = (2, 0), p = (1, 1) gives h = 4 and t = 0.5, so the closest point is (1, 0) at
// distance 1.
double ColorUtils::minDistance(QPointF a, QPointF b, QPointF p, QPointF& closest)
{
    const double h = length_squared(a, b);
    // A zero-length segment is the point a.
    if (h == 0.0) {
        closest = a;
        return distance(p, a);
    }
    const double t = dot(b - a, p - a) / h;
    if (t < 0.0) {
        closest = a;
        return distance(p, a);
    }
    if (t > 1.0) {
        closest = b;
        return distance(p, b);
    }
    closest = a + t * (b - a);
    return distance(p, closest);
}

bool ColorUtils::validateDimmingRatio(double* values, int count)
{
    // The negated test also rejects NaN. A count of 0 or less returns true.
    for (int i = 0; i < count; ++i) {
        if (!(values[i] >= 0.0 && values[i] <= 1.0))
            return false;
    }
    return true;
}

void ColorUtils::ConvertYxyToYuv(double* Yxy, double* Yuv)
{
    const double x = Yxy[1];
    const double y = Yxy[2];
    const double denominator = -2.0 * x + 12.0 * y + 3.0;
    // Y passes through, while u' and v' use the same formulas as saturationBlending.
    Yuv[0] = Yxy[0];
    Yuv[1] = 4.0 * x / denominator;
    Yuv[2] = 9.0 * y / denominator;
}
