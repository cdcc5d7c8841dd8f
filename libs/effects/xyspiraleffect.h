#pragma once

#include "xyrainboweffect.h"

#include <vector>

// Rainbow arms turning around a centre point of the layout: a light's hue
// follows its angle around the centre times the number of arms, shifted by
// its distance through the twist, and the arms turn once per cycle.
class XYSpiralEffect : public XYRainbowEffect
{
    Q_OBJECT

public:
    XYSpiralEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return XYSpiralType; }
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    double getTwist() const { return m_twist; }
    // The setters below store, then run init(); non-finite values are ignored.
    void setTwist(double units);
    uint getNumber() const { return m_number; }
    void setNumber(uint arms);
    bool getClockwise() const { return m_clockwise; }
    void setClockwise(bool clockwise);

    // Rebuilds every light's hue offset for a whole-number twist (0: none).
    void setInternalTwist(int twist);
    // A light's hue offset in degrees (its index in the group's flat
    // array); 0 for an index out of range.
    quint16 hueOffset(int index) const;

private:
    // Degrees per ms, or 0 while the cycle is under 1 ms.
    double speed() const;

    double m_twist = 10.0;
    uint m_number = 2;
    bool m_clockwise = true;

    std::vector<quint16> m_offsets;
    double m_speed = 0.0;
};
