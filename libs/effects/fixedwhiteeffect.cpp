/*
 * Paints every light of the group with one white on each frame. init caches the group's collapsed
 * light array. On each frame the five stored numbers become the colour RGB (warm, cool, warm), and
 * that colour is given transparency and painted. load and getDomElement carry the five numbers
 * through child elements of the show file.
 */
#include "fixedwhiteeffect.h"

#include "group.h"
#include "mapmodel.h"
#include "vtcolor.h"
#include "vtcolorpickerutils.h"

#include <algorithm>

namespace {

// level x intensity, truncated toward zero (never negative; fits 64 bits).
quint32 scaled(quint32 level, double intensity)
{
    // The product is at most 255 x 42949672.95, which fits 64 bits. Narrowing to 32 bits then
    // wraps instead of being undefined.
    return quint32(quint64(double(level) * intensity));
}

} // namespace

FixedWhiteEffect::FixedWhiteEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
{
    m_type = QStringLiteral("White Fixed Color");
    load(element);
}

bool FixedWhiteEffect::init()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

VtColor FixedWhiteEffect::whiteColor() const
{
    return whiteColor(m_inputType, m_temperature, m_intensity, m_warm, m_cool);
}

VtColor FixedWhiteEffect::whiteColor(uint inputType, uint temperature, uint intensity, uint warm, uint cool)
{
    if (inputType == 0) {
        // For example, temperature 300 and intensity 50 give warm = min(300, 255) x 0.5 = 127 and
        // cool = (510 - 300) x 0.5 = 105.
        const double fraction = intensity / 100.0;
        warm = scaled(std::min(temperature, 255u), fraction);
        // Above 510 the unsigned difference is huge: cool is full.
        cool = scaled(std::min(510u - temperature, 255u), fraction);
    }
    // Levels above 255 keep only their low byte, so 300 becomes 44. Such levels come from direct
    // warm and cool values or from intensities above 100.
    warm &= 0xFF;
    cool &= 0xFF;
    return VtColor((warm << 16) | (cool << 8) | warm);
}

void FixedWhiteEffect::internalUpdateLights()
{
    if (!m_nodes)
        return;
    VtColor colour = whiteColor();
    QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
    applyTransparency(colour, screen);
    paintAll(m_nodes, colour, screen);
}

void FixedWhiteEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagTemperature:
            // A signed reading stored as uint turns "-1" into 4294967295. With input type 0, that
            // temperature gives min(temp, 255) = 255 and, by unsigned wrap, 510 - temp = 511,
            // clamped to 255. Both channels are then at full level, scaled by the intensity.
            m_temperature = uint(readInt(text, 255));
            break;
        case TagIntensity:
            m_intensity = readUInt(text, 50);
            break;
        case TagInputType:
            m_inputType = readUInt(text, 0);
            break;
        case TagWarm:
            m_warm = readUInt(text, 127);
            break;
        case TagCool:
            m_cool = uint(readInt(text, 127));
            break;
        default:
            break;
        }
    }
}

QDomElement FixedWhiteEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    // Temperature and cool are read as signed numbers: written so, a value
    // read from "-1" loads again as itself.
    appendTextElement(element, QStringLiteral("temperature"), QString::number(qint32(m_temperature)));
    appendTextElement(element, QStringLiteral("intensity"), QString::number(m_intensity));
    appendTextElement(element, QStringLiteral("inputType"), QString::number(m_inputType));
    appendTextElement(element, QStringLiteral("warm"), QString::number(m_warm));
    appendTextElement(element, QStringLiteral("cool"), QString::number(qint32(m_cool)));
    return element;
}
