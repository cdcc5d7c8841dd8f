#pragma once

#include <QString>

// The user's per-user folder for application data, where the colour library
// keeps its own folder. One implementation per platform.
QString userApplicationSupportFolder();
