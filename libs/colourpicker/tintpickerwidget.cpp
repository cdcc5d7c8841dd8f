/*
 * Specialises the shared slider as a vertical tint selector. setTint stores a value silently,
 * while eventTintChanged and updateTintFromPosition announce through tintChanged. Painting layers
 * the gradient, the centre line, the tick marks, the indicator and the frame, in that order.
 */
#include "tintpickerwidget.h"

#include "sliderselectorgeometry.h"

#include <QPainter>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

// Vertical, the highest tint at the top; a key moves one step.
TintPickerWidget::TintPickerWidget(QWidget* parent)
    : SliderSelectorWidget(Qt::Vertical, 1, parent)
{
}

int TintPickerWidget::setTint(int tint)
{
    // Returns the clamped value; for example, 12 with the default range -10..10 returns 10.
    return storeValue(tint);
}

void TintPickerWidget::eventTintChanged(int tint)
{
    changeValue(tint);
}

void TintPickerWidget::updateTintFromPosition(QPoint point)
{
    changeValueFromPosition(point);
}

void TintPickerWidget::announceValue(int tint)
{
    emit tintChanged(tint);
}

QPoint TintPickerWidget::getPointFromTint(int tint) const
{
    // Horizontally centred; the vertical pixel comes from the shared track mapping, with the
    // maximum at the top.
    return QPoint(width() / 2, positionOfValue(tint));
}

void TintPickerWidget::drawCenterLine(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int x = width() / 2;
    // The line spans the usable track, from the top inset to the inset before the bottom.
    painter.drawLine(x, Geometry::TrackInset, x, height() - Geometry::TrackInset);
    painter.restore();
}

void TintPickerWidget::drawTickMarks(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int y = height() / 2;
    // Two short marks at half height, four pixels in from each side.
    painter.drawLine(4, y, 7, y);
    painter.drawLine(width() - 8, y, width() - 5, y);
    painter.restore();
}

void TintPickerWidget::drawPositionIndicator(QPainter& painter, QPoint point)
{
    Geometry::drawIndicator(painter, point, QColor(255, 255, 255, 255));
}

void TintPickerWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    drawBackground(painter);
    drawCenterLine(painter);
    drawTickMarks(painter);
    drawPositionIndicator(painter, getPointFromTint(value()));
    // Drawn last so the rings or the disabled overlay sit above the indicator.
    drawFrame(painter);
}

} // namespace VtColorPickerLib
