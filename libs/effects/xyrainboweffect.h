#pragma once

#include "effect.h"

#include <QString>

class Light;

// What XY Burst and XY Spiral share: a rainbow over the lights of the
// group's layout, drawn around a centre point given in 12-unit cells from
// the group's minimum x and minimum y, and moving once per cycle.
class XYRainbowEffect : public Effect
{
    Q_OBJECT

public:
    unsigned int getCycleTime() const override;
    // Seconds; then the cycle notice. A non-finite value is ignored.
    void setCycleTime(double seconds);
    double getCenterX() const { return m_centerx; }
    double getCenterY() const { return m_centery; }
    // Store, then init(); a non-finite value is ignored.
    void setCenterX(double cells);
    void setCenterY(double cells);
    QString getOutputSize() const { return m_outputSize; }

signals:
    void updateOutputSizeLabel(QString s);

protected:
    XYRainbowEffect(MapModel* model, quint64 gid);

    // Takes the group's flat light array and bounds, places the centre in
    // layout units and announces the group's size in cells. Without the
    // group: no lights, the rest left as it was, false.
    bool takeLayout(double& minX, double& minY, double& maxX, double& maxY);
    // Reads an element both kinds write (cycletime, centerx, centery);
    // false for any other tag.
    bool loadSharedElement(EffectTag tag, const QString& text);
    // Gives light the fully saturated hue (degrees, wrapped into [0, 360)
    // and taken whole) at alpha 1 - transparency, with the current priority
    // and transparency. colour is scratch space kept across one frame.
    void paintHue(Light* light, double hue, VtColor& colour) const;

    double m_cycletime = 10.0;
    double m_centerx = 0.0;
    double m_centery = 0.0;

    Light** m_lights = nullptr;
    int m_lightCount = 0;
    // The centre in layout units.
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    QString m_outputSize;
};
