/*
 * Creates effects from show-file XML and answers name, type and icon lookups from one table of
 * kinds. Each row ties an effect type to its show-file type name, its icon resource and a
 * constructor. The name-to-type and type-to-icon hashes are built from the table at static
 * initialisation. A show loads by reading the file's text, parsing it, requiring a lone "effect"
 * root and building the top-level composite from it. A child element becomes an effect through its
 * "type" text, which effectMaker resolves from name to type to constructor; the constructor then
 * loads the element itself.
 */
#include "effectfactory.h"

#include "effect.h"
#include "effectslogging.h"
#include "metaeffect.h"
#include "xmldocumentreader.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>

// Kinds. A kind's header goes into its block below, and its row in the
// table names its class instead of nullptr.
#include "fixedcoloreffect.h"
#include "fixedwhiteeffect.h"

// Selection, Cross Fade, White Cross Fade, the rainbows, Random Color
#include "chasingrainboweffect.h"
#include "crossfadeeffect.h"
#include "customrainboweffect.h"
#include "randomcoloreffect.h"
#include "selectioneffect.h"
#include "whitecrossfadeeffect.h"

// Sparkle, Sparkle Group, Streak, Sweep
#include "sparkleeffect.h"
#include "sparklegroupeffect.h"
#include "streakeffect.h"
#include "sweepeffect.h"

// Animation, Image Scroll, XY Burst, XY Spiral, Text
#include "flasheffect.h"
#include "imageeffect.h"
#include "xybursteffect.h"
#include "xyspiraleffect.h"
#include "xytexteffect.h"

namespace {

using Maker = Effect* (*)(MapModel* model, quint64 gid, QDomElement* element);

// Every kind is built through a constructor taking the model, a group uid and the element, which
// the kind loads last.
template <class Kind>
Effect* make(MapModel* model, quint64 gid, QDomElement* element)
{
    return new Kind(model, gid, element);
}

// getEffectName scans the rows in this order, and the static_assert below holds the table at 18
// rows.
struct KindRow {
    EffectType type;
    const char* typeName;
    const char* iconPath;
    Maker maker; // null while the kind is not built
};

// clang-format off
const KindRow kKinds[] = {
    {FixedColorType,      "Fixed Color",       ":/icons/fixedColor.svg",        make<FixedColorEffect>},
    {WhiteFixedColorType, "White Fixed Color", ":/icons/whiteWash.svg",         make<FixedWhiteEffect>},
    {MetaEffectType,      "Meta Effect",       ":/icons/sparkle.svg",           make<MetaEffect>},

    {SelectionType,       "Selection",         ":/icons/sparkle.svg",           make<SelectionEffect>},
    {CrossFadeType,       "Cross Fade",        ":/icons/crossFade.svg",         make<CrossFadeEffect>},
    {WhiteCrossFadeType,  "White Cross Fade",  ":/icons/sparkle.svg",           make<WhiteCrossFadeEffect>},
    {ChasingRainbowType,  "Chasing Rainbow",   ":/icons/chase.svg",             make<ChasingRainbowEffect>},
    {CustomRainbowType,   "Custom Rainbow",    ":/icons/chasingNodeEffect.svg", make<CustomRainbowEffect>},
    {RandomColorType,     "Random Color",      ":/icons/randomColor.svg",       make<RandomColorEffect>},

    {SparkleType,         "Sparkle",           ":/icons/sparkle.svg",           make<SparkleEffect>},
    {SparkleGroupType,    "Sparkle Group",     ":/icons/sparkle.svg",           make<SparkleGroupEffect>},
    {StreakType,          "Streak",            ":/icons/streak.svg",            make<StreakEffect>},
    {SweepType,           "Sweep",             ":/icons/sweep.svg",             make<SweepEffect>},

    {AnimationType,       "Animation",         ":/icons/videoEffect.svg",       make<FlashEffect>},
    {ImageScrollType,     "Image Scroll",      ":/icons/imageFade.svg",         make<ImageEffect>},
    {XYBurstType,         "XYBurst",           ":/icons/burst.svg",             make<XYBurstEffect>},
    {XYSpiralType,        "XYSpiral",          ":/icons/spiral.svg",            make<XYSpiralEffect>},
    {TextType,            "Text",              ":/icons/text.svg",              make<XYTextEffect>},
};
// clang-format on

static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == 18, "one row per effect type");

// A linear scan. A type without a row, or a row whose maker is null, gives null, which effectMaker
// reports as unsupported.
Maker makerOf(EffectType type)
{
    for (const KindRow& row : kKinds) {
        if (row.type == type)
            return row.maker;
    }
    return nullptr;
}

QHash<QString, EffectType> buildParseMap()
{
    QHash<QString, EffectType> map;
    // Type names are the keys, so a name listed twice would keep its last row's type.
    for (const KindRow& row : kKinds)
        map.insert(QString::fromLatin1(row.typeName), row.type);
    return map;
}

QHash<EffectType, QString> buildSvgMap()
{
    QHash<EffectType, QString> map;
    for (const KindRow& row : kKinds)
        map.insert(row.type, QString::fromLatin1(row.iconPath));
    return map;
}

// The group uid of an effect made by name; a "gid" element replaces it.
constexpr quint64 NoGroup = 4294967295u;
// The root of a show plays on no group of its own.
constexpr quint64 RootGroup = ~quint64(0);

} // namespace

// Built from the table during static initialisation, so lookups work without an init call.
QHash<QString, EffectType> EffectFactory::s_parseMap = buildParseMap();
QHash<EffectType, QString> EffectFactory::s_svgMap = buildSvgMap();

void EffectFactory::initParseMap()
{
    // Rebuilds only an empty map, so a call after static initialisation changes nothing.
    if (s_parseMap.isEmpty())
        s_parseMap = buildParseMap();
}

void EffectFactory::initSvgMap()
{
    if (s_svgMap.isEmpty())
        s_svgMap = buildSvgMap();
}

MetaEffect* EffectFactory::loadShowFile(const QString& fileName, MapModel* model, QString* reason)
{
    QString text;
    // A read failure returns null with the reader's reason. The text that was read is parsed
    // exactly as a string passed to loadShowString would be.
    if (!XmlDocumentReader::readText(fileName, text, reason))
        return nullptr;
    return loadShowString(text, model, reason);
}

MetaEffect* EffectFactory::loadShowString(const QString& text, MapModel* model, QString* reason)
{
    QDomDocument document(QStringLiteral("mydocument"));
    if (!XmlDocumentReader::parse(text, document, reason, false, XmlDocumentReader::Kind::ShowFile))
        return nullptr;
    // One "effect" element and nothing beside it: no declaration, no comment.
    if (!XmlDocumentReader::hasOnlyRoot(document, QStringLiteral("effect"), reason))
        return nullptr;
    // hasOnlyRoot has already checked that the first child is the one "effect" element.
    QDomElement root = document.firstChild().toElement();
    // The top-level element is always the show's composite, whatever its type.
    return new MetaEffect(model, RootGroup, &root);
}

Effect* EffectFactory::getEffectFromDom(QDomNode* node, MapModel* model)
{
    // Only a node named "effect" is made into an effect. Anything else, including a null node,
    // gives null.
    if (!node || node->isNull() || node->nodeName() != QLatin1String("effect"))
        return nullptr;
    QDomElement element = node->toElement();
    // The first "type" child decides, and its first child's node value is the type name. The whole
    // element goes to the kind, which reads the rest, including any "gid". An element without a
    // "type" child gives null.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() == QLatin1String("type"))
            return effectMaker(child.firstChild().nodeValue(), model, &element);
    }
    return nullptr;
}

Effect* EffectFactory::effectMaker(const QString& typeName, MapModel* model, QDomElement* element)
{
    // The name goes to a type through s_parseMap, then the type to a constructor through the
    // table. A name not in the map and a type without a maker both end in the debug message and
    // null.
    const auto found = s_parseMap.constFind(typeName);
    const Maker maker = found == s_parseMap.constEnd() ? nullptr : makerOf(found.value());
    if (!maker) {
        qCDebug(lcEffects).noquote() << "Unsupported Effect Type: " + typeName;
        return nullptr;
    }
    return maker(model, NoGroup, element);
}

QList<QString> EffectFactory::getEffectNames()
{
    // A QHash's keys come in no fixed order. A caller wanting the table's order uses getEffectName
    // over the types.
    return s_parseMap.keys();
}

EffectType EffectFactory::getEffectType(const QString& typeName)
{
    // An unknown name gives FixedColorType, not an error. effectMaker is the call that refuses
    // unknown names.
    return s_parseMap.value(typeName, FixedColorType);
}

QString EffectFactory::getEffectIcon(int type)
{
    return s_svgMap.value(EffectType(type));
}

QString EffectFactory::getEffectName(int type)
{
    // Scans the table rather than a hash. A type without a row gives an empty string, as
    // getEffectIcon does.
    for (const KindRow& row : kKinds) {
        if (row.type == EffectType(type))
            return QString::fromLatin1(row.typeName);
    }
    return QString();
}
