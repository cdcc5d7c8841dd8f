#pragma once

#include <QLoggingCategory>

// Diagnostics of the colour library and picker. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="colourpicker.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcColourPicker)
