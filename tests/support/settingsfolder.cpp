#include "settingsfolder.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void SettingsFolder::isolate()
{
    QStandardPaths::setTestModeEnabled(true);
    // Test mode alone puts every test program's stores in one shared folder.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder().path());
}

QString SettingsFolder::path()
{
    return folder().path();
}
