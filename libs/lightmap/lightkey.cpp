/*
 * Compares and hashes the lights' conversion-cache keys: equality checks every output setting and
 * then the colour, while the hash uses the colour alone.
 */
#include "lightkey.h"

bool LightKey::operator==(const LightKey& other) const
{
    // The cheap fields first; the colour comparison is the costly one.
    return tintlockEnabled == other.tintlockEnabled && rawChannelCount == other.rawChannelCount
        && bytesPerChannel == other.bytesPerChannel && fixedCurve == other.fixedCurve
        && dimmingCurve == other.dimmingCurve && tintlockProfileId == other.tintlockProfileId
        && ioMode == other.ioMode && strideMultiChannel == other.strideMultiChannel
        && ledChemistry == other.ledChemistry && colour == other.colour;
}

// Equal keys always have equal colours and so share a bucket; keys differing only in settings also
// collide, and operator== separates them.
uint qHash(const LightKey& key)
{
    return qHash(key.colour);
}
