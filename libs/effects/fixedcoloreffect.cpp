/*
 * Paints one stored colour onto every light of the effect's group on each frame. init caches the
 * group's collapsed light array, and internalUpdateLights applies transparency to a copy of the
 * colour and paints the array with it. load and getDomElement carry the colour through the "color"
 * child of the effect element.
 */
#include "fixedcoloreffect.h"

#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

FixedColorEffect::FixedColorEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_color(Qt::green)
{
    m_type = QStringLiteral("Fixed Color");
    load(element);
}

bool FixedColorEffect::init()
{
    m_group = findGroup();
    // With no group the array stays null, and every frame then draws nothing.
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void FixedColorEffect::internalUpdateLights()
{
    if (!m_nodes)
        return;
    // A copy, so that applying transparency never changes the stored colour.
    VtColor colour = m_color;
    QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
    applyTransparency(colour, screen);
    paintAll(m_nodes, colour, screen);
}

void FixedColorEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    // Several "color" children are read in order, so the last readable one wins.
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (tagOf(node) == TagColor) {
            // Unreadable colour text keeps the colour held so far.
            m_color = readColour(textOf(node), m_color);
        }
    }
}

QDomElement FixedColorEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("color"), m_color.aName());
    return element;
}
