/*
 * Holds the frame shared by the two fade kinds. init() takes the group's node array, and load()
 * and getDomElement() handle the common elements while handing every other tag to the kind through
 * loadOwn() and appendOwn(). drawFade() turns the elapsed time into a fraction of the fade time
 * and blends the two colours onto every node.
 */
#include "crossfadebase.h"

#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

using VtColorPickerLib::VtColorPickerUtils;

CrossFadeBase::CrossFadeBase(MapModel* model, quint64 gid)
    : Effect(model, gid)
{
}

unsigned int CrossFadeBase::getCycleTime() const
{
    return EffectParameters::periodMs(m_time);
}

void CrossFadeBase::setTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_time, seconds))
        return;
    announceCycleTime();
}

bool CrossFadeBase::init()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

bool CrossFadeBase::fadeFraction(double seconds, qint64 elapsed, double* fraction)
{
    const quint32 period = EffectParameters::periodMs(seconds);
    if (period == 0)
        return false;
    // The elapsed time is read as unsigned 32-bit, like the window times.
    const quint32 position = quint32(elapsed) % period;
    *fraction = double(position) / (seconds * 1000.0);
    return true;
}

void CrossFadeBase::drawFade(VtColor start, VtColor end, ScreenColour screenColour)
{
    double f = 0.0;
    if (!m_nodes || !fadeFraction(m_time, getTotalElapsedTime(), &f))
        return;
    // The colours are copies, so making an end transparent here leaves the kind's stored colours
    // untouched.
    if (m_starttrans)
        start.setAlphaF(0.0);
    if (m_endtrans)
        end.setAlphaF(0.0);
    VtColor colour = VtColor::blend(start, end, f);
    QColor screen;
    if (screenColour == ScreenColour::BlendOfEnds) {
        const VtColor screenBlend =
            VtColor::blend(VtColor(VtColorPickerUtils::getScreenRepresentationColor(start)),
                           VtColor(VtColorPickerUtils::getScreenRepresentationColor(end)), f);
        screen = VtColorPickerUtils::getScreenRepresentationColor(screenBlend);
    } else {
        screen = VtColorPickerUtils::getScreenRepresentationColor(colour);
    }
    // Transparency is applied after the screen colour is chosen, then every node gets the same
    // pair.
    applyTransparency(colour, screen);
    paintAll(m_nodes, colour, screen);
}

void CrossFadeBase::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        const EffectTag tag = tagOf(node);
        switch (tag) {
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
            // Tags this shared loop does not read go to the kind, which ignores those not its own.
            loadOwn(tag, text);
            break;
        }
    }
}

QDomElement CrossFadeBase::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendOwn(element);
    appendTextElement(element, QStringLiteral("starttrans"), QString::number(m_starttrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("endtrans"), QString::number(m_endtrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("time"), numberText(m_time));
    return element;
}
