#pragma once

#include "vtcolor.h"

#include <QColor>

namespace VtColorPickerLib {

// The entry through which the rest of the system draws colours.
class VtColorPickerUtils
{
public:
    VtColorPickerUtils() = delete;

    // The colour's screen colour as its own spec; builds the screen-colour
    // model on first use. Never fails.
    static QColor getScreenRepresentationColor(const VtColor &colour);
};

} // namespace VtColorPickerLib
