/*
 * Supplies the user-picked start and end colours to the shared cross-fade, blending the screen
 * colours of the two ends because they may differ from the light colours.
 */
#include "crossfadeeffect.h"

CrossFadeEffect::CrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element)
    : CrossFadeBase(model, gid)
    , m_startcolor(Qt::green)
    , m_endcolor(Qt::red)
{
    m_type = QStringLiteral("Cross Fade");
    load(element);
}

void CrossFadeEffect::internalUpdateLights()
{
    drawFade(m_startcolor, m_endcolor, ScreenColour::BlendOfEnds);
}

void CrossFadeEffect::loadOwn(EffectTag tag, const QString& text)
{
    if (tag == TagStartColor)
        m_startcolor = readColour(text, m_startcolor);
    else if (tag == TagEndColor)
        m_endcolor = readColour(text, m_endcolor);
}

void CrossFadeEffect::appendOwn(QDomElement& element) const
{
    appendTextElement(element, QStringLiteral("startcolor"), m_startcolor.aName());
    appendTextElement(element, QStringLiteral("endcolor"), m_endcolor.aName());
}
