#ifndef CCTIMAGEUTILS_H
#define CCTIMAGEUTILS_H

#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

// Maps chromaticities, CCTs and tints to pixels of the white picker's images
// and back. The xy window is a rectangle in CIE x, y whose top edge is the
// larger y (so its height is negative); pixels are relative to the image's
// top-left corner.
class CCTImageUtils
{
public:
    CCTImageUtils() = delete;

    static QPoint getPointFromxy(double x, double y, const QRectF &xyRect, const QRect &imageRect);
    static void getxyFromPoint(double &x, double &y, const QRectF &xyRect, const QPoint &point,
                               const QRect &imageRect);

    // The CCT is limited to the CCT range; the tint of getPointFromCCTAndTint
    // to the tint range, that of getPointFromCCTAndUnboundedTint not at all.
    static QPoint getPointFromCCT(int cct, const QRectF &xyRect, const QRect &imageRect);
    static QPoint getPointFromCCTAndTint(int cct, int tint, const QRectF &xyRect,
                                         const QRect &imageRect);
    static QPoint getPointFromCCTAndUnboundedTint(int cct, int tint, const QRectF &xyRect,
                                                  const QRect &imageRect);

    // True only when the crossing lies on both segments; the crossing point is
    // written whenever the lines are not parallel.
    static bool linesIntersect(const QLineF &line1, const QLineF &line2, QPointF *point);

    static QPoint roundPoint(const QPointF &point);
    static double getxyRectWidth(const QRectF &xyRect);
    static double getxyRectHeight(const QRectF &xyRect);
};

#endif // CCTIMAGEUTILS_H
