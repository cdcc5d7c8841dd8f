#pragma once

#include <QLoggingCategory>

// Diagnostics of the effect engine and the effect kinds. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="effects.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcEffects)
