#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <vector>

class Light;

// Rainbow rings around a centre point of the layout: a light's hue follows
// its distance from the centre, and the rings travel outward or inward by
// one full rainbow per cycle. The centre is given in 12-unit cells from the
// group's minimum x and minimum y.
class XYBurstEffect : public Effect
{
    Q_OBJECT

public:
    XYBurstEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return XYBurstType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    // Seconds; then the cycle notice. A non-finite value is ignored.
    void setCycleTime(double seconds);
    uint getWidth() const { return m_width; }
    void setWidth(uint percent) { m_width = percent; }
    double getCenterX() const { return m_centerx; }
    double getCenterY() const { return m_centery; }
    // Store, then init(); a non-finite value is ignored.
    void setCenterX(double cells);
    void setCenterY(double cells);
    bool getCycleDir() const { return m_cycledir; }
    void setCycleDir(bool outward) { m_cycledir = outward; }
    bool getRainbowDir() const { return m_rainbowdir; }
    void setRainbowDir(bool increasing) { m_rainbowdir = increasing; }
    QString getOutputSize() const { return m_outputSize; }

signals:
    void updateOutputSizeLabel(QString s);

private:
    double m_cycletime = 10.0;
    uint m_width = 100;
    double m_centerx = 0.0;
    double m_centery = 0.0;
    bool m_cycledir = false;
    bool m_rainbowdir = false;

    Light** m_lights = nullptr;
    int m_lightCount = 0;
    // Per light: distance from the centre over the radius.
    std::vector<double> m_distances;
    QString m_outputSize;
};
