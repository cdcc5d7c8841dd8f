#pragma once

#include <QString>

class QSettings;

// Reading one option from a program's settings store. A key that is absent,
// or whose value does not read as the wanted type, gives the fallback; users
// may edit the store by hand.
namespace SettingsValues {

bool readBool(const QSettings& store, const QString& key, bool fallback);
int readInt(const QSettings& store, const QString& key, int fallback);
QString readString(const QSettings& store, const QString& key, const QString& fallback);

} // namespace SettingsValues
