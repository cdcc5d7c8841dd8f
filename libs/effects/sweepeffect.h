#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// Fills the nodes of its group one after the other with the foreground
// colour over a background colour, once per cycle: the edge crosses N + 1
// positions, the node at the edge fades from the background into the
// foreground, and for the last 1 / (N + 1) of the cycle every node is
// swept. It keeps no state between frames.
class SweepEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_fgColor READ getFgColor WRITE setFgColor)
    Q_PROPERTY(VtColor m_bgColor READ getBgColor WRITE setBgColor)

public:
    SweepEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return SweepType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    VtColor getFgColor() const { return m_fgColor; }
    VtColor getBgColor() const { return m_bgColor; }
    bool getReverse() const { return m_reverse; }
    bool getFgTransparency() const { return m_fgTransparency; }
    bool getBgTransparency() const { return m_bgTransparency; }

    // Plain stores, used from the next frame on.
    void setReverse(bool reverse) { m_reverse = reverse; }
    void setFgTransparency(bool transparent) { m_fgTransparency = transparent; }
    void setBgTransparency(bool transparent) { m_bgTransparency = transparent; }
    // Store the colour, then init().
    void setFgColor(const VtColor& colour);
    void setBgColor(const VtColor& colour);
    // Seconds. A value that is not finite is ignored.
    void setCycleTime(double seconds);

private:
    Group* m_group = nullptr;
    VtColor m_fgColor;
    VtColor m_bgColor;
    bool m_fgTransparency = false;
    bool m_bgTransparency = false;
    double m_nodeCount = 0.0;
    double m_cycleTime = 10.0;
    bool m_reverse = false;
    double m_sweepPosition = 0.0;
    CollapsedLightArray* m_nodes = nullptr;
};
