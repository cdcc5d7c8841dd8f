/*
 * Holds a snapshot of one light's editable state for the light editor. It covers name, serial,
 * port, DMX address, uid, product code, name prefix, and a map from setting token to value.
 * Records are filled from a light, copied, merged with updateLightData, and compared against a
 * light with lightChanged. EditLightsCommand keeps them as before, after and pending states.
 */
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class Light;

// One light's editable values as the light editor keeps them: pending
// choices, or a light's state before or after an apply.
class EditLightsData
{
public:
    EditLightsData() = default;
    explicit EditLightsData(Light* light);
    // Takes a pointer, not a reference. A null source gives an empty default record.
    explicit EditLightsData(EditLightsData* other);

    QString getLightName() const { return m_name; }
    quint64 getSerial() const { return m_serial; }
    quint32 getPortNumber() const { return m_portNumber; }
    quint32 getDmxAddress() const { return m_dmxAddress; }
    quint64 getLightUid() const { return m_uid; }
    QString getProductCode() const { return m_productCode; }
    QString getLightNamePrefix() const { return m_namePrefix; }

    void setLightName(const QString& name) { m_name = name; }
    void setSerial(quint64 serial) { m_serial = serial; }
    void setPortNumber(quint32 port) { m_portNumber = port; }
    void setDmxAddress(quint32 address) { m_dmxAddress = address; }
    void setProductCode(const QString& code) { m_productCode = code; }
    void setLightNamePrefix(const QString& prefix) { m_namePrefix = prefix; }

    QSet<QString> getTokens() const;
    bool containsToken(const QString& token) const { return m_tokens.contains(token); }
    // A token that is not in the record reads as 0.
    quint32 getTokenValue(const QString& token) const { return m_tokens.value(token, 0); }
    void updateTokenValue(const QString& token, quint32 value) { m_tokens.insert(token, value); }
    // Returns how many entries were removed, either 0 or 1.
    int removeToken(const QString& token) { return m_tokens.remove(token); }
    void clearTokens() { m_tokens.clear(); }
    QHash<QString, quint32> getPropertyValues() const { return m_tokens; }

    // Whether the light differs from the record in a field or a token value.
    bool lightChanged(Light* light) const;
    void updateLightFields(Light* light);
    // Copies every field except the uid and merges tokens, so the record keeps its own uid.
    void updateLightData(EditLightsData* other);
    // Rereads the tokens already in the record from the light. Plain fields are not touched.
    void updateTokenValues(Light* light);
    static quint32 getLightProperties(Light* light, const QString& token);

private:
    QString m_name;
    quint64 m_serial = 0;
    quint32 m_portNumber = 0;
    quint32 m_dmxAddress = 0;
    // Set only from a light or by a whole-record copy. No setter changes it.
    quint64 m_uid = 0;
    QString m_productCode;
    QString m_namePrefix;
    // Token name to raw value, as read and written through LightSettings.
    QHash<QString, quint32> m_tokens;
};
