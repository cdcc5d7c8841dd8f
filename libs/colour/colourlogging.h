#pragma once

#include <QLoggingCategory>

// Diagnostics of the colour core. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="colour.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcColour)
