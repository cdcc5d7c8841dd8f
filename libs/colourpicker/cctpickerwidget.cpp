/*
 * Runs the horizontal colour-temperature slider on top of SliderSelectorWidget. The base's
 * storeValue, changeValue, changeValueFromPosition and positionOfValue store the value and map it
 * to x positions, while this class adds the cctChanged announcement and the painting. paintEvent
 * draws in a fixed order: background, end labels, track, ticks, indicator, frame. Later layers
 * cover earlier ones. The label colour is kept in m_textColor until setIntensity or setTextColor
 * changes it.
 */
#include "cctpickerwidget.h"

#include "sliderselectorgeometry.h"

#include <QFontMetrics>
#include <QPainter>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

namespace {

// Listed hot to cold to match the left-to-right layout. Each value gets its own tick, so the order
// does not affect the result.
constexpr int TickCCTs[] = {10000, 6500, 5700, 5000, 4500, 4000, 3500, 3000, 2700, 2000};

} // namespace

// Horizontal, the highest temperature at the left; a key moves 10 K until the
// owner sets its step.
CCTPickerWidget::CCTPickerWidget(QWidget* parent)
    : SliderSelectorWidget(Qt::Horizontal, 10, parent)
{
}

int CCTPickerWidget::setCCT(int cct)
{
    // Through storeValue rather than changeValue, so a value set by code announces nothing and the
    // caller reads the limited value from the return.
    return storeValue(cct);
}

void CCTPickerWidget::setStep(int step)
{
    // Replaces the 10 given to the base constructor as the key step.
    m_step = step;
}

void CCTPickerWidget::setIntensity(double intensity)
{
    setTextColor(intensity);
    // The labels change colour, so the widget must repaint even though the value is unchanged.
    update();
}

void CCTPickerWidget::setTextColor(double intensity)
{
    // For example, 0.5 gives black and 0.49 gives white. This keeps the labels readable on a
    // gradient darkened by the same intensity.
    m_textColor = intensity >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void CCTPickerWidget::eventCCTChanged(int cct)
{
    // Takes the base's user-change path, unlike setCCT, so the change ends in announceValue.
    changeValue(cct);
}

void CCTPickerWidget::updateCCTFromPosition(QPoint point)
{
    changeValueFromPosition(point);
}

void CCTPickerWidget::announceValue(int cct)
{
    // The base's hook, and the only place this class emits cctChanged.
    emit cctChanged(cct);
}

int CCTPickerWidget::getXPositionFromCCT(int cct) const
{
    return positionOfValue(cct);
}

QPoint CCTPickerWidget::getPointFromCCT(int cct) const
{
    return QPoint(getXPositionFromCCT(cct), getPositionIndicatorYPosition());
}

int CCTPickerWidget::getPositionIndicatorYPosition() const
{
    // The track, the ticks and the indicator all use this y, so they stay aligned. For example, a
    // height of 40 puts it at 30.
    return int(height() * 0.75);
}

void CCTPickerWidget::drawCCTText(QPainter& painter)
{
    // save and restore keep this pen and font from reaching the layers painted after it.
    painter.save();
    painter.setPen(m_textColor);
    // Weight 75 is QFont::Bold on this constructor's 0 to 99 scale.
    const QFont font(QStringLiteral("Arial"), 12, 75);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int baseline = int(height() * 0.45);
    painter.drawText(QPoint(9, baseline), QObject::tr("%1 K").arg(m_maximum));
    const QString minimumText = QObject::tr("%1 K").arg(m_minimum);
    const int textWidth = QFontMetrics(font).horizontalAdvance(minimumText);
    // Right-aligned by the measured width. For example, a width of 300 and a text 50 wide put the
    // text at int(240.1) = 240.
    painter.drawText(QPoint(int(width() - 9.9 - textWidth), baseline), minimumText);
    painter.restore();
}

void CCTPickerWidget::drawPositionIndicatorLine(QPainter& painter)
{
    painter.save();
    // Antialiasing is off so the one-pixel track stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int y = getPositionIndicatorYPosition();
    painter.drawLine(Geometry::TrackInset, y, width() - Geometry::TrackInset, y);
    painter.restore();
}

void CCTPickerWidget::drawCCTLines(QPainter& painter)
{
    for (int cct : TickCCTs)
        drawCCTLine(painter, cct);
}

void CCTPickerWidget::drawCCTLine(QPainter& painter, int cct)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Geometry::trackPen());
    const int x = getXPositionFromCCT(cct);
    const int y = getPositionIndicatorYPosition();
    // A five-pixel tick, from y-2 to y+2, centred on the track.
    painter.drawLine(x, y - 2, x, y + 2);
    painter.restore();
}

void CCTPickerWidget::drawPositionIndicator(QPainter& painter, QPoint point)
{
    // Semi-transparent white (alpha 170), so the gradient shows through the indicator.
    Geometry::drawIndicator(painter, point, QColor(255, 255, 255, 170));
}

void CCTPickerWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    drawBackground(painter);
    drawCCTText(painter);
    drawPositionIndicatorLine(painter);
    drawCCTLines(painter);
    drawPositionIndicator(painter, getPointFromCCT(value()));
    drawFrame(painter);
}

} // namespace VtColorPickerLib
