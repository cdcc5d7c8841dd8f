/*
 * Defines both library categories; debug messages stay off unless a rule enables them.
 */
#include "colourpickerlogging.h"

Q_LOGGING_CATEGORY(lcColourPicker, "colourpicker", QtInfoMsg)
Q_LOGGING_CATEGORY(lcColourFiles, "colourpicker.files", QtInfoMsg)
