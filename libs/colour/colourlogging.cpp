/*
 * Defines the colour category, with debug messages off by default.
 */
#include "colourlogging.h"

Q_LOGGING_CATEGORY(lcColour, "colour", QtInfoMsg)
