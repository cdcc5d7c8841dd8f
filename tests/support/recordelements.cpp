#include "recordelements.h"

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

} // namespace RecordElements
