/*
 * Holds a light's editable fields, copied from a Light or from another record. updateLightData
 * copies another record's fields except the uid and merges its tokens over this one's.
 */
#include "editlightsdata.h"

#include "light.h"

EditLightsData::EditLightsData(Light* light)
{
    updateLightFields(light);
}

EditLightsData::EditLightsData(EditLightsData* other)
{
    // A null source leaves the record default-initialised.
    if (other)
        *this = *other;
}

QSet<QString> EditLightsData::getTokens() const
{
    QSet<QString> tokens;
    // Returns only the token keys; their values are not included.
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
    // The light's channel is stored as an unsigned 32-bit address.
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
    // A key present in both takes the other's value; keys found only here stay.
    for (auto it = other->m_tokens.constBegin(); it != other->m_tokens.constEnd(); ++it)
        m_tokens.insert(it.key(), it.value());
}
