#pragma once

#include "colorutils.h"
#include "tintlockprofile.h"

#include <QMap>

// The process-wide table of the 47 built-in fixture colour profiles, built
// on first use and never destroyed.
class TintlockProfileFactory
{
public:
    static TintlockProfileFactory* instance();

    // The profile of the id; profile 0 for an id without one. Never null.
    TintLockProfile* getProfile(ColorUtils::TintlockProfileID id) const;

    TintlockProfileFactory(const TintlockProfileFactory&) = delete;
    TintlockProfileFactory& operator=(const TintlockProfileFactory&) = delete;

private:
    TintlockProfileFactory() = default;
    void populateProfileMap();

    static TintlockProfileFactory* s_instance;
    QMap<ColorUtils::TintlockProfileID, TintLockProfile*> m_profiles;
};
