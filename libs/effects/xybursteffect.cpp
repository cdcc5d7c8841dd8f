/*
 * Paints rainbow rings around a centre in the group's layout. init() takes the layout through
 * XYRainbowEffect and stores, per light, its distance from the centre as a share of half the
 * bounds' diagonal. Each frame turns the elapsed time into a base hue, then adds an offset
 * proportional to that share and scaled by width, before paintHue. After each init(), m_distances
 * has one entry per light, which internalUpdateLights relies on when indexing it.
 */
#include "xybursteffect.h"

#include "effectparameters.h"
#include "geometry.h"
#include "light.h"
#include "vtcolor.h"

#include <cmath>

XYBurstEffect::XYBurstEffect(MapModel* model, quint64 gid, QDomElement* element)
    : XYRainbowEffect(model, gid)
{
    m_type = QStringLiteral("XYBurst");
    load(element);
}

bool XYBurstEffect::init()
{
    // Cleared first: with no group, takeLayout leaves no lights and the vector stays empty.
    m_distances.clear();
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    if (takeLayout(minX, minY, maxX, maxY)) {
        m_distances.assign(size_t(m_lightCount), 0.0);
        const double halfX = (maxX - minX) * 0.5;
        const double halfY = (maxY - minY) * 0.5;
        // Half the diagonal: bounds 0..240 by 0..100 give 120 and 50, so the radius is 130. A
        // light 120 units from the centre gets 120 / 130 ≈ 0.92.
        const double radius = std::sqrt(halfX * halfX + halfY * halfY);
        // All lights at one point: every light sits on the centre.
        const bool pointLike = !(radius > 0.0) || !std::isfinite(radius);
        for (int i = 0; i < m_lightCount; ++i) {
            const Light* light = m_lights[i];
            // Missing lights and a point-like layout keep distance 0.
            if (!light || pointLike)
                continue;
            const Geometry g = light->geometry();
            const double dx = g.x - m_centreX;
            const double dy = g.y - m_centreY;
            const double distance = std::sqrt(dy * dy + dx * dx) / radius;
            m_distances[size_t(i)] = std::isfinite(distance) ? distance : 0.0;
        }
    }
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void XYBurstEffect::internalUpdateLights()
{
    if (m_lightCount <= 0 || !m_lights)
        return;
    const double cycleSeconds = m_cycletime;
    if (EffectParameters::periodMs(cycleSeconds) < 1)
        return;

    // Thousandths of a cycle, whole; the angle keeps their fraction.
    const qint32 elapsed = qint32(quint32(getTotalElapsedTime()));
    // Milliseconds over seconds give thousandths of a cycle: 2500 ms into a 10 s cycle is t = 250,
    // so a = 90 degrees.
    const double t = std::trunc(double(elapsed) * (1.0 / cycleSeconds));
    const double a = t / 1000.0 * 360.0;
    // Equal direction flags run the base hue backwards: a = 90 gives 270.
    const double base = (m_cycledir != m_rainbowdir) ? a : 360.0 - a;
    const double width = m_width == 0 ? 1.0 : double(m_width);

    VtColor colour;
    for (int i = 0; i < m_lightCount; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        // Width is a percentage. At 100, a light at distance 1 lies 360 degrees from the centre,
        // one whole rainbow; at 200 it lies half a rainbow away.
        const double offset = m_distances[size_t(i)] * 36000.0 / width;
        paintHue(light, m_rainbowdir ? base + offset : base - offset, colour);
    }
}

void XYBurstEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        const EffectTag tag = tagOf(node);
        if (loadSharedElement(tag, text))
            continue;
        switch (tag) {
        case TagWidth:
            m_width = readUInt(text, 100);
            break;
        case TagCycleDir:
            m_cycledir = readFlag(text, false);
            break;
        case TagRainbowDir:
            m_rainbowdir = readFlag(text, false);
            break;
        default:
            break;
        }
    }
}

QDomElement XYBurstEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycletime));
    appendTextElement(element, QStringLiteral("width"), QString::number(m_width));
    appendTextElement(element, QStringLiteral("centerx"), numberText(m_centerx));
    appendTextElement(element, QStringLiteral("centery"), numberText(m_centery));
    appendTextElement(element, QStringLiteral("cycledir"), QString::number(m_cycledir ? 1 : 0));
    appendTextElement(element, QStringLiteral("rainbowdir"), QString::number(m_rainbowdir ? 1 : 0));
    return element;
}
