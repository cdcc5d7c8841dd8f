#pragma once

#include "effect.h"

#include <QDomDocument>
#include <QString>
#include <QTextStream>

// An effect's show-file element as text, and loading child elements into an
// existing effect.
namespace ShowElement {

// What Effect::save writes to a stream.
inline QString saved(Effect& effect)
{
    QString out;
    QTextStream stream(&out);
    effect.save(stream);
    stream.flush();
    return out;
}

inline QString text(Effect& effect)
{
    QDomDocument document;
    QString out;
    QTextStream stream(&out);
    effect.getDomElement(document).save(stream, 0);
    stream.flush();
    return out;
}

// Runs effect.load on <effect>children</effect>; false when it is not XML.
inline bool load(Effect& effect, const QString& children)
{
    QDomDocument document;
    if (!document.setContent(QStringLiteral("<effect>") + children + QStringLiteral("</effect>")))
        return false;
    QDomElement element = document.documentElement();
    effect.load(&element);
    return true;
}

// The text of element name (its first occurrence), or a null string.
inline QString child(const QString& elementText, const QString& name)
{
    QDomDocument document;
    if (!document.setContent(elementText))
        return QString();
    const QDomElement found = document.documentElement().firstChildElement(name);
    return found.isNull() ? QString() : found.text();
}

} // namespace ShowElement
