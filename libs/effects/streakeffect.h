#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// Runs a streak of the foreground colour along the nodes of its group over a
// background colour, once per cycle: a body of m_width nodes with a forward
// tail ahead of it and a reverse tail behind it that fade into the
// background. It keeps no state between frames: each frame follows from the
// total elapsed time and the parameters.
class StreakEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_fgColor READ getFgColor WRITE setFgColor)
    Q_PROPERTY(VtColor m_bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(bool m_fgTransparency READ getFgTransparency WRITE setFgTransparency)
    Q_PROPERTY(bool m_bgTransparency READ getBgTransparency WRITE setBgTransparency)
    Q_PROPERTY(bool m_reverse READ getReverse WRITE setReverse)
    Q_PROPERTY(bool m_wrap READ getWrap WRITE setWrap)
    Q_PROPERTY(uint m_width READ getWidth WRITE setWidth)
    Q_PROPERTY(uint m_fTail READ getFwdTail WRITE setFwdTail)
    Q_PROPERTY(uint m_rTail READ getRevTail WRITE setRevTail)
    // Read in ms, written in seconds, as the parameter form uses it.
    Q_PROPERTY(double m_cycleTime READ getCycleTime WRITE setCycleTime)

public:
    StreakEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return StreakType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    VtColor getFgColor() const { return m_fgColor; }
    VtColor getBgColor() const { return m_bgColor; }
    uint getWidth() const { return m_width; }
    uint getFwdTail() const { return m_fTail; }
    uint getRevTail() const { return m_rTail; }
    bool getReverse() const { return m_reverse; }
    bool getFgTransparency() const { return m_fgTransparency; }
    bool getBgTransparency() const { return m_bgTransparency; }
    bool getWrap() const { return m_wrap; }

    // Plain stores, used from the next frame on.
    void setWidth(uint width) { m_width = width; }
    void setFwdTail(uint nodes) { m_fTail = nodes; }
    void setRevTail(uint nodes) { m_rTail = nodes; }
    void setReverse(bool reverse) { m_reverse = reverse; }
    void setFgTransparency(bool transparent) { m_fgTransparency = transparent; }
    void setBgTransparency(bool transparent) { m_bgTransparency = transparent; }
    void setWrap(bool wrap) { m_wrap = wrap; }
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
    uint m_width = 4;
    uint m_fTail = 0;
    uint m_rTail = 0;
    bool m_reverse = false;
    bool m_wrap = false;
    double m_cycleTime = 10.0;
    double m_headPosition = 0.0;
    CollapsedLightArray* m_nodes = nullptr;
};
