#include "tintpickerwidget.h"

#include "sliderselectorgeometry.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

namespace {

constexpr int WheelNotch = 120;
constexpr int StepsPerNotch = 5;

} // namespace

TintPickerWidget::TintPickerWidget(QWidget* parent)
    : SliderSelectorWidget(parent)
{
}

int TintPickerWidget::setTint(int tint)
{
    m_tint = qBound(m_minimum, tint, m_maximum);
    update();
    return m_tint;
}

void TintPickerWidget::eventTintChanged(int tint)
{
    m_tint = qBound(m_minimum, tint, m_maximum);
    update();
    emit tintChanged(m_tint);
}

void TintPickerWidget::updateTintFromPosition(QPoint point)
{
    // Too short for a track: a position means nothing.
    if (!Geometry::hasTrack(height()))
        return;
    m_tint = qBound(m_minimum, Geometry::valueFromPosition(height(), point.y(), m_minimum, m_maximum), m_maximum);
    update();
    emit tintChanged(m_tint);
}

QPoint TintPickerWidget::getPointFromTint(int tint) const
{
    return QPoint(width() / 2, Geometry::positionFromValue(height(), tint, m_minimum, m_maximum));
}

void TintPickerWidget::drawCenterLine(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int x = width() / 2;
    painter.drawLine(x, Geometry::TrackInset, x, height() - Geometry::TrackInset);
    painter.restore();
}

void TintPickerWidget::drawTickMarks(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int y = height() / 2;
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
    drawPositionIndicator(painter, getPointFromTint(m_tint));
    drawFrame(painter);
}

void TintPickerWidget::pickAt(QPoint point)
{
    updateTintFromPosition(point);
}

void TintPickerWidget::stepBy(int delta)
{
    m_tint = qBound(m_minimum, m_tint + delta, m_maximum);
    update();
    emit tintChanged(m_tint);
}

void TintPickerWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const int notches = std::abs(delta) / WheelNotch;
    for (int i = 0; i < notches; ++i)
        stepBy(delta > 0 ? StepsPerNotch : -StepsPerNotch);
    event->accept();
}

void TintPickerWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        stepBy(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepBy(-1);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace VtColorPickerLib
