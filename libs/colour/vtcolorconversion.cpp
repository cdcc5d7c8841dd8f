// Conversions of VtColor that go through CIE Yxy or a fixture's channels.
#include "vtcolor.h"

#include "tristimulusfactory.h"

#include <algorithm>
#include <cstring>

namespace {

// Same scale as in the blending code: a 32-bit word divided by it gives 0..1.
constexpr double FullScale = 4294967295.0;

} // namespace

// Gives an RGB copy of the colour, computed through Yxy. A Yxy colour is read as stored with gamut
// 0 and the generic RGB profile; any other spec is first converted to Yxy, and its gamut follows
// its Tintlock flag.
VtColor VtColor::fixtureToRgb16(bool clampToGamut) const
{
    double triple[3];
    int gamut = 0;
    ColorUtils::TintlockProfileID rgbProfile = ColorUtils::ProfileGenericRgb;
    // triple is ordered Y, x, y throughout.
    if (spec == Yxy) {
        triple[0] = ct.yxy.Y;
        triple[1] = ct.yxy.x;
        triple[2] = ct.yxy.y;
    } else {
        // With Tintlock on, the generic RGB; with it off, the RGB channels of
        // the colour's own profile in its native table.
        ColorUtils::convertVtColorToYxy(*this, triple);
        gamut = ColorUtils::gamutTypeFromTintLockEnabled(tintlockEnabled);
        if (gamut == 1)
            rgbProfile = tintlockProfile;
    }
    unsigned short values[3] = {0, 0, 0};
    ColorUtils::convertYxyToNChannelAndApplyCurve(triple, values, ColorUtils::ConfigRGB, rgbProfile,
                                                  ColorUtils::CurveLinear, clampToGamut, gamut);
    VtColor result = *this;
    // Multiplying a 16-bit level by 65537 repeats it in both halves of the word: 0xFFFF gives
    // 0xFFFFFFFF and 0x8000 gives 0x80008000.
    result.setRgbWords(values[0] * 65537u, values[1] * 65537u, values[2] * 65537u, alpha, tintlockProfile);
    // The result is marked Tintlock-enabled, whatever the source's flag was.
    result.tintlockEnabled = true;
    return result;
}

// Converts to CIE Yxy; Yxy and Invalid colours are returned as they are. A configuration of 0, a
// profile of -1 or a curve of -1 falls back to the colour's own setting or to the profile's
// default curve.
VtColor VtColor::toYxy(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                       int curveType) const
{
    if (spec == Yxy || spec == Invalid)
        return *this;
    if (configuration == 0)
        configuration = channelConfiguration;
    if (profile == -1)
        profile = tintlockProfile;
    if (curveType == -1)
        curveType = ColorUtils::defaultCurveTypeForTintlockProfileID(profile);

    double triple[3];
    TristimulusFactory* factory = TristimulusFactory::getInstance();
    if (spec == Hsv) {
        // Hsv components are generic RGB levels: always the calibrated table.
        ColorUtils::convertVtColorToYxy(toRgb16(true), factory->getTristimulus(profile, configuration, 0), triple,
                                        curveType);
    } else {
        ColorUtils::convertVtColorToYxy(
            *this,
            factory->getTristimulus(profile, configuration, ColorUtils::gamutTypeFromTintLockEnabled(tintlockEnabled)),
            triple, curveType);
    }

    VtColor result = *this;
    result.spec = Yxy;
    result.channelConfiguration = configuration;
    result.tintlockEnabled = true;
    // The whole component union is cleared before Y, x and y are written, so no bytes of the
    // previous spec's layout remain. Alpha and profile are kept from the source.
    std::memset(&result.ct, 0, sizeof result.ct);
    result.ct.yxy.Y = triple[0];
    result.ct.yxy.x = triple[1];
    result.ct.yxy.y = triple[2];
    return result;
}

// Converts through Yxy to N-channel 16-bit levels in the given configuration, profile and gamut; a
// colour already in exactly those settings is returned unchanged.
VtColor VtColor::toNChannel16(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                              int curveType, int gamut) const
{
    if (spec == NChannel && channelConfiguration == configuration && tintlockProfile == profile
        && ColorUtils::gamutTypeFromTintLockEnabled(tintlockEnabled) == gamut)
        return *this;
    // Profile 0 channels are generic RGB levels: go through RGB first.
    if (spec == NChannel && tintlockProfile == ColorUtils::ProfileGenericRgb)
        return toRgb16(true).toNChannel16(configuration, profile, curveType, gamut);

    const int n = ColorUtils::configChannelCount(configuration);
    // A curve of -1 takes the default of the requested profile, or of the colour's own profile
    // when profile is -1 too.
    if (curveType == -1)
        curveType = ColorUtils::defaultCurveTypeForTintlockProfileID(profile == -1 ? tintlockProfile : profile);

    double triple[3];
    // The display field records 1 for a Yxy source, the source's own value for N-channel, and 0
    // otherwise.
    quint32 display = 0;
    TristimulusFactory* factory = TristimulusFactory::getInstance();
    switch (spec) {
    case Yxy:
        triple[0] = ct.yxy.Y;
        triple[1] = ct.yxy.x;
        triple[2] = ct.yxy.y;
        display = 1;
        break;
    case NChannel:
        ColorUtils::convertVtColorToYxy(*this, triple);
        display = ct.nch.nChannelDisplay;
        break;
    case Hsv: {
        const VtColor rgb = toRgb16(true);
        ColorUtils::convertVtColorToYxy(rgb, factory->getTristimulus(tintlockProfile, ColorUtils::ConfigRGB, gamut),
                                        triple, ColorUtils::defaultCurveTypeForTintlockProfileID(tintlockProfile));
        break;
    }
    default:
        // Rgb, and Invalid, whose chromaticity 0 / 0 solves to all zeros.
        ColorUtils::convertVtColorToYxy(*this, factory->getTristimulus(tintlockProfile, channelConfiguration, gamut),
                                        triple, ColorUtils::defaultCurveTypeForTintlockProfileID(tintlockProfile));
        break;
    }

    // Zero-initialised for all MaxChannels; only the first n are turned into words and passed on.
    unsigned short values[MaxChannels] = {};
    ColorUtils::convertYxyToNChannelAndApplyCurve(triple, values, configuration, profile, curveType, true, gamut);
    quint32 words[MaxChannels];
    for (int i = 0; i < n; ++i)
        words[i] = values[i] * 65537u;

    VtColor result;
    result.spec = NChannel;
    result.alpha = alpha;
    // The stored Tintlock flag is true exactly when gamut is 0.
    result.setNChannelWords(words, n, configuration, profile, gamut == 0);
    result.ct.nch.nChannelDisplay = display;
    return result;
}

// Converts to the target spec. A matching spec returns the colour as it is, except N-channel,
// which goes through toNChannel16 so that configuration, profile and gamut are checked. An unknown
// target gives a default VtColor.
VtColor VtColor::convertTo(Spec target, ColorUtils::ChannelConfiguration configuration,
                           ColorUtils::TintlockProfileID profile, int gamut) const
{
    if (target != NChannel && target == spec)
        return *this;
    switch (target) {
    case Rgb:
        return toRgb16(true);
    case Hsv:
        return toHsv16();
    case Yxy:
        return toYxy(configuration, profile, -1);
    case NChannel:
        return toNChannel16(configuration, profile, -1, gamut);
    default:
        return VtColor();
    }
}

// Fills values with alpha at element 0 followed by the stored channels, count + 1 elements in all;
// each other out-pointer is optional. Reads ct.nch whatever the spec.
void VtColor::getNChannelF(QVector<double>* values, ColorUtils::ChannelConfiguration* configuration,
                           ColorUtils::TintlockProfileID* profile, bool* tintlock) const
{
    if (!values)
        return;
    const int count = int(std::min<quint32>(ct.nch.count, MaxChannels));
    values->resize(count + 1);
    (*values)[0] = alpha / FullScale;
    for (int i = 0; i < count; ++i)
        (*values)[i + 1] = ct.nch.channels[i] / FullScale;
    if (configuration)
        *configuration = channelConfiguration;
    if (profile)
        *profile = tintlockProfile;
    if (tintlock)
        *tintlock = tintlockEnabled;
}

// Like getNChannelF, but into a caller's buffer that must hold MaxChannels + 1 doubles: every
// element is written, zero past the stored count.
void VtColor::getNChannelF_fast(double* values, ColorUtils::ChannelConfiguration* configuration,
                                ColorUtils::TintlockProfileID* profile, bool* tintlock) const
{
    if (!values)
        return;
    const quint32 count = std::min<quint32>(ct.nch.count, MaxChannels);
    values[0] = alpha / FullScale;
    for (quint32 i = 0; i < quint32(MaxChannels); ++i)
        values[i + 1] = i < count ? ct.nch.channels[i] / FullScale : 0.0;
    if (configuration)
        *configuration = channelConfiguration;
    if (profile)
        *profile = tintlockProfile;
    if (tintlock)
        *tintlock = tintlockEnabled;
}

namespace {

// Yxy and Invalid colours are read as stored; others are converted.
VtColor yxyReadable(const VtColor& c)
{
    // Invalid colours are read as stored rather than converted.
    if (c.spec == VtColor::Yxy || c.spec == VtColor::Invalid)
        return c;
    return c.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
}

} // namespace

// Y, x and y are required outputs. Alpha is optional and taken from this colour's word: its top 8
// bits, so 0xFFFFFFFF gives 255.
void VtColor::getYxy8(double* Y, double* x, double* y, int* alpha8) const
{
    if (!Y || !x || !y)
        return;
    const VtColor c = yxyReadable(*this);
    *Y = c.ct.yxy.Y;
    *x = c.ct.yxy.x;
    *y = c.ct.yxy.y;
    if (alpha8)
        *alpha8 = int(alpha >> 24);
}

// Alpha here is the top 16 bits, 0..65535.
void VtColor::getYxy16(double* Y, double* x, double* y, unsigned int* alpha16) const
{
    if (!Y || !x || !y)
        return;
    const VtColor c = yxyReadable(*this);
    *Y = c.ct.yxy.Y;
    *x = c.ct.yxy.x;
    *y = c.ct.yxy.y;
    if (alpha16)
        *alpha16 = alpha >> 16;
}

void VtColor::getYxyF(double* Y, double* x, double* y, double* alphaF) const
{
    if (!Y || !x || !y)
        return;
    const VtColor c = yxyReadable(*this);
    *Y = c.ct.yxy.Y;
    *x = c.ct.yxy.x;
    *y = c.ct.yxy.y;
    // Alpha here is a 0..1 fraction.
    if (alphaF)
        *alphaF = alpha / FullScale;
}
