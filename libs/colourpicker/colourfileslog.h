#pragma once

#include <QLoggingCategory>

// The colour-list files read and written, and their texts; debug lines are
// off unless the rule "colourpicker.files.debug=true" is given.
Q_DECLARE_LOGGING_CATEGORY(lcColourFiles)
