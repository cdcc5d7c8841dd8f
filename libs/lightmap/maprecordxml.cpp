/*
 * Reads and writes the pieces that the controller, light and group records of a map file share:
 * the text of an element, uids as base-16 text, and a properties block whose element names come
 * from a PropertyMapper. uidText and uidFromText round-trip: 26 is written as "1A" and read back
 * as 26.
 */
#include "maprecordxml.h"

#include "propertymapper.h"

namespace {

const QLatin1String DmxOffsetToken("DMX_OFFSET");
const QLatin1String UnsupportedProperty("Unsupported Property");

} // namespace

QString MapRecordXml::firstChildText(const QDomNode& node)
{
    const QDomNode first = node.firstChild();
    // An element with no children reads as empty text, never as a null node's value.
    return first.isNull() ? QString() : first.nodeValue();
}

quint64 MapRecordXml::uidFromText(const QString& text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    // Empty or non-hexadecimal text gives BadUid rather than zero: "1A" gives 26, "xyz" gives
    // BadUid.
    return ok ? value : BadUid;
}

QString MapRecordXml::uidText(quint64 uid)
{
    return QString::number(uid, 16).toUpper();
}

QDomElement MapRecordXml::textElement(QDomDocument& document, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    return element;
}

QDomElement MapRecordXml::propertiesElement(QDomDocument& document, const QHash<QString, QString>& properties,
                                            const QStringList& tokens, const PropertyMapper& mapper)
{
    QDomElement element = document.createElement(QStringLiteral("properties"));
    // By name: the hash's own order changes from run to run.
    QStringList names = properties.keys();
    names.sort();
    for (const QString& name : qAsConst(names)) {
        const QString token = mapper.getTokenFromPropertyName(name, tokens);
        if (token.contains(UnsupportedProperty, Qt::CaseInsensitive) || token.contains(DmxOffsetToken))
            continue;
        // The value goes through the mapper's device format, not as stored.
        element.appendChild(textElement(document, token, mapper.toPropertyDeviceFormat(name, properties.value(name))));
    }
    return element;
}
