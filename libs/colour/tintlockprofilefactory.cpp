/*
 * Builds the process-wide profile table from a constant array of rows, one per profile id, and
 * hands out profiles by id. instance() creates the table on its first call. populateProfileMap()
 * first turns every row into a TintLockProfile with its IO modes and per-mode Tintlock defaults,
 * and only then asks the TristimulusFactory for each profile's gamut-0 table. That factory's own
 * start-up calls back into this table, so the singleton pointer and the full set of records must
 * exist before the second phase runs. Profiles and the table are created with new and never freed.
 */
#include "tintlockprofilefactory.h"

#include "tristimulusfactory.h"

#include <QObject>

#include <algorithm>
#include <initializer_list>

TintlockProfileFactory* TintlockProfileFactory::s_instance = nullptr;

namespace {

using CU = ColorUtils;

// One profile as written in the table below; the id and the IO modes are plain ints, cast to the
// ColorUtils enumerations when the profile is built.
struct ProfileRow
{
    int id;
    // Source text only marked with QT_TR_NOOP; populateProfileMap() translates it through
    // QObject::tr.
    const char* name;
    CU::ChannelConfiguration configuration;
    int curve;
    // The IO modes offered, in this order; the profile keeps the order for
    // getAvailableIOModeIDs().
    std::initializer_list<int> ioModes;
    int defaultIOMode;
    int defaultIOMode3toN;
    // Modes whose Tintlock default is on. Only modes also listed in ioModes get an entry, so any
    // other mode listed here is ignored, and an empty list leaves every mode off.
    std::initializer_list<int> tintlockOn;
};

// The model names are nominal: see resources/README.md.
const ProfileRow profileRows[] = {
    {0, QT_TR_NOOP("Generic RGB"), CU::ConfigRGB, 0, {0}, 0, 0, {}},
    {1, QT_TR_NOOP("Tavorn Cove RGBAW"), CU::ConfigRGBAW, 1, {0, 7, 3}, 7, 7, {0, 7}},
    {2, QT_TR_NOOP("Tavorn Cove RGBWW"), CU::ConfigRGBWW, 1, {0, 8, 4}, 8, 8, {0, 8, 4}},
    {3, QT_TR_NOOP("Generic RGBW"), CU::ConfigRGBW, 0, {2}, 2, 0, {}},
    {4, QT_TR_NOOP("Single Channel"), CU::ConfigSingleChannel, 0, {9}, 9, 9, {}},
    {5, QT_TR_NOOP("Quillon Flood RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {6, QT_TR_NOOP("Quillon Flood RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {7, QT_TR_NOOP("Quillon Flood RGB"), CU::ConfigRGB, 1, {0}, 0, 0, {0}},
    {8, QT_TR_NOOP("Brisel Graze RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {9, QT_TR_NOOP("Brisel Graze RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {10, QT_TR_NOOP("Brisel Graze RGB"), CU::ConfigRGB, 1, {0}, 0, 0, {0}},
    {11, QT_TR_NOOP("Veshet Wash RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {12, QT_TR_NOOP("Veshet Wash RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {13, QT_TR_NOOP("Veshet Wash Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {14, QT_TR_NOOP("Lirran Panel RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {15, QT_TR_NOOP("Lirran Panel RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {16, QT_TR_NOOP("Lirran Panel Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {17, QT_TR_NOOP("Maldrin Spot RGB"), CU::ConfigRGB, 1, {0}, 0, 0, {0}},
    {18, QT_TR_NOOP("Maldrin Spot RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {19, QT_TR_NOOP("Maldrin Spot RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {20, QT_TR_NOOP("Maldrin Spot Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 10, 10, {0, 10, 11}},
    {21, QT_TR_NOOP("Pellory Strip RGBA"), CU::ConfigRGBA, 1, {12, 14}, 14, 12, {}},
    {22, QT_TR_NOOP("Pellory Strip RGBW"), CU::ConfigRGBW, 1, {13, 15}, 15, 13, {}},
    {23, QT_TR_NOOP("Generic RGBA"), CU::ConfigRGBA, 0, {1}, 1, 0, {}},
    {24, QT_TR_NOOP("Generic RGBAW"), CU::ConfigRGBAW, 0, {3}, 3, 0, {}},
    {25, QT_TR_NOOP("Fenlow Tile RGBW"), CU::ConfigRGBW, 0, {2}, 2, 0, {}},
    {26, QT_TR_NOOP("Caddow Line Tri-White"), CU::ConfigTallo3, 0, {17, 16}, 17, 17, {}},
    {27, QT_TR_NOOP("Caddow Line Duo-White"), CU::ConfigTallo2, 0, {16}, 16, 16, {}},
    {28, QT_TR_NOOP("Caddow Beam Tri-White"), CU::ConfigBrio3, 0, {18}, 18, 18, {}},
    {29, QT_TR_NOOP("Caddow Slim Duo-White"), CU::ConfigTallo2, 0, {20}, 20, 20, {}},
    {30, QT_TR_NOOP("Caddow Beam Duo-White"), CU::ConfigBrio2, 0, {19}, 19, 19, {}},
    {31, QT_TR_NOOP("Tavorn Cove II RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {32, QT_TR_NOOP("Tavorn Cove II RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {33, QT_TR_NOOP("Tavorn Cove II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {34, QT_TR_NOOP("Quillon Flood II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {35, QT_TR_NOOP("Brisel Graze II RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {36, QT_TR_NOOP("Brisel Graze II RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {37, QT_TR_NOOP("Brisel Graze II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {38, QT_TR_NOOP("Pellory Strip II RGBA"), CU::ConfigRGBA, 1, {12, 14}, 14, 12, {}},
    {39, QT_TR_NOOP("Pellory Strip II RGBW"), CU::ConfigRGBW, 1, {13, 15}, 15, 13, {}},
    {40, QT_TR_NOOP("Caddow Quad White"), CU::ConfigTallo4, 0, {22, 23}, 22, 23, {}},
    {41, QT_TR_NOOP("Veshet Wash II RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {42, QT_TR_NOOP("Veshet Wash II RGBW"), CU::ConfigRGBW, 1, {0, 6, 2}, 2, 6, {0, 6, 2}},
    {43, QT_TR_NOOP("Veshet Wash II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {44, QT_TR_NOOP("Lirran Panel II RGBA"), CU::ConfigRGBA, 1, {0, 5, 1}, 1, 5, {0, 5, 1}},
    {45, QT_TR_NOOP("Lirran Panel II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
    {46, QT_TR_NOOP("Maldrin Spot II Spectrel"), CU::ConfigRGBW, 1, {0, 10, 11}, 11, 10, {0, 10, 11}},
};
// Counts rows, not ids: the map is keyed by each row's id field, so a repeated id would replace
// the earlier profile and leave some id without a row, which getProfile() would then serve as the
// Generic RGB profile.
static_assert(sizeof(profileRows) / sizeof(profileRows[0]) == CU::ProfileLast + 1,
              "one row per profile id");

} // namespace

TintlockProfileFactory* TintlockProfileFactory::instance()
{
    if (!s_instance) {
        // Stored before the table is built: building it may create the
        // tristimulus factory, which asks this table for configurations.
        s_instance = new TintlockProfileFactory;
        s_instance->populateProfileMap();
    }
    return s_instance;
}

void TintlockProfileFactory::populateProfileMap()
{
    // Two phases, so that a tristimulus factory created from here finds every
    // record with its configuration when it asks.
    for (const ProfileRow& row : profileRows) {
        QList<CU::IOModeID> ioModes;
        for (int mode : row.ioModes)
            ioModes.append(CU::IOModeID(mode));
        // The name is translated once, here, so a language change after the first instance() call
        // does not reach it.
        auto* profile = new TintLockProfile(QObject::tr(row.name), row.configuration, row.curve,
                                            ioModes, CU::IOModeID(row.defaultIOMode),
                                            CU::IOModeID(row.defaultIOMode3toN));
        // Example: row 1 lists modes {0, 7, 3} and tintlockOn {0, 7}, so modes 0 and 7 are stored
        // as on and mode 3 as off; a mode missing from ioModes reads back as off through the QMap
        // default.
        for (int mode : row.ioModes) {
            const bool on = std::find(row.tintlockOn.begin(), row.tintlockOn.end(), mode)
                            != row.tintlockOn.end();
            profile->setDefaultIsTintlockEnabled(CU::IOModeID(mode), on);
        }
        m_profiles.insert(CU::TintlockProfileID(row.id), profile);
    }

    // getTristimulus() builds a table on its first request and returns the same pointer
    // afterwards, so each profile holds the very table that the fixture-profile resource
    // overwrites in place.
    TristimulusFactory* tristimuli = TristimulusFactory::getInstance();
    for (auto it = m_profiles.cbegin(); it != m_profiles.cend(); ++it) {
        TintLockProfile* profile = it.value();
        // Each profile passes its own configuration, which changes the result only for id 0; row 0
        // is RGB, so it gets table 0 itself.
        profile->setTristimulus(
            tristimuli->getTristimulus(it.key(), profile->getChannelConfiguration(), 0));
    }
}

TintLockProfile* TintlockProfileFactory::getProfile(ColorUtils::TintlockProfileID id) const
{
    const auto it = m_profiles.constFind(id);
    if (it != m_profiles.constEnd())
        return it.value();
    // An id with no row, such as one outside 0..46, falls back to the Generic RGB profile. Row 0
    // provides that profile, so the fallback is never null.
    return m_profiles.value(CU::ProfileGenericRgb);
}
