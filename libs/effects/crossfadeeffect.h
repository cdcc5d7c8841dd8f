#pragma once

#include "crossfadebase.h"
#include "vtcolor.h"

// Fades every light of its group from a start colour to an end colour over
// the fade time, then jumps back to the start colour and fades again. Either
// end may be fully transparent, to fade in over or out from what lower
// priorities show.
class CrossFadeEffect : public CrossFadeBase
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_startcolor READ getStartColor WRITE setStartColor)
    Q_PROPERTY(VtColor m_endcolor READ getEndColor WRITE setEndColor)
    Q_PROPERTY(bool m_starttrans READ getStartTrans WRITE setStartTrans)
    Q_PROPERTY(bool m_endtrans READ getEndTrans WRITE setEndTrans)
    Q_PROPERTY(double m_time READ getTime WRITE setTime)

public:
    CrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element);

    EffectType effectType() override { return CrossFadeType; }
    void internalUpdateLights() override;

    // Plain stores, shown from the next frame on.
    VtColor getStartColor() const { return m_startcolor; }
    void setStartColor(const VtColor& color) { m_startcolor = color; }
    VtColor getEndColor() const { return m_endcolor; }
    void setEndColor(const VtColor& color) { m_endcolor = color; }
    bool getStartTrans() const { return m_starttrans; }
    void setStartTrans(bool transparent) { m_starttrans = transparent; }
    bool getEndTrans() const { return m_endtrans; }
    void setEndTrans(bool transparent) { m_endtrans = transparent; }
    // getTime and setTime(seconds) are the shared fade time's.

protected:
    void appendOwn(QDomElement& element) const override;
    void loadOwn(EffectTag tag, const QString& text) override;

private:
    VtColor m_startcolor;
    VtColor m_endcolor;
};
