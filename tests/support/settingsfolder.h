#pragma once

#include <QString>

// Keeps a test's QSettings stores in a temporary folder of its own, so that
// test programs running at the same time (also from other build folders)
// never share a settings file. Also turns on QStandardPaths' test mode.
class SettingsFolder
{
public:
    // Idempotent; call from initTestCase, before the first QSettings is made.
    static void isolate();
    static QString path();
};
