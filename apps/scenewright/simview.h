#pragma once

#include <QGraphicsView>
#include <QList>

class SimLight;

// The simulation's view. It draws every light's disc itself, in one pass
// over the lights, above the scene's background and image: the discs stay
// items of the scene (each SimLight's record of its colour and place) but
// paint nothing themselves.
//
// Why: a frame of a large map recolours thousands of small discs that
// never move. Painted as items, each disc costs the scene a visit, a
// transform and painter set-up besides its ellipse; drawn here in one pass
// under the view's one transform, the same picture cost about half (15,000
// discs at the default size). Tried and left: drawing at whole device
// pixels with a one-pixel outline, which is quicker still but shows a
// darker outline than the items' thin one.
class SimView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit SimView(QWidget* parent = nullptr);

    // The discs to draw, in stacking order; the list must outlive the view
    // or be replaced.
    void setLights(const QList<SimLight*>* lights) { m_lights = lights; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    const QList<SimLight*>* m_lights = nullptr;
};
