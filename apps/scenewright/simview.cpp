#include "simview.h"

#include "simlight.h"

#include <QGraphicsEllipseItem>
#include <QPainter>


SimView::SimView(QWidget* parent) : QGraphicsView(parent) {}

void SimView::drawForeground(QPainter* painter, const QRectF& rect)
{
    if (!m_lights || m_lights->isEmpty())
        return;
    // Drawn in scene units under the view's transform, as the items would
    // draw themselves; the discs share their pen, so setting it again costs
    // a pointer compare.
    painter->save();
    for (const SimLight* light : *m_lights) {
        const QGraphicsEllipseItem* disc = light->shape();
        const QRectF shape = disc->rect().translated(disc->pos());
        if (!shape.intersects(rect))
            continue;
        painter->setPen(disc->pen());
        painter->setBrush(disc->brush());
        painter->drawEllipse(shape);
    }
    painter->restore();
}
