/*
 * Flattens records' DOM elements into text that can be compared. childNames and childTexts read
 * one level of children. canonical writes an element with its properties sorted and moved to the
 * end. snapshot applies canonical to every controller, light and group of a model.
 */
#include "recordelements.h"

#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

#include <QTextStream>

namespace RecordElements {

QStringList childNames(const QDomElement& element)
{
    QStringList names;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names.append(c.tagName());
    return names;
}

QStringList childTexts(const QDomElement& element, const QString& tag)
{
    QStringList texts;
    for (QDomElement c = element.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        texts.append(c.text());
    return texts;
}

QString canonical(QDomElement element)
{
    QStringList properties;
    const QDomElement list = element.firstChildElement(QStringLiteral("properties"));
    for (QDomElement c = list.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        properties << c.tagName() + QLatin1Char('=') + c.text();
    properties.sort();
    // QDomElement shares its node, so removing properties here also changes the caller's element,
    // even though it was passed by value.
    if (!list.isNull())
        element.removeChild(list);
    QString text;
    QTextStream stream(&text);
    // Indent -1 writes the element without any added whitespace.
    element.save(stream, -1);
    stream.flush();
    // The element's text, a bar, then the sorted name=text pairs joined by commas, e.g.
    // "...|a=1,b=2".
    return text + QLatin1Char('|') + properties.join(QLatin1Char(','));
}

QMap<QString, QString> snapshot(const MapModel& model)
{
    QDomDocument document;
    document.appendChild(document.createElement(QStringLiteral("map")));
    QMap<QString, QString> records;
    // Keys are a kind letter plus the uid in hex, so a light of uid 26 is "l1a"; a repeated uid
    // within a kind keeps the last record.
    for (Controller* c : model.getControllers())
        records.insert(QStringLiteral("c") + QString::number(c->uid(), 16), canonical(c->getDomElement(document)));
    for (Light* l : model.getLights())
        records.insert(QStringLiteral("l") + QString::number(l->uid(), 16), canonical(l->getDomElement(document)));
    for (Group* g : model.getGroups())
        records.insert(QStringLiteral("g") + QString::number(g->uid(), 16), canonical(g->getDomElement(document)));
    return records;
}

} // namespace RecordElements
