#pragma once

#include <QImage>
#include <QPointF>
#include <QVector>

class QProgressDialog;

// The animation template: one pixel per grid cell over the lights' extent,
// opaque black except the cells that hold a light, which are white with
// alpha 0. Effects authored on this picture line up with the lights.
class AnimationTemplate
{
public:
    // The largest side and area made; beyond them the grid is too fine for
    // the map and the picture would not fit in memory.
    static constexpr double MaxSide = 16384.0;
    static constexpr double MaxPixels = 67108864.0;

    enum class Outcome { Made, NoLights, TooLarge };

    // positions in the model's order; grid at least 1. progress, when given,
    // shows the three stages.
    AnimationTemplate(const QVector<QPointF>& positions, int grid);

    Outcome build(QProgressDialog* progress = nullptr);

    const QImage& image() const { return m_image; }
    // The size the grid asks for, truncated toward zero; negative without
    // lights.
    double width() const { return m_width; }
    double height() const { return m_height; }

private:
    QVector<QPointF> m_positions;
    double m_grid;
    double m_width = 0.0;
    double m_height = 0.0;
    QImage m_image;
};
