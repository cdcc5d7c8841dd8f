/*
 * Each reader gives the fallback when the key is absent or when its stored value is not of the
 * wanted kind.
 */
#include "settingsvalues.h"

#include <QSettings>
#include <QVariant>

namespace SettingsValues {

bool readBool(const QSettings& store, const QString& key, bool fallback)
{
    const QVariant value = store.value(key);
    if (!value.isValid())
        return fallback;
    // A real boolean is taken as is. A string accepts true, false, 1 or 0, ignoring case and
    // surrounding blanks: " TRUE " reads true, and "yes" gives the fallback.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    // Other stored types, such as a number, give the fallback even when they would convert.
    if (value.userType() != QMetaType::QString)
        return fallback;
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

int readInt(const QSettings& store, const QString& key, int fallback)
{
    const QVariant value = store.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // Anything toInt accepts is used: a stored "42" gives 42, while "4x" gives the fallback.
    const int number = value.toInt(&ok);
    return ok ? number : fallback;
}

QString readString(const QSettings& store, const QString& key, const QString& fallback)
{
    const QVariant value = store.value(key);
    // Only a stored string counts; a number is not turned into text.
    if (!value.isValid() || value.userType() != QMetaType::QString)
        return fallback;
    return value.toString();
}

} // namespace SettingsValues
