/*
 * Defines the "effects" category, with debug messages off by default.
 */
#include "effectslogging.h"

Q_LOGGING_CATEGORY(lcEffects, "effects", QtInfoMsg)
