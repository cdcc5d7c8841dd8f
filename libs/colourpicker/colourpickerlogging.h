#pragma once

#include <QLoggingCategory>

// Diagnostics of the colour library and picker. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="colourpicker.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcColourPicker)

// The colour-list files read and written, and their texts:
// QT_LOGGING_RULES="colourpicker.files.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcColourFiles)
