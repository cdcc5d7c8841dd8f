#include "streakeffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <QColor>

#include <cmath>

using VtColorPickerLib::VtColorPickerUtils;

StreakEffect::StreakEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_fgColor(Qt::green)
    , m_bgColor(Qt::black)
{
    m_type = QStringLiteral("Streak");
    load(element);
}

unsigned int StreakEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycleTime);
}

void StreakEffect::setFgColor(const VtColor& colour)
{
    m_fgColor = colour;
    init();
}

void StreakEffect::setBgColor(const VtColor& colour)
{
    m_bgColor = colour;
    init();
}

void StreakEffect::setCycleTime(double seconds)
{
    if (EffectParameters::storeFinite(m_cycleTime, seconds))
        announceCycleTime();
}

bool StreakEffect::init()
{
    m_group = findGroup();
    if (m_group) {
        m_nodeCount = m_group->getChasingNodeCount();
        m_nodes = m_group->getCollapsedLightArray();
    } else {
        m_nodes = nullptr;
    }
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void StreakEffect::internalUpdateLights()
{
    const double n = m_nodeCount;
    if (!(n > 0.0) || !m_nodes)
        return;

    // Head position: without wrap the body's last node reaches the group's
    // last node at the end of the cycle; with wrap the head runs over all N.
    const quint32 period = EffectParameters::periodMs(m_cycleTime);
    double p = 0.0;
    if (period != 0) {
        const quint32 r = quint32(quint64(getTotalElapsedTime())) % period;
        const double span = m_wrap ? n : n - double(m_width) + 1.0;
        p = double(r) * span / double(period);
    }
    m_headPosition = p;

    // Positions stay in doubles: a width near 2^32 puts the head far outside
    // the int range.
    const double h = std::trunc(p);
    const double width = m_width;
    const double fTail = m_fTail;
    const double rTail = m_rTail;
    const double wrapLimit = std::trunc(double(quint32(m_width + m_fTail)) - (n - p));
    const bool wrapsAhead = p > (n - width) - fTail;

    const VtColor fg = m_fgColor;
    const VtColor bg = m_bgColor;
    const QColor fgScreen = VtColorPickerUtils::getScreenRepresentationColor(fg);
    const QColor bgScreen = VtColorPickerUtils::getScreenRepresentationColor(bg);

    VtColor body = fg;
    if (m_fgTransparency)
        body.setAlphaF(0.0);
    QColor bodyScreen = fgScreen;
    bodyScreen.setAlphaF(alphaOf(body));
    applyTransparency(body, bodyScreen);

    VtColor back = bg;
    if (m_bgTransparency)
        back.setAlphaF(0.0);
    QColor backScreen = bgScreen;
    backScreen.setAlphaF(alphaOf(back));
    applyTransparency(back, backScreen);

    VtColor tail;
    QColor tailScreen;
    for (int i = 0; i < m_nodes->nodeCount; ++i) {
        double x = m_reverse ? std::trunc(n - 1.0 - i) : double(i);
        if (m_wrap) {
            if (rTail > p && x >= std::trunc(n - (rTail - p)))
                x -= n; // the reverse tail continues from the last nodes
            else if (x <= wrapLimit && wrapsAhead)
                x += n; // the body and forward tail continue from the first
        }

        const VtColor* colour = &back;
        const QColor* screen = &backScreen;
        double w = -1.0;
        if (x >= h && x < h + width) {
            colour = &body;
            screen = &bodyScreen;
        } else if (x > h - rTail && x < h) {
            w = (h - x) / rTail;
        } else if (x >= h + width && x < h + width + fTail) {
            w = (x - h - width) / fTail;
        }
        if (w >= 0.0) {
            double a = 1.0;
            if (m_fgTransparency && m_bgTransparency)
                a = 0.0;
            else if (m_bgTransparency)
                a = 1.0 - w;
            else if (m_fgTransparency)
                a = w;
            tail = VtColor::blend(fg, bg, w);
            tail.setAlphaF(alphaOf(tail) * a);
            tailScreen = VtColorPickerUtils::getScreenRepresentationColor(
                VtColor::blend(VtColor(fgScreen), VtColor(bgScreen), w));
            tailScreen.setAlphaF(alphaOf(tail));
            applyTransparency(tail, tailScreen);
            colour = &tail;
            screen = &tailScreen;
        }

        paintNode(m_nodes, i, *colour, *screen);
    }
}

void StreakEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagFgColor:
            m_fgColor = readColour(text, VtColor(Qt::green));
            init();
            break;
        case TagBgColor:
            m_bgColor = readColour(text, VtColor(Qt::black));
            init();
            break;
        case TagWidth:
            m_width = readUInt(text, 4);
            break;
        case TagFwdTail:
            m_fTail = readUInt(text, 0);
            break;
        case TagRevTail:
            m_rTail = readUInt(text, 0);
            break;
        case TagReverse:
            m_reverse = readFlag(text, false);
            break;
        case TagCycleTime:
            m_cycleTime = readDouble(text, 10.0);
            announceCycleTime();
            break;
        case TagFgTrans:
            m_fgTransparency = readFlag(text, false);
            break;
        case TagBgTrans:
            m_bgTransparency = readFlag(text, false);
            break;
        case TagWrap:
            m_wrap = readFlag(text, false);
            break;
        default:
            break;
        }
    }
}

QDomElement StreakEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("fgcolor"), m_fgColor.aName());
    appendTextElement(element, QStringLiteral("bgcolor"), m_bgColor.aName());
    appendTextElement(element, QStringLiteral("width"), QString::number(m_width));
    appendTextElement(element, QStringLiteral("fwdtail"), QString::number(m_fTail));
    appendTextElement(element, QStringLiteral("revtail"), QString::number(m_rTail));
    appendTextElement(element, QStringLiteral("reverse"), QString::number(m_reverse ? 1 : 0));
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycleTime));
    appendTextElement(element, QStringLiteral("fgtrans"), QString::number(m_fgTransparency ? 1 : 0));
    appendTextElement(element, QStringLiteral("bgtrans"), QString::number(m_bgTransparency ? 1 : 0));
    appendTextElement(element, QStringLiteral("wrap"), QString::number(m_wrap ? 1 : 0));
    return element;
}
