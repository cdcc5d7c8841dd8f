#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// Holds every light of its group at one colour while active.
class FixedColorEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_color READ getColor WRITE setColor)

public:
    FixedColorEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return FixedColorType; }
    unsigned int getCycleTime() const override { return 1000; }
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    VtColor getColor() const { return m_color; }
    // Shown from the next frame on.
    void setColor(const VtColor& color) { m_color = color; }

private:
    Group* m_group = nullptr;
    VtColor m_color;
    CollapsedLightArray* m_nodes = nullptr;
};
