#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// Fades every light of its group from a start colour to an end colour over
// the fade time, then jumps back to the start colour and fades again. Either
// end may be fully transparent, to fade in over or out from what lower
// priorities show.
class CrossFadeEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_startcolor READ getStartColor WRITE setStartColor)
    Q_PROPERTY(VtColor m_endcolor READ getEndColor WRITE setEndColor)
    Q_PROPERTY(bool m_starttrans READ getStartTrans WRITE setStartTrans)
    Q_PROPERTY(bool m_endtrans READ getEndTrans WRITE setEndTrans)
    Q_PROPERTY(double m_time READ getTime WRITE setTime)

public:
    CrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return CrossFadeType; }
    // The fade time in whole ms; 0 for a fade time below 1 ms.
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    // Plain stores, shown from the next frame on.
    VtColor getStartColor() const { return m_startcolor; }
    void setStartColor(const VtColor& color) { m_startcolor = color; }
    VtColor getEndColor() const { return m_endcolor; }
    void setEndColor(const VtColor& color) { m_endcolor = color; }
    bool getStartTrans() const { return m_starttrans; }
    void setStartTrans(bool transparent) { m_starttrans = transparent; }
    bool getEndTrans() const { return m_endtrans; }
    void setEndTrans(bool transparent) { m_endtrans = transparent; }
    // Seconds. The setter announces the new cycle length; a non-finite
    // value is ignored.
    double getTime() const { return m_time; }
    void setTime(double seconds);

    // The fraction of the fade at elapsed ms for a fade time in seconds:
    // from 0 up to under 1 in every cycle. False (nothing to draw) for a
    // fade time below 1 ms.
    static bool fadeFraction(double seconds, qint64 elapsed, double* fraction);

private:
    Group* m_group = nullptr;
    VtColor m_startcolor;
    VtColor m_endcolor;
    bool m_starttrans = false;
    bool m_endtrans = false;
    double m_time = 5.0;
    CollapsedLightArray* m_nodes = nullptr;
};
