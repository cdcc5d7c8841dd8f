#include "xyspiraleffect.h"

#include "geometry.h"
#include "group.h"
#include "layoutcells.h"
#include "light.h"
#include "mapmodel.h"
#include "effectparameters.h"
#include "vtcolorpickerutils.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

XYSpiralEffect::XYSpiralEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_outputSize(LayoutCells::emptySizeText())
{
    m_type = QStringLiteral("XYSpiral");
    load(element);
}

unsigned int XYSpiralEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void XYSpiralEffect::setCycleTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_cycletime, seconds))
        return;
    announceCycleTime();
}

void XYSpiralEffect::setTwist(double units)
{
    if (!EffectParameters::storeFinite(m_twist, units))
        return;
    init();
}

void XYSpiralEffect::setNumber(uint arms)
{
    m_number = arms;
    init();
}

void XYSpiralEffect::setClockwise(bool clockwise)
{
    m_clockwise = clockwise;
    init();
}

void XYSpiralEffect::setCenterX(double cells)
{
    if (!EffectParameters::storeFinite(m_centerx, cells))
        return;
    init();
}

void XYSpiralEffect::setCenterY(double cells)
{
    if (!EffectParameters::storeFinite(m_centery, cells))
        return;
    init();
}

double XYSpiralEffect::speed() const
{
    if (EffectParameters::periodMs(m_cycletime) < 1)
        return 0.0;
    return double(m_number) * 360.0 / (m_cycletime * 1000.0);
}

bool XYSpiralEffect::init()
{
    Group* group = findGroup();
    m_lights = nullptr;
    m_lightCount = 0;
    if (group) {
        m_lights = group->getFlatLightArray(m_lightCount);
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        group->getBounds(minX, minY, maxX, maxY);
        m_centreX = minX + m_centerx * LayoutCells::CellSize;
        m_centreY = minY + m_centery * LayoutCells::CellSize;
        m_outputSize = LayoutCells::sizeText(minX, minY, maxX, maxY);
        emit updateOutputSizeLabel(m_outputSize);
    }
    // A twist is used as a whole number; one of magnitude below 1 is none.
    setInternalTwist(EffectParameters::toInt32(m_twist));
    m_speed = speed();
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void XYSpiralEffect::setInternalTwist(int twist)
{
    m_offsets.assign(size_t(qMax(m_lightCount, 0)), 0);
    // The arm count times 180 wraps as a 32-bit unsigned product.
    const double armFactor = double(quint32(m_number * 180u));
    for (int i = 0; i < m_lightCount; ++i) {
        const Light* light = m_lights[i];
        if (!light)
            continue;
        const Geometry g = light->geometry();
        const double dx = g.x - m_centreX;
        const double dy = g.y - m_centreY;
        const double r = twist != 0 ? std::trunc(std::sqrt(dy * dy + dx * dx) / double(twist) * 40.0) : 0.0;
        double angle = std::trunc(std::atan2(dy, dx) * armFactor / Pi);
        if (m_clockwise)
            angle = -angle;
        double v = angle + r;
        if (!std::isfinite(v))
            v = 0.0;
        // Turns of 360 keep the hue: negative values go into [0, 360), and
        // values beyond the table's 16 bits are reduced the same way.
        if (v < 0.0 || v > 65535.0) {
            v = std::fmod(v, 360.0);
            if (v < 0.0)
                v += 360.0;
        }
        m_offsets[size_t(i)] = quint16(v);
    }
}

quint16 XYSpiralEffect::hueOffset(int index) const
{
    return index >= 0 && size_t(index) < m_offsets.size() ? m_offsets[size_t(index)] : 0;
}

void XYSpiralEffect::internalUpdateLights()
{
    m_speed = speed();
    if (m_lightCount <= 0 || !m_lights || EffectParameters::periodMs(m_cycletime) < 1)
        return;
    const double rotation = std::trunc(double(getTotalElapsedTime()) * m_speed);

    const double alpha = qBound(0.0, 1.0 - m_transparency, 1.0);
    const int priority = int(m_priority);
    VtColor colour;
    for (int i = 0; i < m_lightCount; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        const double hue = double(m_offsets[size_t(i)]) + rotation;
        const int degrees = int(EffectParameters::wrapHueBackward(hue));
        colour.setHsv16(degrees, 65535, 65535, 65535, ColorUtils::ProfileGenericRgb);
        colour.setAlphaF(alpha);
        QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
        screen.setAlphaF(alphaOf(colour));
        light->addVtColorProperty(colour, priority, m_transparency, 1.0);
        light->setScreenColor(screen, priority);
    }
}

void XYSpiralEffect::load(QDomElement* element)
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
        case TagTwist:
            // Read as written, so that a saved twist comes back unchanged.
            m_twist = readDouble(text, 10.0);
            init();
            break;
        case TagNumber:
            m_number = readUInt(text, 2);
            init();
            break;
        case TagClockwise:
            m_clockwise = readFlag(text, true);
            init();
            break;
        case TagCenterX:
            m_centerx = readDouble(text, 0.0);
            init();
            break;
        case TagCenterY:
            m_centery = readDouble(text, 0.0);
            init();
            break;
        default:
            break;
        }
    }
}

QDomElement XYSpiralEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycletime));
    appendTextElement(element, QStringLiteral("twist"), numberText(m_twist));
    appendTextElement(element, QStringLiteral("number"), QString::number(m_number));
    appendTextElement(element, QStringLiteral("clockwise"), QString::number(m_clockwise ? 1 : 0));
    appendTextElement(element, QStringLiteral("centerx"), numberText(m_centerx));
    appendTextElement(element, QStringLiteral("centery"), numberText(m_centery));
    return element;
}
