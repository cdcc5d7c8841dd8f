#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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
};
