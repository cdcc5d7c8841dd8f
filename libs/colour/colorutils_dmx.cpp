// One light's DMX bytes: which channel fractions a colour gives on the
// light's fixture (its IO mode, Tintlock setting and profile decide), then the
// output curve. This is the per-light hot path of the live output, so it
// works on fixed arrays only.
#include "colorutils.h"

#include "cctutils.h"
#include "iomode.h"
#include "iomodefactory.h"
#include "tristimulusfactory.h"
#include "vtcolor.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Size of convertVtColorToDMX's fraction buffer. With the assert, limitedCount can never index
// past it.
constexpr int MaxFractions = 10;
static_assert(MaxFractions >= VtColor::MaxChannels, "room for every channel");

// Warm and cool weights of the two-white modes by the chromaticity's x.
constexpr double WhitePairLow = 0.3123;
constexpr double WhitePairMid = 0.38177;
constexpr double WhitePairHigh = 0.45766;

// The whites of the four-white fixture, in channel order.
constexpr int Tallo4Temperatures[4] = {2200, 3000, 4000, 6500};

int limitedCount(int channelCount)
{
    // Clamps to 0..MaxChannels, so a negative count becomes 0.
    return std::max(0, std::min(channelCount, int(VtColor::MaxChannels)));
}

// Map files and device descriptions carry any integer here. A mode without
// a record must never reach a table lookup, and the warning must not repeat
// every frame.
int resolveIOMode(int ioMode, ColorUtils::TintlockProfileID profile)
{
    if (ioMode >= 0 && ioMode < ColorUtils::IOModeCount)
        return ioMode;
    // The set outlives each call, so each distinct unknown mode is warned about once per run.
    static QSet<int> reported;
    if (!reported.contains(ioMode)) {
        reported.insert(ioMode);
        qWarning().noquote()
            << QStringLiteral("ColorUtils: unknown IO mode %1; using the profile's default IO mode").arg(ioMode);
    }
    const int fallback = ColorUtils::defaultIOModeIDForTintlockProfileID(profile);
    // If the profile's default is also out of range, the RGB mode is used.
    return (fallback >= 0 && fallback < ColorUtils::IOModeCount) ? fallback : ColorUtils::IOModeRgb;
}

// An id without a profile stands for profile 0. The table factory keys its
// tables by the id as given, so an unknown id would get a table of its own
// (and the generic three channels even where profile 0 has wider ones).
inline ColorUtils::TintlockProfileID knownProfile(ColorUtils::TintlockProfileID profile)
{
    return (profile >= 0 && profile <= ColorUtils::ProfileLast) ? profile : ColorUtils::ProfileGenericRgb;
}

inline int high8(quint32 word)
{
    // The top byte of a 32-bit component, so 0xFF000000 gives 255.
    return int(word >> 24);
}

// The colour as Rgb words; Rgb and Invalid colours are read as stored.
inline VtColor asRgb(const VtColor& colour)
{
    return colour.spec == VtColor::Rgb ? colour : colour.toRgb16(true);
}

// (11 r + 16 g + 5 b) / 32 of the 8-bit components, rounded down.
int grey8(const VtColor& colour)
{
    const VtColor rgb = asRgb(colour);
    // Full white gives (11 + 16 + 5) × 255 / 32 = 255. (100, 200, 50) gives 4550 / 32 = 142.
    return (11 * high8(rgb.ct.rgb.red) + 16 * high8(rgb.ct.rgb.green) + 5 * high8(rgb.ct.rgb.blue)) / 32;
}

void copyNChannelFractions(const VtColor& colour, double* channels, int count)
{
    double fractions[VtColor::MaxChannels + 1];
    // Index 0 of the filled array is skipped; channels start at index 1.
    colour.getNChannelF_fast(fractions);
    for (int i = 0; i < count; ++i)
        channels[i] = fractions[i + 1];
}

// Channels 1..3 the colour's red, green and blue; 4..count zero.
void copyRgbFractions(const VtColor& colour, double* channels, int count)
{
    colour.getRgbF(&channels[0], &channels[1], &channels[2]);
    for (int i = 3; i < count; ++i)
        channels[i] = 0.0;
}

void greyChannels(const VtColor& colour, int ioMode, double* channels)
{
    // The single-channel mode writes channel 0 only, Brio2 writes two channels and Brio3 three.
    const double grey = grey8(colour) / 255.0;
    channels[0] = grey;
    if (ioMode == ColorUtils::IOModeBrio3 || ioMode == ColorUtils::IOModeBrio2)
        channels[1] = grey;
    if (ioMode == ColorUtils::IOModeBrio3)
        channels[2] = grey;
}

// Channel 1 warm, channel 2 cool.
void warmCoolChannels(const VtColor& colour, bool direct, int count, double* channels)
{
    // A direct NChannel colour is copied and a direct RGB or HSV colour takes its red, green and
    // blue. A converted RGB or HSV colour lights warm = max(red, green / 2) and cool = max(blue,
    // green / 2). Any other spec weights the red and blue bytes by the chromaticity's x.
    const bool rgbOrHsv = colour.spec == VtColor::Rgb || colour.spec == VtColor::Hsv;
    if (direct && colour.spec == VtColor::NChannel) {
        copyNChannelFractions(colour, channels, count);
    } else if (direct && rgbOrHsv) {
        copyRgbFractions(colour, channels, count);
    } else if (rgbOrHsv) {
        const VtColor rgb = asRgb(colour);
        // Example: red 50 and green 200 give h = 100, so warm = 100 / 255.
        const int h = high8(rgb.ct.rgb.green) / 2;
        channels[0] = std::max(high8(rgb.ct.rgb.red), h) / 255.0;
        channels[1] = std::max(high8(rgb.ct.rgb.blue), h) / 255.0;
    } else {
        // An NChannel colour is read in its Rgb form, for both x and the byte levels.
        const VtColor c = colour.spec == VtColor::NChannel ? colour.toRgb16(true) : colour;
        const double x = c.getx();
        const VtColor rgb = c.toRgb16(true);
        double warm;
        double cool;
        if (x > WhitePairHigh) {
            warm = 1.0;
            cool = 0.0;
        } else if (x < WhitePairLow) {
            warm = 0.0;
            cool = 1.0;
        } else if (x <= WhitePairMid) {
            warm = (x - WhitePairLow) / (WhitePairMid - WhitePairLow);
            cool = 1.0;
        } else {
            // Also NaN: the curve step reads the NaN weight as 0.
            warm = 1.0;
            cool = (WhitePairHigh - x) / (WhitePairHigh - WhitePairMid);
        }
        channels[0] = high8(rgb.ct.rgb.red) / 255.0 * warm;
        channels[1] = high8(rgb.ct.rgb.blue) / 255.0 * cool;
    }
}

// Four whites crossfaded by the colour temperature of the colour's white.
void crossfadeChannels(const VtColor& colour, int count, double* channels)
{
    // Rgb and Hsv colours use their grey value converted through the generic linear RGB table. Yxy
    // colours are used as they are. Any other spec goes through its own toYxy.
    VtColor white;
    switch (colour.spec) {
    case VtColor::Rgb:
    case VtColor::Hsv: {
        const int grey = grey8(colour);
        VtColor rgb;
        rgb.setRgb8(grey, grey, grey, 255, ColorUtils::ProfileGenericRgb);
        rgb.tintlockEnabled = colour.tintlockEnabled;
        white = rgb.toYxy(ColorUtils::ConfigRGB, ColorUtils::ProfileGenericRgb, ColorUtils::CurveLinear);
        break;
    }
    case VtColor::Yxy:
        white = colour;
        break;
    default:
        white = colour.toYxy(colour.channelConfiguration, colour.tintlockProfile, ColorUtils::CurveLinear);
        break;
    }

    int cct = 0;
    int tint = 0;
    // If no temperature is found, cct becomes 0, which lies below the first white, so lo and hi
    // are both channel 0.
    if (!CCTUtils::getCCTAndTintFromxy(white.ct.yxy.x, white.ct.yxy.y, cct, tint))
        cct = 0;

    int lo = 0;
    // lo becomes the warmest white not above cct, or 0 if none is.
    for (int i = 0; i < 4; ++i) {
        if (Tallo4Temperatures[i] <= cct)
            lo = i;
    }
    // Below the first white or at or above the last, only one white is lit.
    const int hi = (cct < Tallo4Temperatures[0] || cct >= Tallo4Temperatures[3]) ? lo : lo + 1;

    for (int i = 0; i < count; ++i)
        channels[i] = 0.0;
    channels[lo] = 1.0;
    channels[hi] = 1.0;
    if (lo != hi) {
        const int tLo = Tallo4Temperatures[lo];
        const int tHi = Tallo4Temperatures[hi];
        // The neighbour reaches full at the midpoint of the pair. Example: cct 3200 lights 3000
        // full and 4000 at 200 / 500 = 0.4. At 3500 both are full, and at 3800 the 3000 channel is
        // 0.4.
        const int u = (tHi - tLo) / 2;
        const int mid = tLo + u;
        if (cct < mid)
            channels[hi] = float(cct - tLo) / float(u);
        else if (cct > mid)
            channels[lo] = float(tHi - cct) / float(u);
    }
    // Brightness comes from the white's Y, applied to the lit channels only.
    const double Y = white.ct.yxy.Y;
    channels[lo] *= Y;
    if (hi != lo)
        channels[hi] *= Y;
}

} // namespace

// Gets Yxy either read straight from a Yxy colour or computed with the colour's own profile table.
// It then solves channels for the mode's input configuration under the target profile and blends
// near primaries. converted is only ever set here, never cleared.
void ColorUtils::convert(bool tintlock, int ioMode, VtColor& colour, bool& converted, double* channels,
                         TintlockProfileID profile, bool clampToGamut, int channelCount)
{
    profile = knownProfile(profile);
    const int id = resolveIOMode(ioMode, profile);
    const IOMode* mode = IOModeFactory::instance()->getIOMode(IOModeID(id));
    if (!mode)
        return;
    const ChannelConfiguration configuration = mode->inputConfiguration();
    // The native-table modes read gamut 1 whatever the Tintlock setting.
    const int gamut = (!tintlock || id == IOModeRgbaNative || id == IOModeRgbwNative) ? 1 : 0;

    double Yxy[3];
    if (colour.spec == VtColor::Yxy) {
        Yxy[0] = colour.ct.yxy.Y;
        Yxy[1] = colour.ct.yxy.x;
        Yxy[2] = colour.ct.yxy.y;
    } else {
        const TintlockProfileID own = knownProfile(colour.tintlockProfile);
        Tristimulus* table =
            TristimulusFactory::getInstance()->getTristimulus(own, colour.channelConfiguration, gamut);
        convertVtColorToYxy(colour, table, Yxy, defaultCurveTypeForTintlockProfileID(own));
        converted = true;
    }
    convertYxyToNChannel(Yxy, channels, configuration, profile, clampToGamut, gamut);
    saturationBlending(Yxy, channels, limitedCount(channelCount), configuration);
}

void ColorUtils::convertVtColorToNChannelF(double* channels, bool& converted, VtColor& colour, bool tintlock,
                                           int channelCount, TintlockProfileID profile, int ioMode,
                                           bool clampToGamut)
{
    profile = knownProfile(profile);
    const int id = resolveIOMode(ioMode, profile);
    const int count = limitedCount(channelCount);
    const IOModeFactory* modes = IOModeFactory::instance();

    // An NChannel colour passes directly only to an N-to-N mode of the same profile. RGB and HSV
    // pass to 3-to-N modes, or to N-to-N modes with Tintlock on. Yxy never passes directly.
    bool direct = false;
    if (colour.spec == VtColor::NChannel)
        direct = modes->ioModeIsNtoN(IOModeID(id)) && knownProfile(colour.tintlockProfile) == profile;
    else if (colour.spec == VtColor::Rgb || colour.spec == VtColor::Hsv)
        direct = modes->ioModeIs3toN(IOModeID(id)) || (modes->ioModeIsNtoN(IOModeID(id)) && tintlock);

    // These modes bypass the Yxy solve entirely; Tallo4 does so only when it is not direct.
    switch (id) {
    case IOModeSingleChannel:
    case IOModeBrio3:
    case IOModeBrio2:
        greyChannels(colour, id, channels);
        return;
    case IOModeTallo2:
    case IOModeTallo2Alt:
        warmCoolChannels(colour, direct, count, channels);
        if (id == IOModeTallo2Alt)
            std::swap(channels[0], channels[1]);
        return;
    case IOModeTallo4:
        if (!direct) {
            crossfadeChannels(colour, count, channels);
            return;
        }
        break;
    default:
        break;
    }

    // A direct RGB or HSV colour with Tintlock on still goes through Yxy, with Tintlock forced on.
    if (!direct)
        convert(tintlock, id, colour, converted, channels, profile, clampToGamut, count);
    else if (colour.spec == VtColor::NChannel)
        copyNChannelFractions(colour, channels, count);
    else if (tintlock)
        convert(true, id, colour, converted, channels, profile, clampToGamut, count);
    else
        copyRgbFractions(colour, channels, count);
}

void ColorUtils::convertVtColorToDMX(VtColor& colour, bool tintlock, int channelCount, int bytesPerChannel,
                                     unsigned char* out, int curveDirect, int curveConverted,
                                     TintlockProfileID profile, int ioMode)
{
    if (channelCount <= 0 || !out)
        return;
    const int count = limitedCount(channelCount);
    // Channels a path does not write stay 0.
    double fractions[MaxFractions] = {};
    bool converted = false;
    // Clamping to the gamut is always on for DMX output.
    convertVtColorToNChannelF(fractions, converted, colour, tintlock, count, profile, ioMode, true);

    // Fractions that went through Yxy are light outputs: the level that
    // gives them is the curve's inverse. Otherwise they are levels already.
    if (colour.spec == VtColor::Yxy || converted)
        applyCurve(count, bytesPerChannel, fractions, out, curveConverted, CurveModeInverse, tintlock);
    else
        applyCurve(count, bytesPerChannel, fractions, out, curveDirect, CurveModeTable, tintlock);
}

void ColorUtils::updateColor(VtColor& colour, const VtColor& over)
{
    // An opaque layer (top alpha byte 0xFF) or a black base is simply replaced.
    if (colour.isBlack() || over.alpha >= 0xFF000000u) {
        colour = over;
        return;
    }
    // Mixing needs both colours in the same spec, configuration, profile and Tintlock setting, so
    // the base is converted to the layer's form.
    if (colour.spec != over.spec || colour.channelConfiguration != over.channelConfiguration
        || colour.tintlockProfile != over.tintlockProfile || colour.tintlockEnabled != over.tintlockEnabled) {
        colour = colour.convertTo(over.spec, over.channelConfiguration, over.tintlockProfile,
                                  gamutTypeFromTintLockEnabled(over.tintlockEnabled));
    }

    // Example: alpha 0x80000000 gives a ≈ 0.5, so red 1000 under 3000 becomes 2000.
    const double a = over.alpha / 4294967295.0;
    auto mixed = [a](double below, double above) { return (1.0 - a) * below + a * above; };
    auto mixed16 = [&mixed](unsigned int below, unsigned int above) {
        return static_cast<unsigned int>(std::floor(mixed(below, above) + 0.5));
    };

    if (over.spec == VtColor::Yxy) {
        const double Y = mixed(colour.getY(), over.ct.yxy.Y);
        const double x = mixed(colour.getx(), over.ct.yxy.x);
        const double y = mixed(colour.gety(), over.ct.yxy.y);
        // The mixed colour is stored under the generic RGB profile with alpha 1.
        colour.setYxyF(Y, x, y, 1.0, ProfileGenericRgb);
    } else if (over.channelConfiguration == ConfigRGB) {
        colour.setRgb16(mixed16(colour.red16(), over.red16()), mixed16(colour.green16(), over.green16()),
                        mixed16(colour.blue16(), over.blue16()), 65535, ProfileGenericRgb);
    } else {
        const ChannelConfiguration configuration = colour.channelConfiguration;
        const int n = configChannelCount(configuration);
        // Counts are clamped to MaxChannels, and a channel either colour lacks mixes as 0.
        const quint32 belowCount =
            colour.spec == VtColor::NChannel ? std::min<quint32>(colour.ct.nch.count, VtColor::MaxChannels) : 0;
        const quint32 aboveCount =
            over.spec == VtColor::NChannel ? std::min<quint32>(over.ct.nch.count, VtColor::MaxChannels) : 0;
        QVector<unsigned int> values(n + 1);
        // Slot 0 comes ahead of the channels and is set to 65535.
        values[0] = 65535;
        for (int i = 0; i < n; ++i) {
            // Each 32-bit channel contributes its top 16 bits.
            const unsigned int below = quint32(i) < belowCount ? colour.ct.nch.channels[i] >> 16 : 0;
            const unsigned int above = quint32(i) < aboveCount ? over.ct.nch.channels[i] >> 16 : 0;
            values[i + 1] = mixed16(below, above);
        }
        colour.setNChannel16(values, configuration, ProfileGenericRgb, true);
    }
}

QList<unsigned char> ColorUtils::updateBuffer(int curveDirect, int curveConverted, const VtColor& colour,
                                              bool tintlock, int channelCount, int bytesPerChannel, int ioMode,
                                              TintlockProfileID profile)
{
    // Laying the colour over black makes partial alpha dim toward black.
    VtColor laid = VtColor::fromRgb16(0, 0, 0);
    updateColor(laid, colour);
    unsigned char bytes[2 * VtColor::MaxChannels] = {};
    convertVtColorToDMX(laid, tintlock, channelCount, bytesPerChannel, bytes, curveDirect, curveConverted, profile,
                        ioMode);
    // At most MaxChannels × 2 bytes, which is exactly the size of the array, so copying never
    // reads past it.
    const int size = limitedCount(channelCount) * std::max(0, std::min(bytesPerChannel, 2));
    QList<unsigned char> result;
    result.reserve(size);
    for (int i = 0; i < size; ++i)
        result.append(bytes[i]);
    return result;
}

// Three bytes become r g b r g. Six bytes become the six followed by the first four again. Any
// other size gives an empty list.
QList<unsigned char> expandFor5Channels(QList<unsigned char>& bytes)
{
    QList<unsigned char> result;
    if (bytes.size() == 3)
        result << bytes[0] << bytes[1] << bytes[2] << bytes[0] << bytes[1];
    else if (bytes.size() == 6)
        result << bytes << bytes[0] << bytes[1] << bytes[2] << bytes[3];
    return result;
}
