/*
 * Answers questions about Tintlock profiles by looking each id up in the TintlockProfileFactory
 * singleton and forwarding to its profile record. The id lists run from 0 through ProfileLast, and
 * the single-channel profile is left out unless asked for. The name list and name map are built
 * from those ids. No lookup checks the returned profile, so each id passed in must be one the
 * factory knows.
 */
#include "colorutils.h"

#include "tintlockprofilefactory.h"

namespace {

TintLockProfile* profileOf(ColorUtils::TintlockProfileID profile)
{
    return TintlockProfileFactory::instance()->getProfile(profile);
}

} // namespace

QString ColorUtils::tintlockProfileIDName(TintlockProfileID profile)
{
    return profileOf(profile)->name();
}

QList<ColorUtils::TintlockProfileID> ColorUtils::tintlockProfileIDList(bool includeSingleChannel)
{
    QList<TintlockProfileID> ids;
    // Room for every id from 0 to ProfileLast, even when the single-channel one is skipped.
    ids.reserve(ProfileLast + 1);
    for (int id = 0; id <= ProfileLast; ++id) {
        // With includeSingleChannel false, only ProfileSingleChannel is dropped; every other id is
        // kept in ascending order.
        if (id != ProfileSingleChannel || includeSingleChannel)
            ids.append(TintlockProfileID(id));
    }
    return ids;
}

QStringList ColorUtils::tintlockProfileIDNameList(bool includeSingleChannel)
{
    QStringList names;
    for (TintlockProfileID id : tintlockProfileIDList(includeSingleChannel))
        names.append(tintlockProfileIDName(id));
    return names;
}

QMap<ColorUtils::TintlockProfileID, QString> ColorUtils::tintlockProfileIDNameMap()
{
    // Built once, on the first call, and always with the single-channel profile included; later
    // calls return the same names.
    static const QMap<TintlockProfileID, QString> names = [] {
        QMap<TintlockProfileID, QString> map;
        for (TintlockProfileID id : tintlockProfileIDList(true))
            map.insert(id, tintlockProfileIDName(id));
        return map;
    }();
    return names;
}

ColorUtils::ChannelConfiguration
ColorUtils::nChannelConfigurationForTintlockProfileID(TintlockProfileID profile)
{
    return profileOf(profile)->getChannelConfiguration();
}

ColorUtils::IOModeID ColorUtils::defaultIOModeIDForTintlockProfileID(TintlockProfileID profile)
{
    return profileOf(profile)->getDefaultIOModeID();
}

QList<ColorUtils::IOModeID> ColorUtils::ioModesForTintlockProfileID(TintlockProfileID profile)
{
    return profileOf(profile)->getAvailableIOModeIDs();
}

bool ColorUtils::defaultTintLockEnabled(TintlockProfileID profile, int ioMode)
{
    // The plain int from the caller is cast to IOModeID without any range check.
    return profileOf(profile)->getDefaultIsTintlockEnabled(IOModeID(ioMode));
}
