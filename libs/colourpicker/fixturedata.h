#pragma once

#include "colorutils.h"

#include <QList>
#include <QMetaType>

namespace VtColorPickerLib {

// One fixture colour profile used by the lights whose colour the picker
// edits. state: 0 the fixtures of this profile run with Tintlock off, 1 on,
// 2 the profile occurs more than once in the caller's list.
struct FixtureData
{
    ColorUtils::TintlockProfileID profile;
    qint32 state;
};

} // namespace VtColorPickerLib

Q_DECLARE_METATYPE(VtColorPickerLib::FixtureData)
