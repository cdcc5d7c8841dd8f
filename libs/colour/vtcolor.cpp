/*
 * Implements VtColor, a colour held in one of four forms at a time (RGB, HSV, Yxy or N fixture
 * channels) or marked Invalid, with spec naming the active member of the ct union. Channels and
 * alpha are 32-bit words, and the 8-bit, 16-bit and fractional accessors scale into and out of
 * that full range. Setters of a whole form clear the union and switch spec, while single-component
 * setters first convert the colour into their own form. Getters convert a copy to the form they
 * read and leave the colour itself unchanged. Input out of range invalidates the colour, often
 * with a warning.
 */
#include "colourlogging.h"
#include "vtcolor.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 2^32 - 1, the largest word, so 1.0 maps to 0xFFFFFFFF and back.
constexpr double FullScale = 4294967295.0;
// Multiplying a byte by this repeats it in all four bytes, so 0xAB becomes 0xABABABAB and the top
// byte reads back as the same value.
constexpr quint32 Scale8 = 0x01010101u;
// Multiplying a 16-bit value by this repeats it in both halves: 0xABCD becomes 0xABCDABCD.
constexpr quint32 Scale16 = 65537u;
constexpr quint32 Opaque = 0xFFFFFFFFu;

// Out-of-range and NaN fractions are clamped so that the conversion to an
// unsigned word is always defined; in-range values follow the rounding rule.
inline quint32 wordFromFraction(double f)
{
    if (!(f > 0.0))
        return 0;
    if (f >= 1.0)
        return Opaque;
    // Rounds to nearest: 0.5 gives 2147483647.5 + 0.5, so 0x80000000, whose top byte reads back as
    // 128.
    return quint32(f * FullScale + 0.5);
}

inline double fractionFromWord(quint32 word)
{
    return word / FullScale;
}

// NaN fails both comparisons, so it is rejected like any other bad value.
inline bool inUnitRange(double f)
{
    return f >= 0.0 && f <= 1.0;
}

inline bool fitsIn8(int v)
{
    return v >= 0 && v <= 255;
}

// Qt's global colours as 0xAARRGGBB, indexed by Qt::GlobalColor.
constexpr quint32 globalColors[] = {
    0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF808080,
    0xFFA0A0A4, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
    0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF800000, 0xFF008000,
    0xFF000080, 0xFF008080, 0xFF800080, 0xFF808000, 0x00000000,
};
constexpr int globalColorCount = int(sizeof(globalColors) / sizeof(globalColors[0]));

inline quint32 byteWord(quint32 argb, int shift)
{
    // Takes the byte at the shift (24 for alpha, 16 red, 8 green, 0 blue in 0xAARRGGBB) and widens
    // it to a word, so 0x12 becomes 0x12121212.
    return ((argb >> shift) & 0xFFu) * Scale8;
}

// Qt::GlobalColor has no fixed underlying type: read its bits as an int so
// that a value outside the enumeration is rejected rather than loaded as one.
inline int globalColorIndex(const Qt::GlobalColor& color)
{
    static_assert(sizeof(Qt::GlobalColor) == sizeof(int), "Qt::GlobalColor is int-sized");
    int index;
    std::memcpy(&index, &color, sizeof index);
    return index;
}

// Fuzzy equality of two doubles, relative to the smaller magnitude.
inline bool fuzzyEqual(double p, double q)
{
    // True when the difference is within 1e-12 of the smaller magnitude; two zeros are equal, but
    // zero is unequal to any non-zero value.
    return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q));
}

inline int roundedHueDegrees(qint32 hue)
{
    // Hues are stored in hundredths of a degree, and -1 means no hue. The result is rounded to the
    // nearest degree with halves going away from zero: 12350 gives 124 and 12349 gives 123, while
    // 35960 would round to 360 and is held at 359.
    if (hue == -1)
        return -1;
    const qint64 h = hue;
    const qint64 degrees = h >= 0 ? (h + 50) / 100 : (h - 50) / 100;
    return degrees > 359 ? 359 : int(degrees);
}

// Low byte of the integer part (toward zero) of a Yxy member. Values that no
// integer holds (NaN, huge) never compare equal to anything or are rare
// enough to share a byte.
inline quint32 lowByteOfIntegerPart(double d)
{
    // The 9e18 bound keeps the cast inside the qint64 range. Example: 257.9 keeps 257 and returns
    // 1, while Yxy members within 0..1 give 0 or 1.
    if (!(std::fabs(d) < 9.0e18))
        return 0;
    return quint32(qint64(d)) & 0xFFu;
}

inline quint32 channelCount(const VtColor& c)
{
    // Reads never go past the fixed channel array, even when the stored count is larger.
    return std::min<quint32>(c.ct.nch.count, VtColor::MaxChannels);
}

} // namespace

// ---- Construction ------------------------------------------------------

VtColor::VtColor()
{
    // A default-constructed colour is Invalid with Tintlock on; most of the constructors below
    // turn Tintlock off after invalidating.
    invalidate();
}

VtColor::VtColor(unsigned int red16, unsigned int green16, unsigned int blue16, unsigned int alpha16)
{
    invalidate();
    tintlockEnabled = false;
    // Values above 65535 leave the colour Invalid, and because invalidate() runs again, Tintlock
    // ends up on.
    setRgb16(red16, green16, blue16, alpha16, ColorUtils::ProfileGenericRgb);
}

VtColor::VtColor(double x, double y)
{
    invalidate();
    tintlockEnabled = false;
    // Y is fixed at 1.0 and alpha stays opaque from invalidate(); x and y are taken without range
    // checks.
    spec = Yxy;
    ct.yxy.Y = 1.0;
    ct.yxy.x = x;
    ct.yxy.y = y;
}

VtColor::VtColor(const QColor& color)
{
    invalidate();
    tintlockEnabled = false;
    setQColor(color);
}

VtColor::VtColor(unsigned int rgb)
{
    invalidate();
    tintlockEnabled = false;
    // The top byte of rgb is ignored and the colour is opaque: 0x123456 gives red 0x12121212,
    // green 0x34343434 and blue 0x56565656.
    setRgbWords(byteWord(rgb, 16), byteWord(rgb, 8), byteWord(rgb, 0), Opaque, ColorUtils::ProfileGenericRgb);
}

VtColor::VtColor(Qt::GlobalColor color)
{
    // The assignment turns Tintlock off only for a known global colour; an unknown value leaves
    // the colour Invalid with Tintlock on.
    invalidate();
    *this = color;
}

VtColor::VtColor(const QString& text)
{
    invalidate();
    tintlockEnabled = false;
    setNamedColor(text);
}

VtColor::VtColor(const char* text)
{
    invalidate();
    tintlockEnabled = false;
    setNamedColor(text ? QString::fromLatin1(text) : QString());
}

VtColor& VtColor::operator=(const QColor& color)
{
    setQColor(color);
    return *this;
}

VtColor& VtColor::operator=(Qt::GlobalColor color)
{
    const int index = globalColorIndex(color);
    if (index < 0 || index >= globalColorCount) {
        invalidate();
        return *this;
    }
    const quint32 argb = globalColors[index];
    setRgbWords(byteWord(argb, 16), byteWord(argb, 8), byteWord(argb, 0), byteWord(argb, 24),
                ColorUtils::ProfileGenericRgb);
    // Set after setRgbWords(), which leaves the flag as it was.
    tintlockEnabled = false;
    return *this;
}

void VtColor::invalidate()
{
    channelConfiguration = ColorUtils::ConfigRGB;
    tintlockProfile = ColorUtils::ProfileGenericRgb;
    tintlockEnabled = true;
    spec = Invalid;
    alpha = Opaque;
    // Clearing the whole union makes every form's members read as zero until a setter writes them.
    std::memset(&ct, 0, sizeof ct);
}

// ---- Static makers -------------------------------------------------------

VtColor VtColor::fromRgb(unsigned int rgb)
{
    // The makers start from the default constructor, so their colours keep Tintlock on. Because
    // operator== compares that flag, VtColor(0x123456) and fromRgb(0x123456) are unequal.
    VtColor c;
    c.setRgbWords(byteWord(rgb, 16), byteWord(rgb, 8), byteWord(rgb, 0), Opaque, ColorUtils::ProfileGenericRgb);
    return c;
}

VtColor VtColor::fromRgba(unsigned int rgba)
{
    VtColor c;
    c.setRgbWords(byteWord(rgba, 16), byteWord(rgba, 8), byteWord(rgba, 0), byteWord(rgba, 24),
                  ColorUtils::ProfileGenericRgb);
    return c;
}

VtColor VtColor::fromRgb8(int r, int g, int b, int a, ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    // On bad input a warning is logged and the default Invalid colour is returned.
    if (!fitsIn8(r) || !fitsIn8(g) || !fitsIn8(b) || !fitsIn8(a)) {
        qWarning("VtColor::fromRgb: RGB parameters out of range");
        return c;
    }
    c.setRgbWords(r * Scale8, g * Scale8, b * Scale8, a * Scale8, profile);
    return c;
}

VtColor VtColor::fromRgb16(unsigned int r, unsigned int g, unsigned int b, unsigned int a,
                           ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    if (r > 65535 || g > 65535 || b > 65535 || a > 65535) {
        qWarning("VtColor::fromRgb16: RGB parameters out of range");
        return c;
    }
    c.setRgbWords(r * Scale16, g * Scale16, b * Scale16, a * Scale16, profile);
    return c;
}

VtColor VtColor::fromRgbF(double r, double g, double b, double a, ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    if (!inUnitRange(r) || !inUnitRange(g) || !inUnitRange(b) || !inUnitRange(a)) {
        qWarning("VtColor::fromRgbF: RGB parameters out of range");
        return c;
    }
    c.setRgbWords(wordFromFraction(r), wordFromFraction(g), wordFromFraction(b), wordFromFraction(a), profile);
    return c;
}

VtColor VtColor::fromHsv8(int h, int s, int v, int a, ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    if (h < -1 || h > 359 || !fitsIn8(s) || !fitsIn8(v) || !fitsIn8(a)) {
        qWarning("VtColor::fromHsv: HSV parameters out of range");
        return c;
    }
    // The hue is stored in hundredths of a degree: 120 becomes 12000, and -1 stays -1 for an
    // achromatic colour.
    c.setHsvWords(h == -1 ? -1 : h * 100, s * Scale8, v * Scale8, a * Scale8, profile);
    return c;
}

VtColor VtColor::fromHsv16(int h, unsigned int s, unsigned int v, unsigned int a,
                           ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    if (h < -1 || h > 359 || s > 65535 || v > 65535 || a > 65535) {
        qWarning("VtColor::fromHsv: HSV parameters out of range");
        return c;
    }
    c.setHsvWords(h == -1 ? -1 : h * 100, s * Scale16, v * Scale16, a * Scale16, profile);
    return c;
}

VtColor VtColor::fromHsvF(double h, double s, double v, double a, ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    if (!(h == -1.0 || inUnitRange(h)) || !inUnitRange(s) || !inUnitRange(v) || !inUnitRange(a)) {
        qWarning("VtColor::fromHsvF: HSV parameters out of range");
        return c;
    }
    // The fractional hue is a fraction of a full turn: 0.5 gives 18000.5, truncated to 18000 (180
    // degrees), and 1.0 gives 36000, which toRgb16() reads as 0.
    c.setHsvWords(h == -1.0 ? -1 : qint32(h * 36000.0 + 0.5), wordFromFraction(s), wordFromFraction(v),
                  wordFromFraction(a), profile);
    return c;
}

VtColor VtColor::fromxyY(double x, double y, double Y, ColorUtils::TintlockProfileID profile)
{
    VtColor c;
    // Y must also lie within 0..1 here. Alpha stays opaque and Tintlock stays on, both from the
    // default constructor.
    if (!inUnitRange(x) || !inUnitRange(y) || !inUnitRange(Y)) {
        qWarning("VtColor::fromxyY: xyY parameters out of range");
        return c;
    }
    c.spec = Yxy;
    c.tintlockProfile = profile;
    c.ct.yxy.Y = Y;
    c.ct.yxy.x = x;
    c.ct.yxy.y = y;
    return c;
}

VtColor VtColor::fromNChannel8(const QVector<int>& values, ColorUtils::ChannelConfiguration configuration,
                               ColorUtils::TintlockProfileID profile, bool tintlock)
{
    VtColor c;
    c.setNChannel8(values, configuration, profile, tintlock);
    return c;
}

VtColor VtColor::fromNChannel16(const QVector<unsigned int>& values, ColorUtils::ChannelConfiguration configuration,
                                ColorUtils::TintlockProfileID profile, bool tintlock)
{
    VtColor c;
    c.setNChannel16(values, configuration, profile, tintlock);
    return c;
}

VtColor VtColor::fromNChannelF(const QVector<double>& values, ColorUtils::ChannelConfiguration configuration,
                               ColorUtils::TintlockProfileID profile, bool tintlock)
{
    VtColor c;
    c.setNChannelF(values, configuration, profile, tintlock);
    return c;
}

// ---- Whole-form setters ------------------------------------------------------

void VtColor::setRgbWords(quint32 r, quint32 g, quint32 b, quint32 a, ColorUtils::TintlockProfileID profile)
{
    // The configuration is reset to RGB, while the Tintlock flag is left as it was.
    channelConfiguration = ColorUtils::ConfigRGB;
    tintlockProfile = profile;
    spec = Rgb;
    alpha = a;
    // Clears the whole union first, so no word of the previous form, the N-channel display slot
    // included, survives into the RGB members.
    std::memset(&ct, 0, sizeof ct);
    ct.rgb.red = r;
    ct.rgb.green = g;
    ct.rgb.blue = b;
}

void VtColor::setHsvWords(qint32 hue, quint32 s, quint32 v, quint32 a, ColorUtils::TintlockProfileID profile)
{
    channelConfiguration = ColorUtils::ConfigRGB;
    tintlockProfile = profile;
    spec = Hsv;
    alpha = a;
    std::memset(&ct, 0, sizeof ct);
    ct.hsv.hue = hue;
    ct.hsv.saturation = s;
    ct.hsv.value = v;
}

void VtColor::setRgb8(int r, int g, int b, int a, ColorUtils::TintlockProfileID profile)
{
    if (!fitsIn8(r) || !fitsIn8(g) || !fitsIn8(b) || !fitsIn8(a)) {
        qWarning("VtColor::setRgb8: RGB parameters out of range");
        invalidate();
        return;
    }
    setRgbWords(r * Scale8, g * Scale8, b * Scale8, a * Scale8, profile);
}

void VtColor::setRgb16(unsigned int r, unsigned int g, unsigned int b, unsigned int a,
                       ColorUtils::TintlockProfileID profile)
{
    if (r > 65535 || g > 65535 || b > 65535 || a > 65535) {
        qWarning("VtColor::setRgb16: RGB parameters out of range");
        invalidate();
        return;
    }
    setRgbWords(r * Scale16, g * Scale16, b * Scale16, a * Scale16, profile);
}

void VtColor::setRgb16(const unsigned int* rgb, ColorUtils::TintlockProfileID profile)
{
    if (!rgb) {
        qWarning("VtColor::setRgb16: RGB parameters out of range");
        invalidate();
        return;
    }
    // The array must hold at least three values, and alpha is set to full.
    setRgb16(rgb[0], rgb[1], rgb[2], 65535, profile);
}

void VtColor::setRgbF(double r, double g, double b, double a, ColorUtils::TintlockProfileID profile)
{
    if (!inUnitRange(r) || !inUnitRange(g) || !inUnitRange(b) || !inUnitRange(a)) {
        qWarning("VtColor::setRgbF: RGB parameters out of range");
        invalidate();
        return;
    }
    setRgbWords(wordFromFraction(r), wordFromFraction(g), wordFromFraction(b), wordFromFraction(a), profile);
}

void VtColor::setQColor(const QColor& color)
{
    if (!color.isValid()) {
        // An invalid QColor gives opaque black in RGB form, not an Invalid colour.
        setRgbWords(0, 0, 0, Opaque, ColorUtils::ProfileGenericRgb);
        return;
    }
    // QColor components lie in 0..255, so Scale8 gives full words; the profile is always Generic
    // RGB.
    setRgbWords(quint32(color.red()) * Scale8, quint32(color.green()) * Scale8, quint32(color.blue()) * Scale8,
                quint32(color.alpha()) * Scale8, ColorUtils::ProfileGenericRgb);
}

void VtColor::setHsv8(int h, int s, int v, int a, ColorUtils::TintlockProfileID profile)
{
    // 360 is accepted along with 0..359 and wraps to 0 below, while -1 is rejected here, unlike in
    // fromHsv8().
    if (h < 0 || h > 360 || !fitsIn8(s) || !fitsIn8(v) || !fitsIn8(a)) {
        qWarning("VtColor::setHsv8: HSV parameters out of range");
        invalidate();
        return;
    }
    setHsvWords((h % 360) * 100, s * Scale8, v * Scale8, a * Scale8, profile);
}

void VtColor::setHsv16(int h, unsigned int s, unsigned int v, unsigned int a, ColorUtils::TintlockProfileID profile)
{
    if (h < -1 || h > 65535 || s > 65535 || v > 65535 || a > 65535) {
        qWarning("VtColor::setHsv16: HSV parameters out of range");
        invalidate();
        return;
    }
    // Any value up to 65535 is reduced modulo 360 before scaling, so 400 becomes 40 degrees and is
    // stored as 4000.
    setHsvWords(h == -1 ? -1 : (h % 360) * 100, s * Scale16, v * Scale16, a * Scale16, profile);
}

void VtColor::setHsvF(double h, double s, double v, double a, ColorUtils::TintlockProfileID profile)
{
    if (!(h == -1.0 || inUnitRange(h)) || !inUnitRange(s) || !inUnitRange(v) || !inUnitRange(a)) {
        qWarning("VtColor::setHsvF: HSV parameters out of range");
        invalidate();
        return;
    }
    setHsvWords(h == -1.0 ? -1 : qint32(h * 36000.0 + 0.5), wordFromFraction(s), wordFromFraction(v),
                wordFromFraction(a), profile);
}

void VtColor::setYxy8(double Y, double x, double y, int a, ColorUtils::TintlockProfileID profile)
{
    // Multiplying by 257 widens a byte to 16 bits (255 gives 65535). An alpha out of range is
    // passed on as 65536 so that setYxy16() takes its invalid path.
    setYxy16(Y, x, y, fitsIn8(a) ? unsigned(a) * 257u : 65536u, profile);
}

void VtColor::setYxy16(double Y, double x, double y, unsigned int a, ColorUtils::TintlockProfileID profile)
{
    if (a > 65535) {
        // Stays Invalid but keeps what it was given.
        invalidate();
    } else {
        spec = Yxy;
        // Alpha arrives as 16 bits and is widened with Scale16; Y, x and y are not range-checked.
        alpha = a * Scale16;
        std::memset(&ct, 0, sizeof ct);
    }
    tintlockProfile = profile;
    ct.yxy.Y = Y;
    ct.yxy.x = x;
    ct.yxy.y = y;
}

void VtColor::setYxyF(double Y, double x, double y, double a, ColorUtils::TintlockProfileID profile)
{
    if (!inUnitRange(a)) {
        // Unlike setYxy16(), a bad alpha here drops Y, x and y as well.
        invalidate();
        return;
    }
    spec = Yxy;
    alpha = wordFromFraction(a);
    tintlockProfile = profile;
    std::memset(&ct, 0, sizeof ct);
    ct.yxy.Y = Y;
    ct.yxy.x = x;
    ct.yxy.y = y;
}

void VtColor::setNChannelWords(const quint32* channels, int count, ColorUtils::ChannelConfiguration configuration,
                               ColorUtils::TintlockProfileID profile, bool tintlock)
{
    // Writes only the fixture fields and the N-channel members; spec and alpha are left to the
    // caller. Words from count to the end of the array are zeroed, so a shorter vector never
    // leaves old channels behind. count must lie in 0..MaxChannels, and channels must hold count
    // words.
    channelConfiguration = configuration;
    tintlockProfile = profile;
    tintlockEnabled = tintlock;
    ct.nch.count = quint32(count);
    for (int i = 0; i < MaxChannels; ++i)
        ct.nch.channels[i] = i < count ? channels[i] : 0;
}

namespace {

// Splits an N-channel vector into alpha and channel words; false when the
// vector cannot hold an alpha and 0..8 channels.
template <typename T, typename ToWord>
bool nChannelWords(const QVector<T>& values, quint32* channels, int* count, ToWord toWord)
{
    // Element 0 is alpha, which the caller converts. Example: {255, 10, 20} in the 8-bit form
    // gives count 2 and the words 10 * Scale8 and 20 * Scale8. An empty vector has no alpha and
    // fails.
    if (values.isEmpty() || values.size() > VtColor::MaxChannels + 1)
        return false;
    *count = values.size() - 1;
    for (int i = 0; i < *count; ++i)
        channels[i] = toWord(values[i + 1]);
    return true;
}

} // namespace

template <typename T, typename ToWord, typename AlphaInRange>
void VtColor::setNChannelValues(const QVector<T>& values, ToWord toWord, AlphaInRange alphaInRange,
                                ColorUtils::ChannelConfiguration configuration,
                                ColorUtils::TintlockProfileID profile, bool tintlock)
{
    quint32 channels[MaxChannels];
    int count = 0;
    // A vector of bad length clears everything, so neither the channels nor the fixture fields are
    // kept.
    if (!nChannelWords(values, channels, &count, toWord)) {
        invalidate();
        return;
    }
    if (!alphaInRange(values[0])) {
        // Stays Invalid but keeps what it was given.
        invalidate();
    } else {
        // The display slot of another form holds that form's data, not a display value.
        if (spec != NChannel)
            ct.nch.nChannelDisplay = 0;
        spec = NChannel;
        alpha = toWord(values[0]);
    }
    // This also sets Tintlock to the argument, replacing the true that invalidate() leaves in the
    // invalid branch.
    setNChannelWords(channels, count, configuration, profile, tintlock);
}

void VtColor::setNChannel8(const QVector<int>& values, ColorUtils::ChannelConfiguration configuration,
                           ColorUtils::TintlockProfileID profile, bool tintlock)
{
    // The 8-bit form takes any alpha, as its words do.
    setNChannelValues(
        values, [](int v) { return quint32(v) * Scale8; }, [](int) { return true; }, configuration, profile,
        tintlock);
}

void VtColor::setNChannel16(const QVector<unsigned int>& values, ColorUtils::ChannelConfiguration configuration,
                            ColorUtils::TintlockProfileID profile, bool tintlock)
{
    setNChannelValues(
        values, [](unsigned int v) { return quint32(v) * Scale16; }, [](unsigned int a) { return a <= 65535; },
        configuration, profile, tintlock);
}

void VtColor::setNChannelF(const QVector<double>& values, ColorUtils::ChannelConfiguration configuration,
                           ColorUtils::TintlockProfileID profile, bool tintlock)
{
    // Channel fractions are clamped by wordFromFraction, but alpha must lie within 0..1.
    setNChannelValues(values, wordFromFraction, inUnitRange, configuration, profile, tintlock);
}

// ---- Single-component setters ------------------------------------------------

void VtColor::setRgbComponent(int index, quint32 word, int bits)
{
    // In RGB form only the one word changes, so alpha, the profile and the other channels keep
    // their full precision.
    if (spec == Rgb) {
        quint32* words[] = {&ct.rgb.red, &ct.rgb.green, &ct.rgb.blue};
        *words[index] = word;
        return;
    }
    // Converted values and the alpha keep only the precision of the caller.
    const VtColor rgbForm = toRgb16(true);
    const int shift = 32 - bits;
    const quint32 scale = bits == 8 ? Scale8 : Scale16;
    // Example with 8 bits: the shift is 24, so a converted red word 0x12345678 becomes 0x12 *
    // Scale8 = 0x12121212, and alpha is cut the same way.
    quint32 words[] = {(rgbForm.ct.rgb.red >> shift) * scale, (rgbForm.ct.rgb.green >> shift) * scale,
                       (rgbForm.ct.rgb.blue >> shift) * scale};
    words[index] = word;
    // The colour ends in RGB form with the configuration reset to RGB; index must be 0, 1 or 2.
    setRgbWords(words[0], words[1], words[2], (alpha >> shift) * scale, tintlockProfile);
}

void VtColor::setRed8(int red)
{
    // A value out of range invalidates the whole colour, without a warning.
    if (!fitsIn8(red))
        return invalidate();
    setRgbComponent(0, quint32(red) * Scale8, 8);
}

void VtColor::setGreen8(int green)
{
    if (!fitsIn8(green))
        return invalidate();
    setRgbComponent(1, quint32(green) * Scale8, 8);
}

void VtColor::setBlue8(int blue)
{
    if (!fitsIn8(blue))
        return invalidate();
    setRgbComponent(2, quint32(blue) * Scale8, 8);
}

void VtColor::setRed16(unsigned int red)
{
    if (red > 65535)
        return invalidate();
    setRgbComponent(0, red * Scale16, 16);
}

void VtColor::setGreen16(unsigned int green)
{
    if (green > 65535)
        return invalidate();
    setRgbComponent(1, green * Scale16, 16);
}

void VtColor::setBlue16(unsigned int blue)
{
    if (blue > 65535)
        return invalidate();
    setRgbComponent(2, blue * Scale16, 16);
}

void VtColor::setRgbFComponent(int index, double value)
{
    if (!inUnitRange(value))
        return invalidate();
    if (spec == Rgb) {
        quint32* words[] = {&ct.rgb.red, &ct.rgb.green, &ct.rgb.blue};
        *words[index] = wordFromFraction(value);
        return;
    }
    // Each getter converts its own copy to RGB with clamping, and every value it returns lies
    // within 0..1. setRgbF() therefore accepts them, and the colour ends in RGB form with its
    // profile and alpha kept.
    double values[] = {redF(), greenF(), blueF()};
    values[index] = value;
    setRgbF(values[0], values[1], values[2], fractionFromWord(alpha), tintlockProfile);
}

void VtColor::setRedF(double red)
{
    setRgbFComponent(0, red);
}

void VtColor::setGreenF(double green)
{
    setRgbFComponent(1, green);
}

void VtColor::setBlueF(double blue)
{
    setRgbFComponent(2, blue);
}

void VtColor::setYxyComponent(int index, double value)
{
    if (!inUnitRange(value))
        return invalidate();
    double* members[] = {&ct.yxy.Y, &ct.yxy.x, &ct.yxy.y};
    if (spec == Yxy) {
        *members[index] = value;
        return;
    }
    double values[] = {getY(), getx(), gety()};
    values[index] = value;
    spec = Yxy;
    // Alpha keeps only its top 16 bits here, so 0x12345678 becomes 0x12341234.
    alpha = (alpha >> 16) * Scale16;
    // The union is cleared only after the values were read, since those reads go through the old
    // form.
    std::memset(&ct, 0, sizeof ct);
    for (int i = 0; i < 3; ++i)
        *members[i] = values[i];
}

void VtColor::setY(double Y)
{
    setYxyComponent(0, Y);
}

void VtColor::setx(double x)
{
    setYxyComponent(1, x);
}

void VtColor::sety(double y)
{
    setYxyComponent(2, y);
}

void VtColor::setAlpha8(int a)
{
    if (!fitsIn8(a)) {
        qWarning("VtColor::setAlpha8: alpha parameter out of range");
        return invalidate();
    }
    // Only alpha changes; the form and its values are kept.
    alpha = quint32(a) * Scale8;
}

void VtColor::setAlpha16(unsigned int a)
{
    if (a > 65535)
        return invalidate();
    alpha = a * Scale16;
}

void VtColor::setAlphaF(double a)
{
    if (!inUnitRange(a))
        return invalidate();
    alpha = wordFromFraction(a);
}

// ---- Getters -------------------------------------------------------------

namespace {

inline VtColor rgbReadable(const VtColor& c)
{
    // The copy is converted with gamut clamping. An Invalid colour is read as is, from whatever
    // its union holds.
    return (c.spec == VtColor::Rgb || c.spec == VtColor::Invalid) ? c : c.toRgb16(true);
}

inline VtColor hsvReadable(const VtColor& c)
{
    return (c.spec == VtColor::Hsv || c.spec == VtColor::Invalid) ? c : c.toHsv16();
}

inline VtColor yxyReadable(const VtColor& c)
{
    return (c.spec == VtColor::Yxy || c.spec == VtColor::Invalid)
        ? c
        : c.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
}

} // namespace

int VtColor::red8() const
{
    // The top byte of the word is the 8-bit value, and a shift of 16 gives the 16-bit one.
    return int(rgbReadable(*this).ct.rgb.red >> 24);
}

int VtColor::green8() const
{
    return int(rgbReadable(*this).ct.rgb.green >> 24);
}

int VtColor::blue8() const
{
    return int(rgbReadable(*this).ct.rgb.blue >> 24);
}

unsigned int VtColor::red16() const
{
    return rgbReadable(*this).ct.rgb.red >> 16;
}

unsigned int VtColor::green16() const
{
    return rgbReadable(*this).ct.rgb.green >> 16;
}

unsigned int VtColor::blue16() const
{
    return rgbReadable(*this).ct.rgb.blue >> 16;
}

double VtColor::redF() const
{
    return fractionFromWord(rgbReadable(*this).ct.rgb.red);
}

double VtColor::greenF() const
{
    return fractionFromWord(rgbReadable(*this).ct.rgb.green);
}

double VtColor::blueF() const
{
    return fractionFromWord(rgbReadable(*this).ct.rgb.blue);
}

void VtColor::getRgb16(unsigned int* r, unsigned int* g, unsigned int* b, unsigned int* a) const
{
    // Nothing is written unless r, g and b are all given, while a may be null. Alpha comes from
    // this colour, since conversion does not change it.
    if (!r || !g || !b)
        return;
    const VtColor c = rgbReadable(*this);
    *r = c.ct.rgb.red >> 16;
    *g = c.ct.rgb.green >> 16;
    *b = c.ct.rgb.blue >> 16;
    if (a)
        *a = alpha >> 16;
}

void VtColor::getRgbF(double* r, double* g, double* b, double* a) const
{
    if (!r || !g || !b)
        return;
    const VtColor c = rgbReadable(*this);
    *r = fractionFromWord(c.ct.rgb.red);
    *g = fractionFromWord(c.ct.rgb.green);
    *b = fractionFromWord(c.ct.rgb.blue);
    if (a)
        *a = fractionFromWord(alpha);
}

unsigned int VtColor::rgb() const
{
    const VtColor c = rgbReadable(*this);
    // Alpha is forced to 0xFF here, and rgba() puts the real alpha in the top byte. Example: a red
    // word of 0x12121212 lands as 0x12 in bits 16..23.
    return 0xFF000000u | ((c.ct.rgb.red >> 24) << 16) | ((c.ct.rgb.green >> 24) << 8) | (c.ct.rgb.blue >> 24);
}

unsigned int VtColor::rgba() const
{
    return (rgb() & 0x00FFFFFFu) | ((alpha >> 24) << 24);
}

unsigned int VtColor::toRgb(const VtColor& color)
{
    return color.rgba();
}

QColor VtColor::getQColor(bool clampToGamut) const
{
    // HSV colours are always converted with clamping; only the fixture forms pass clampToGamut on.
    const VtColor c = spec == Rgb ? *this : (spec == Hsv ? toRgb16(true) : toRgb16(clampToGamut));
    return QColor(int(c.ct.rgb.red >> 24), int(c.ct.rgb.green >> 24), int(c.ct.rgb.blue >> 24),
                  int(c.alpha >> 24));
}

int VtColor::hue8() const
{
    // hue8() and hue16() give the same rounded degrees, and -1 for no hue.
    return roundedHueDegrees(hsvReadable(*this).ct.hsv.hue);
}

int VtColor::hue16() const
{
    return roundedHueDegrees(hsvReadable(*this).ct.hsv.hue);
}

int VtColor::saturation8() const
{
    return int(hsvReadable(*this).ct.hsv.saturation >> 24);
}

int VtColor::value8() const
{
    return int(hsvReadable(*this).ct.hsv.value >> 24);
}

unsigned int VtColor::saturation16() const
{
    return hsvReadable(*this).ct.hsv.saturation >> 16;
}

unsigned int VtColor::value16() const
{
    return hsvReadable(*this).ct.hsv.value >> 16;
}

double VtColor::hueF() const
{
    const qint32 hue = hsvReadable(*this).ct.hsv.hue;
    // Hundredths of a degree over 36000 give a fraction of a turn, so 18000 gives 0.5.
    return hue == -1 ? -1.0 : hue / 36000.0;
}

double VtColor::saturationF() const
{
    return fractionFromWord(hsvReadable(*this).ct.hsv.saturation);
}

double VtColor::valueF() const
{
    return fractionFromWord(hsvReadable(*this).ct.hsv.value);
}

void VtColor::getHsv16(int* h, unsigned int* s, unsigned int* v, unsigned int* a) const
{
    if (!h || !s || !v)
        return;
    // Degrees here are truncated, not rounded: 12399 gives 123, while hue16() gives 124.
    const VtColor c = hsvReadable(*this);
    *h = c.ct.hsv.hue == -1 ? -1 : c.ct.hsv.hue / 100;
    *s = c.ct.hsv.saturation >> 16;
    *v = c.ct.hsv.value >> 16;
    if (a)
        *a = alpha >> 16;
}

void VtColor::getHsvF(double* h, double* s, double* v, double* a) const
{
    if (!h || !s || !v)
        return;
    const VtColor c = hsvReadable(*this);
    *h = c.ct.hsv.hue == -1 ? -1.0 : c.ct.hsv.hue / 36000.0;
    *s = fractionFromWord(c.ct.hsv.saturation);
    *v = fractionFromWord(c.ct.hsv.value);
    if (a)
        *a = fractionFromWord(alpha);
}

double VtColor::getY() const
{
    return yxyReadable(*this).ct.yxy.Y;
}

double VtColor::getx() const
{
    return yxyReadable(*this).ct.yxy.x;
}

double VtColor::gety() const
{
    return yxyReadable(*this).ct.yxy.y;
}

namespace {

// The N-channel vector (alpha first) with each word cut to its top bits;
// empty for another form.
template <typename T>
void readNChannel(const VtColor& c, int shift, QVector<T>* values, ColorUtils::ChannelConfiguration* configuration,
                  ColorUtils::TintlockProfileID* profile, bool* tintlock)
{
    // A null values pointer writes nothing. For another form only values is cleared, and the other
    // outputs are left untouched.
    if (!values)
        return;
    if (c.spec != VtColor::NChannel) {
        values->clear();
        return;
    }
    const int count = int(channelCount(c));
    values->resize(count + 1);
    (*values)[0] = T(c.alpha >> shift);
    // Example with shift 24: an alpha of 0xFFFFFFFF gives 255 in element 0, and channel i goes to
    // element i + 1.
    for (int i = 0; i < count; ++i)
        (*values)[i + 1] = T(c.ct.nch.channels[i] >> shift);
    if (configuration)
        *configuration = c.channelConfiguration;
    if (profile)
        *profile = c.tintlockProfile;
    if (tintlock)
        *tintlock = c.tintlockEnabled;
}

} // namespace

void VtColor::getNChannel8(QVector<int>* values, ColorUtils::ChannelConfiguration* configuration,
                           ColorUtils::TintlockProfileID* profile, bool* tintlock) const
{
    readNChannel(*this, 24, values, configuration, profile, tintlock);
}

void VtColor::getNChannel16(QVector<unsigned int>* values, ColorUtils::ChannelConfiguration* configuration,
                            ColorUtils::TintlockProfileID* profile, bool* tintlock) const
{
    readNChannel(*this, 16, values, configuration, profile, tintlock);
}

// ---- RGB and HSV ---------------------------------------------------------------

VtColor VtColor::toHsv16() const
{
    if (spec == Hsv || spec == Invalid)
        return *this;
    // Fixture forms are first brought to RGB with clamping; if that does not give RGB, the result
    // is returned unconverted.
    const VtColor source = spec == Rgb ? *this : toRgb16(true);
    if (source.spec != Rgb)
        return source;

    const double r = fractionFromWord(source.ct.rgb.red);
    const double g = fractionFromWord(source.ct.rgb.green);
    const double b = fractionFromWord(source.ct.rgb.blue);
    const double max = (r > g && r > b) ? r : std::max(g, b);
    const double min = (r < g && r < b) ? r : std::min(g, b);
    const double delta = max - min;

    VtColor result = source;
    result.spec = Hsv;
    result.tintlockEnabled = true;
    std::memset(&result.ct, 0, sizeof result.ct);
    result.ct.hsv.value = wordFromFraction(max);
    // A near-zero spread is a grey: its hue is -1 and its saturation is left 0 by the clear above.
    if (fuzzyEqual(delta + 1.0, 1.0)) {
        result.ct.hsv.hue = -1;
        return result;
    }
    result.ct.hsv.saturation = wordFromFraction(delta / max);
    double sextant = 0.0;
    // Example, magenta with r 1, g 0 and b 1: max is 1 and delta is 1. r matches max first, so the
    // sextant is (0 - 1) / 1 = -1, giving -60 degrees, which wraps to 300 and is stored as 30000.
    if (fuzzyEqual(r, max))
        sextant = (g - b) / delta;
    else if (fuzzyEqual(g, max))
        sextant = 2.0 + (b - r) / delta;
    else if (fuzzyEqual(b, max))
        sextant = 4.0 + (r - g) / delta;
    double degrees = sextant * 60.0;
    if (degrees < 0.0)
        degrees += 360.0;
    result.ct.hsv.hue = qint32(degrees * 100.0 + 0.5);
    return result;
}

VtColor VtColor::toRgb16(bool clampToGamut) const
{
    if (spec == Rgb || spec == Invalid)
        return *this;
    if (spec != Hsv)
        return fixtureToRgb16(clampToGamut);

    VtColor result = *this;
    result.tintlockEnabled = true;
    const quint32 s = ct.hsv.saturation;
    const quint32 v = ct.hsv.value;
    // Zero saturation gives a grey of the value, whatever the hue.
    if (s == 0) {
        result.setRgbWords(v, v, v, alpha, tintlockProfile);
        return result;
    }
    const qint32 hue = ct.hsv.hue;
    // Dividing hundredths of a degree by 6000 gives the sextant as 0..6; both -1 and 36000 read as
    // 0, which is red.
    const double h = (hue == -1 || hue == 36000) ? 0.0 : hue / 6000.0;
    const int i = int(h);
    const double f = h - i;
    const double sf = fractionFromWord(s);
    const double vf = fractionFromWord(v);
    const double p = (1.0 - sf) * vf;
    const double q = (1.0 - sf * f) * vf;
    const double t = (1.0 - sf * (1.0 - f)) * vf;
    double rgbF[3] = {0.0, 0.0, 0.0};
    // Example: hue 30000 gives h 5.0, i 5 and f 0. With full s and v, p is 0 and q is 1, so case 5
    // yields r 1, g 0 and b 1, the magenta that toHsv16() turned into 30000.
    switch (i) {
    case 0: rgbF[0] = vf; rgbF[1] = t; rgbF[2] = p; break;
    case 1: rgbF[0] = q; rgbF[1] = vf; rgbF[2] = p; break;
    case 2: rgbF[0] = p; rgbF[1] = vf; rgbF[2] = t; break;
    case 3: rgbF[0] = p; rgbF[1] = q; rgbF[2] = vf; break;
    case 4: rgbF[0] = t; rgbF[1] = p; rgbF[2] = vf; break;
    case 5: rgbF[0] = vf; rgbF[1] = p; rgbF[2] = q; break;
    default: break;
    }
    result.setRgbWords(wordFromFraction(rgbF[0]), wordFromFraction(rgbF[1]), wordFromFraction(rgbF[2]), alpha,
                       tintlockProfile);
    return result;
}

// ---- Tests and comparison --------------------------------------------------------

bool VtColor::isBlack() const
{
    // An Invalid colour is never black, and alpha plays no part.
    switch (spec) {
    case Rgb:
        return ct.rgb.red == 0 && ct.rgb.green == 0 && ct.rgb.blue == 0;
    case Hsv:
        return ct.hsv.value == 0;
    case Yxy:
        return ct.yxy.Y == 0.0;
    case NChannel:
        return allNChannelsBlack();
    default:
        return false;
    }
}

bool VtColor::allNChannelsBlack() const
{
    if (spec != NChannel)
        return false;
    // An N-channel colour with no channels counts as black.
    const quint32 count = channelCount(*this);
    for (quint32 i = 0; i < count; ++i) {
        if (ct.nch.channels[i] != 0)
            return false;
    }
    return true;
}

bool VtColor::operator==(const VtColor& other) const
{
    // The fixture fields, the Tintlock flag and the full alpha word must match before the active
    // form is compared. Values are compared as stored, so the same colour held in two forms is
    // unequal.
    if (spec != other.spec || tintlockProfile != other.tintlockProfile
        || channelConfiguration != other.channelConfiguration || tintlockEnabled != other.tintlockEnabled
        || alpha != other.alpha)
        return false;
    switch (spec) {
    case Rgb:
        return ct.rgb.red == other.ct.rgb.red && ct.rgb.green == other.ct.rgb.green
            && ct.rgb.blue == other.ct.rgb.blue;
    case Hsv:
        return ct.hsv.hue == other.ct.hsv.hue && ct.hsv.saturation == other.ct.hsv.saturation
            && ct.hsv.value == other.ct.hsv.value;
    case Yxy:
        // The doubles are compared exactly, so a NaN member makes a colour unequal to itself.
        return ct.yxy.Y == other.ct.yxy.Y && ct.yxy.x == other.ct.yxy.x && ct.yxy.y == other.ct.yxy.y;
    case NChannel: {
        // The raw counts must match, but channels are compared only up to the capped count.
        if (ct.nch.count != other.ct.nch.count || ct.nch.nChannelDisplay != other.ct.nch.nChannelDisplay)
            return false;
        const quint32 count = channelCount(*this);
        for (quint32 i = 0; i < count; ++i) {
            if (ct.nch.channels[i] != other.ct.nch.channels[i])
                return false;
        }
        return true;
    }
    default:
        // An Invalid colour equals nothing, not even itself.
        return false;
    }
}

uint qHash(const VtColor& color)
{
    const auto& ct = color.ct;
    // Each form hashes only fields that operator== also compares, so equal colours hash equal.
    switch (color.spec) {
    case VtColor::Rgb:
        // Only the low byte of each word takes part; for a word made with Scale8 it equals the
        // 8-bit value.
        return ((ct.rgb.red & 0xFFu) << 24) | ((ct.rgb.green & 0xFFu) << 16) | ((ct.rgb.blue & 0xFFu) << 8)
            | (color.alpha & 0xFFu);
    case VtColor::Hsv:
        // The hue's low byte is 0xFF for the -1 no-hue marker.
        return ((quint32(ct.hsv.hue) & 0xFFu) << 24) | ((ct.hsv.saturation & 0xFFu) << 16)
            | ((ct.hsv.value & 0xFFu) << 8) | (color.alpha & 0xFFu);
    case VtColor::Yxy:
        return (lowByteOfIntegerPart(ct.yxy.Y) << 24) | (lowByteOfIntegerPart(ct.yxy.x) << 16)
            | (lowByteOfIntegerPart(ct.yxy.y) << 8) | (color.alpha & 0xFFu);
    case VtColor::NChannel: {
        // Four-bit digits, most significant first: alpha, count, then channels
        // m down to 1. Only channels within the count may take part, or two
        // equal colours could hash differently.
        const quint32 count = ct.nch.count;
        // Example: count 2 gives m 2, putting channels[1] in bits 20..23 and channels[0] in bits
        // 16..19. A count of 7 uses channels[4] down to channels[0] at shifts 20 to 4, and a count
        // of 0 adds no channel digits.
        const quint32 m = count <= 4 ? count : 5;
        quint32 hash = ((color.alpha & 0xFu) << 28) | ((count & 0xFu) << 24);
        for (quint32 k = m; k >= 1; --k)
            hash |= (ct.nch.channels[k - 1] & 0xFu) << (20 - 4 * (m - k));
        return hash;
    }
    default:
        // Every Invalid colour hashes to 0 and is logged through the colour category.
        qCDebug(lcColour, "Hit Invalid case in VtColor:qHash");
        return 0;
    }
}
