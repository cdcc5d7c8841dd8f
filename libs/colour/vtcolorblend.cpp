// Combining two colours within a frame: blends, source-over mixing and the
// alpha operations around them.
#include "vtcolor.h"

#include <QLinearGradient>

#include <algorithm>

namespace {

// Scale between a 32-bit stored word and a 0..1 fraction: 0xFFFFFFFF maps to exactly 1.0 and 0 to
// 0.0.
constexpr double FullScale = 4294967295.0;

// The RGBW fixture that Yxy colours meet other colours on.
constexpr ColorUtils::ChannelConfiguration YxyMeetingConfiguration = ColorUtils::ConfigRGBW;
// With NativeGamut, this is the profile both colours are converted to when neither is N-channel
// and at least one is Yxy.
constexpr ColorUtils::TintlockProfileID YxyMeetingProfile = ColorUtils::TintlockProfileID(6);
constexpr int NativeGamut = 1;

inline double fraction(quint32 word)
{
    return word / FullScale;
}

// Inverse of fraction, rounding to nearest: 0.5 gives 0.5 * 4294967295 + 0.5 = 2147483648. NaN and
// anything at or below 0 give 0, since !(f > 0.0) is true for NaN; 1.0 and above give the full
// word.
inline quint32 wordFromFraction(double f)
{
    if (!(f > 0.0))
        return 0;
    if (f >= 1.0)
        return 0xFFFFFFFFu;
    return quint32(f * FullScale + 0.5);
}

// The red, green and blue fractions of a colour's stored words.
struct RgbFractions
{
    double v[3];
};

// Reads ct.rgb directly, so it is meaningful only for colours already in RGB form, as workingForms
// gives them through toRgb16.
inline RgbFractions rgbOf(const VtColor& c)
{
    return {{fraction(c.ct.rgb.red), fraction(c.ct.rgb.green), fraction(c.ct.rgb.blue)}};
}

// A fraction outside 0..1 cannot be stored in a word.
inline double clampedT(double t)
{
    // NaN also becomes 0, because every comparison with it is false.
    if (!(t > 0.0))
        return 0.0;
    return t > 1.0 ? 1.0 : t;
}

// An N-channel colour's alpha and channel fractions as stored: element 0 the
// alpha, then count channels. No heap.
struct Fractions
{
    // Sized for alpha plus MaxChannels, since getNChannelF_fast writes every element, zero past
    // the stored count.
    double values[VtColor::MaxChannels + 1];
    int count;
};

Fractions fractionsOf(const VtColor& c)
{
    Fractions f;
    c.getNChannelF_fast(f.values);
    // The stored count is capped at MaxChannels, so loops bounded by count stay inside values.
    f.count = int(std::min<quint32>(c.ct.nch.count, VtColor::MaxChannels));
    return f;
}

// setNChannelF on a fresh colour from count + 1 fractions and the settings of
// one colour.
VtColor nChannelFrom(const double* out, int count, const VtColor& settings)
{
    // NaN fails this test too.
    if (!(out[0] >= 0.0 && out[0] <= 1.0)) {
        // Not reached for values combined from words; kept to the setter's rule.
        return VtColor::fromNChannelF(QVector<double>(out, out + count + 1), settings.channelConfiguration,
                                      settings.tintlockProfile, settings.tintlockEnabled);
    }
    // Builds the words in place without a QVector; channels at or past count are zeroed and the
    // display field is reset to 0.
    VtColor c;
    c.spec = VtColor::NChannel;
    c.alpha = wordFromFraction(out[0]);
    c.channelConfiguration = settings.channelConfiguration;
    c.tintlockProfile = settings.tintlockProfile;
    c.tintlockEnabled = settings.tintlockEnabled;
    c.ct.nch.count = quint32(count);
    c.ct.nch.nChannelDisplay = 0;
    for (int i = 0; i < VtColor::MaxChannels; ++i)
        c.ct.nch.channels[i] = i < count ? wordFromFraction(out[i + 1]) : 0;
    return c;
}

// Converts a colour to another colour's configuration, profile and gamut.
VtColor convertedTo(const VtColor& c, const VtColor& target)
{
    // A curve type of -1 lets toNChannel16 pick the profile's default curve; the gamut follows the
    // target's Tintlock flag.
    return c.toNChannel16(target.channelConfiguration, target.tintlockProfile, -1,
                          ColorUtils::gamutTypeFromTintLockEnabled(target.tintlockEnabled));
}

// Brings two colours, one of them N-channel, to one configuration. When a is
// converted, b is tested against and converted to a as converted, so that
// both end in one configuration and neither is lost.
void bringToOneConfiguration(const VtColor& a, const VtColor& b, VtColor& outA, VtColor& outB)
{
    const int ca = ColorUtils::configChannelCount(a.channelConfiguration);
    const int cb = ColorUtils::configChannelCount(b.channelConfiguration);
    // a is converted to b's settings when it has fewer channels than b or is not N-channel.
    // Example: a with 3 channels and b with 4 gives outA in b's configuration.
    outA = (ca < cb || a.spec != VtColor::NChannel) ? convertedTo(a, b) : a;
    const int countA = ColorUtils::configChannelCount(outA.channelConfiguration);
    // b is compared with outA, not a, so in the example above countA equals cb and an N-channel b
    // is kept as it is.
    outB = (cb < countA || b.spec != VtColor::NChannel) ? convertedTo(b, outA) : b;
}

// Both colours in the form they combine in: true for N-channel, false for RGB.
bool workingForms(const VtColor& a, const VtColor& b, VtColor& outA, VtColor& outB)
{
    // The order decides the common form: any N-channel colour wins, then any Yxy colour, and only
    // pairs with neither combine as RGB.
    if (a.spec == VtColor::NChannel || b.spec == VtColor::NChannel) {
        bringToOneConfiguration(a, b, outA, outB);
        return true;
    }
    if (a.spec == VtColor::Yxy || b.spec == VtColor::Yxy) {
        outA = a.toNChannel16(YxyMeetingConfiguration, YxyMeetingProfile, -1, NativeGamut);
        outB = b.toNChannel16(YxyMeetingConfiguration, YxyMeetingProfile, -1, NativeGamut);
        return true;
    }
    outA = a.toRgb16(true);
    outB = b.toRgb16(true);
    return false;
}

} // namespace

// Interpolates from a at t = 0 to b at t = 1. Pairs that work as N-channel or Yxy go to
// doNchannelBlending; the rest are combined here as RGB.
VtColor VtColor::blend(const VtColor& a, const VtColor& b, double t)
{
    t = clampedT(t);
    VtColor ca;
    VtColor cb;
    if (workingForms(a, b, ca, cb))
        return doNchannelBlending(ca, cb, t);

    // Alphas come from the inputs, the colour components from their RGB forms.
    const double aa = fraction(a.alpha);
    const double ab = fraction(b.alpha);
    const RgbFractions xa = rgbOf(ca);
    const RgbFractions xb = rgbOf(cb);
    double out[3];
    double alpha;
    // Even at the end points the components are multiplied by alpha, so t = 0 with a
    // half-transparent a returns a's red, green and blue halved.
    if (t == 0.0) {
        alpha = aa;
        for (int i = 0; i < 3; ++i)
            out[i] = aa * xa.v[i];
    } else if (t == 1.0) {
        alpha = ab;
        for (int i = 0; i < 3; ++i)
            out[i] = ab * xb.v[i];
    } else {
        // Example: t = 0.5, aa = 1, ab = 0 and reds 1 and 0 give alpha 0.5 and red 0.5 * 1 * 1 +
        // 0.5 * 0 * 0 = 0.5.
        alpha = t * ab + (1.0 - t) * aa;
        for (int i = 0; i < 3; ++i)
            out[i] = (1.0 - t) * aa * xa.v[i] + t * ab * xb.v[i];
    }
    // The result is built with the generic RGB profile, whatever the inputs' profiles were.
    return fromRgbF(out[0], out[1], out[2], alpha, ColorUtils::ProfileGenericRgb);
}

// Places top over bottom, source-over by top's alpha.
VtColor VtColor::mix(const VtColor& top, const VtColor& bottom)
{
    const double at = fraction(top.alpha);
    // A top with alpha exactly 1 is returned unchanged, in its own spec, with no conversion.
    if (at == 1.0)
        return top;
    // A top with alpha exactly 0 returns bottom unchanged.
    if (at == 0.0)
        return bottom;

    VtColor topForm;
    VtColor bottomForm;
    if (workingForms(top, bottom, topForm, bottomForm))
        return mixColorsNChannel(topForm, bottomForm);

    // The bottom's components are not weighted by its alpha.
    const double ab = fraction(bottomForm.alpha);
    const RgbFractions xt = rgbOf(topForm);
    const RgbFractions xb = rgbOf(bottomForm);
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = at * xt.v[i] + (1.0 - at) * xb.v[i];
    // Result alpha is source-over: at 0.5 over ab 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, while each
    // component is 0.5 * top + 0.5 * bottom.
    return fromRgbF(out[0], out[1], out[2], at + ab * (1.0 - at), ColorUtils::ProfileGenericRgb);
}

VtColor VtColor::doNchannelBlending(const VtColor& a, const VtColor& b, double t)
{
    // Clamped here as well because this is also called directly, not only through blend.
    t = clampedT(t);
    const Fractions fa = fractionsOf(a);
    const Fractions fb = fractionsOf(b);
    // Colours with different channel counts are not combined: a is returned unchanged, whatever t
    // is.
    if (fa.count != fb.count)
        return a;

    const int n = fa.count;
    double out[MaxChannels + 1];
    // As in blend, channels are weighted by alpha, even at t = 0 and t = 1.
    if (t == 0.0) {
        out[0] = fa.values[0];
        for (int i = 1; i <= n; ++i)
            out[i] = fa.values[0] * fa.values[i];
    } else if (t == 1.0) {
        out[0] = fb.values[0];
        for (int i = 1; i <= n; ++i)
            out[i] = fb.values[0] * fb.values[i];
    } else {
        out[0] = (1.0 - t) * fa.values[0] + t * fb.values[0];
        for (int i = 1; i <= n; ++i)
            out[i] = (1.0 - t) * fa.values[0] * fa.values[i] + t * fb.values[0] * fb.values[i];
    }
    // The result takes configuration, profile and Tintlock flag from the colour with the larger
    // weight; at t = 0.5 that is a.
    return nChannelFrom(out, n, t > 1.0 - t ? b : a);
}

VtColor VtColor::mixColorsNChannel(const VtColor& top, const VtColor& bottom)
{
    const Fractions ft = fractionsOf(top);
    const Fractions fb = fractionsOf(bottom);
    const double at = ft.values[0];
    const int n = ft.count;
    double out[MaxChannels + 1];

    // With an opaque top or unequal counts, the result is top's channels times its alpha, which
    // leaves them as they are when alpha is 1.
    if (at == 1.0 || ft.count != fb.count) {
        out[0] = ft.values[0];
        for (int i = 1; i <= n; ++i)
            out[i] = ft.values[0] * ft.values[i];
        return nChannelFrom(out, n, top);
    }
    if (at == 0.0) {
        out[0] = fb.values[0];
        for (int i = 1; i <= n; ++i)
            out[i] = fb.values[0] * fb.values[i];
        return nChannelFrom(out, n, bottom);
    }
    // Alpha is source-over; channels are weighted by top's alpha only, not by bottom's. Example:
    // at = 0.25 over a bottom alpha of 1 gives alpha 1 and channels 0.75 * bottom + 0.25 * top.
    out[0] = fb.values[0] * (1.0 - at) + at;
    for (int i = 1; i <= n; ++i)
        out[i] = fb.values[i] * (1.0 - at) + ft.values[i] * at;
    // Settings come from the colour with the larger weight; at at = 0.5 that is top.
    return nChannelFrom(out, n, 1.0 - at > at ? bottom : top);
}

namespace {

// Applies op(component, alpha) to each component: N-channel channels are rewritten in place with
// alpha kept, Yxy values go through fromxyY with the original alpha word restored, and other specs
// go through fromRgbF in the generic RGB profile.
template <typename Op>
VtColor scaledByAlpha(const VtColor& c, Op op)
{
    const double alpha = fraction(c.alpha);
    switch (c.spec) {
    case VtColor::NChannel: {
        VtColor result = c;
        const int count = int(std::min<quint32>(c.ct.nch.count, VtColor::MaxChannels));
        for (int i = 0; i < count; ++i)
            result.ct.nch.channels[i] = wordFromFraction(op(fraction(c.ct.nch.channels[i]), alpha));
        return result;
    }
    case VtColor::Yxy: {
        VtColor result = VtColor::fromxyY(op(c.ct.yxy.x, alpha), op(c.ct.yxy.y, alpha), op(c.ct.yxy.Y, alpha),
                                          ColorUtils::ProfileGenericRgb);
        result.alpha = c.alpha;
        return result;
    }
    default:
        return VtColor::fromRgbF(op(c.redF(), alpha), op(c.greenF(), alpha), op(c.blueF(), alpha), alpha,
                                 ColorUtils::ProfileGenericRgb);
    }
}

} // namespace

VtColor VtColor::premultiply(const VtColor& color)
{
    return scaledByAlpha(color, [](double v, double alpha) { return v * alpha; });
}

VtColor VtColor::unpremultiply(const VtColor& color)
{
    // An alpha of 0 returns the colour unchanged, so there is no division by zero.
    if (color.alpha == 0)
        return color;
    return scaledByAlpha(color, [](double v, double alpha) { return v / alpha; });
}

// Returns the colour at position along the gradient's stops, blending between the two stops around
// it.
VtColor VtColor::colorFromGradient(const QLinearGradient& gradient, double position)
{
    const QGradientStops stops = gradient.stops();
    // No stops gives a default-constructed VtColor.
    if (stops.isEmpty())
        return VtColor();

    auto colourOf = [](const QGradientStop& stop) {
        VtColor c;
        // Each stop's QColor is assigned into a VtColor.
        c = stop.second;
        return c;
    };
    if (position < stops.first().first)
        return colourOf(stops.first());
    // A position past every stop, or NaN, which fails every comparison, ends at the last stop.
    for (int i = 0; i < stops.size(); ++i) {
        if (i == stops.size() - 1)
            return colourOf(stops.at(i));
        const double from = stops.at(i).first;
        const double to = stops.at(i + 1).first;
        if (from <= position && position <= to) {
            const VtColor c0 = colourOf(stops.at(i));
            const VtColor c1 = colourOf(stops.at(i + 1));
            // Two stops at one position: the earlier one, never 0 / 0.
            if (c0 == c1 || to == from)
                return c0;
            // Example: stops at 0.2 and 0.6 with position 0.3 give t = 0.1 / 0.4 = 0.25.
            return blend(c0, c1, (position - from) / (to - from));
        }
    }
    return colourOf(stops.last());
}
