#pragma once

#include "cctcoordinatevalidator.h"

#include <QPoint>
#include <QPointF>

class QImage;
class QPainter;

namespace VtColorPickerLib {

// Draws the white picker's guide lines onto a copy of the screen-colour
// model's chromaticity picture: the edge of the red-green primaries (the
// corner beyond it white), the black-body locus from 2000 to 10000 K and the
// iso-CCT lines with their "%1 K" labels. Works on any image covering the xy
// window; the conversions forward to the screen-colour model.
class CCTImageCreator
{
public:
    using IsoLineAttributes = CCTCoordinateValidator::IsoLineAttributes;

    bool getxyFromCCTAndTint(int cct, int tint, double& x, double& y) const;
    QPoint getPointFromCCT(int cct, const QImage* image) const;
    QPoint getPointFromCCTAndTint(int cct, int tint, const QImage* image) const;
    QPoint getPointFromxy(double x, double y, const QImage* image) const;
    void getxyFromPoint(QPoint point, double& x, double& y, const QImage* image) const;
    QPoint getClosestBasePointInValidxyScreenArea(QPoint point) const;
    bool pointIsWithinValidxyScreenArea(QPoint point) const;

    void drawGamutBorders(QImage* image) const;
    void drawGreenRedGamutBorder(QPainter& painter, QImage* image) const;
    void drawGamutBorderLine(QPainter& painter, QImage* image, QPointF from, QPointF to) const;

    void drawBlackBodyCurve(QImage* image) const;
    static void setupPainterForBBCLines(QPainter& painter);

    void drawIsoLines(QImage* image) const;
    void drawIsoLine(QPainter& painter, QImage* image, IsoLineAttributes attributes) const;
    void drawIsoLineLabel(QPainter& painter, QImage* image, IsoLineAttributes attributes) const;
    static void setupPainterForIsoLineText(QPainter& painter);
};

} // namespace VtColorPickerLib
