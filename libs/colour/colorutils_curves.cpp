/*
 * Converts between light output and DMX levels through dimming curves. The forward direction turns
 * a 16-bit DMX level into a dim ratio with a fitted polynomial (square law or tungsten). The
 * inverse direction solves a quadratic output model for the 8- or 16-bit level that gives a 16-bit
 * output, rounding in single precision. applyCurve and applyCurve16 pick one of two modes. In
 * CurveModeInverse, fractions become 16-bit outputs and then go through these inverses. In the
 * other mode, fractions go to the Curve object that CurveFactory returns for the curve type.
 * Two-byte output is written most significant byte first.
 */
#include "colorutils.h"

#include "curve.h"
#include "curvefactory.h"
#include "tintlockprofilefactory.h"

#include <cmath>

namespace {

// Constants of a quadratic PWM(x) = a x^2 + b x + c, stored as the solver
// uses them.
struct Quadratic
{
    float c;
    // fourA, bSquared, minusB and twoA hold 4a, b², −b and 2a of the model, so solve needs no
    // products of its own; quadraticSolver builds the same layout from a, b and c.
    float fourA;
    float bSquared;
    float minusB;
    float twoA;
};

// Each entry lists c, 4a, b², −b and 2a in field order. The 8- and 16-bit normal models share the
// same constant term.
constexpr Quadratic normal8 {-0.065865f, 3.764812f, 286.82813f, -16.936f, 1.882406f};
constexpr Quadratic normal16 {-0.065865f, 5.7e-5f, 0.0043425467f, -0.065898f, 2.85e-5f};
constexpr Quadratic tungstenLow8 {4.339f, 0.887316f, 1.004004f, 1.002f, 0.443658f};
constexpr Quadratic tungstenHigh8 {1573.0f, 5.24f, 6989.461f, 83.603f, 2.62f};
constexpr Quadratic tungstenLow16 {4.339f, 1.3436e-5f, 1.521e-5f, 0.0039f, 6.718e-6f};
constexpr Quadratic tungstenHigh16 {1573.0f, 7.9316e-5f, 0.105822034f, 0.325303f, 3.9658e-5f};

// The tungsten model changes quadratic at this output.
constexpr unsigned short tungstenSplit = 322;
// Outputs up to this one are their own level on the tungsten curve.
constexpr unsigned short tungstenDirect = 4;

// Solves PWM(x) = v for the level x in single precision, takes the other
// root when the first is not above 0, limits to 0..max and rounds.
float solve(float v, const Quadratic& q, float max)
{
    // This is the discriminant b² − 4a(c − v) of a x² + b x + (c − v) = 0. A negative value makes
    // the square root NaN, both roots then fail the "> 0" tests, and the result is 0.
    const float radicand = (q.c - v) * (-q.fourA) + q.bSquared;
    const float s = std::sqrt(radicand);
    // The root is computed in double from the single-precision constants, then narrowed to float.
    float x = float((double(q.minusB) + double(s)) / double(q.twoA));
    if (!(x > 0.0f)) {
        x = float((double(q.minusB) - double(s)) / double(q.twoA));
        if (!(x > 0.0f))
            x = 0.0f;
    }
    if (x > max)
        x = max;
    // Rounds half up, so 12.5 becomes 13; x is already in 0..max here.
    return std::floor(x + 0.5f);
}

double clampFraction(double fraction)
{
    if (!(fraction > 0.0))
        return 0.0; // NaN too
    return fraction > 1.0 ? 1.0 : fraction;
}

unsigned short toPwm16(double fraction)
{
    // Rounds to the nearest 16-bit output. For example, 0.5 gives floor(32767.5 + 0.5) = 32768,
    // and 1.0 gives 65535.
    return static_cast<unsigned short>(std::floor(clampFraction(fraction) * 65535.0 + 0.5));
}

// A dim ratio: the polynomial's value rounded to single precision, limited
// to 0..max and divided by max.
double dimRatio(double polynomial, float max)
{
    // Narrowing to float before limiting means a polynomial just above max still counts as max. A
    // NaN or negative value gives ratio 0.
    float value = float(polynomial);
    if (!(value > 0.0f))
        value = 0.0f;
    if (value > max)
        value = max;
    return double(value) / double(max);
}

unsigned char inverse8(int curveType, unsigned short v)
{
    switch (curveType) {
    case ColorUtils::CurveNormal: return ColorUtils::pwm16ToMNormDNormRes8(v);
    case ColorUtils::CurveTungsten: return ColorUtils::pwm16ToMNormDTungstenRes8(v);
    default: return ColorUtils::pwm16ToMNormDLinearRes8(v);
    }
}

unsigned short inverse16(int curveType, unsigned short v)
{
    switch (curveType) {
    case ColorUtils::CurveNormal: return ColorUtils::pwm16ToMNormDNormRes16(v);
    case ColorUtils::CurveTungsten: return ColorUtils::pwm16ToMNormDTungstenRes16(v);
    default: return v;
    }
}

void writeMsbFirst(unsigned short value, unsigned char* out)
{
    // Big-endian order: 0x1234 is written as 0x12, then 0x34.
    out[0] = static_cast<unsigned char>(value >> 8);
    out[1] = static_cast<unsigned char>(value & 0xff);
}

} // namespace

// convertVtColorToYxy uses this profile's onboard curve to decide how channel levels become dim
// ratios.
int ColorUtils::defaultCurveTypeForTintlockProfileID(TintlockProfileID profile)
{
    return TintlockProfileFactory::instance()->getProfile(profile)->getDefaultOnboardCurve();
}

double ColorUtils::dmx16ToSquareLawDimRatio(unsigned short level)
{
    const double l = level;
    const double p = 1.674e-18 * l * l * l * l - 2.11838e-13 * l * l * l + 1.4257e-5 * l * l
                     + 0.065828 * l - 4.8488e-5;
    // The ratio reaches 1.0 once the polynomial hits 65516, so the top DMX levels all map to full.
    return dimRatio(p, 65516.0f);
}

double ColorUtils::dmx16ToTungstenDimRatio(unsigned short level)
{
    const double l = level;
    const double l2 = l * l;
    const double l3 = l2 * l;
    const double l4 = l3 * l;
    const double l5 = l4 * l;
    const double l6 = l5 * l;
    const double l7 = l6 * l;
    const double p = 3.7684e-29 * l7 - 9.555e-24 * l6 + 1.045e-18 * l5 - 6.1689e-14 * l4
                     + 2.031e-9 * l3 - 1.6217e-5 * l2 - 9.38789e-10 * l - 4.64192e-16;
    return dimRatio(p, 65535.0f);
}

unsigned char ColorUtils::pwm16ToMNormDLinearRes8(unsigned short v)
{
    // 257 is 65535 / 255, so 65535 gives 255 and 32768 gives floor(127.502 + 0.5) = 128.
    return static_cast<unsigned char>(std::floor(v / 257.0 + 0.5));
}

unsigned char ColorUtils::pwm16ToMNormDNormRes8(unsigned short v)
{
    // Output 0 maps straight to level 0 without solving.
    if (v == 0)
        return 0;
    return static_cast<unsigned char>(solve(v, normal8, 255.0f));
}

unsigned short ColorUtils::pwm16ToMNormDNormRes16(unsigned short v)
{
    if (v == 0)
        return 0;
    return static_cast<unsigned short>(solve(v, normal16, 65535.0f));
}

unsigned char ColorUtils::pwm16ToMNormDTungstenRes8(unsigned short v)
{
    // Outputs 0..4 are returned as their own level, outputs 5..321 use the low quadratic, and 322
    // and above use the high one.
    if (v <= tungstenDirect)
        return static_cast<unsigned char>(v);
    return static_cast<unsigned char>(
        solve(v, v < tungstenSplit ? tungstenLow8 : tungstenHigh8, 255.0f));
}

unsigned short ColorUtils::pwm16ToMNormDTungstenRes16(unsigned short v)
{
    if (v <= tungstenDirect)
        return v;
    return static_cast<unsigned short>(
        solve(v, v < tungstenSplit ? tungstenLow16 : tungstenHigh16, 65535.0f));
}

// In inverse mode, any bytesPerChannel other than 2 writes one byte per channel. In table mode,
// only 1 or 2 write anything. Every fraction is clamped to 0..1 first, with NaN treated as 0.
void ColorUtils::applyCurve(int count, int bytesPerChannel, const double* fractions,
                            unsigned char* out, int curveType, int mode, bool forward)
{
    if (count <= 0 || !fractions || !out)
        return;

    if (mode == CurveModeInverse) {
        for (int i = 0; i < count; ++i) {
            const unsigned short v = toPwm16(fractions[i]);
            if (bytesPerChannel == 2)
                writeMsbFirst(inverse16(curveType, v), out + 2 * i);
            else
                out[i] = inverse8(curveType, v);
        }
        return;
    }

    Curve* curve = CurveFactory::Instance()->getCurve(curveType);
    if (bytesPerChannel == 2) {
        for (int i = 0; i < count; ++i) {
            unsigned short value = 0;
            // The 16-bit table path truncates (0.5 gives 32767), while the 8-bit path below rounds
            // to the nearest of 0..255.
            curve->applyCurve(int(clampFraction(fractions[i]) * 65535.0), &value);
            writeMsbFirst(value, out + 2 * i);
        }
    } else if (bytesPerChannel == 1) {
        for (int i = 0; i < count; ++i) {
            const int level = int(std::floor(clampFraction(fractions[i]) * 255.0 + 0.5));
            // Only the 8-bit table path passes the forward flag to the curve.
            curve->applyCurve(level, out + i, forward);
        }
    }
}

// Same two modes as applyCurve, but each value stays a native 16-bit word instead of being split
// into bytes.
void ColorUtils::applyCurve16(int count, const double* fractions, unsigned short* out,
                              int curveType, int mode)
{
    if (count <= 0 || !fractions || !out)
        return;

    if (mode == CurveModeInverse) {
        for (int i = 0; i < count; ++i)
            out[i] = inverse16(curveType, toPwm16(fractions[i]));
        return;
    }

    const Curve* curve = CurveFactory::Instance()->getCurve(curveType);
    for (int i = 0; i < count; ++i)
        curve->applyCurve(int(clampFraction(fractions[i]) * 65535.0), out + i);
}

// A null array or a count of 0 or less writes nothing.
void ColorUtils::pwmToMNormDLinearRes8(const unsigned short* in, unsigned char* out, int count)
{
    for (int i = 0; in && out && i < count; ++i)
        out[i] = pwm16ToMNormDLinearRes8(in[i]);
}

void ColorUtils::pwmToMNormDNormRes8(const unsigned short* in, unsigned char* out, int count)
{
    for (int i = 0; in && out && i < count; ++i)
        out[i] = pwm16ToMNormDNormRes8(in[i]);
}

void ColorUtils::pwmToMNormDTungstenRes8(const unsigned short* in, unsigned char* out, int count)
{
    for (int i = 0; in && out && i < count; ++i)
        out[i] = pwm16ToMNormDTungstenRes8(in[i]);
}

void ColorUtils::pwmToMNormDLinearRes16(const unsigned short* in, unsigned short* out, int count)
{
    // The linear 16-bit inverse is the identity, so values are copied unchanged.
    for (int i = 0; in && out && i < count; ++i)
        out[i] = in[i];
}

void ColorUtils::pwmToMNormDNormRes16(const unsigned short* in, unsigned short* out, int count)
{
    for (int i = 0; in && out && i < count; ++i)
        out[i] = pwm16ToMNormDNormRes16(in[i]);
}

void ColorUtils::pwmToMNormDTungstenRes16(const unsigned short* in, unsigned short* out, int count)
{
    for (int i = 0; in && out && i < count; ++i)
        out[i] = pwm16ToMNormDTungstenRes16(in[i]);
}

void ColorUtils::nChannelFToPWM(const double* fractions, unsigned short* out, int count)
{
    for (int i = 0; fractions && out && i < count; ++i)
        out[i] = toPwm16(fractions[i]);
}

// Solves a quadratic in double precision, the same shape as the normal 8-bit inverse. It tries the
// second root when the first is not positive, limits the result to 0..255 and truncates instead of
// rounding. A NaN falls to 0.
unsigned char ColorUtils::lut16BitToBit(unsigned short v)
{
    const double s = std::sqrt(3.7648 * v + 286.861969);
    double x = (s - 16.937) / 1.8824;
    if (!(x > 0.0)) {
        x = (-16.937 - s) / 1.8824;
        if (!(x > 0.0))
            x = 0.0;
    }
    if (x > 255.0)
        x = 255.0;
    return static_cast<unsigned char>(x);
}

float ColorUtils::quadraticSolver(float a, float b, float c, float d, float max)
{
    // Solves a x² + b x + c = d for x, rounded and limited to 0..max. For example, a = 1, b = 0, c
    // = 0, d = 9 gives a radicand of 36, a square root of 6 and x = 3.
    const Quadratic q {c, 4.0f * a, b * b, -b, 2.0f * a};
    const float root = solve(d, q, max);
    return root < 0.0f ? 0.0f : root;
}
