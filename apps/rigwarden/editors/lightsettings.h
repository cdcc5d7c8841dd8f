#pragma once

#include <QString>
#include <QStringList>

class Light;

// The light settings the light editor offers, read from and written into a
// Light as device values.
namespace LightSettings {

// The ten property names whose tokens the editor shows.
const QStringList& propertyNames();

// The light's current value of the token; 0 for a token of another property.
// Tintlock reads 4 when on and 1 when off (the property map's "Enabled" and
// "Disabled"), so that choosing "Disabled" reads back as chosen.
quint32 read(Light* light, const QString& token);

// Writes the value; a token of another property writes nothing.
void write(Light* light, const QString& token, quint32 value);

// The chemistry names the light allows (empty: no narrowing).
QStringList allowedChemistries(Light* light);

} // namespace LightSettings
