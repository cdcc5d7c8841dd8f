#pragma once

#include "discraster.h"

#include <QGraphicsView>
#include <QList>

class SimLight;

// The simulation's view. It draws every light's disc itself, above the
// scene's background and image: the discs stay items of the scene (each
// SimLight's record of its colour and place) but paint nothing themselves.
//
// Why: a frame of a large map recolours thousands of small discs that
// never move. Painted as items, each disc costs the scene a visit, a
// transform and painter set-up besides its ellipse. Drawn here:
// - as a raster (DiscRaster): QPainter draws the discs once for the view's
//   transform and size, and a frame writes only the pixels of discs whose
//   fill changed, then lays the picture over the scene in one image draw.
//   The picture is QPainter's own, so it looks as before; a zoom, scroll or
//   resize makes it anew. At 15,000 discs this took a painted frame from
//   about 20 ms to well under 1 ms.
// - disc by disc under the view's one transform where the raster cannot give
//   the same picture: antialiasing, a translucent fill or outline, or more
//   discs than it tells apart. That alone cost about half of painting items.
// Tried and left: drawing at whole device pixels with a one-pixel outline,
// which is quicker but shows a darker outline than the items' thin one.
class SimView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit SimView(QWidget* parent = nullptr);

    // The discs to draw, in stacking order; the list must outlive the view
    // or be replaced. The discs never move.
    void setLights(const QList<SimLight*>* lights);

    // Whether the last paint laid the discs as a raster (else disc by disc).
    bool lastPaintUsedRaster() const { return m_lastPaintUsedRaster; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    bool drawAsRaster(QPainter* painter);
    void drawOneByOne(QPainter* painter, const QRectF& rect);

    const QList<SimLight*>* m_lights = nullptr;
    DiscRaster m_raster;
    bool m_lastPaintUsedRaster = false;
};
