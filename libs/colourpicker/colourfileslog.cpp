/*
 * Defines the files logging category, with info and above enabled by default.
 */
#include "colourfileslog.h"

Q_LOGGING_CATEGORY(lcColourFiles, "colourpicker.files", QtInfoMsg)
