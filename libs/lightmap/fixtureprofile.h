#pragma once

#include "colorutils.h"

// A fixture colour profile as a group's lights use it. Profile id -1 means
// "not computed" where a group caches its most common profile.
struct FixtureProfile
{
    ColorUtils::TintlockProfileID profileId = ColorUtils::TintlockProfileID(-1);
    bool tintlockEnabled = false;

    FixtureProfile() = default;
    FixtureProfile(ColorUtils::TintlockProfileID id, bool tintlock)
        : profileId(id)
        , tintlockEnabled(tintlock)
    {
    }

    bool operator==(const FixtureProfile& other) const
    {
        return profileId == other.profileId && tintlockEnabled == other.tintlockEnabled;
    }
    bool operator!=(const FixtureProfile& other) const { return !(*this == other); }
};
