#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One token of a device model: its read and write addresses, flags and
// default value, read from one element of a description file's "MemoryMap".
class MemoryMapEntry
{
public:
    explicit MemoryMapEntry(const QJsonObject& object);
    virtual ~MemoryMapEntry();

    QString getTokenName() const { return m_tokenName; }
    QList<quint16> getReadAddresses() const { return m_readAddresses; }
    QList<quint16> getWriteAddresses() const { return m_writeAddresses; }
    bool getUserConfigurable() const { return m_userConfigurable; }
    bool getReadOnly() const { return m_readOnly; }
    bool hasDefaultValue() const { return m_hasDefaultValue; }
    quint16 getDefaultValue() const { return m_defaultValue; }
    // False when the addresses came from "readAddress" and "writeAddress".
    bool isSingleAddressSet() const { return m_singleAddressSet; }

    void setTokenName(const QString& tokenName) { m_tokenName = tokenName; }
    void setUserConfigurable(bool userConfigurable) { m_userConfigurable = userConfigurable; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Leaves the has-default-value flag as it is.
    void setDefaultValue(quint16 defaultValue) { m_defaultValue = defaultValue; }

    // The first member that this entry would read ("address", "readAddress",
    // "writeAddress" or "defaultValue") holding a number that does not fit
    // its 16 bits, or a null text when every one fits.
    static QString outOfRangeMember(const QJsonObject& object);

    // Appends the addresses of one member: every element of an array (0
    // included), or a single number unless it is 0.
    static void populateAddressesList(const QString& key, const QJsonObject* object,
                                      QList<quint16>* list);

private:
    QString m_tokenName;
    bool m_userConfigurable = false;
    bool m_readOnly = false;
    bool m_hasDefaultValue = false;
    quint16 m_defaultValue = 0;
    bool m_singleAddressSet = true;
    QList<quint16> m_writeAddresses;
    QList<quint16> m_readAddresses;
};
