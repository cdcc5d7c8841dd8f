#include "crossfadeeffect.h"

#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

using VtColorPickerLib::VtColorPickerUtils;

CrossFadeEffect::CrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_startcolor(Qt::green)
    , m_endcolor(Qt::red)
{
    m_type = QStringLiteral("Cross Fade");
    load(element);
}

unsigned int CrossFadeEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_time);
}

void CrossFadeEffect::setTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_time, seconds))
        return;
    announceCycleTime();
}

bool CrossFadeEffect::init()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

bool CrossFadeEffect::fadeFraction(double seconds, qint64 elapsed, double* fraction)
{
    const quint32 period = EffectParameters::periodMs(seconds);
    if (period == 0)
        return false;
    // The elapsed time is read as unsigned 32-bit, like the window times.
    const quint32 position = quint32(elapsed) % period;
    *fraction = double(position) / (seconds * 1000.0);
    return true;
}

void CrossFadeEffect::internalUpdateLights()
{
    double f = 0.0;
    if (!m_nodes || !fadeFraction(m_time, getTotalElapsedTime(), &f))
        return;
    VtColor start = m_startcolor;
    VtColor end = m_endcolor;
    if (m_starttrans)
        start.setAlphaF(0.0);
    if (m_endtrans)
        end.setAlphaF(0.0);
    VtColor colour = VtColor::blend(start, end, f);
    const VtColor screenBlend =
        VtColor::blend(VtColor(VtColorPickerUtils::getScreenRepresentationColor(start)),
                       VtColor(VtColorPickerUtils::getScreenRepresentationColor(end)), f);
    QColor screen = VtColorPickerUtils::getScreenRepresentationColor(screenBlend);
    applyTransparency(colour, screen);
    paintAll(m_nodes, colour, screen);
}

void CrossFadeEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagStartColor:
            m_startcolor = readColour(text, m_startcolor);
            break;
        case TagEndColor:
            m_endcolor = readColour(text, m_endcolor);
            break;
        case TagStartTrans:
            m_starttrans = readFlag(text, false);
            break;
        case TagEndTrans:
            m_endtrans = readFlag(text, false);
            break;
        case TagTime:
            m_time = readDouble(text, 5.0);
            announceCycleTime();
            break;
        default:
            break;
        }
    }
}

QDomElement CrossFadeEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("startcolor"), m_startcolor.aName());
    appendTextElement(element, QStringLiteral("endcolor"), m_endcolor.aName());
    appendTextElement(element, QStringLiteral("starttrans"), QString::number(m_starttrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("endtrans"), QString::number(m_endtrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("time"), numberText(m_time));
    return element;
}
