/*
 * Converts between CCT, tint, chromaticity and picture pixels by forwarding to the shared colour
 * model, and paints the picker's annotations onto a given picture. The drawing functions add a
 * white triangle cut off beyond the red–green gamut line, the black-body locus sampled across the
 * model's CCT range, and iso-CCT lines with their labels. Each drawing method opens its own
 * QPainter on the picture, so they are called one after another, never while another painter is
 * active on that picture.
 */
#include "cctimagecreator.h"

#include "cctimageutils.h"
#include "colorscreenrepresentation.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygon>

namespace VtColorPickerLib {

namespace {

// The ITU-R BT.709 red and green primaries.
const QPointF RedPrimary(0.64, 0.33);
const QPointF GreenPrimary(0.30, 0.60);

ColorScreenRepresentation* model()
{
    return ColorScreenRepresentation::instance();
}

} // namespace

bool CCTImageCreator::getxyFromCCTAndTint(int cct, int tint, double& x, double& y) const
{
    // Forwards to a static model function; the returned bool is the model's result.
    return ColorScreenRepresentation::getxyFromCCTAndTint(cct, tint, x, y);
}

QPoint CCTImageCreator::getPointFromCCT(int cct, const QImage* image) const
{
    return model()->getPointFromCCT(cct, image);
}

QPoint CCTImageCreator::getPointFromCCTAndTint(int cct, int tint, const QImage* image) const
{
    return model()->getPointFromCCTAndTint(cct, tint, image);
}

QPoint CCTImageCreator::getPointFromxy(double x, double y, const QImage* image) const
{
    return model()->getPointFromxy(x, y, image);
}

void CCTImageCreator::getxyFromPoint(QPoint point, double& x, double& y, const QImage* image) const
{
    model()->getxyFromPoint(point, x, y, image);
}

QPoint CCTImageCreator::getClosestBasePointInValidxyScreenArea(QPoint point) const
{
    return model()->getClosestBasePointInValidxyScreenArea(point);
}

bool CCTImageCreator::pointIsWithinValidxyScreenArea(QPoint point) const
{
    return model()->pointIsWithinValidxyScreenArea(point);
}

void CCTImageCreator::drawGamutBorders(QImage* image) const
{
    QPainter painter(image);
    // Only the green–red edge of the gamut is drawn.
    drawGreenRedGamutBorder(painter, image);
}

void CCTImageCreator::drawGreenRedGamutBorder(QPainter& painter, QImage* image) const
{
    // The red–green line is cut at the xy window's top and right edges.
    const QRectF window = model()->getxyRect();
    const QLineF redGreen(RedPrimary, GreenPrimary);
    const QLineF top(window.left(), window.top(), window.left() + window.width(), window.top());
    const QLineF right(window.left() + window.width(), window.top(), window.left() + window.width(),
                       window.top() + window.height());
    QPointF onTop;
    QPointF onRight;
    // If the line misses either edge, nothing is drawn.
    if (!CCTImageUtils::linesIntersect(redGreen, top, &onTop))
        return;
    if (!CCTImageUtils::linesIntersect(redGreen, right, &onRight))
        return;
    drawGamutBorderLine(painter, image, onTop, onRight);
}

void CCTImageCreator::drawGamutBorderLine(QPainter& painter, QImage* image, QPointF from, QPointF to) const
{
    // The triangle runs from the picture's top-right pixel to the two crossings and back, filled
    // white with a 4-pixel black outline.
    const QPoint corner(image->width() - 1, 0);
    QPolygon polygon;
    polygon << corner << getPointFromxy(from.x(), from.y(), image) << getPointFromxy(to.x(), to.y(), image)
            << corner;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.setPen(QPen(QBrush(Qt::black), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    painter.restore();
}

void CCTImageCreator::drawBlackBodyCurve(QImage* image) const
{
    QPainter painter(image);
    setupPainterForBBCLines(painter);
    QPolygon locus;
    // Samples the locus at tint 0 every step from the minimum CCT; the last sample is the largest
    // step multiple not past the maximum, e.g. 6500 for a hypothetical 2000..6550 range with step
    // 100.
    const int step = ColorScreenRepresentation::getCCTStepSize();
    for (int cct = ColorScreenRepresentation::getMinCCT(); cct <= ColorScreenRepresentation::getMaxCCT();
         cct += step)
        locus << getPointFromCCTAndTint(cct, 0, image);
    painter.drawPolyline(locus);
}

void CCTImageCreator::setupPainterForBBCLines(QPainter& painter)
{
    // The 6-pixel round-capped black pen shared by the locus and the iso lines.
    painter.setPen(QPen(QBrush(Qt::black), 6.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void CCTImageCreator::drawIsoLines(QImage* image) const
{
    QPainter painter(image);
    for (int i = 0; i < ColorScreenRepresentation::numIsoLines(); ++i) {
        const IsoLineAttributes attributes = ColorScreenRepresentation::getIsoLineAttributes(i);
        // Lines switched off are skipped together with their labels; a label is drawn only for a
        // drawn line.
        if (!attributes.drawLine)
            continue;
        drawIsoLine(painter, image, attributes);
        if (attributes.drawLabel)
            drawIsoLineLabel(painter, image, attributes);
    }
}

void CCTImageCreator::drawIsoLine(QPainter& painter, QImage* image, IsoLineAttributes attributes) const
{
    // The line spans from the minimum tint to that CCT's largest valid tint, both scaled by
    // tintFraction and truncated toward zero; e.g. hypothetical limits -40 and 30 with fraction
    // 0.5 give -20 and 15.
    const int lowTint = int(ColorScreenRepresentation::getMinTint() * attributes.tintFraction);
    const int highTint = int(model()->getMaxValidTintForCCT(attributes.cct) * attributes.tintFraction);
    painter.save();
    setupPainterForBBCLines(painter);
    painter.drawLine(getPointFromCCTAndTint(attributes.cct, lowTint, image),
                     getPointFromCCTAndTint(attributes.cct, highTint, image));
    painter.restore();
}

void CCTImageCreator::drawIsoLineLabel(QPainter& painter, QImage* image, IsoLineAttributes attributes) const
{
    painter.save();
    setupPainterForIsoLineText(painter);
    // The label is the CCT followed by " K".
    const QString text = QObject::tr("%1 K").arg(attributes.cct);
    const QFontMetrics metrics(painter.font());
    const int halfWidth = metrics.horizontalAdvance(text) / 2;
    const int height = metrics.height();
    QPoint baseline;
    // A label above anchors on the high-tint end and rises by half a text height plus the offset;
    // one below anchors on the low-tint end and drops by a full height plus the offset, since
    // drawText places the baseline. Both are centred by half the text width.
    if (attributes.labelAbove) {
        const int tint = int(model()->getMaxValidTintForCCT(attributes.cct) * attributes.tintFraction);
        const QPoint anchor = getPointFromCCTAndTint(attributes.cct, tint, image);
        baseline = QPoint(anchor.x() + attributes.labelOffsetX - halfWidth,
                          anchor.y() - height / 2 - attributes.labelOffsetY);
    } else {
        const int tint = int(ColorScreenRepresentation::getMinTint() * attributes.tintFraction);
        const QPoint anchor = getPointFromCCTAndTint(attributes.cct, tint, image);
        baseline = QPoint(anchor.x() + attributes.labelOffsetX - halfWidth,
                          anchor.y() + attributes.labelOffsetY + height);
    }
    painter.drawText(baseline, text);
    painter.restore();
}

void CCTImageCreator::setupPainterForIsoLineText(QPainter& painter)
{
    painter.setPen(QPen(Qt::black));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    // A large font, since the text is drawn on the full-size picture that the widget later scales
    // down.
    painter.setFont(QFont(QStringLiteral("Arial"), 42, 25));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

} // namespace VtColorPickerLib
