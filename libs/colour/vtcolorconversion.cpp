// Conversions of VtColor that go through CIE Yxy or a fixture's channels.
#include "vtcolor.h"

#include <algorithm>

namespace {

constexpr double FullScale = 4294967295.0;

inline int gamutOf(bool tintlockEnabled)
{
    return tintlockEnabled ? 0 : 1;
}

} // namespace

// Not built yet: Yxy and N-channel colours give the Invalid state.
VtColor VtColor::fixtureToRgb16(bool clampToGamut) const
{
    Q_UNUSED(clampToGamut);
    return VtColor();
}

// Not built yet for Rgb, Hsv and N-channel colours: they give the Invalid state.
VtColor VtColor::toYxy(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                       int curveType) const
{
    Q_UNUSED(configuration);
    Q_UNUSED(profile);
    Q_UNUSED(curveType);
    if (spec == Yxy || spec == Invalid)
        return *this;
    return VtColor();
}

// Not built yet beyond the colour that already fits: others give the Invalid state.
VtColor VtColor::toNChannel16(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                              int curveType, int gamut) const
{
    Q_UNUSED(curveType);
    if (spec == NChannel && channelConfiguration == configuration && tintlockProfile == profile
        && gamutOf(tintlockEnabled) == gamut)
        return *this;
    return VtColor();
}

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
    if (c.spec == VtColor::Yxy || c.spec == VtColor::Invalid)
        return c;
    return c.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
}

} // namespace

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
    if (alphaF)
        *alphaF = alpha / FullScale;
}
