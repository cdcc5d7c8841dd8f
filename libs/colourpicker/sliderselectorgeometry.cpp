/*
 * Helpers for the colour temperature and tint sliders. They convert between a value and its pixel
 * along a track inset by TrackInset at each end, with the maximum at the start. The drawing
 * routines each save and restore the painter, so they leave its state as they found it.
 */
#include "sliderselectorgeometry.h"

#include <QPainter>

#include <cmath>

namespace VtColorPickerLib {
namespace SliderSelectorGeometry {

namespace {

double clampUnit(double value)
{
    return qBound(0.0, value, 1.0);
}

} // namespace

bool hasTrack(int length)
{
    // For example, a length of 22 leaves 0 usable pixels and gives false; 23 leaves one pixel and
    // gives true.
    return length > 2 * TrackInset;
}

int positionFromValue(int length, int value, int minimum, int maximum)
{
    // A track with no usable length puts every value at the inset.
    if (!hasTrack(length))
        return TrackInset;
    // An empty range holds only its minimum, which lies at the far end.
    const double fraction =
        maximum == minimum ? 1.0 : clampUnit((double(maximum) - value) / (double(maximum) - minimum));
    // Length 222, range -10..10: value 0 gives fraction 0.5 and pixel 200 * 0.5 + 11 = 111; value
    // 10 gives 11, and value -10 gives 211.
    return int((length - 2 * TrackInset) * fraction + TrackInset);
}

int valueFromPosition(int length, int position, int minimum, int maximum)
{
    // An empty range gives its minimum whatever the position or length.
    if (maximum == minimum)
        return minimum;
    const double fraction = clampUnit(double(position - TrackInset) / (length - 2 * TrackInset));
    // The scaled offset is truncated toward zero. With length 222 and range -10..10, position 111
    // gives fraction 0.5, offset 10 and value 0; position 12 gives offset 0.1, truncated to 0, so
    // the value is 10.
    const int value = int(maximum - std::trunc((double(maximum) - minimum) * fraction));
    // qMin and qMax let a range given with its ends swapped still clamp.
    return qBound(qMin(minimum, maximum), value, qMax(minimum, maximum));
}

QPen trackPen()
{
    return QPen(QBrush(Qt::darkGray), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void drawBackground(QPainter& painter, QSize size, const QLinearGradient& gradient)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The bottom-right corner is (W - 1, H - 1), so the fill covers exactly the widget's pixels.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)), QBrush(gradient));
    painter.restore();
}

void drawIndicator(QPainter& painter, QPoint point, const QColor& fill)
{
    painter.save();
    painter.setPen(QColor(48, 48, 48));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A QRect built from two points includes both corners, so the ellipse fits an 11-by-11 pixel
    // box centred on the point.
    painter.drawEllipse(QRect(QPoint(point.x() - 5, point.y() - 5), QPoint(point.x() + 5, point.y() + 5)));
    painter.restore();
}

void drawFocusRings(QPainter& painter, QRect r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 1));
    // Each inner ring shrinks the rectangle by one pixel on every side, so the three rings lie in
    // adjacent pixels.
    painter.drawRect(r.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(r.adjusted(2, 2, -2, -2));
    painter.restore();
}

void drawOutline(QPainter& painter, QRect r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(r);
    painter.restore();
}

void drawDisabledOverlay(QPainter& painter, QRect r)
{
    painter.save();
    // Translucent black at alpha 100 of 255 darkens whatever was painted before it.
    painter.fillRect(r, QColor(0, 0, 0, 100));
    painter.restore();
}

QColor scaledByIntensity(const QColor& colour, double intensity)
{
    const double scaled = colour.value() * intensity;
    // NaN > 0 is false, so NaN and non-positive products give 0, and anything above 255 is
    // clamped. For example, a value of 200 at intensity 0.5 gives 100, and at 1.5 gives 255.
    const int value = scaled > 0.0 ? qMin(255, int(scaled)) : 0;
    // Hue and saturation are kept; the input's alpha is dropped.
    return QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation(), value, 255);
}

} // namespace SliderSelectorGeometry
} // namespace VtColorPickerLib
