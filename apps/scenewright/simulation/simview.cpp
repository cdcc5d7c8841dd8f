#include "simview.h"

#include "simlight.h"

#include <QGraphicsEllipseItem>
#include <QPainter>

SimView::SimView(QWidget* parent) : QGraphicsView(parent) {}

void SimView::setLights(const QList<SimLight*>* lights)
{
    m_lights = lights;
    m_raster.clear();
}

void SimView::drawForeground(QPainter* painter, const QRectF& rect)
{
    m_lastPaintUsedRaster = false;
    if (!m_lights || m_lights->isEmpty())
        return;
    if (drawAsRaster(painter)) {
        m_lastPaintUsedRaster = true;
        return;
    }
    drawOneByOne(painter, rect);
}

bool SimView::drawAsRaster(QPainter* painter)
{
    if (painter->testRenderHint(QPainter::Antialiasing) || m_lights->size() > DiscRaster::MaxDiscs)
        return false;
    const QPen outline = m_lights->first()->shape()->pen();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize size = viewport()->size() * ratio;
    const QTransform toDevice = painter->worldTransform() * QTransform::fromScale(ratio, ratio);
    if (!m_raster.fits(toDevice, size, m_lights->size())) {
        QVector<QRectF> discs;
        discs.reserve(m_lights->size());
        for (const SimLight* light : *m_lights) {
            const QGraphicsEllipseItem* disc = light->shape();
            // Every disc shares the one outline pen.
            if (disc->pen() != outline)
                return false;
            discs.append(disc->rect().translated(disc->pos()));
        }
        if (!m_raster.build(discs, outline, toDevice, size, painter->renderHints(), ratio))
            return false;
    }
    // One pass over the lights per frame. A translucent fill mixes with what
    // lies below, which the raster keeps no record of: such a frame is drawn
    // disc by disc, and the raster takes every fill again when next used.
    const int count = m_lights->size();
    for (int i = 0; i < count; ++i) {
        // The records lie apart in memory: each is asked for ahead of its turn.
        if (i + 16 < count)
            __builtin_prefetch(m_lights->at(i + 16));
        const QRgb fill = m_lights->at(i)->paintedFill();
        if (qAlpha(fill) != 255)
            return false;
        m_raster.setFill(i, fill);
    }

    painter->save();
    painter->resetTransform();
    painter->drawImage(QPointF(0, 0), m_raster.picture());
    painter->restore();
    return true;
}

void SimView::drawOneByOne(QPainter* painter, const QRectF& rect)
{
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
