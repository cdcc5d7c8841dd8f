#pragma once

#include "colorutils.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <type_traits>

class QDataStream;
class QDebug;
class QLinearGradient;
class QMimeData;

// The one colour value of the system: a small plain value, copied freely and
// passed by value. It holds no heap memory and has no virtual functions.
//
// Public fields, in this order (other code reads and writes them directly):
//   channelConfiguration  fixture channel layout the components refer to
//                         (N-channel colours take their channel count from it)
//   tintlockProfile       fixture colour profile interpreting the components
//   tintlockEnabled       components go through the profile's calibrated
//                         table (true) or its native one (false)
//   spec                  which member of the component union is in use
//   alpha                 full-range opacity word, 0xFFFFFFFF is opaque
//   ct                    the components of the colour form in `spec`:
//     ct.rgb.red/green/blue              full-range words
//     ct.hsv.hue                         hundredths of a degree, 0..35999,
//                                        -1 achromatic (36000 may arise from
//                                        rounding)
//     ct.hsv.saturation/value            full-range words
//     ct.yxy.Y/x/y                       doubles
//     ct.nch.count                       channel count, 0..8
//     ct.nch.nChannelDisplay             0 shown as a colour, 1 as a white
//     ct.nch.channels[8]                 full-range words; those past count are 0
//
// Full-range words: 8-bit v is stored as v * 0x01010101, 16-bit v as
// v * 65537, a fraction f as int(f * 4294967295 + 0.5). Reading takes the
// high byte, the high half, or word / 4294967295.
//
// The Invalid state: configuration 1, profile 0, flag set, spec Invalid, alpha
// 0xFFFFFFFF, every component byte 0. It reads as opaque black, equals
// nothing (not even itself) and hashes to 0.
class VtColor
{
public:
    enum Spec : qint32 {
        Invalid = 0,
        Rgb = 1,
        Hsv = 2,
        Yxy = 3,
        NChannel = 4,
    };

    static constexpr int MaxChannels = 8;

    union Components {
        struct {
            quint32 red;
            quint32 green;
            quint32 blue;
        } rgb;
        struct {
            qint32 hue;
            quint32 saturation;
            quint32 value;
        } hsv;
        struct {
            double Y;
            double x;
            double y;
        } yxy;
        struct {
            quint32 count;
            quint32 nChannelDisplay;
            quint32 channels[MaxChannels];
        } nch;
    };

    ColorUtils::ChannelConfiguration channelConfiguration;
    ColorUtils::TintlockProfileID tintlockProfile;
    bool tintlockEnabled;
    Spec spec;
    quint32 alpha;
    Components ct;

    // ---- Construction --------------------------------------------------
    // All but the default constructor start with Tintlock disabled; the
    // static makers set it.
    VtColor();
    VtColor(unsigned int red16, unsigned int green16, unsigned int blue16, unsigned int alpha16);
    VtColor(double x, double y);
    VtColor(const QColor& color);
    VtColor(unsigned int rgb);
    VtColor(Qt::GlobalColor color);
    VtColor(const QString& text);
    VtColor(const char* text);

    VtColor& operator=(const QColor& color);
    VtColor& operator=(Qt::GlobalColor color);

    static VtColor fromRgb(unsigned int rgb);
    static VtColor fromRgba(unsigned int rgba);
    static VtColor fromRgb8(int r, int g, int b, int a = 255,
                            ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromRgb16(unsigned int r, unsigned int g, unsigned int b, unsigned int a = 65535,
                             ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromRgbF(double r, double g, double b, double a = 1.0,
                            ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromHsv8(int h, int s, int v, int a = 255,
                            ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromHsv16(int h, unsigned int s, unsigned int v, unsigned int a = 65535,
                             ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromHsvF(double h, double s, double v, double a = 1.0,
                            ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromxyY(double x, double y, double Y,
                           ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    static VtColor fromNChannel8(const QVector<int>& values, ColorUtils::ChannelConfiguration configuration,
                                 ColorUtils::TintlockProfileID profile, bool tintlock);
    static VtColor fromNChannel16(const QVector<unsigned int>& values,
                                  ColorUtils::ChannelConfiguration configuration,
                                  ColorUtils::TintlockProfileID profile, bool tintlock);
    static VtColor fromNChannelF(const QVector<double>& values, ColorUtils::ChannelConfiguration configuration,
                                 ColorUtils::TintlockProfileID profile, bool tintlock);

    // ---- Whole-form setters ----------------------------------------------
    // Only the N-channel setters change the Tintlock flag.
    void setRgb8(int r, int g, int b, int a = 255,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setRgb16(unsigned int r, unsigned int g, unsigned int b, unsigned int a = 65535,
                  ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setRgb16(const unsigned int* rgb, ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setRgbF(double r, double g, double b, double a = 1.0,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setQColor(const QColor& color);
    void setHsv8(int h, int s, int v, int a = 255,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setHsv16(int h, unsigned int s, unsigned int v, unsigned int a = 65535,
                  ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setHsvF(double h, double s, double v, double a = 1.0,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setYxy8(double Y, double x, double y, int a = 255,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setYxy16(double Y, double x, double y, unsigned int a = 65535,
                  ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    void setYxyF(double Y, double x, double y, double a = 1.0,
                 ColorUtils::TintlockProfileID profile = ColorUtils::ProfileGenericRgb);
    // values: element 0 the alpha, then 0..8 channels. Channel values are not
    // checked (integers wrap, fractions are clamped to 0..1).
    void setNChannel8(const QVector<int>& values, ColorUtils::ChannelConfiguration configuration,
                      ColorUtils::TintlockProfileID profile, bool tintlock);
    void setNChannel16(const QVector<unsigned int>& values, ColorUtils::ChannelConfiguration configuration,
                       ColorUtils::TintlockProfileID profile, bool tintlock);
    void setNChannelF(const QVector<double>& values, ColorUtils::ChannelConfiguration configuration,
                      ColorUtils::TintlockProfileID profile, bool tintlock);

    // ---- Single-component setters ------------------------------------------
    // Out of range invalidates silently (setAlpha8 warns). On another form the
    // colour first becomes this component's form.
    void setRed8(int red);
    void setGreen8(int green);
    void setBlue8(int blue);
    void setRed16(unsigned int red);
    void setGreen16(unsigned int green);
    void setBlue16(unsigned int blue);
    void setRedF(double red);
    void setGreenF(double green);
    void setBlueF(double blue);
    void setY(double Y);
    void setx(double x);
    void sety(double y);
    void setAlpha8(int alpha);
    void setAlpha16(unsigned int alpha);
    void setAlphaF(double alpha);

    // ---- Getters -------------------------------------------------------
    // A getter of another form converts a temporary copy; the colour itself
    // never changes.
    int red8() const;
    int green8() const;
    int blue8() const;
    unsigned int red16() const;
    unsigned int green16() const;
    unsigned int blue16() const;
    double redF() const;
    double greenF() const;
    double blueF() const;
    void getRgb16(unsigned int* r, unsigned int* g, unsigned int* b, unsigned int* a = nullptr) const;
    void getRgbF(double* r, double* g, double* b, double* a = nullptr) const;
    unsigned int rgb() const;
    unsigned int rgba() const;
    static unsigned int toRgb(const VtColor& color);
    QColor getQColor(bool clampToGamut = true) const;

    int hue8() const;
    int hue16() const;
    int saturation8() const;
    int value8() const;
    unsigned int saturation16() const;
    unsigned int value16() const;
    double hueF() const;
    double saturationF() const;
    double valueF() const;
    void getHsv16(int* h, unsigned int* s, unsigned int* v, unsigned int* a = nullptr) const;
    void getHsvF(double* h, double* s, double* v, double* a = nullptr) const;

    double getY() const;
    double getx() const;
    double gety() const;

    // N-channel colours only: on any other spec the vector is cleared and
    // nothing else is written. A null vector pointer does nothing.
    void getNChannel8(QVector<int>* values, ColorUtils::ChannelConfiguration* configuration = nullptr,
                      ColorUtils::TintlockProfileID* profile = nullptr, bool* tintlock = nullptr) const;
    void getNChannel16(QVector<unsigned int>* values, ColorUtils::ChannelConfiguration* configuration = nullptr,
                       ColorUtils::TintlockProfileID* profile = nullptr, bool* tintlock = nullptr) const;

    // ---- Conversions between forms (vtcolorconversion.cpp) ---------------
    VtColor toHsv16() const;
    VtColor toRgb16(bool clampToGamut) const;
    // configuration 0: the colour's own; profile -1: its own; curve -1: the
    // profile's default curve.
    VtColor toYxy(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                  int curveType) const;
    VtColor toNChannel16(ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                         int curveType, int gamut) const;
    VtColor convertTo(Spec spec, ColorUtils::ChannelConfiguration configuration,
                      ColorUtils::TintlockProfileID profile, int gamut) const;
    // N-channel colours only; read the stored words, convert nothing.
    void getNChannelF(QVector<double>* values, ColorUtils::ChannelConfiguration* configuration = nullptr,
                      ColorUtils::TintlockProfileID* profile = nullptr, bool* tintlock = nullptr) const;
    // Writes exactly nine fractions (alpha, channels 1..8); allocates nothing.
    void getNChannelF_fast(double* values, ColorUtils::ChannelConfiguration* configuration = nullptr,
                           ColorUtils::TintlockProfileID* profile = nullptr, bool* tintlock = nullptr) const;
    void getYxy8(double* Y, double* x, double* y, int* alpha8 = nullptr) const;
    void getYxy16(double* Y, double* x, double* y, unsigned int* alpha16 = nullptr) const;
    void getYxyF(double* Y, double* x, double* y, double* alphaF = nullptr) const;

    // ---- Blending and mixing (vtcolorblend.cpp) ----------------------------
    // Colours combine in RGB when both are Rgb, Hsv or Invalid; with an
    // N-channel colour in the configuration they are brought to; with a Yxy
    // colour (and no N-channel one) as N-channel configuration 3, profile 6,
    // native gamut. RGB results have configuration 1, profile 0, the flag set;
    // out-of-range RGB or Yxy results warn and give the Invalid state.

    // The colour a fraction t (clamped to 0..1, NaN as 0) from a to b, each
    // weighted by its alpha.
    static VtColor blend(const VtColor& a, const VtColor& b, double t);
    // top over bottom by top's alpha.
    static VtColor mix(const VtColor& top, const VtColor& bottom);
    // The N-channel workers of blend and mix; colours whose channel counts
    // differ give a (blend) or the top (mix).
    static VtColor doNchannelBlending(const VtColor& a, const VtColor& b, double t);
    static VtColor mixColorsNChannel(const VtColor& top, const VtColor& bottom);
    // Components multiplied or divided by the colour's alpha; an alpha of 0
    // leaves unpremultiply's colour unchanged.
    static VtColor premultiply(const VtColor& color);
    static VtColor unpremultiply(const VtColor& color);
    // The gradient's colour at the position; before the first stop the first
    // stop's colour, after the last the last's; Invalid without stops.
    static VtColor colorFromGradient(const QLinearGradient& gradient, double position);

    // ---- Text form (vtcolortext.cpp) -------------------------------------
    // Colour data on the clipboard and in drags: the text form, the colours'
    // names and their vendor ids.
    static constexpr const char* MimeType = "data/x-vtcolor";
    static constexpr const char* NameMimeType = "data/x-vtcolor-name";
    static constexpr const char* VendorIdMimeType = "data/x-vtcolor-vendorid";

    // Reads "aRgb", "aYxy" and "aNchannel" texts, "#" names and the toolkit's
    // colour names; anything unreadable leaves the colour Invalid.
    void setNamedColor(const QString& text);
    // The persistent text form; empty for an Invalid colour.
    QString aName() const;
    // "#rrrrggggbbbb" at 16 bits, no alpha.
    QString name() const;
    // "#rrggbb" at 8 bits.
    QString name8() const;
    // N-channel colours: alpha and channels at 8 bits joined by ",", then
    // " Tintlock" when the flag is set.
    QString nameFull8() const;
    // A new QMimeData owned by the caller, holding aName() under MimeType.
    QMimeData* mimeData() const;

    // ---- Tests and comparison ----------------------------------------------
    bool isBlack() const;
    bool allNChannelsBlack() const;
    bool operator==(const VtColor& other) const;
    bool operator!=(const VtColor& other) const { return !(*this == other); }

private:
    // Puts the colour into the Invalid state.
    void invalidate();
    void setRgbWords(quint32 r, quint32 g, quint32 b, quint32 a, ColorUtils::TintlockProfileID profile);
    void setHsvWords(qint32 hue, quint32 s, quint32 v, quint32 a, ColorUtils::TintlockProfileID profile);
    void setNChannelWords(const quint32* channels, int count, ColorUtils::ChannelConfiguration configuration,
                          ColorUtils::TintlockProfileID profile, bool tintlock);
    // The N-channel setters' common part: alpha first, then 0..8 channels.
    template <typename T, typename ToWord, typename AlphaInRange>
    void setNChannelValues(const QVector<T>& values, ToWord toWord, AlphaInRange alphaInRange,
                           ColorUtils::ChannelConfiguration configuration, ColorUtils::TintlockProfileID profile,
                           bool tintlock);
    void setRgbComponent(int index, quint32 word, int bits);
    void setRgbFComponent(int index, double value);
    void setYxyComponent(int index, double value);
    // The Yxy and N-channel branches of toRgb16.
    VtColor fixtureToRgb16(bool clampToGamut) const;
};

static_assert(std::is_trivially_copyable<VtColor>::value, "VtColor is copied as plain bytes");

uint qHash(const VtColor& color);

QDebug operator<<(QDebug debug, const VtColor& color);
// Binary form of Rgb and Hsv colours: the `spec` field as a signed byte, then the
// alpha and the first three component words. Reading sets only these.
QDataStream& operator<<(QDataStream& stream, const VtColor& color);
QDataStream& operator>>(QDataStream& stream, VtColor& color);

// Parses a "#" name of 6, 8, 12 or 16 hexadecimal digits into out[0..3]:
// alpha, red, green, blue at 16 bits. False when the text does not start with
// "#". Any other digit count sets all four to UINT_MAX; a group with a
// non-hexadecimal digit gets a value above 65535.
bool get_hex_rgb16(const char* text, unsigned int* out);
// The same for length characters (above 0xFF read as NUL); false when
// length exceeds 17.
bool get_hex_rgb16(const QChar* text, int length, unsigned int* out);
