/*
 * Converts between CIE x, y chromaticities, CCT and tint pairs, and integer pixels of the white
 * picker's images, using a linear map from the xy window onto the image's width and height. The
 * CCT and tint paths first limit their inputs, turn them into x, y through CCTUtils, and then
 * share getPointFromxy. Window sizes are taken as absolute values, so the scale does not depend on
 * the sign of the stored window height.
 */
#include "cctimageutils.h"

#include "cctutils.h"

#include <QtGlobal>

#include <climits>
#include <cmath>

namespace {

// floor(value + 0.5) as an int; NaN gives 0 and values beyond int are
// limited, so a degenerate window or image never reaches an undefined
// conversion.
int roundHalfUp(double value)
{
    // Halves round toward +infinity: 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2.
    const double rounded = std::floor(value + 0.5);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return int(rounded);
}

} // namespace

QPoint CCTImageUtils::getPointFromxy(double x, double y, const QRectF &xyRect,
                                     const QRect &imageRect)
{
    // Only the image's width and height are used, not its position, so the result is relative to
    // the image's own top-left corner.
    const double width = imageRect.width();
    const double height = imageRect.height();
    // The column grows with x from the left edge and the row grows as y falls from the top edge:
    // with top 0.475, |height| 0.23 and an image 230 pixels high, y = 0.245 gives row 230 * 0.23 /
    // 0.23 = 230.
    return QPoint(roundHalfUp(width * (x - xyRect.left()) / getxyRectWidth(xyRect)),
                  roundHalfUp(height * (xyRect.top() - y) / getxyRectHeight(xyRect)));
}

void CCTImageUtils::getxyFromPoint(double &x, double &y, const QRectF &xyRect,
                                   const QPoint &point, const QRect &imageRect)
{
    // Held as double so that the pixel / size divisions below are not integer divisions that would
    // truncate to 0.
    const double width = imageRect.width();
    const double height = imageRect.height();
    const double xyWidth = getxyRectWidth(xyRect);
    const double xyHeight = getxyRectHeight(xyRect);
    x = xyRect.left() + xyWidth * (point.x() / width);
    // Works for either sign of the window height.
    y = (xyRect.top() + xyRect.height() + xyHeight) - xyHeight * (point.y() / height);
}

QPoint CCTImageUtils::getPointFromCCT(int cct, const QRectF &xyRect, const QRect &imageRect)
{
    // Tint 0 gives the locus point of the CCT itself.
    return getPointFromCCTAndUnboundedTint(cct, 0, xyRect, imageRect);
}

QPoint CCTImageUtils::getPointFromCCTAndTint(int cct, int tint, const QRectF &xyRect,
                                             const QRect &imageRect)
{
    const int boundedTint = qBound(CCTUtils::getMinTint(), tint, CCTUtils::getMaxTint());
    return getPointFromCCTAndUnboundedTint(cct, boundedTint, xyRect, imageRect);
}

QPoint CCTImageUtils::getPointFromCCTAndUnboundedTint(int cct, int tint, const QRectF &xyRect,
                                                      const QRect &imageRect)
{
    // Limiting the CCT keeps getxyFromCCTAndTint inside its valid range, so its zero fallback for
    // x and y never reaches the pixel map.
    const int boundedCCT = qBound(CCTUtils::getMinCCT(), cct, CCTUtils::getMaxCCT());
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(boundedCCT, tint, x, y);
    return getPointFromxy(x, y, xyRect, imageRect);
}

bool CCTImageUtils::linesIntersect(const QLineF &line1, const QLineF &line2, QPointF *point)
{
    return line1.intersects(line2, point) == QLineF::BoundedIntersection;
}

QPoint CCTImageUtils::roundPoint(const QPointF &point)
{
    return QPoint(roundHalfUp(point.x()), roundHalfUp(point.y()));
}

double CCTImageUtils::getxyRectWidth(const QRectF &xyRect)
{
    // The stored window height is negative, so the absolute value is taken to keep the scale
    // positive.
    return std::fabs(xyRect.width());
}

double CCTImageUtils::getxyRectHeight(const QRectF &xyRect)
{
    return std::fabs(xyRect.height());
}
