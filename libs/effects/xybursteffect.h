#pragma once

#include "xyrainboweffect.h"

#include <vector>

// Rainbow rings around a centre point of the layout: a light's hue follows
// its distance from the centre, and the rings travel outward or inward by
// one full rainbow per cycle.
class XYBurstEffect : public XYRainbowEffect
{
    Q_OBJECT

public:
    XYBurstEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return XYBurstType; }
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    uint getWidth() const { return m_width; }
    void setWidth(uint percent) { m_width = percent; }
    bool getCycleDir() const { return m_cycledir; }
    void setCycleDir(bool outward) { m_cycledir = outward; }
    bool getRainbowDir() const { return m_rainbowdir; }
    void setRainbowDir(bool increasing) { m_rainbowdir = increasing; }

private:
    uint m_width = 100;
    bool m_cycledir = false;
    bool m_rainbowdir = false;

    // Per light: distance from the centre over the radius.
    std::vector<double> m_distances;
};
