#include "xybursteffect.h"

#include "geometry.h"
#include "group.h"
#include "layoutcells.h"
#include "light.h"
#include "mapmodel.h"
#include "effectparameters.h"
#include "vtcolorpickerutils.h"

#include <cmath>

XYBurstEffect::XYBurstEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_outputSize(LayoutCells::emptySizeText())
{
    m_type = QStringLiteral("XYBurst");
    load(element);
}

unsigned int XYBurstEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void XYBurstEffect::setCycleTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_cycletime, seconds))
        return;
    announceCycleTime();
}

void XYBurstEffect::setCenterX(double cells)
{
    if (!EffectParameters::storeFinite(m_centerx, cells))
        return;
    init();
}

void XYBurstEffect::setCenterY(double cells)
{
    if (!EffectParameters::storeFinite(m_centery, cells))
        return;
    init();
}

bool XYBurstEffect::init()
{
    Group* group = findGroup();
    m_lights = nullptr;
    m_lightCount = 0;
    m_distances.clear();
    if (group) {
        m_lights = group->getFlatLightArray(m_lightCount);
        m_distances.assign(size_t(m_lightCount), 0.0);
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        group->getBounds(minX, minY, maxX, maxY);
        const double centreX = minX + m_centerx * LayoutCells::CellSize;
        const double centreY = minY + m_centery * LayoutCells::CellSize;
        m_outputSize = LayoutCells::sizeText(minX, minY, maxX, maxY);
        emit updateOutputSizeLabel(m_outputSize);

        const double halfX = (maxX - minX) * 0.5;
        const double halfY = (maxY - minY) * 0.5;
        const double radius = std::sqrt(halfX * halfX + halfY * halfY);
        // All lights at one point: every light sits on the centre.
        const bool pointLike = !(radius > 0.0) || !std::isfinite(radius);
        for (int i = 0; i < m_lightCount; ++i) {
            const Light* light = m_lights[i];
            if (!light || pointLike)
                continue;
            const Geometry g = light->geometry();
            const double dx = g.x - centreX;
            const double dy = g.y - centreY;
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
    const double t = std::trunc(double(elapsed) * (1.0 / cycleSeconds));
    const double a = t / 1000.0 * 360.0;
    const double base = (m_cycledir != m_rainbowdir) ? a : 360.0 - a;
    const double width = m_width == 0 ? 1.0 : double(m_width);

    const double alpha = qBound(0.0, 1.0 - m_transparency, 1.0);
    const int priority = int(m_priority);
    VtColor colour;
    for (int i = 0; i < m_lightCount; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        const double offset = m_distances[size_t(i)] * 36000.0 / width;
        const double hue = m_rainbowdir ? base + offset : base - offset;
        const int degrees = int(EffectParameters::wrapHueBackward(hue));
        colour.setHsv16(degrees, 65535, 65535, 65535, ColorUtils::ProfileGenericRgb);
        colour.setAlphaF(alpha);
        QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
        screen.setAlphaF(alphaOf(colour));
        light->addVtColorProperty(colour, priority, m_transparency, 1.0);
        light->setScreenColor(screen, priority);
    }
}

void XYBurstEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagCycleTime:
            m_cycletime = readDouble(text, 10.0);
            announceCycleTime();
            break;
        case TagWidth:
            m_width = readUInt(text, 100);
            break;
        case TagCenterX:
            m_centerx = readDouble(text, 0.0);
            init();
            break;
        case TagCenterY:
            m_centery = readDouble(text, 0.0);
            init();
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
