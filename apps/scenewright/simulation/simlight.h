#pragma once

#include <QBrush>
#include <QColor>
#include <QObject>

#include <cstddef>

class Light;
class QGraphicsEllipseItem;
class QGraphicsScene;

// One light's disc in the simulation picture. The disc belongs to the scene
// once added; the light belongs to the map.
class SimLight : public QObject
{
    Q_OBJECT

public:
    // The disc's bounding square starts 10 units right of and below the
    // light's position. There is one shape, the ellipse; shape is accepted
    // for the callers' sake and does not change it.
    SimLight(Light* light, QGraphicsScene* scene, int shape, double width, double height);
    ~SimLight() override;

    // The fill from the light's colours of the current frame; true when it
    // changed. takeFill() then giveBrush() do the same in two steps: the
    // first keeps the new fill here, the second hands the item its brush.
    bool updateLight();
    bool takeFill();
    void giveBrush();

    // Each record starts a cache line and fits in it: the recolour and the
    // view walk every record of a large map every frame.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer) noexcept;

    Light* light() const { return m_light; }
    QGraphicsEllipseItem* shape() const { return m_shape; }
    // The shape's fill as it paints: premultiplied ARGB of its solid brush,
    // kept beside the brush so that a view drawing thousands of discs reads
    // it without copying brushes.
    QRgb paintedFill() const { return m_paintedFill; }

private:
    Light* m_light;
    QGraphicsEllipseItem* m_shape;
    // The brush last given to the shape, its colour, and that colour as it
    // paints.
    QBrush m_brush;
    QColor m_fill = QColor(Qt::black);
    QRgb m_paintedFill = 0xFF000000u;
};
