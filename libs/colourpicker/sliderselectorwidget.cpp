#include "sliderselectorwidget.h"

#include "sliderselectorgeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

SliderSelectorWidget::SliderSelectorWidget(QWidget* parent)
    : ColorSelectorWidget(parent)
{
    setMouseTracking(true);
}

void SliderSelectorWidget::setGradient(QLinearGradient& gradient)
{
    m_gradient = gradient;
    update();
}

void SliderSelectorWidget::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void SliderSelectorWidget::adjustBorderForOutline(QRect& rect)
{
    rect.setRight(rect.right() - 1);
    rect.setBottom(rect.bottom() - 1);
}

QRect SliderSelectorWidget::frameRect() const
{
    return QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2));
}

void SliderSelectorWidget::drawSelectedHighlightBorder(QPainter& painter, QRect r)
{
    if (getHighlightEnabled())
        Geometry::drawFocusRings(painter, r);
}

void SliderSelectorWidget::drawBackground(QPainter& painter)
{
    Geometry::drawBackground(painter, size(), m_gradient);
}

void SliderSelectorWidget::drawOutline(QPainter& painter)
{
    Geometry::drawOutline(painter, frameRect());
}

void SliderSelectorWidget::drawDisabledOverlay(QPainter& painter)
{
    Geometry::drawDisabledOverlay(painter, frameRect());
}

void SliderSelectorWidget::drawFrame(QPainter& painter)
{
    if (hasFocus())
        drawSelectedHighlightBorder(painter, frameRect());
    else
        drawOutline(painter);
    if (!isEnabled())
        drawDisabledOverlay(painter);
}

void SliderSelectorWidget::mousePressEvent(QMouseEvent* event)
{
    if (getEditingEnabled())
        pickAt(event->localPos().toPoint());
    event->ignore();
}

void SliderSelectorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    setEditingEnabled(true);
    event->ignore();
}

void SliderSelectorWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton)
        pickAt(event->localPos().toPoint());
    event->ignore();
}

} // namespace VtColorPickerLib
