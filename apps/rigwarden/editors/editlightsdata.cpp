#include "editlightsdata.h"

#include "light.h"
#include "lightsettings.h"

// Reads a light's fields into a record, with no tokens. For a null light, the record keeps its
// defaults.
EditLightsData::EditLightsData(Light* light)
{
    updateLightFields(light);
}

EditLightsData::EditLightsData(EditLightsData* other)
{
    // Copies every member, including uid and tokens. A null source leaves the defaults.
    if (other)
        *this = *other;
}

QSet<QString> EditLightsData::getTokens() const
{
    QSet<QString> tokens;
    // Only the keys are returned. Values are read with getTokenValue.
    for (auto it = m_tokens.constBegin(); it != m_tokens.constEnd(); ++it)
        tokens.insert(it.key());
    return tokens;
}

void EditLightsData::updateLightFields(Light* light)
{
    if (!light)
        return;
    m_name = light->name();
    m_serial = light->serialNumber();
    m_portNumber = light->portNumber();
    m_dmxAddress = quint32(light->channel());
    m_uid = light->uid();
    m_productCode = light->getProperty(QStringLiteral("Device Info"));
    m_namePrefix = light->getLightNamePrefix();
}

void EditLightsData::updateLightData(EditLightsData* other)
{
    if (!other)
        return;
    m_name = other->m_name;
    m_serial = other->m_serial;
    m_portNumber = other->m_portNumber;
    m_dmxAddress = other->m_dmxAddress;
    m_productCode = other->m_productCode;
    m_namePrefix = other->m_namePrefix;
    // insert overwrites matching keys. Tokens present only in this record are kept, so this is a
    // merge, not a replace.
    for (auto it = other->m_tokens.constBegin(); it != other->m_tokens.constEnd(); ++it)
        m_tokens.insert(it.key(), it.value());
}

bool EditLightsData::lightChanged(Light* light) const
{
    if (!light)
        return false;
    // Plain fields are checked before tokens, so a cheap mismatch returns without reading any
    // token from the light.
    if (light->name() != m_name || light->serialNumber() != m_serial
        || quint32(light->portNumber()) != m_portNumber || quint32(light->channel()) != m_dmxAddress
        || light->getLightNamePrefix() != m_namePrefix
        || light->getProperty(QStringLiteral("Device Info")) != m_productCode)
        return true;
    for (auto it = m_tokens.constBegin(); it != m_tokens.constEnd(); ++it) {
        // An empty token name is never compared, so it cannot make a light count as changed.
        if (it.key().isEmpty())
            continue;
        if (getLightProperties(light, it.key()) != it.value())
            return true;
    }
    return false;
}

void EditLightsData::updateTokenValues(Light* light)
{
    if (!light)
        return;
    // Refreshes only the tokens already in the record and adds none.
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        it.value() = getLightProperties(light, it.key());
}

quint32 EditLightsData::getLightProperties(Light* light, const QString& token)
{
    return LightSettings::read(light, token);
}
