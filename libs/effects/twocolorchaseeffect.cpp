/*
 * Holds the colours, cycle time and flags that the two chase effects share, and gives them
 * per-frame helpers. init() finds the group and keeps its chasing node count and collapsed light
 * array. A frame then calls cyclePosition for the edge and placeOf for each node's place. It calls
 * takeFrameColours to snapshot both colours with their screen colours, then finishColour or
 * blendAt to build each node's colour. blendAt reads that snapshot, so takeFrameColours must run
 * first in each frame.
 */
#include "twocolorchaseeffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "vtcolorpickerutils.h"

#include <cmath>

using VtColorPickerLib::VtColorPickerUtils;

TwoColorChaseEffect::TwoColorChaseEffect(MapModel* model, quint64 gid)
    : Effect(model, gid)
    , m_fgColor(Qt::green)
    , m_bgColor(Qt::black)
{
}

unsigned int TwoColorChaseEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycleTime);
}

void TwoColorChaseEffect::setFgColor(const VtColor& colour)
{
    m_fgColor = colour;
    init();
}

void TwoColorChaseEffect::setBgColor(const VtColor& colour)
{
    m_bgColor = colour;
    init();
}

void TwoColorChaseEffect::setCycleTime(double seconds)
{
    // announceCycleTime runs only when storeFinite took the value.
    if (EffectParameters::storeFinite(m_cycleTime, seconds))
        announceCycleTime();
}

bool TwoColorChaseEffect::init()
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

bool TwoColorChaseEffect::loadSharedElement(EffectTag tag, const QString& text)
{
    switch (tag) {
    case TagFgColor:
        m_fgColor = readColour(text, VtColor(Qt::green));
        init();
        return true;
    case TagBgColor:
        m_bgColor = readColour(text, VtColor(Qt::black));
        init();
        return true;
    case TagCycleTime:
        m_cycleTime = readDouble(text, 10.0);
        announceCycleTime();
        return true;
    case TagReverse:
        m_reverse = readFlag(text, false);
        return true;
    case TagFgTrans:
        m_fgTransparency = readFlag(text, false);
        return true;
    case TagBgTrans:
        m_bgTransparency = readFlag(text, false);
        return true;
    default:
        return false;
    }
}

double TwoColorChaseEffect::cyclePosition(double span) const
{
    const quint32 period = EffectParameters::periodMs(m_cycleTime);
    if (period == 0)
        return 0.0;
    // The elapsed time is cut to 32 bits before the modulo. With a period of 10000 ms, 123456 ms
    // elapsed and a span of 5: r = 3456, and the result is 1.728.
    const quint32 r = quint32(quint64(getTotalElapsedTime())) % period;
    return double(r) * span / double(period);
}

double TwoColorChaseEffect::placeOf(int i) const
{
    // Reversed, with 5 nodes: i = 0 gets place 4 and i = 4 gets place 0.
    return m_reverse ? std::trunc(m_nodeCount - 1.0 - i) : double(i);
}

void TwoColorChaseEffect::takeFrameColours()
{
    m_frameFg = m_fgColor;
    m_frameBg = m_bgColor;
    m_frameFgScreen = VtColorPickerUtils::getScreenRepresentationColor(m_frameFg);
    m_frameBgScreen = VtColorPickerUtils::getScreenRepresentationColor(m_frameBg);
}

void TwoColorChaseEffect::finishColour(VtColor& colour, QColor& screen) const
{
    screen.setAlphaF(alphaOf(colour));
    applyTransparency(colour, screen);
}

void TwoColorChaseEffect::blendAt(double w, double fgShare, VtColor& colour, QColor& screen) const
{
    double a = 1.0;
    // Only the foreground transparent, with w = 0.75: a = 0.75, so the node fades out as it nears
    // the foreground.
    if (m_fgTransparency && m_bgTransparency)
        a = 0.0;
    else if (m_bgTransparency)
        a = fgShare;
    else if (m_fgTransparency)
        a = w;
    colour = VtColor::blend(m_frameFg, m_frameBg, w);
    colour.setAlphaF(alphaOf(colour) * a);
    screen = VtColorPickerUtils::getScreenRepresentationColor(
        VtColor::blend(VtColor(m_frameFgScreen), VtColor(m_frameBgScreen), w));
    finishColour(colour, screen);
}
