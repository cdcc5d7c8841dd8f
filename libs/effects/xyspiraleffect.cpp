/*
 * Paints rainbow spiral arms that turn around a centre in the group's layout. init() takes the
 * layout and turns the twist into a whole number. It then builds, per light, a 16-bit hue offset
 * from its angle around the centre times the arm count, plus its distance divided by the twist. It
 * also caches the speed in degrees per ms. Each frame adds the same rotation, elapsed time times
 * speed, to every offset and hands the sum to paintHue. Each parameter setter, and each loaded
 * twist, number or clockwise element, re-runs init().
 */
#include "xyspiraleffect.h"

#include "effectparameters.h"
#include "geometry.h"
#include "light.h"
#include "vtcolor.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

XYSpiralEffect::XYSpiralEffect(MapModel* model, quint64 gid, QDomElement* element)
    : XYRainbowEffect(model, gid)
{
    m_type = QStringLiteral("XYSpiral");
    load(element);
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

// 2 arms over a 10 s cycle give 2 × 360 / 10000 = 0.072 degrees per ms.
double XYSpiralEffect::speed() const
{
    if (EffectParameters::periodMs(m_cycletime) < 1)
        return 0.0;
    return double(m_number) * 360.0 / (m_cycletime * 1000.0);
}

bool XYSpiralEffect::init()
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // The result is not needed: without a group m_lightCount is 0 and the offsets come out empty.
    takeLayout(minX, minY, maxX, maxY);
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
        // Distance 60 with twist 10 gives 60 / 10 × 40 = 240 degrees; a negative twist reverses
        // the shift.
        const double r = twist != 0 ? std::trunc(std::sqrt(dy * dy + dx * dx) / double(twist) * 40.0) : 0.0;
        // atan2 gives (-π, π]; times arms × 180 / π this becomes the angle in degrees times the
        // arm count. With 2 arms, dy = dx = 1 gives π/4 × 360 / π = 90.
        double angle = std::trunc(std::atan2(dy, dx) * armFactor / Pi);
        if (m_clockwise)
            angle = -angle;
        double v = angle + r;
        if (!std::isfinite(v))
            v = 0.0;
        // Turns of 360 keep the hue: negative values go into [0, 360), and
        // values beyond the table's 16 bits are reduced the same way.
        if (v < 0.0 || v > 65535.0) {
            // -90 becomes 270; values within 0..65535 are kept as they are and wrapped later in
            // paintHue.
            v = std::fmod(v, 360.0);
            if (v < 0.0)
                v += 360.0;
        }
        m_offsets[size_t(i)] = quint16(v);
    }
}

quint16 XYSpiralEffect::hueOffset(int index) const
{
    // Negative indexes and those past the last stored offset give 0.
    return index >= 0 && size_t(index) < m_offsets.size() ? m_offsets[size_t(index)] : 0;
}

void XYSpiralEffect::internalUpdateLights()
{
    // Recomputed each frame, so a new cycle time applies without init().
    m_speed = speed();
    if (m_lightCount <= 0 || !m_lights || EffectParameters::periodMs(m_cycletime) < 1)
        return;
    // 5000 ms at 0.072 degrees per ms is one whole turn, 360.
    const double rotation = std::trunc(double(getTotalElapsedTime()) * m_speed);

    VtColor colour;
    for (int i = 0; i < m_lightCount; ++i) {
        if (Light* light = m_lights[i])
            paintHue(light, double(m_offsets[size_t(i)]) + rotation, colour);
    }
}

void XYSpiralEffect::load(QDomElement* element)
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
