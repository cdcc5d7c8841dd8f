#pragma once

#include "colorutils.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Tristimulus;

// One fixture colour profile: the fixture's channel layout, its onboard
// curve, the IO modes it can be driven in and their Tintlock defaults, and
// its Tintlock-calibrated tristimulus table (owned by TristimulusFactory).
class TintLockProfile
{
public:
    TintLockProfile(const QString& name, ColorUtils::ChannelConfiguration configuration,
                    int defaultOnboardCurve, QList<ColorUtils::IOModeID> ioModes,
                    ColorUtils::IOModeID defaultIOMode, ColorUtils::IOModeID defaultIOMode3toN);

    const QString& name() const { return m_name; }
    ColorUtils::ChannelConfiguration getChannelConfiguration() const { return m_configuration; }
    int getDefaultOnboardCurve() const { return m_defaultOnboardCurve; }
    ColorUtils::IOModeID getDefaultIOModeID() const { return m_defaultIOMode; }
    ColorUtils::IOModeID getDefaultIOModeID3toN() const { return m_defaultIOMode3toN; }
    QList<ColorUtils::IOModeID> getAvailableIOModeIDs() const { return m_ioModes; }
    // False for an IO mode without an entry.
    bool getDefaultIsTintlockEnabled(ColorUtils::IOModeID ioMode) const;
    Tristimulus* getTristimulus() const { return m_tristimulus; }
    // Names of the attached table's channels; empty while none is attached.
    QStringList getChannelNames() const;

    // Used only while the profile table is built.
    void setDefaultIsTintlockEnabled(ColorUtils::IOModeID ioMode, bool enabled);
    void setTristimulus(Tristimulus* tristimulus) { m_tristimulus = tristimulus; }

private:
    QString m_name;
    Tristimulus* m_tristimulus = nullptr;
    ColorUtils::ChannelConfiguration m_configuration;
    int m_defaultOnboardCurve;
    ColorUtils::IOModeID m_defaultIOMode;
    ColorUtils::IOModeID m_defaultIOMode3toN;
    QMap<ColorUtils::IOModeID, bool> m_defaultTintlockEnabled;
    QList<ColorUtils::IOModeID> m_ioModes;
};
