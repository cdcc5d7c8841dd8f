#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// One row of the property map: a device token, its user-facing property
// name, its value type ("Range", "List" or "None") and value table, and the
// conversion of values between device form and user form.
class PropertyEntry : public QObject
{
    Q_OBJECT

public:
    explicit PropertyEntry(const QJsonObject& row);
    PropertyEntry(QString tokenName, QString propertyName, QString valueType, QString description,
                  QHash<QString, QString> values);

    QString getTokenName() const { return m_tokenName; }
    QString getPropertyName() const { return m_propertyName; }
    QString getValueType() const { return m_valueType; }
    QString getDescription() const { return m_description; }
    quint16 getParameterID() const { return m_parameterId; }
    // In bits.
    quint16 getPayloadSize() const { return m_payloadSize; }
    QHash<QString, QString> getPropertyValues() const { return m_values; }
    QStringList getPropertyValuesInUserFormat() const { return m_values.keys(); }
    QStringList getPropertyValuesInDeviceFormat() const { return m_values.values(); }

    void setTokenName(const QString& tokenName) { m_tokenName = tokenName; }
    void setPropertyName(const QString& propertyName) { m_propertyName = propertyName; }
    void setDescription(const QString& description) { m_description = description; }
    void setParameterID(quint16 parameterId) { m_parameterId = parameterId; }
    void setPayloadSize(quint16 payloadSize) { m_payloadSize = payloadSize; }

    // A value the user gave, in device form. A value that cannot be mapped
    // comes back unchanged, and *ok (when given) tells whether the result is
    // a valid device value; callers writing to a device must check it.
    QString toDeviceFormat(const QString& userValue, bool* ok = nullptr) const;
    // A device value in user form; unchanged when it cannot be mapped.
    QString toUserFormat(const QString& deviceValue) const;

private:
    void readValues(const QJsonValue& values);
    bool isDmxOffset() const;
    qint64 lowerBound() const;
    qint64 upperBound() const;

    QString m_tokenName;
    QString m_propertyName;
    QString m_valueType;
    QHash<QString, QString> m_values;
    QString m_description;
    quint16 m_parameterId = 0;
    quint16 m_payloadSize = 0;
};
