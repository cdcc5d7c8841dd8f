/*
 * Drives a one-dimensional slider whose value stays within m_minimum..m_maximum. storeValue clamps
 * and repaints silently, and changeValue adds the announcement through the subclass's
 * announceValue. The mouse, wheel and key handlers all go through changeValue. Pixel-to-value
 * mapping and frame drawing go to SliderSelectorGeometry, using the track length along the
 * orientation.
 */
#include "sliderselectorwidget.h"

#include "sliderselectorgeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

namespace {

// One wheel notch in angleDelta units; a remainder smaller than this is dropped.
constexpr int WheelNotch = 120;
constexpr int StepsPerNotch = 5;

} // namespace

SliderSelectorWidget::SliderSelectorWidget(Qt::Orientation orientation, int step, QWidget* parent)
    : ColorSelectorWidget(parent),
      m_step(step),
      m_orientation(orientation)
{
    // Lets move events arrive without a button held; mouseMoveEvent still acts only while exactly
    // the left button is down.
    setMouseTracking(true);
}

int SliderSelectorWidget::trackLength() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

int SliderSelectorWidget::storeValue(int value)
{
    // For example, with the default range -10..10, storing 15 keeps and returns 10.
    m_value = qBound(m_minimum, value, m_maximum);
    update();
    return m_value;
}

void SliderSelectorWidget::changeValue(int value)
{
    announceValue(storeValue(value));
}

void SliderSelectorWidget::changeValueFromPosition(QPoint point)
{
    // Checked here because valueFromPosition would divide by a zero or negative usable length.
    if (!Geometry::hasTrack(trackLength()))
        return;
    const int along = m_orientation == Qt::Horizontal ? point.x() : point.y();
    changeValue(Geometry::valueFromPosition(trackLength(), along, m_minimum, m_maximum));
}

int SliderSelectorWidget::positionOfValue(int value) const
{
    return Geometry::positionFromValue(trackLength(), value, m_minimum, m_maximum);
}

void SliderSelectorWidget::setGradient(QLinearGradient& gradient)
{
    // The gradient is copied, so later changes to the caller's object do not reach the widget.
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
    // The bottom-right point (width - 2, height - 2) is inclusive, so the last column and row fall
    // outside the rectangle the one-pixel pen strokes.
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
    // The rings replace the outline, and drawSelectedHighlightBorder draws them only while the
    // highlight is enabled, so a focused widget with the highlight off draws no frame.
    if (hasFocus())
        drawSelectedHighlightBorder(painter, frameRect());
    else
        drawOutline(painter);
    // The overlay comes after the frame, so it dims the frame as well.
    if (!isEnabled())
        drawDisabledOverlay(painter);
}

void SliderSelectorWidget::mousePressEvent(QMouseEvent* event)
{
    // Acts only while editing is enabled; the release handler turns editing back on for the next
    // press.
    if (getEditingEnabled())
        changeValueFromPosition(event->localPos().toPoint());
    // Ignored after handling so that the parent receives the press too.
    event->ignore();
}

void SliderSelectorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    setEditingEnabled(true);
    event->ignore();
}

void SliderSelectorWidget::mouseMoveEvent(QMouseEvent* event)
{
    // An equality test, not a bit test: a drag with another button held as well changes nothing.
    if (event->buttons() == Qt::LeftButton)
        changeValueFromPosition(event->localPos().toPoint());
    event->ignore();
}

void SliderSelectorWidget::wheelEvent(QWheelEvent* event)
{
    // Whole notches only, each announced; turning away from the user raises the value.
    const int delta = event->angleDelta().y();
    // Integer division: a delta of 90 moves nothing, and 240 moves two notches of five steps each,
    // which is ten units with step 1.
    const int notches = std::abs(delta) / WheelNotch;
    for (int i = 0; i < notches; ++i)
        changeValue(m_value + (delta > 0 ? StepsPerNotch * m_step : -StepsPerNotch * m_step));
    event->accept();
}

void SliderSelectorWidget::keyPressEvent(QKeyEvent* event)
{
    // Up and Right move the indicator right or up: toward the minimum on a
    // horizontal track, whose maximum is at the left, toward the maximum on
    // a vertical one.
    const int upOrRight = m_orientation == Qt::Horizontal ? -m_step : m_step;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        changeValue(m_value + upOrRight);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        changeValue(m_value - upOrRight);
        break;
    default:
        // Other keys are ignored so they reach the parent, and nothing is announced.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace VtColorPickerLib
