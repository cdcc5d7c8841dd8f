#include "sweepeffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <QColor>

#include <cmath>

using VtColorPickerLib::VtColorPickerUtils;

SweepEffect::SweepEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_fgColor(Qt::green)
    , m_bgColor(Qt::black)
{
    m_type = QStringLiteral("Sweep");
    load(element);
}

unsigned int SweepEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycleTime);
}

void SweepEffect::setFgColor(const VtColor& colour)
{
    m_fgColor = colour;
    init();
}

void SweepEffect::setBgColor(const VtColor& colour)
{
    m_bgColor = colour;
    init();
}

void SweepEffect::setCycleTime(double seconds)
{
    if (EffectParameters::storeFinite(m_cycleTime, seconds))
        announceCycleTime();
}

bool SweepEffect::init()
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

void SweepEffect::internalUpdateLights()
{
    const double n = m_nodeCount;
    if (!(n > 0.0) || !m_nodes)
        return;

    const quint32 period = EffectParameters::periodMs(m_cycleTime);
    double p = 0.0;
    if (period != 0) {
        const quint32 r = quint32(quint64(getTotalElapsedTime())) % period;
        p = double(r) * (n + 1.0) / double(period);
    }
    m_sweepPosition = p;
    const double h = std::trunc(p);

    const VtColor fg = m_fgColor;
    const VtColor bg = m_bgColor;
    const QColor fgScreen = VtColorPickerUtils::getScreenRepresentationColor(fg);
    const QColor bgScreen = VtColorPickerUtils::getScreenRepresentationColor(bg);

    // Swept and unswept nodes replace the colour's own alpha.
    VtColor swept = fg;
    swept.setAlphaF(m_fgTransparency ? 0.0 : 1.0);
    QColor sweptScreen = fgScreen;
    sweptScreen.setAlphaF(alphaOf(swept));
    applyTransparency(swept, sweptScreen);

    VtColor unswept = bg;
    unswept.setAlphaF(m_bgTransparency ? 0.0 : 1.0);
    QColor unsweptScreen = bgScreen;
    unsweptScreen.setAlphaF(alphaOf(unswept));
    applyTransparency(unswept, unsweptScreen);

    VtColor edge;
    QColor edgeScreen;
    for (int i = 0; i < m_nodes->nodeCount; ++i) {
        const double x = m_reverse ? std::trunc(n - 1.0 - i) : double(i);
        const VtColor* colour = &unswept;
        const QColor* screen = &unsweptScreen;
        if (x < h) {
            colour = &swept;
            screen = &sweptScreen;
        } else if (x == h) {
            const double frac = p - x;
            const double w = 1.0 - frac;
            double a = 1.0;
            if (m_fgTransparency && m_bgTransparency)
                a = 0.0;
            else if (m_bgTransparency)
                a = frac;
            else if (m_fgTransparency)
                a = w;
            edge = VtColor::blend(fg, bg, w);
            edge.setAlphaF(alphaOf(edge) * a);
            edgeScreen = VtColorPickerUtils::getScreenRepresentationColor(
                VtColor::blend(VtColor(fgScreen), VtColor(bgScreen), w));
            edgeScreen.setAlphaF(alphaOf(edge));
            applyTransparency(edge, edgeScreen);
            colour = &edge;
            screen = &edgeScreen;
        }

        paintNode(m_nodes, i, *colour, *screen);
    }
}

void SweepEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    // A "wrap" element (written by older editors) has no meaning here.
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
        case TagCycleTime:
            m_cycleTime = readDouble(text, 10.0);
            announceCycleTime();
            break;
        case TagReverse:
            m_reverse = readFlag(text, false);
            break;
        case TagFgTrans:
            m_fgTransparency = readFlag(text, false);
            break;
        case TagBgTrans:
            m_bgTransparency = readFlag(text, false);
            break;
        default:
            break;
        }
    }
}

QDomElement SweepEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("fgcolor"), m_fgColor.aName());
    appendTextElement(element, QStringLiteral("bgcolor"), m_bgColor.aName());
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycleTime));
    appendTextElement(element, QStringLiteral("reverse"), QString::number(m_reverse ? 1 : 0));
    appendTextElement(element, QStringLiteral("fgtrans"), QString::number(m_fgTransparency ? 1 : 0));
    appendTextElement(element, QStringLiteral("bgtrans"), QString::number(m_bgTransparency ? 1 : 0));
    return element;
}
