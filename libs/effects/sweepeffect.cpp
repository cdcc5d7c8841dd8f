/*
 * Lights the group's nodes one after another in the foreground colour over the background colour.
 * Each frame turns the elapsed time into an edge position. Nodes behind the edge get the
 * foreground, the node on the edge a blend, and the rest the background. Colours, cycle time and
 * the reading of stored elements come from TwoColorChaseEffect.
 */
#include "sweepeffect.h"

#include "collapsedlightarray.h"

#include <cmath>

SweepEffect::SweepEffect(MapModel* model, quint64 gid, QDomElement* element)
    : TwoColorChaseEffect(model, gid)
{
    m_type = QStringLiteral("Sweep");
    load(element);
}

void SweepEffect::internalUpdateLights()
{
    const double n = m_nodeCount;
    // !(n > 0.0) also stops a NaN count, and without the collapsed array from init() there is
    // nothing to paint.
    if (!(n > 0.0) || !m_nodes)
        return;

    // A span of N + 1 lets the edge pass the last node. With 4 nodes, a 10 s cycle and 7 s into
    // it, p = 7000 × 5 / 10000 = 3.5: places 0 to 2 are swept and place 3 is half blended; from p
    // = 4 on, all four are swept.
    const double p = cyclePosition(n + 1.0);
    m_sweepPosition = p;
    const double h = std::trunc(p);

    // Swept and unswept nodes replace the colour's own alpha.
    takeFrameColours();
    VtColor swept = m_frameFg;
    swept.setAlphaF(m_fgTransparency ? 0.0 : 1.0);
    QColor sweptScreen = m_frameFgScreen;
    finishColour(swept, sweptScreen);

    VtColor unswept = m_frameBg;
    unswept.setAlphaF(m_bgTransparency ? 0.0 : 1.0);
    QColor unsweptScreen = m_frameBgScreen;
    finishColour(unswept, unsweptScreen);

    VtColor edge;
    QColor edgeScreen;
    for (int i = 0; i < m_nodes->nodeCount; ++i) {
        const double x = placeOf(i);
        const VtColor* colour = &unswept;
        const QColor* screen = &unsweptScreen;
        if (x < h) {
            colour = &swept;
            screen = &sweptScreen;
        } else if (x == h) {
            // placeOf gives whole numbers, so the exact compare finds the one node on the edge.
            // frac 0 gives w = 1, the background, and frac near 1 gives almost the foreground.
            const double frac = p - x;
            blendAt(1.0 - frac, frac, edge, edgeScreen);
            colour = &edge;
            screen = &edgeScreen;
        }

        paintNode(m_nodes, i, *colour, *screen);
    }
}

void SweepEffect::load(QDomElement* element)
{
    // A null or empty element leaves every parameter as it was.
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    // Every element of its own is one Streak shares; a "wrap" element
    // (written by older editors) has no meaning here.
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling())
        loadSharedElement(tagOf(node), textOf(node));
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
