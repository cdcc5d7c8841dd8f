#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QColor>

#include <vector>

struct CollapsedLightArray;
class Group;

// Runs a rainbow along the nodes of its group: every node shows the start
// colour's saturation and value at a hue that turns once around the wheel
// per cycle, neighbouring nodes a group offset of degrees apart.
class ChasingRainbowEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(double m_cycletime READ getCycleTime WRITE setCycleTime)
    Q_PROPERTY(double m_groupoffset READ getGroupOffset WRITE setGroupOffset)

public:
    ChasingRainbowEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return ChasingRainbowType; }
    // The cycle time in whole ms; 0 for a cycle below 1 ms.
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // With the end rule counting cycles: end = begin + count x cycle time.
    void updateEndTime() override;

    // Seconds; announces the new cycle length. Non-finite values are ignored
    // by this and the offset setter.
    void setCycleTime(double seconds);
    // Degrees between neighbouring nodes.
    double getGroupOffset() const { return m_groupoffset; }
    void setGroupOffset(double degrees);
    bool getReverseDir() const { return m_reverseDir; }
    void setReverseDir(bool reverse) { m_reverseDir = reverse; }
    bool getReverseColor() const { return m_reverseColor; }
    void setReverseColor(bool reverse) { m_reverseColor = reverse; }
    VtColor getStartColor() const { return m_startColor; }
    // Runs init(), which takes the new hue, saturation and value.
    void setStartColor(const VtColor& color);

private:
    double m_cycletime = 5.0;
    double m_groupoffset = 0.5;
    VtColor m_startColor;
    Group* m_group = nullptr;
    CollapsedLightArray* m_nodes = nullptr;
    // Hue of node 0 and whole degrees turned since the start (modulo 360),
    // in the current frame.
    double m_baseHue = 0.0;
    int m_hueShift = 0;
    // Rewritten for every node; only its HSV form, alpha and profile are set.
    VtColor m_frameColor;
    // This frame's screen colour of each hue, -1 to 360 (see
    // internalUpdateLights).
    std::vector<QColor> m_screenOfHue;
    int m_startHue = 0; // -1 for an achromatic start colour
    unsigned int m_startSaturation = 0;
    unsigned int m_startValue = 0;
    bool m_reverseDir = false;
    bool m_reverseColor = false;
};
