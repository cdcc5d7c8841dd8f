#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Tristimulus;
class VtColor;

// The colour core's lookups and conversions. A class of static functions
// only: nothing constructs it. Each group of functions below lives in its own
// source file (colorutils_<group>.cpp) so that groups can grow independently.
class ColorUtils
{
public:
    ColorUtils() = delete;

    // ------------------------------------------------------------------
    // Channel configurations, profile ids, IO mode ids (colorutils.cpp)
    // ------------------------------------------------------------------

    // The channel layout of a fixture. The numbers are stored in colour texts
    // and map files, so they never change. Values outside 1..11 are not a
    // configuration: they count 0 channels and are named "Unknown". The fixed
    // underlying type makes every 32-bit value a valid enum value.
    enum ChannelConfiguration : qint32 {
        ConfigRGB = 1,
        ConfigRGBAW = 2,
        ConfigRGBW = 3,
        ConfigSingleChannel = 4,
        ConfigRGBWW = 5,
        ConfigRGBA = 6,
        ConfigTallo2 = 7,
        ConfigTallo3 = 8,
        ConfigBrio3 = 9,
        ConfigBrio2 = 10,
        ConfigTallo4 = 11,
    };

    // How a fixture takes its input channels: ids 0..23 of IOModeFactory's
    // table. Stored in map files and device descriptions.
    enum IOModeID : qint32 {
        IOModeRgb = 0,
        IOModeRgba = 1,
        IOModeRgbw = 2,
        IOModeRgbaw = 3,
        IOModeRgbww = 4,
        IOModeRgbToRgba = 5,
        IOModeRgbToRgbw = 6,
        IOModeRgbToRgbaw = 7,
        IOModeRgbToRgbww = 8,
        IOModeSingleChannel = 9,
        IOModeRgbToSpectrel4 = 10,
        IOModeSpectrel4 = 11,
        IOModeRgbToRgbaDirect = 12,
        IOModeRgbToRgbwDirect = 13,
        IOModeRgbaNative = 14,
        IOModeRgbwNative = 15,
        IOModeTallo2 = 16,
        IOModeTallo3 = 17,
        IOModeBrio3 = 18,
        IOModeBrio2 = 19,
        IOModeTallo2Alt = 20,
        IOModeRgbToSpectrel = 21,
        IOModeTallo4 = 22,
        IOModeRgbToTallo4 = 23,
    };
    static constexpr int IOModeCount = 24;

    // A fixture colour profile, ids 0..46. An id without a profile resolves
    // to profile 0.
    enum TintlockProfileID : qint32 {
        ProfileGenericRgb = 0,
        ProfileSingleChannel = 4,
        ProfileLast = 46,
    };

    // A light's Tintlock setting.
    enum TintLockMode : qint32 {
        TintLockDisabled = 0,
        TintLockEnabled = 1,
    };

    // Channel count of a configuration; 0 outside 1..11.
    static int configChannelCount(ChannelConfiguration configuration);
    // Plain (untranslated) name of a configuration; "Unknown" outside 1..11.
    static QString nameForChannelConfiguration(ChannelConfiguration configuration);

    // ------------------------------------------------------------------
    // Fixture colour profiles (colorutils_profiles.cpp)
    // ------------------------------------------------------------------
    // Every function that takes a profile id answers an id without a profile
    // as profile 0.

    static QString tintlockProfileIDName(TintlockProfileID profile);
    // Ids 0..46 ascending; id 4 ("Single Channel") only when asked for.
    static QList<TintlockProfileID> tintlockProfileIDList(bool includeSingleChannel);
    static QStringList tintlockProfileIDNameList(bool includeSingleChannel);
    // All 47 ids with their names, built once.
    static QMap<TintlockProfileID, QString> tintlockProfileIDNameMap();
    static ChannelConfiguration nChannelConfigurationForTintlockProfileID(TintlockProfileID profile);
    static IOModeID defaultIOModeIDForTintlockProfileID(TintlockProfileID profile);
    static QList<IOModeID> ioModesForTintlockProfileID(TintlockProfileID profile);
    // False for an IO mode that is not in the profile's list.
    static bool defaultTintLockEnabled(TintlockProfileID profile, int ioMode);
    // ------------------------------------------------------------------
    // Output curves (colorutils_curves.cpp)
    // ------------------------------------------------------------------
    // Curve types, the values of a light's dimming curve and of a profile's
    // default onboard curve.
    static constexpr int CurveLinear = 0;
    static constexpr int CurveNormal = 1;
    static constexpr int CurveTungsten = 2;
    // Modes of applyCurve/applyCurve16: the curve's tables, or its inverse
    // (the level that makes the fixture emit the fraction).
    static constexpr int CurveModeTable = 1;
    static constexpr int CurveModeInverse = 3;

    static int defaultCurveTypeForTintlockProfileID(TintlockProfileID profile);
    // Fraction of full light output of a 16-bit level, 0..1.
    static double dmx16ToSquareLawDimRatio(unsigned short level);
    static double dmx16ToTungstenDimRatio(unsigned short level);
    // The level that makes a fixture with the curve emit the output v / 65535.
    static unsigned char pwm16ToMNormDLinearRes8(unsigned short v);
    static unsigned char pwm16ToMNormDNormRes8(unsigned short v);
    static unsigned short pwm16ToMNormDNormRes16(unsigned short v);
    static unsigned char pwm16ToMNormDTungstenRes8(unsigned short v);
    static unsigned short pwm16ToMNormDTungstenRes16(unsigned short v);

    // count fractions to count * bytesPerChannel bytes, most significant byte
    // first. Fractions are clamped to 0..1 (NaN as 0); a curve type without a
    // curve acts as the linear one. The table mode writes nothing unless
    // bytesPerChannel is 1 or 2; the inverse mode writes two bytes for 2 and
    // one for any other value.
    static void applyCurve(int count, int bytesPerChannel, const double* fractions,
                           unsigned char* out, int curveType, int mode, bool forward);
    // count fractions to count 16-bit values.
    static void applyCurve16(int count, const double* fractions, unsigned short* out,
                             int curveType, int mode);

    // The inverse functions over count values.
    static void pwmToMNormDLinearRes8(const unsigned short* in, unsigned char* out, int count);
    static void pwmToMNormDNormRes8(const unsigned short* in, unsigned char* out, int count);
    static void pwmToMNormDTungstenRes8(const unsigned short* in, unsigned char* out, int count);
    static void pwmToMNormDLinearRes16(const unsigned short* in, unsigned short* out, int count);
    static void pwmToMNormDNormRes16(const unsigned short* in, unsigned short* out, int count);
    static void pwmToMNormDTungstenRes16(const unsigned short* in, unsigned short* out, int count);
    // Each fraction (clamped to 0..1) to floor(f * 65535 + 0.5).
    static void nChannelFToPWM(const double* fractions, unsigned short* out, int count);
    // The 8-bit normal-curve level of v in double precision, truncated.
    static unsigned char lut16BitToBit(unsigned short v);
    // The rounded root of a x^2 + b x + c = d, limited to 0..max.
    static float quadraticSolver(float a, float b, float c, float d, float max);

    // ------------------------------------------------------------------
    // Conversion to fixture channels (colorutils_conversion.cpp)
    // ------------------------------------------------------------------
    // Yxy triples are (Y, x, y): x, y CIE 1931 chromaticity, Y the colour's
    // intensity relative to its fixture (its largest linear channel output,
    // 0..1). Channel fractions are 0..1 per channel in configuration order.
    // A gamut index is 0 for the Tintlock-calibrated tables, 1 for the native
    // ones. Nothing here reports anything: unsolvable input gives zeros.

    // The colour's channel levels through the table, after undoing the onboard
    // curve (0 linear, 1 normal, 2 tungsten). Reads no more table entries than
    // the table holds; a black colour gives (0, 0, 0).
    static void convertVtColorToYxy(const VtColor& colour, Tristimulus* table, double* Yxy, int curveType);
    // As above with the colour's own table (its profile, configuration and
    // flag) and its profile's default onboard curve.
    static void convertVtColorToYxy(const VtColor& colour, double* Yxy);
    // Y out is the largest of X, Y, Z; (0, 0, 0) unless one of them is above 0.
    static void convertXYZtoYxy(const double* XYZ, double* Yxy);
    // The brightest mix of the fixture's channels at the target chromaticity
    // (moved into the gamut first when clampToGamut), scaled by the target Y.
    // Writes one fraction per channel of the configuration; all 0 when nothing
    // fits.
    static void convertYxyToNChannel(double* Yxy, double* channels, ChannelConfiguration configuration,
                                     TintlockProfileID profile, bool clampToGamut, int gamut);
    // Solves m00*a + m01*b = m02, m10*a + m11*b = m12 the way the solver does.
    static void gaussianEliminationTwoByThree(const double m[2][3], double& a, double& b);
    // Near one of the first three primaries of profile 0's table for the
    // configuration (within 0.05 in CIE 1976 u'v'), moves the first
    // channelCount fractions toward that pure primary at the target Y.
    static void saturationBlending(double* Yxy, double* channels, int channelCount,
                                   ChannelConfiguration configuration);
    // The solver, then the 16-bit values through the inverse of the curve.
    static void convertYxyToNChannelAndApplyCurve(double* Yxy, unsigned short* values,
                                                  ChannelConfiguration configuration, TintlockProfileID profile,
                                                  int curveType, bool clampToGamut, int gamut);
    // 0 when Tintlock is enabled, 1 when not.
    static int gamutTypeFromTintLockEnabled(bool enabled);
    // Distance from p to the segment a-b; its nearest point into closest.
    static double minDistance(QPointF a, QPointF b, QPointF p, QPointF& closest);
    // True when every one of the count values lies in 0..1.
    static bool validateDimmingRatio(double* values, int count);
    // Copies Y and writes CIE 1976 u' and v'.
    static void ConvertYxyToYuv(double* Yxy, double* Yuv);

    // ------------------------------------------------------------------
    // DMX bytes of a light (colorutils_dmx.cpp)
    // ------------------------------------------------------------------
    // The DMX road runs once per light whose result is not cached, so in the
    // worst case for every light in every frame: nothing here allocates.
    // None of these change the colour they are given. An IO mode outside
    // 0..23 is taken as the light profile's default IO mode, with one warning
    // per distinct value (GUI thread only).

    // The full conversion: the colour to Yxy through its own profile's table,
    // solved for the light's profile and the IO mode's input configuration,
    // then saturation blending. Sets converted when the colour was not Yxy.
    // Writes the configuration's channels; channels has room for eight.
    static void convert(bool tintlock, int ioMode, VtColor& colour, bool& converted, double* channels,
                        TintlockProfileID profile, bool clampToGamut, int channelCount);
    // The light's channel fractions for its IO mode and Tintlock setting:
    // passed through, a grey, warm/cool weights, a crossfade by colour
    // temperature, or the full conversion. channels has room for eight;
    // channelCount is limited to 0..8. Only the full conversion sets
    // converted; the caller clears it first.
    static void convertVtColorToNChannelF(double* channels, bool& converted, VtColor& colour, bool tintlock,
                                          int channelCount, TintlockProfileID profile, int ioMode,
                                          bool clampToGamut);
    // One light's bytes: the fractions above (gamut clamp on), then
    // curveConverted in the inverse mode for a colour that is or went through
    // Yxy, else curveDirect in the table mode. out needs room for
    // channelCount * bytesPerChannel bytes, most significant byte first.
    // At most 8 channels are written; a count of 0 or below writes nothing.
    static void convertVtColorToDMX(VtColor& colour, bool tintlock, int channelCount, int bytesPerChannel,
                                    unsigned char* out, int curveDirect, int curveConverted,
                                    TintlockProfileID profile, int ioMode);
    // Lays over onto colour by over's alpha (a black colour or an opaque over
    // becomes a copy of over).
    static void updateColor(VtColor& colour, const VtColor& over);
    // The colour laid over opaque black and converted as by
    // convertVtColorToDMX: channelCount * bytesPerChannel bytes (counts
    // limited to 8 channels and 0..2 bytes).
    static QList<unsigned char> updateBuffer(int curveDirect, int curveConverted, const VtColor& colour,
                                             bool tintlock, int channelCount, int bytesPerChannel, int ioMode,
                                             TintlockProfileID profile);
};

// Plane geometry of chromaticity points.
double length_squared(QPointF p, QPointF q);
double distance(QPointF p, QPointF q);
double dot(QPointF p, QPointF q);

// Three bytes b0 b1 b2 become b0 b1 b2 b0 b1; six bytes get b0 b1 b2 b3
// appended; any other list gives an empty list.
QList<unsigned char> expandFor5Channels(QList<unsigned char>& bytes);
