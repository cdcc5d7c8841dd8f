#pragma once

#include "effecttype.h"

#include <QHash>
#include <QList>
#include <QString>

class Effect;
class MapModel;
class MetaEffect;
class QDomElement;
class QDomNode;

// Makes effects: of a kind named by its type name, from a show-file "effect"
// element, and a whole show (its root MetaEffect) from a file or a text. The
// caller owns what it returns. The type table lives in effectfactory.cpp,
// one row per kind.
class EffectFactory
{
public:
    EffectFactory() = delete;

    // Type name -> type number, and type number -> icon path.
    static QHash<QString, EffectType> s_parseMap;
    static QHash<EffectType, QString> s_svgMap;
    // Both are filled at start-up; calling these again is harmless.
    static void initParseMap();
    static void initSvgMap();

    // The show of a file or of an XML text; null when the file cannot be
    // read or decoded, or the text declares entities, nests too deep, does
    // not parse or is not one "effect" element and nothing else. Then
    // reason, when given, says which. A file is decoded as UTF-8 unless a
    // byte order mark or its declaration says otherwise.
    static MetaEffect* loadShowFile(const QString& fileName, MapModel* model, QString* reason = nullptr);
    static MetaEffect* loadShowString(const QString& text, MapModel* model, QString* reason = nullptr);
    // The effect of one "effect" element (its first "type" child names the
    // kind), or null.
    static Effect* getEffectFromDom(QDomNode* node, MapModel* model);
    // A new effect of the named kind with group uid 4294967295, loaded from
    // element (which may be null); null for a name no built kind has.
    static Effect* effectMaker(const QString& typeName, MapModel* model, QDomElement* element);

    // The type names, in no defined order.
    static QList<QString> getEffectNames();
    // 0 for a name not in the table.
    static EffectType getEffectType(const QString& typeName);
    // A null string for a number not in the table.
    static QString getEffectIcon(int type);
    static QString getEffectName(int type);
};
