/*
 * Derives each frame's streak from the cycle position alone. cyclePosition() gives the head, and
 * each node's place is shifted by N when wrap is on, so the body and tails continue across the
 * ends. Each node is then painted body, tail blend or background. The body and back colours are
 * finished once per frame; only the tail colour is computed per node. load() and getDomElement()
 * handle the width, tails and wrap, and load() hands the shared tags to loadSharedElement().
 */
#include "streakeffect.h"

#include "collapsedlightarray.h"

#include <cmath>

StreakEffect::StreakEffect(MapModel* model, quint64 gid, QDomElement* element)
    : TwoColorChaseEffect(model, gid)
{
    m_type = QStringLiteral("Streak");
    load(element);
}

void StreakEffect::internalUpdateLights()
{
    const double n = m_nodeCount;
    if (!(n > 0.0) || !m_nodes)
        return;

    // Head position: without wrap the body's last node reaches the group's
    // last node at the end of the cycle; with wrap the head runs over all N.
    const double p = cyclePosition(m_wrap ? n : n - double(m_width) + 1.0);
    m_headPosition = p;

    // Positions stay in doubles: a width near 2^32 puts the head far outside
    // the int range.
    const double h = std::trunc(p);
    const double width = m_width;
    const double fTail = m_fTail;
    const double rTail = m_rTail;
    // Nodes at or below this place move ahead of the head. Example: N 10, p 8.5, width 4, forward
    // tail 2 gives trunc(6 - 1.5) = 4, so nodes 0 to 4 shift up by N.
    const double wrapLimit = std::trunc(double(quint32(m_width + m_fTail)) - (n - p));
    // True when the body and forward tail reach past the last node; here 8.5 > 10 - 4 - 2 = 4.
    const bool wrapsAhead = p > (n - width) - fTail;

    takeFrameColours();
    VtColor body = m_frameFg;
    if (m_fgTransparency)
        body.setAlphaF(0.0);
    QColor bodyScreen = m_frameFgScreen;
    finishColour(body, bodyScreen);

    VtColor back = m_frameBg;
    if (m_bgTransparency)
        back.setAlphaF(0.0);
    QColor backScreen = m_frameBgScreen;
    finishColour(back, backScreen);

    VtColor tail;
    QColor tailScreen;
    for (int i = 0; i < m_nodes->nodeCount; ++i) {
        double x = placeOf(i);
        if (m_wrap) {
            if (rTail > p && x >= std::trunc(n - (rTail - p)))
                x -= n; // the reverse tail continues from the last nodes
            else if (x <= wrapLimit && wrapsAhead)
                x += n; // the body and forward tail continue from the first
        }

        const VtColor* colour = &back;
        const QColor* screen = &backScreen;
        double w = -1.0;
        // Body is [h, h + width), reverse tail is (h - rTail, h), and forward tail is [h + width,
        // h + width + fTail).
        if (x >= h && x < h + width) {
            colour = &body;
            screen = &bodyScreen;
        } else if (x > h - rTail && x < h) {
            // w grows with the distance from the body, e.g. 0.5 for a node two places behind h
            // with a reverse tail of 4; blendAt() gets w and 1 - w.
            w = (h - x) / rTail;
        } else if (x >= h + width && x < h + width + fTail) {
            w = (x - h - width) / fTail;
        }
        // w stays at -1 for body and background nodes, so only tail nodes are blended.
        if (w >= 0.0) {
            blendAt(w, 1.0 - w, tail, tailScreen);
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
        const EffectTag tag = tagOf(node);
        // Shared tags are consumed first, so the switch sees only the streak's own tags.
        if (loadSharedElement(tag, text))
            continue;
        switch (tag) {
        case TagWidth:
            // A width that cannot be read defaults to 4 nodes, and both tails default to 0.
            m_width = readUInt(text, 4);
            break;
        case TagFwdTail:
            m_fTail = readUInt(text, 0);
            break;
        case TagRevTail:
            m_rTail = readUInt(text, 0);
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
