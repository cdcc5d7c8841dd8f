#pragma once

#include "twocolorchaseeffect.h"

// Fills the nodes of its group one after the other with the foreground
// colour over a background colour, once per cycle: the edge crosses N + 1
// positions, the node at the edge fades from the background into the
// foreground, and for the last 1 / (N + 1) of the cycle every node is
// swept. It keeps no state between frames.
class SweepEffect : public TwoColorChaseEffect
{
    Q_OBJECT

public:
    SweepEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return SweepType; }
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

private:
    double m_sweepPosition = 0.0;
};
