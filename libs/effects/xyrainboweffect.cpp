/*
 * Keeps the cycle time and centre shared by the XY rainbow effects, and the lights they paint. A
 * subclass's init() calls takeLayout to fetch the group's flat light array and bounds and to place
 * the centre. Each frame, the subclass calls paintHue once per light. Changing the centre re-runs
 * init(), so per-light data is rebuilt.
 */
#include "xyrainboweffect.h"

#include "effectparameters.h"
#include "group.h"
#include "layoutcells.h"
#include "light.h"
#include "vtcolor.h"
#include "vtcolorpickerutils.h"

XYRainbowEffect::XYRainbowEffect(MapModel* model, quint64 gid)
    : Effect(model, gid)
    , m_outputSize(LayoutCells::emptySizeText())
{
}

unsigned int XYRainbowEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void XYRainbowEffect::setCycleTime(double seconds)
{
    if (!EffectParameters::storeFinite(m_cycletime, seconds))
        return;
    announceCycleTime();
}

void XYRainbowEffect::setCenterX(double cells)
{
    if (!EffectParameters::storeFinite(m_centerx, cells))
        return;
    init();
}

void XYRainbowEffect::setCenterY(double cells)
{
    if (!EffectParameters::storeFinite(m_centery, cells))
        return;
    init();
}

bool XYRainbowEffect::takeLayout(double& minX, double& minY, double& maxX, double& maxY)
{
    Group* group = findGroup();
    // Reset before the lookup, so that without a group the frame loops see no lights; the bound
    // outputs then stay as passed.
    m_lights = nullptr;
    m_lightCount = 0;
    if (!group)
        return false;
    m_lights = group->getFlatLightArray(m_lightCount);
    group->getBounds(minX, minY, maxX, maxY);
    // The centre is counted in cells from the minimum corner: centerx 2.5 puts it at minX + 2.5 ×
    // CellSize.
    m_centreX = minX + m_centerx * LayoutCells::CellSize;
    m_centreY = minY + m_centery * LayoutCells::CellSize;
    m_outputSize = LayoutCells::sizeText(minX, minY, maxX, maxY);
    emit updateOutputSizeLabel(m_outputSize);
    return true;
}

bool XYRainbowEffect::loadSharedElement(EffectTag tag, const QString& text)
{
    switch (tag) {
    case TagCycleTime:
        m_cycletime = readDouble(text, 10.0);
        announceCycleTime();
        return true;
    case TagCenterX:
        m_centerx = readDouble(text, 0.0);
        init();
        return true;
    case TagCenterY:
        m_centery = readDouble(text, 0.0);
        init();
        return true;
    default:
        return false;
    }
}

void XYRainbowEffect::paintHue(Light* light, double hue, VtColor& colour) const
{
    const int degrees = int(EffectParameters::wrapHueBackward(hue));
    colour.setHsv16(degrees, 65535, 65535, 65535, ColorUtils::ProfileGenericRgb);
    // Transparency 0.3 gives alpha 0.7; results outside [0, 1] are clamped.
    colour.setAlphaF(qBound(0.0, 1.0 - m_transparency, 1.0));
    const int priority = int(m_priority);
    light->addVtColorProperty(colour, priority, m_transparency, 1.0);
    // The screen colour is only made when screen colours are wanted.
    if (!wantsScreenColours())
        return;
    QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
    screen.setAlphaF(alphaOf(colour));
    light->setScreenColor(screen, priority);
}
