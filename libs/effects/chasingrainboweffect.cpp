/*
 * Draws a rainbow that turns around the hue wheel over the group's nodes, keeping the start
 * colour's saturation and value. init() finds the group, takes its node array and splits the start
 * colour into 16-bit HSV once. Each frame in internalUpdateLights() then only works out a base hue
 * from the elapsed time and steps it per node by the group offset. load() and getDomElement() read
 * and write the same five elements, and a valid start colour read from the file reruns init().
 */
#include "chasingrainboweffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <cmath>

ChasingRainbowEffect::ChasingRainbowEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_startColor(Qt::green)
{
    m_type = QStringLiteral("Chasing Rainbow");
    load(element);
}

// periodMs turns the seconds into whole ms; internalUpdateLights draws nothing while this is 0.
unsigned int ChasingRainbowEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void ChasingRainbowEffect::setCycleTime(double seconds)
{
    // The length is announced only when storeFinite kept the value, so a rejected value leaves the
    // announced length as it was.
    if (EffectParameters::storeFinite(m_cycletime, seconds))
        announceCycleTime();
}

void ChasingRainbowEffect::setGroupOffset(double degrees)
{
    EffectParameters::storeFinite(m_groupoffset, degrees);
}

void ChasingRainbowEffect::setStartColor(const VtColor& color)
{
    m_startColor = color;
    init();
}

void ChasingRainbowEffect::updateEndTime()
{
    if (m_endtype != EndCycles)
        return;
    // Example: 3 cycles of 5 s give 3 x 5 x 1000 = 15000 ms after the begin time; other end rules
    // leave m_end alone.
    const quint32 length = EffectParameters::toUInt32(double(m_endcyclecount) * m_cycletime * 1000.0);
    m_end = windowEnd(m_begin, length);
}

bool ChasingRainbowEffect::init()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    // The start hue comes back negative for an achromatic colour, which the frame then draws as
    // grey on every node.
    m_startColor.getHsv16(&m_startHue, &m_startSaturation, &m_startValue);
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void ChasingRainbowEffect::internalUpdateLights()
{
    if (!m_nodes || getCycleTime() == 0)
        return;
    // The start colour's alpha is shifted down and scaled by the transparency, then held to at
    // most 65535.
    const double alpha16 = double(m_startColor.alpha >> 16) * (1.0 - m_transparency);
    const unsigned int alpha = qMin(EffectParameters::toUInt32(alpha16), 65535u);

    // Only the shift modulo 360 matters; reducing it first keeps any elapsed
    // time within an int.
    const double turned = std::trunc((360.0 / m_cycletime) * (double(getTotalElapsedTime()) / 1000.0));
    // Example: a 5 s cycle at 7.5 s elapsed turns 72 x 7.5 = 540 degrees, leaving a shift of 180.
    m_hueShift = EffectParameters::toInt32(std::fmod(turned, 360.0));
    const bool achromatic = m_startHue < 0;
    // Reversing the colour runs the hue backwards around the wheel from the start hue.
    if (m_reverseColor)
        m_baseHue = EffectParameters::wrapHueBackward(double(m_startHue) - m_hueShift);
    else
        m_baseHue = EffectParameters::wrapHueForward(double(m_startHue) + m_hueShift);

    const bool screens = wantsScreenColours();
    // Within a frame only the hue changes from node to node, and there are
    // at most 362 of them (-1 to 360): each one's screen colour is worked out
    // once, not once per node. An invalid entry is one not worked out yet.
    if (screens)
        m_screenOfHue.assign(362, QColor());
    for (int n = 0; n < m_nodes->nodeCount; ++n) {
        int hue = -1; // an achromatic start colour stays grey on every node
        if (!achromatic) {
            // With an offset of 0.5, node 10 sits 5 degrees further on from node 0, or further
            // back when the direction is reversed.
            const double step = double(n) * m_groupoffset;
            const double x = m_reverseDir ? EffectParameters::wrapHueBackward(m_baseHue - step)
                                          : EffectParameters::wrapHueForward(m_baseHue + step);
            hue = int(x); // 0..360 after the wrap
        }
        m_frameColor.setHsv16(hue, m_startSaturation, m_startValue, alpha, m_startColor.tintlockProfile);
        QColor screen;
        // hue + 1 maps -1..360 onto the 362 cache slots; a hue outside that range still gets its
        // own screen colour, just uncached.
        if (screens && hue >= -1 && hue <= 360) {
            QColor& known = m_screenOfHue[size_t(hue + 1)];
            if (!known.isValid())
                known = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(m_frameColor);
            screen = known;
        } else if (screens) {
            screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(m_frameColor);
        }
        paintNode(m_nodes, n, m_frameColor, screen);
    }
}

void ChasingRainbowEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagStartColor: {
            const VtColor colour(text);
            // An unreadable colour leaves the current start colour and its HSV split as they were.
            if (colour.spec != VtColor::Invalid) {
                m_startColor = colour;
                init();
            }
            break;
        }
        case TagReverseColor:
            m_reverseColor = readFlag(text, false);
            break;
        case TagReverseDir:
            m_reverseDir = readFlag(text, false);
            break;
        case TagGroupOffset:
            m_groupoffset = readDouble(text, 0.5);
            break;
        case TagCycleTime:
            // Each cycle time read is announced at once, the 5.0 fallback included.
            m_cycletime = readDouble(text, 5.0);
            announceCycleTime();
            break;
        default:
            break;
        }
    }
}

QDomElement ChasingRainbowEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    // Flags are written as 1 or 0 and numbers through numberText, the forms load reads back with
    // readFlag and readDouble.
    appendTextElement(element, QStringLiteral("startcolor"), m_startColor.aName());
    appendTextElement(element, QStringLiteral("reversecolor"), QString::number(m_reverseColor ? 1 : 0));
    appendTextElement(element, QStringLiteral("reversedir"), QString::number(m_reverseDir ? 1 : 0));
    appendTextElement(element, QStringLiteral("groupoffset"), numberText(m_groupoffset));
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycletime));
    return element;
}
