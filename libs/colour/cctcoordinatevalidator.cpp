/*
 * Works out, once per chart size, the region of the xy chromaticity plane bounded by the CCT and
 * tint limits, and answers whether a point lies in it or which of its vertices is nearest. The
 * constructor builds a table of the highest displayable tint for each CCT step below 3050 K by
 * probing colours; getMaxValidTintForCCT reads that table, a linear ramp or the full tint range
 * depending on the CCT. calculateValidxyArea then walks the edge of the CCT-by-tint rectangle into
 * an xy polygon and its pixel copy. Every containment or nearest-vertex query reads those two
 * polygons, so they answer against an empty area until it has run.
 */
#include "cctcoordinatevalidator.h"

#include "cctimageutils.h"
#include "cctutils.h"
#include "vtcolor.h"

#include <QColor>

namespace VtColorPickerLib {

namespace {

constexpr int MinCCT = 2000;
constexpr int MaxCCT = 10000;
constexpr int FullTintCCT = 3100; // from here up every tint is displayable
constexpr int RampStartCCT = 3050;
constexpr int TintProbeStep = 50;
constexpr int SideSteps = 50; // vertices per half of a CCT side

// Full-intensity white of a chromaticity, as every probe of the picker uses.
VtColor probeColour(double x, double y)
{
    VtColor colour;
    // Luminance 1.0 at the given chromaticity, on the generic RGB profile.
    colour.setYxyF(1.0, x, y, 1.0, ColorUtils::ProfileGenericRgb);
    return colour;
}

double squaredDistance(const QPointF &a, const QPointF &b)
{
    // Squared distance keeps the nearest-vertex order of the true distance without a square root.
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

// calculateValidxyArea takes its two CCT sides from entries 0 and NumIsoLines - 1, so the first
// entry is the lowest CCT and the last the highest.
const CCTCoordinateValidator::IsoLineAttributes
    CCTCoordinateValidator::m_isoLineAttributes[NumIsoLines] = {
        {2000, 1.0, true, true, false, 0, 5},
        {2700, 1.0, true, true, true, -95, -35},
        {3000, 0.25, true, true, true, 0, 0},
        {3500, 0.25, true, true, false, 0, 5},
        {4000, 1.0, true, true, true, 0, 0},
        {4500, 0.25, true, true, true, 0, 0},
        {5000, 0.25, true, true, false, 20, 5},
        {5700, 0.25, true, true, true, -10, 0},
        {6500, 1.0, true, true, true, 0, 0},
        {10000, 1.0, true, true, true, 0, 0},
};

CCTCoordinateValidator::CCTCoordinateValidator()
{
    // Zeroes every slot first; the probe loop fills only those below 3050 K, and no others are
    // read.
    m_maxTintTable.fill(0);
    createMaxTintLookupTable();
}

int CCTCoordinateValidator::getMinCCT() { return MinCCT; }
int CCTCoordinateValidator::getMaxCCT() { return MaxCCT; }
int CCTCoordinateValidator::getCCTStepSize() { return CCTUtils::getCCTStepSize(); }
int CCTCoordinateValidator::getMinTint() { return CCTUtils::getMinTint(); }
int CCTCoordinateValidator::getMaxTint() { return CCTUtils::getMaxTint(); }
int CCTCoordinateValidator::numIsoLines() { return NumIsoLines; }
// int(32767 * 0.05) = int(1638.35) = 1638.
int CCTCoordinateValidator::getMaxTintEdgePadding() { return int(32767 * 0.05); }

void CCTCoordinateValidator::createMaxTintLookupTable()
{
    // From 2000 K in CCTUtils steps, up to but not including 3050 K; CCTs from 3050 K up are
    // computed in getMaxValidTintForCCT rather than stored.
    for (int cct = MinCCT; cct < RampStartCCT; cct += getCCTStepSize())
        storeMaxValidTintForCCT(cct);
}

// The first tint, coming down from the top, whose colour is not black when
// converted without moving it into the gamut, less a margin.
void CCTCoordinateValidator::storeMaxValidTintForCCT(int cct)
{
    int tint = getMaxTint();
    for (; tint >= 0; tint -= TintProbeStep) {
        double x = 0.0;
        double y = 0.0;
        CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
        if (probeColour(x, y).getQColor(false) != QColor(Qt::black))
            break;
    }
    // Every probe black leaves tint at -33, the first value below 0.
    const int entry = tint >= 0 ? tint - getMaxTintEdgePadding() : tint;
    // A found tint is stored 1638 below it: a first non-black probe at 20000 stores 18362, while
    // the all-black marker is stored unchanged.
    m_maxTintTable[size_t(getMaxTintLookupTableIndex(cct))] = entry;
}

int CCTCoordinateValidator::getMaxValidTintForCCT(int cct) const
{
    // Three bands: from 3100 K the full range, from 3050 K a ramp, and below that the probed
    // table; CCTs under 2000 K read the 2000 K entry through the index clamp.
    if (cct >= FullTintCCT)
        return getMaxTint();
    if (cct >= RampStartCCT) {
        // In doubles: integer division would flatten the ramp.
        const double ramp = ((FullTintCCT - cct) / -50.0) * 1.1 * getMaxTintEdgePadding();
        // At 3050 K the ramp is (50 / -50) × 1.1 × 1638 = -1801.8, so the limit is the top tint
        // less 1801.8, cut to an int; at 3099 K it is (1 / -50) × 1.1 × 1638 ≈ -36.0.
        return int(getMaxTint() + ramp);
    }
    return m_maxTintTable[size_t(getMaxTintLookupTableIndex(cct))];
}

int CCTCoordinateValidator::getMaxTintLookupTableIndex(int cct)
{
    // Clamped to 2000..10000, so any CCT yields an index from 0 to (10000 - 2000) / step; a step
    // of 100 would map 2550 K to 5.
    const int limited = qBound(MinCCT, cct, MaxCCT);
    return (limited - MinCCT) / getCCTStepSize();
}

CCTCoordinateValidator::IsoLineAttributes CCTCoordinateValidator::getIsoLineAttributes(int index)
{
    // An index outside the table gives a zeroed entry with every flag false instead of reading
    // past the array.
    if (index < 0 || index >= NumIsoLines)
        return IsoLineAttributes{0, 0.0, false, false, false, 0, 0};
    return m_isoLineAttributes[index];
}

CCTCoordinateValidator::IsoLineAttributes CCTCoordinateValidator::getMinCCTIsoLineAttributes()
{
    return m_isoLineAttributes[0];
}

CCTCoordinateValidator::IsoLineAttributes CCTCoordinateValidator::getMaxCCTIsoLineAttributes()
{
    return m_isoLineAttributes[NumIsoLines - 1];
}

QPointF CCTCoordinateValidator::getxyPointFromCCTAndTint(int cct, int tint)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    return QPointF(x, y);
}

void CCTCoordinateValidator::calculateValidxyArea(const QRectF &xyRect, const QRect &imageRect)
{
    m_xyRect = xyRect;
    const int step = getCCTStepSize();
    const int highCCT = getMaxCCTIsoLineAttributes().cct;
    const int lowCCT = getMinCCTIsoLineAttributes().cct;
    // Read before the loops: the warm side is scaled by the top tint at the 2000 K end.
    const int lowCCTMaxTint = getMaxValidTintForCCT(lowCCT);

    QPolygonF area;
    // Room for the two CCT runs of (high - low) / step + 1 points each and the four side runs of
    // SideSteps + 1 points each.
    area.reserve(2 * ((highCCT - lowCCT) / step + 1) + 4 * (SideSteps + 1));
    // Top: the largest valid tint of each CCT, cool to warm.
    for (int cct = highCCT; cct >= lowCCT; cct -= step)
        area << getxyPointFromCCTAndTint(cct, getMaxValidTintForCCT(cct));
    // Warm side: down from the largest valid tint to the lowest tint.
    for (int i = SideSteps; i >= 0; --i)
        area << getxyPointFromCCTAndTint(lowCCT, int((double(i) / SideSteps) * lowCCTMaxTint));
    // The tint-0 point ends one run and starts the next, so each side holds it twice; i /
    // SideSteps runs from 0 to 1 in fiftieths, so i = 25 lies at half the lowest tint.
    for (int i = 0; i <= SideSteps; ++i)
        area << getxyPointFromCCTAndTint(lowCCT, int((double(i) / SideSteps) * getMinTint()));
    // Bottom: the lowest tint, warm to cool.
    for (int cct = lowCCT; cct <= highCCT; cct += step)
        area << getxyPointFromCCTAndTint(cct, getMinTint());
    // Cool side: up from the lowest tint to the highest.
    for (int i = SideSteps; i >= 0; --i)
        area << getxyPointFromCCTAndTint(highCCT, int((double(i) / SideSteps) * getMinTint()));
    // Ends at the top tint of 10000 K, which is also where the first vertex of the top run lies,
    // closing the loop.
    for (int i = 0; i <= SideSteps; ++i)
        area << getxyPointFromCCTAndTint(highCCT, int((double(i) / SideSteps) * getMaxTint()));

    QPolygon border;
    border.reserve(area.size());
    // The same vertices in the same order, mapped to pixels of imageRect through xyRect, so index
    // i names one corner in both polygons.
    for (const QPointF &point : qAsConst(area))
        border << CCTImageUtils::getPointFromxy(point.x(), point.y(), xyRect, imageRect);

    // Both polygons replace the old ones only here, after every vertex is computed.
    m_validxyArea = area;
    m_validScreenBorder = border;
}

bool CCTCoordinateValidator::xypointIsWithinValidxyArea(const QPointF &point, bool expanded) const
{
    if (expanded)
        return xyPointIsWithinExpandedValidxyArea(point);
    // Exact test against the xy polygon; before calculateValidxyArea has run it contains no point.
    return m_validxyArea.containsPoint(point, Qt::OddEvenFill);
}

bool CCTCoordinateValidator::xyPointIsWithinExpandedValidxyArea(const QPointF &point) const
{
    // The 0.001 Duv tolerance is measured from the nearest vertex, not the nearest edge point; an
    // inside point or an empty area makes the point its own nearest.
    const QPointF closest = getClosestxyPointInValidxyArea(point);
    // NaN fails the comparison: such a point is outside.
    return CCTUtils::getDuvFromxy(point.x(), point.y(), closest.x(), closest.y()) < 0.001;
}

QPointF CCTCoordinateValidator::getClosestxyPointInValidxyArea(const QPointF &point) const
{
    if (m_validxyArea.isEmpty() || m_validxyArea.containsPoint(point, Qt::OddEvenFill))
        return point;
    // Linear scan over every vertex; on ties the lower index wins, because only a strictly smaller
    // distance replaces the best.
    int best = 0;
    double bestDistance = squaredDistance(point, m_validxyArea.at(0));
    for (int i = 1; i < m_validxyArea.size(); ++i) {
        const double distance = squaredDistance(point, m_validxyArea.at(i));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return m_validxyArea.at(best);
}

QPoint CCTCoordinateValidator::getClosestBasePointInValidxyScreenArea(const QPoint &point) const
{
    // Before the area is calculated, the pixel comes back as it is.
    if (m_validScreenBorder.isEmpty())
        return point;
    const QPointF target(point);
    int best = 0;
    double bestDistance = squaredDistance(target, QPointF(m_validScreenBorder.at(0)));
    // The same scan as in xy but in pixels, so the result is a border vertex.
    for (int i = 1; i < m_validScreenBorder.size(); ++i) {
        const double distance = squaredDistance(target, QPointF(m_validScreenBorder.at(i)));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return m_validScreenBorder.at(best);
}

bool CCTCoordinateValidator::pointIsWithinValidxyScreenArea(const QPoint &point) const
{
    // False for every pixel while the border is empty.
    return m_validScreenBorder.containsPoint(point, Qt::OddEvenFill);
}

} // namespace VtColorPickerLib
