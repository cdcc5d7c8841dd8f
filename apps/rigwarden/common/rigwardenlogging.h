#pragma once

#include <QLoggingCategory>

// Diagnostics of Rigwarden's windows. Debug lines are off unless switched on, e.g.
// QT_LOGGING_RULES="rigwarden.debug=true"; warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcRigwarden)
