#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPen>
#include <QRect>
#include <QSize>

class QPainter;

namespace VtColorPickerLib {

// What the colour temperature and tint sliders share: the track runs from
// 11 pixels in to 11 pixels before the far end, the maximum at the start.
// A track no longer than 22 pixels has no usable length, and a range whose
// ends are equal maps everything to its minimum; neither divides by zero.
namespace SliderSelectorGeometry {

constexpr int TrackInset = 11;

// The pixel of a value along a track of the given length (width or height).
int positionFromValue(int length, int value, int minimum, int maximum);
// Whether a track of this length can turn positions into values.
bool hasTrack(int length);
// The value at a position; only for a track that hasTrack.
int valueFromPosition(int length, int position, int minimum, int maximum);

// The pen of the track, ticks and marks: dark grey, one pixel.
QPen trackPen();
// The background: the rectangle (0, 0)-(W - 1, H - 1) filled with the gradient.
void drawBackground(QPainter& painter, QSize size, const QLinearGradient& gradient);
// A round indicator in the rectangle (x - 5, y - 5)-(x + 5, y + 5).
void drawIndicator(QPainter& painter, QPoint point, const QColor& fill);
// Focus rings inside r: black r, white r shrunk by one, dark grey by two.
void drawFocusRings(QPainter& painter, QRect r);
void drawOutline(QPainter& painter, QRect r);
void drawDisabledOverlay(QPainter& painter, QRect r);

// A gradient colour darkened for the intensity: its HSV value scaled by
// it, truncated, within 0..255 (NaN gives 0); opaque.
QColor scaledByIntensity(const QColor& colour, double intensity);

} // namespace SliderSelectorGeometry

} // namespace VtColorPickerLib
