#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

class PropertyMapper;

// The pieces the controller, light and group records of a map file share:
// one text per element, uids in hexadecimal, and the properties block.
class MapRecordXml
{
public:
    // What an unreadable uid reads as.
    static constexpr quint64 BadUid = 4294967295ULL;

    // The text of a record element: its first child's value.
    static QString firstChildText(const QDomNode& node);
    // A hexadecimal uid; BadUid when the text is not one.
    static quint64 uidFromText(const QString& text);
    // A uid as the records write it: hexadecimal, upper case.
    static QString uidText(quint64 uid);

    static QDomElement textElement(QDomDocument& document, const QString& tag, const QString& text);
    // The "properties" element: each property under the token the mapper
    // finds for it among tokens, its value in device form. Properties with
    // no supported token, and DMX offsets, are left out. Written in the
    // order of the property names.
    static QDomElement propertiesElement(QDomDocument& document, const QHash<QString, QString>& properties,
                                         const QStringList& tokens, const PropertyMapper& mapper);
};
