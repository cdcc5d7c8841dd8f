/*
 * Holds one fixture profile's fixed settings, read through the header's inline getters, plus two
 * parts filled in after construction: the per-IO-mode Tintlock defaults and the attached
 * tristimulus table, whose channel names it passes on.
 */
#include "tintlockprofile.h"

#include "tristimulus.h"

TintLockProfile::TintLockProfile(const QString& name, ColorUtils::ChannelConfiguration configuration,
                                 int defaultOnboardCurve, QList<ColorUtils::IOModeID> ioModes,
                                 ColorUtils::IOModeID defaultIOMode,
                                 ColorUtils::IOModeID defaultIOMode3toN)
    : m_name(name)
    , m_configuration(configuration)
    , m_defaultOnboardCurve(defaultOnboardCurve)
    , m_defaultIOMode(defaultIOMode)
    , m_defaultIOMode3toN(defaultIOMode3toN)
    , m_ioModes(std::move(ioModes))
{
}

bool TintLockProfile::getDefaultIsTintlockEnabled(ColorUtils::IOModeID ioMode) const
{
    return m_defaultTintlockEnabled.value(ioMode, false);
}

QStringList TintLockProfile::getChannelNames() const
{
    return m_tristimulus ? m_tristimulus->getChannelNames() : QStringList();
}

void TintLockProfile::setDefaultIsTintlockEnabled(ColorUtils::IOModeID ioMode, bool enabled)
{
    // QMap::insert replaces an existing entry, so a mode given twice keeps the last value.
    m_defaultTintlockEnabled.insert(ioMode, enabled);
}
