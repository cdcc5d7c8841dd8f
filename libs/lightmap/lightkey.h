#pragma once

#include "vtcolor.h"

#include <QtGlobal>

// The key of one conversion result in the lights' shared cache: the colour
// and every output setting of the light that the channel bytes depend on.
// Keys with Invalid colours never compare equal, so they are never found.
struct LightKey
{
    VtColor colour;
    bool tintlockEnabled = false;
    qint32 rawChannelCount = 3;
    qint32 bytesPerChannel = 1;
    // The first curve argument of the conversion, always 0.
    qint32 fixedCurve = 0;
    qint32 dimmingCurve = 0;
    qint32 tintlockProfileId = 0;
    qint32 ioMode = 0;
    bool strideMultiChannel = false;
    qint32 ledChemistry = 0;

    bool operator==(const LightKey& other) const;
    bool operator!=(const LightKey& other) const { return !(*this == other); }
};

// The colour alone decides the bucket.
uint qHash(const LightKey& key);
