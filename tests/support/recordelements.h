#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QStringList>

class MapModel;

// Helpers of the tests that write single map records and read back what the
// writers made.
namespace RecordElements {

// The element a record's writer makes, appended to the document's root (a
// "map" root is added first when the document has none).
template <typename Record>
QDomElement written(const Record& record, QDomDocument& document)
{
    // A null document's factories would make nodes of a document of their own.
    if (document.isNull())
        document.appendChild(document.createElement(QStringLiteral("map")));
    QDomElement element = record.getDomElement(document);
    document.documentElement().appendChild(element);
    return element;
}

// The tag names of the element's children, in order.
QStringList childNames(const QDomElement& element);
// The texts of the element's children with this tag, in order.
QStringList childTexts(const QDomElement& element, const QString& tag);

// A record's element written to text, the children of "properties" sorted
// (their order follows a hash).
QString canonical(QDomElement element);
// Every controller, light and group of the model in canonical form, keyed
// by kind and uid.
QMap<QString, QString> snapshot(const MapModel& model);

} // namespace RecordElements
