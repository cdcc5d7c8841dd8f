#include "colourpickerlogging.h"

Q_LOGGING_CATEGORY(lcColourPicker, "colourpicker", QtInfoMsg)
