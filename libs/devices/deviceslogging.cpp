/*
 * Defines the "devices" logging category, enabled from info level upwards by default.
 */
#include "deviceslogging.h"

Q_LOGGING_CATEGORY(lcDevices, "devices", QtInfoMsg)
