#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PropertyEntry;

// The process-wide property map, built on the first getInstance() from the
// main and the RDM property-map resources and only read afterwards. It joins
// device tokens to property names and converts values between device form
// and user form, by token or by property name.
class PropertyMapper : public QObject
{
    Q_OBJECT

public:
    static PropertyMapper* getInstance();

    // Loads the given resources in order; getInstance() uses the shipped two.
    explicit PropertyMapper(const QStringList& resourcePaths = defaultResourcePaths());
    ~PropertyMapper() override;

    static QStringList defaultResourcePaths();

    // Adds the rows of one resource file; a later row of a token replaces
    // the earlier one in the token index.
    void loadJsonData(const QString& path);

    // By token (exact match)
    QString getPropertyName(const QString& token) const;
    QString getTokenDescription(const QString& token) const;
    QString getTokenValueType(const QString& token) const;
    QHash<QString, QString> getTokenValues(const QString& token) const;
    QStringList getTokenValuesInUserFormat(const QString& token) const;
    QStringList getTokenValuesInDeviceFormat(const QString& token) const;
    // The device value as a number (0 when it is none). *ok tells whether it
    // is a valid device value; callers writing to a device must check it.
    quint32 toTokenDeviceFormat(const QString& token, const QString& userValue, bool* ok = nullptr) const;
    QString toTokenUserFormat(const QString& token, const QString& deviceValue) const;
    bool isTokenSupported(const QString& token) const;
    QStringList getPropertyEntries() const;

    // By property name (exact match); several rows may share a name.
    bool isPropertySupported(const QString& name) const;
    QStringList getTokenName(const QString& name) const;
    QHash<QString, QString> getPropertyValues(const QString& name) const;
    QString getPropertyDescription(const QString& name) const;
    QString getPropertyValueType(const QString& name) const;
    QString toPropertyDeviceFormat(const QString& name, const QString& userValue, bool* ok = nullptr) const;
    QString toPropertyUserFormat(const QString& name, const QString& deviceValue) const;
    // In bytes.
    quint16 getPropertyPayloadSize(const QString& name) const;

    // The first candidate that the map holds and whose property name equals
    // name ignoring case; "Unsupported Property: <name>" when there is none.
    QString getTokenFromPropertyName(const QString& name, const QStringList& tokens) const;

private:
    PropertyEntry* entryOfToken(const QString& token) const;
    PropertyEntry* newestOf(const QString& name) const;
    PropertyEntry* oldestOf(const QString& name) const;
    static QString unsupportedToken(const QString& what);

    QHash<QString, PropertyEntry*> m_tokenIndex;
    QMultiHash<QString, PropertyEntry*> m_nameIndex; // newest first per name
    std::vector<std::unique_ptr<PropertyEntry>> m_entries;

    static PropertyMapper* s_instance;
};
