/*
 * Loads property-map rows from JSON resources into one shared mapper, and answers lookups either
 * by device token or by user-facing property name. m_entries owns every loaded row, while
 * m_tokenIndex and m_nameIndex hold plain pointers into it. m_nameIndex can hold several rows
 * under one name, listed newest first. Files are read in the order given, so with the default
 * paths a row of the RDM map that shares a token or name with the main map is the newer one. An
 * unknown token or name gives "Unsupported Token: " followed by the text, or an empty result.
 */
#include "propertymapper.h"

#include "deviceslogging.h"
#include "propertyentry.h"
#include "propertymapkeys.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace PropertyMapKeys;

PropertyMapper* PropertyMapper::s_instance = nullptr;

PropertyMapper* PropertyMapper::getInstance()
{
    // The first call builds the mapper from the default resources, and later calls return that
    // same object.
    if (!s_instance) {
        auto* mapper = new PropertyMapper(defaultResourcePaths());
        s_instance = mapper;
    }
    return s_instance;
}

PropertyMapper::PropertyMapper(const QStringList& resourcePaths)
    : QObject(nullptr)
{
    for (const QString& path : resourcePaths)
        loadJsonData(path);
}

PropertyMapper::~PropertyMapper() = default;

QStringList PropertyMapper::defaultResourcePaths()
{
    return {MainMapPath, RdmMapPath};
}

void PropertyMapper::loadJsonData(const QString& path)
{
    QFile file(path);
    // A missing or unreadable resource is skipped silently. Invalid JSON parses to an empty object
    // and is logged below.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    if (root.isEmpty()) {
        qCDebug(lcDevices).noquote() << QStringLiteral("File \"%1\" is empty or improperly formatted").arg(path);
        return;
    }
    const QJsonValue rows = root.value(PropertyMap);
    if (!rows.isArray())
        return;
    for (const QJsonValue& row : rows.toArray()) {
        auto entry = std::make_unique<PropertyEntry>(row.toObject());
        // A row that is not an object, or has no "tokenName" text, gets an empty token name and is
        // left out.
        if (entry->getTokenName().isEmpty())
            continue;
        PropertyEntry* raw = entry.get();
        m_entries.push_back(std::move(entry));
        // When a later row has the same token, the token lookups find that later row.
        m_tokenIndex.insert(raw->getTokenName(), raw);
        m_nameIndex.insert(raw->getPropertyName(), raw); // ahead of the older ones
    }
}

QString PropertyMapper::unsupportedToken(const QString& what)
{
    return QString(UnsupportedToken) + Separator + what;
}

PropertyEntry* PropertyMapper::entryOfToken(const QString& token) const
{
    return m_tokenIndex.value(token, nullptr);
}

PropertyEntry* PropertyMapper::newestOf(const QString& name) const
{
    return m_nameIndex.value(name, nullptr);
}

PropertyEntry* PropertyMapper::oldestOf(const QString& name) const
{
    // values() lists the newest row first, so the last element is the row loaded earliest.
    const QList<PropertyEntry*> entries = m_nameIndex.values(name);
    return entries.isEmpty() ? nullptr : entries.last();
}

QString PropertyMapper::getPropertyName(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getPropertyName() : unsupportedToken(token);
}

QString PropertyMapper::getTokenDescription(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getDescription() : unsupportedToken(token);
}

QString PropertyMapper::getTokenValueType(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getValueType() : unsupportedToken(token);
}

QHash<QString, QString> PropertyMapper::getTokenValues(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getPropertyValues() : QHash<QString, QString>();
}

QStringList PropertyMapper::getTokenValuesInUserFormat(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getPropertyValuesInUserFormat() : QStringList();
}

QStringList PropertyMapper::getTokenValuesInDeviceFormat(const QString& token) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->getPropertyValuesInDeviceFormat() : QStringList();
}

quint32 PropertyMapper::toTokenDeviceFormat(const QString& token, const QString& userValue, bool* ok) const
{
    bool converted = true;
    QString text = userValue;
    // For an unknown token, converted stays true, so only the number check below decides ok.
    if (const PropertyEntry* entry = entryOfToken(token))
        text = entry->toDeviceFormat(userValue, &converted);
    bool isNumber = false;
    // List and Range rows return a decimal text. For a List {"On": "1"}, "on" gives 1 with ok
    // true, while "Maybe" comes back unchanged, reads as 0 and sets ok false.
    quint32 value = text.toUInt(&isNumber, 10);
    if (!isNumber)
        value = 0;
    if (ok)
        *ok = converted && isNumber;
    return value;
}

QString PropertyMapper::toTokenUserFormat(const QString& token, const QString& deviceValue) const
{
    const PropertyEntry* entry = entryOfToken(token);
    return entry ? entry->toUserFormat(deviceValue) : deviceValue;
}

bool PropertyMapper::isTokenSupported(const QString& token) const
{
    return m_tokenIndex.contains(token);
}

QStringList PropertyMapper::getPropertyEntries() const
{
    return m_tokenIndex.keys();
}

bool PropertyMapper::isPropertySupported(const QString& name) const
{
    return m_nameIndex.contains(name);
}

QStringList PropertyMapper::getTokenName(const QString& name) const
{
    QStringList tokens;
    // Tokens come newest first, one for each row loaded under the name.
    for (const PropertyEntry* entry : m_nameIndex.values(name))
        tokens.append(entry->getTokenName());
    return tokens;
}

QHash<QString, QString> PropertyMapper::getPropertyValues(const QString& name) const
{
    const PropertyEntry* entry = newestOf(name);
    return entry ? entry->getPropertyValues() : QHash<QString, QString>();
}

QString PropertyMapper::getPropertyDescription(const QString& name) const
{
    const PropertyEntry* entry = newestOf(name);
    // An unknown name gets the same "Unsupported Token" text as an unknown token.
    return entry ? entry->getDescription() : unsupportedToken(name);
}

QString PropertyMapper::getPropertyValueType(const QString& name) const
{
    const PropertyEntry* entry = newestOf(name);
    return entry ? entry->getValueType() : unsupportedToken(name);
}

QString PropertyMapper::toPropertyDeviceFormat(const QString& name, const QString& userValue, bool* ok) const
{
    // Every entry of the name converts the caller's text in turn, newest
    // first, each replacing the last: the oldest entry's answer stands.
    if (const PropertyEntry* entry = oldestOf(name))
        return entry->toDeviceFormat(userValue, ok);
    if (ok)
        *ok = false;
    return userValue;
}

QString PropertyMapper::toPropertyUserFormat(const QString& name, const QString& deviceValue) const
{
    const PropertyEntry* entry = oldestOf(name);
    return entry ? entry->toUserFormat(deviceValue) : deviceValue;
}

quint16 PropertyMapper::getPropertyPayloadSize(const QString& name) const
{
    // The newest row with a size set wins, and its bits become whole bytes: 16 gives 2, 12 gives 1
    // and 4 gives 0.
    for (const PropertyEntry* entry : m_nameIndex.values(name)) {
        if (entry->getPayloadSize() != 0)
            return entry->getPayloadSize() / 8;
    }
    // An unknown name, or rows that all lack a size, count as one byte.
    return 1;
}

QString PropertyMapper::getTokenFromPropertyName(const QString& name, const QStringList& tokens) const
{
    // The caller's order decides, and names match ignoring case, unlike the exact lookups by name
    // above.
    for (const QString& token : tokens) {
        const PropertyEntry* entry = entryOfToken(token);
        if (entry && entry->getPropertyName().compare(name, Qt::CaseInsensitive) == 0)
            return token;
    }
    return QString(UnsupportedProperty) + Separator + name;
}
