#pragma once

#include "twocolorchaseeffect.h"

// Runs a streak of the foreground colour along the nodes of its group over a
// background colour, once per cycle: a body of m_width nodes with a forward
// tail ahead of it and a reverse tail behind it that fade into the
// background. It keeps no state between frames: each frame follows from the
// total elapsed time and the parameters.
class StreakEffect : public TwoColorChaseEffect
{
    Q_OBJECT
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
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    uint getWidth() const { return m_width; }
    uint getFwdTail() const { return m_fTail; }
    uint getRevTail() const { return m_rTail; }
    bool getWrap() const { return m_wrap; }

    // Plain stores, used from the next frame on.
    void setWidth(uint width) { m_width = width; }
    void setFwdTail(uint nodes) { m_fTail = nodes; }
    void setRevTail(uint nodes) { m_rTail = nodes; }
    void setWrap(bool wrap) { m_wrap = wrap; }

private:
    uint m_width = 4;
    uint m_fTail = 0;
    uint m_rTail = 0;
    bool m_wrap = false;
    double m_headPosition = 0.0;
};
