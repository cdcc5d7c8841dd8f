#pragma once

#include <QtGlobal>

#include <cmath>

namespace VtColorPickerLib {

// A luminance or other share for a control that shows 0 to 1: a value that
// is not finite reads as 0, anything else is held to the range.
inline double unitFraction(double value)
{
    return std::isfinite(value) ? qBound(0.0, value, 1.0) : 0.0;
}

// A share as whole slider steps of 0 to steps, rounded half up; never
// converts a value that does not fit an int.
inline int unitSteps(double value, int steps)
{
    return int(std::floor(unitFraction(value) * steps + 0.5));
}

} // namespace VtColorPickerLib
