#pragma once

#include <QLoggingCategory>

// Diagnostics of the device dictionary and property map. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="devices.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
