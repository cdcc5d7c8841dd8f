#pragma once

#include <QLoggingCategory>

// Diagnostics of the light map, its output and its network clients. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="lightmap.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcLightmap)
