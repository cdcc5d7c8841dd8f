/*
 * Models the black-body locus in CIE 1976 u'v' as straight segments between knot CCTs, each
 * segment with its own pivot point. Forward, a CCT is snapped down to a 10 K step on its segment,
 * and a tint moves that point along the line from the pivot; the full-tint distance is
 * interpolated between the knots' tint-end points. In reverse, a fixed-length line is drawn from
 * each row's pivot through the point, and the first row whose stretched segment it crosses is
 * taken. The CCT is read from where that crossing lies between the knots, and the tint from the
 * point's distance beyond or before the crossing. The only data is the constant region table built
 * from the knot and pivot constants.
 */
#include "cctutils.h"

#include <QtGlobal>

#include <climits>
#include <cmath>

namespace {

// The table reaches 12500 K, but isValidCCT refuses anything above 11000, so the last row is used
// only up to here.
constexpr int MinCCT = 1900;
constexpr int MaxCCT = 11000;
// A tint of plus or minus this value moves a point by the full tint-end distance of its position.
constexpr int MaxTint = 32767;
constexpr int CCTStep = 10;
// Row lines are drawn at 1.5 times the knot-to-knot length; see getCCTRegionLine.
constexpr double RegionLineStretch = 1.5;
// Length in u'v' units of every pivot line used in the reverse search.
constexpr double PivotLineLength = 0.7;

// Knots of the locus: CCT, locus point and tint-end point (u', v').
struct Knot
{
    int cct;
    QPointF locus;
    QPointF tintEnd;
};

// Row i spans knot i to knot i + 1, so the 23 knots give one row more than the count of pivots
// used, and the knot CCTs must increase.
constexpr Knot Knots[CCTUtils::NumCCTRegions + 1] = {
    {1900, {0.31362707, 0.539567105}, {0.312373253, 0.569508095}},
    {2000, {0.305048412, 0.538598729}, {0.303288784, 0.568482393}},
    {2100, {0.297242594, 0.537412382}, {0.294959086, 0.5672162}},
    {2200, {0.290123069, 0.536041171}, {0.287302405, 0.565741317}},
    {2300, {0.283614619, 0.534514984}, {0.280248054, 0.564086914}},
    {2400, {0.277651715, 0.53286055}, {0.273734713, 0.562279565}},
    {2500, {0.272177115, 0.531101586}, {0.267707014, 0.560342429}},
    {2700, {0.262498385, 0.5273511}, {0.256939359, 0.556168955}},
    {2850, {0.256190363, 0.524401136}, {0.249834128, 0.552845751}},
    {3000, {0.250570564, 0.521384833}, {0.243441836, 0.549413882}},
    {3250, {0.242485875, 0.51630497}, {0.234146033, 0.543572273}},
    {3500, {0.235712158, 0.511261775}, {0.226262174, 0.537701708}},
    {3750, {0.229987332, 0.50633665}, {0.219535069, 0.531913747}},
    {4000, {0.225110551, 0.501581061}, {0.213761074, 0.526282805}},
    {4500, {0.217311492, 0.492686146}, {0.204464398, 0.515678371}},
    {5000, {0.211424442, 0.484673716}, {0.197409438, 0.506075251}},
    {5500, {0.206881516, 0.477526065}, {0.191960194, 0.497502222}},
    {5700, {0.205352151, 0.474895038}, {0.190126503, 0.494347652}},
    {6000, {0.203307932, 0.471176748}, {0.187676864, 0.489892392}},
    {6500, {0.200449021, 0.465542606}, {0.184260108, 0.48315845}},
    {8000, {0.194624637, 0.452114608}, {0.177339282, 0.46720557}},
    {10000, {0.190318787, 0.439897086}, {0.172280415, 0.452854268}},
    {12500, {0.187398002, 0.430013571}, {0.168890008, 0.44138335}},
};

constexpr QPointF PivotA{0.331266037, 0.093346279}; // rows 0, 1
constexpr QPointF PivotB{0.297918651, 0.352913017}; // rows 2 to 6
constexpr QPointF PivotC{0.295405357, 0.352913017}; // row 7
constexpr QPointF PivotD{0.293405357, 0.352913017}; // rows 8 to 10
constexpr QPointF PivotE{0.292905357, 0.352913017}; // rows 11, 12
constexpr QPointF PivotF{0.283317852, 0.374871514}; // rows 13, 14
constexpr QPointF PivotG{0.281822301, 0.377155595}; // rows 15 to 18
constexpr QPointF PivotH{0.283985539, 0.374565172}; // row 19
constexpr QPointF PivotI{0.293569827, 0.3657};      // row 20
constexpr QPointF PivotJ{0.299183841, 0.361697993}; // row 21

// Every row uses the same 10 K step, and neighbouring rows share the knot between them.
constexpr CCTUtils::CCTRegion row(int i, const QPointF &pivot)
{
    return {Knots[i].cct, Knots[i + 1].cct, CCTStep,
            Knots[i].locus, Knots[i + 1].locus,
            Knots[i].tintEnd, Knots[i + 1].tintEnd, pivot};
}

// Truncates toward zero; NaN gives 0 and values beyond int are limited, so
// odd input never reaches an undefined conversion.
int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

} // namespace

// Because row r's upper CCT equals row r + 1's lower CCT and cctIsInRegion is half-open, each CCT
// from 1900 to 12499 belongs to exactly one row.
const CCTUtils::CCTRegion CCTUtils::m_cctRegionTable[CCTUtils::NumCCTRegions] = {
    row(0, PivotA),  row(1, PivotA),
    row(2, PivotB),  row(3, PivotB),  row(4, PivotB),  row(5, PivotB),  row(6, PivotB),
    row(7, PivotC),
    row(8, PivotD),  row(9, PivotD),  row(10, PivotD),
    row(11, PivotE), row(12, PivotE),
    row(13, PivotF), row(14, PivotF),
    row(15, PivotG), row(16, PivotG), row(17, PivotG), row(18, PivotG),
    row(19, PivotH),
    row(20, PivotI),
    row(21, PivotJ),
};

int CCTUtils::getMinCCT() { return MinCCT; }
int CCTUtils::getMaxCCT() { return MaxCCT; }
int CCTUtils::getMinTint() { return -MaxTint; }
int CCTUtils::getMaxTint() { return MaxTint; }
int CCTUtils::getCCTStepSize() { return CCTStep; }

// A row index from outside is limited to the table rather than read past it.
const CCTUtils::CCTRegion &CCTUtils::regionAt(int region)
{
    return m_cctRegionTable[qBound(0, region, NumCCTRegions - 1)];
}

// Example: 2700 K fails row 6 (2500 up to 2700, upper end excluded) and is found in row 7 (2700 up
// to 2850).
int CCTUtils::regionIndexFromCCT(int cct)
{
    for (int r = 0; r < NumCCTRegions; ++r) {
        if (cctIsInRegion(cct, r))
            return r;
    }
    // A CCT below 1900, or from 12500 up, falls back to the last row.
    return NumCCTRegions - 1;
}

bool CCTUtils::isValidCCT(int cct)
{
    return cct >= MinCCT && cct <= MaxCCT;
}

bool CCTUtils::cctIsInRegion(int cct, int region)
{
    // An index outside the table is never in range, so it never matches a CCT.
    if (region < 0 || region >= NumCCTRegions)
        return false;
    const CCTRegion &row = m_cctRegionTable[region];
    return cct >= row.lowerCCT && cct < row.upperCCT;
}

bool CCTUtils::isMaxCCTRegionIndex(int region)
{
    return region == NumCCTRegions - 1;
}

bool CCTUtils::xyAreValid(double x, double y)
{
    // Range check before the u'v' formulas: with x <= 0.8 and y >= 0, the denominator -2x + 12y +
    // 3 stays at least 1.4, so it is never zero.
    return x >= 0.0 && x <= 0.8 && y >= 0.0 && y <= 0.9;
}

bool CCTUtils::uvPrimeAreValid(double uPrime, double vPrime)
{
    return uPrime >= 0.0 && uPrime <= 0.6 && vPrime >= 0.0 && vPrime <= 0.6;
}

double CCTUtils::getuPrimeFromxy(double x, double y)
{
    // The standard CIE 1976 conversion. Example: x = y = 1/3 gives denominator 6.333, so u' =
    // 0.2105 and v' = 0.4737.
    return 4.0 * x / (-2.0 * x + 12.0 * y + 3.0);
}

double CCTUtils::getvPrimeFromxy(double x, double y)
{
    return 9.0 * y / (-2.0 * x + 12.0 * y + 3.0);
}

double CCTUtils::getxFromuvPrime(double uPrime, double vPrime)
{
    // The inverse conversion; its denominator is zero only where 6u' - 16v' + 12 = 0, which lies
    // outside the u'v' range accepted by uvPrimeAreValid.
    return 9.0 * uPrime / (6.0 * uPrime - 16.0 * vPrime + 12.0);
}

double CCTUtils::getyFromuvPrime(double uPrime, double vPrime)
{
    return 4.0 * vPrime / (6.0 * uPrime - 16.0 * vPrime + 12.0);
}

double CCTUtils::getDistanceBetweenPoints(const QPointF &p1, const QPointF &p2)
{
    const double du = p2.x() - p1.x();
    const double dv = p2.y() - p1.y();
    return std::sqrt(du * du + dv * dv);
}

double CCTUtils::getDuvPrimeFromuvPrime(double uPrime1, double vPrime1,
                                        double uPrime2, double vPrime2)
{
    return getDistanceBetweenPoints(QPointF(uPrime1, vPrime1), QPointF(uPrime2, vPrime2));
}

double CCTUtils::getDuvFromuvPrime(double uPrime1, double vPrime1,
                                   double uPrime2, double vPrime2)
{
    const double du = uPrime2 - uPrime1;
    // Converts to CIE 1960 uv, where u = u' and v = v' / 1.5, so the distance returned is a 1960
    // delta uv rather than a u'v' distance.
    const double dv = vPrime2 / 1.5 - vPrime1 / 1.5;
    return std::sqrt(du * du + dv * dv);
}

double CCTUtils::getDuvFromxy(double x1, double y1, double x2, double y2)
{
    return getDuvFromuvPrime(getuPrimeFromxy(x1, y1), getvPrimeFromxy(x1, y1),
                             getuPrimeFromxy(x2, y2), getvPrimeFromxy(x2, y2));
}

QLineF CCTUtils::getPivotLine(int region, double uPrime, double vPrime)
{
    // The line starts at the row's pivot and ends at the given point, so its direction points away
    // from the pivot.
    return QLineF(regionAt(region).pivot, QPointF(uPrime, vPrime));
}

QLineF CCTUtils::getStandardLengthPivotLine(int region, double uPrime, double vPrime)
{
    QLineF line = getPivotLine(region, uPrime, vPrime);
    // A point on the pivot gives no direction to lengthen along.
    if (!line.isNull())
        line.setLength(PivotLineLength);
    return line;
}

QLineF CCTUtils::getCCTRegionLine(int region)
{
    const CCTRegion &row = regionAt(region);
    // Runs past the lower knot so that points near a knot still cross a row.
    QLineF line(row.upperLocus, row.lowerLocus);
    line.setLength(line.length() * RegionLineStretch);
    return line;
}

bool CCTUtils::lineIntersectsRegion(const QLineF &line, int region, QPointF *point)
{
    // Bounded only: the crossing must lie both within the 0.7-long pivot line and within the
    // stretched row line.
    return line.intersects(getCCTRegionLine(region), point) == QLineF::BoundedIntersection;
}

bool CCTUtils::linesIntersect(const QLineF &line1, const QLineF &line2, QPointF *point)
{
    return line1.intersects(line2, point) != QLineF::NoIntersection;
}

double CCTUtils::getRegionPositionFromuvPrimeAndRegion(double uPrime, double vPrime, int region)
{
    const CCTRegion &row = regionAt(region);
    const QPointF point(uPrime, vPrime);
    const double d0 = getDistanceBetweenPoints(point, row.lowerLocus);
    const double d1 = getDistanceBetweenPoints(point, row.upperLocus);
    // Both distances are non-negative and the knots differ, so the result lies in 0..1; the
    // segment's midpoint gives 0.5.
    return d0 / (d0 + d1);
}

int CCTUtils::getCCTFromCCTRegionAndRegionPosition(int region, double position)
{
    const CCTRegion &row = regionAt(region);
    // Example: row 7 (2700 to 2850 K) has 15 steps; position 0.5 gives floor(7.5 + 0.5) = 8 steps,
    // so the CCT is 2700 + 80 = 2780.
    const int steps = (row.upperCCT - row.lowerCCT) / row.cctStep;
    // In double so that a wild position cannot overflow int arithmetic.
    return truncToInt(row.lowerCCT + row.cctStep * std::floor(steps * position + 0.5));
}

int CCTUtils::getCCTFromuvAndCCTRegion(double uPrime, double vPrime, int region)
{
    return getCCTFromCCTRegionAndRegionPosition(
        region, getRegionPositionFromuvPrimeAndRegion(uPrime, vPrime, region));
}

int CCTUtils::getTintEnd(double uPrime, double vPrime, int region, const QPointF &intersection)
{
    const QPointF pivot = regionAt(region).pivot;
    const double pointDistance = getDistanceBetweenPoints(QPointF(uPrime, vPrime), pivot);
    const double intersectionDistance = getDistanceBetweenPoints(intersection, pivot);
    // A point farther from the pivot than the crossing gets a positive tint, and a nearer one a
    // negative tint; a point on the crossing ends as tint 0 below, whichever sign is picked here.
    return pointDistance > intersectionDistance ? MaxTint : -MaxTint;
}

int CCTUtils::getTintFromuvAndIntersectionPoint(double uPrime, double vPrime, int region,
                                                const QPointF &intersection)
{
    const int tintEnd = getTintEnd(uPrime, vPrime, region, intersection);
    const QPointF end = applyTint(region, tintEnd, intersection);
    const double fullDistance = getDistanceBetweenPoints(intersection, end);
    // Only a crossing on the pivot itself has no tint direction.
    if (!(fullDistance > 0.0))
        return 0;
    const double distance = getDistanceBetweenPoints(QPointF(uPrime, vPrime), intersection);
    // Example: with a full-tint distance of 0.03 and the point 0.015 beyond the crossing, the tint
    // is 32767 * 0.5 = 16383.5, truncated to 16383. A point past the full-tint end gives more than
    // 32767.
    return truncToInt(tintEnd * distance / fullDistance);
}

int CCTUtils::getNumCCTStepsFromCCT(int region, int cct)
{
    const CCTRegion &row = regionAt(region);
    const int steps = (row.upperCCT - row.lowerCCT) / row.cctStep;
    const double fraction = (double(cct) - row.lowerCCT) / double(row.upperCCT - row.lowerCCT);
    // Snaps down to a whole 10 K step: in row 7, 2789 K gives 89 / 150 * 15 = 8.9 and so 8 steps,
    // the same as 2780 K.
    return truncToInt(std::floor(fraction * steps));
}

void CCTUtils::getuvPrimeFromCCTRegionWithNumSteps(int region, int numSteps,
                                                   double &uPrime, double &vPrime)
{
    const CCTRegion &row = regionAt(region);
    const int steps = (row.upperCCT - row.lowerCCT) / row.cctStep;
    // Linear interpolation in equal steps between the row's knots; numSteps == steps gives the
    // upper knot.
    uPrime = row.lowerLocus.x() + ((row.upperLocus.x() - row.lowerLocus.x()) / steps) * numSteps;
    vPrime = row.lowerLocus.y() + ((row.upperLocus.y() - row.lowerLocus.y()) / steps) * numSteps;
}

void CCTUtils::getuvPrimeFromCCTRegion(int region, int cct, double &uPrime, double &vPrime)
{
    getuvPrimeFromCCTRegionWithNumSteps(region, getNumCCTStepsFromCCT(region, cct),
                                        uPrime, vPrime);
}

double CCTUtils::getIsoDuvPrimeFromCCTRegionAndRegionPosition(int region, double position)
{
    const CCTRegion &row = regionAt(region);
    const QPointF locus = row.lowerLocus + (row.upperLocus - row.lowerLocus) * position;
    const QPointF tintEnd = row.lowerTintEnd + (row.upperTintEnd - row.lowerTintEnd) * position;
    // The length of a full tint at this position: the distance between the locus and the tint-end
    // point interpolated with the same fraction.
    return getDistanceBetweenPoints(tintEnd, locus);
}

double CCTUtils::getIsoLineDuvPrime(int region, double uPrime, double vPrime)
{
    return getIsoDuvPrimeFromCCTRegionAndRegionPosition(
        region, getRegionPositionFromuvPrimeAndRegion(uPrime, vPrime, region));
}

QPointF CCTUtils::applyTint(int region, int tint, const QPointF &point)
{
    // Tint 0 returns before the angle is computed, so locus points never go through the slope
    // division.
    if (tint == 0)
        return point;
    const QPointF pivot = regionAt(region).pivot;
    // On the pivot the direction is undefined (0 / 0).
    if (point.x() == pivot.x() && point.y() == pivot.y())
        return point;
    // Scales the full-tint length by the tint: 16384 moves about half of it, and a negative tint
    // flips the direction.
    const double distance = getIsoLineDuvPrime(region, point.x(), point.y()) * tint / MaxTint;
    // Slope, not atan2: on the pivot's u' the division gives +-infinity and
    // so +-90 degrees.
    const double theta = std::atan((pivot.y() - point.y()) / (pivot.x() - point.x()));
    return QPointF(point.x() - distance * std::cos(theta), point.y() - distance * std::sin(theta));
}

bool CCTUtils::getuvPrimeFromCCTAndTint(int cct, int tint, double &uPrime, double &vPrime)
{
    // Outside 1900..11000 K both outputs are zeroed, so a caller that ignores the result still
    // reads defined values.
    if (!isValidCCT(cct)) {
        uPrime = 0.0;
        vPrime = 0.0;
        return false;
    }
    const int region = regionIndexFromCCT(cct);
    double locusU = 0.0;
    double locusV = 0.0;
    // The locus point is the one for the CCT snapped down to its 10 K step, not the exact CCT.
    getuvPrimeFromCCTRegion(region, cct, locusU, locusV);
    const QPointF point = applyTint(region, tint, QPointF(locusU, locusV));
    uPrime = point.x();
    vPrime = point.y();
    return true;
}

bool CCTUtils::getuvPrimeFromCCT(int cct, double &uPrime, double &vPrime)
{
    return getuvPrimeFromCCTAndTint(cct, 0, uPrime, vPrime);
}

bool CCTUtils::getxyFromCCTAndTint(int cct, int tint, double &x, double &y)
{
    double uPrime = 0.0;
    double vPrime = 0.0;
    if (!getuvPrimeFromCCTAndTint(cct, tint, uPrime, vPrime)) {
        x = 0.0;
        y = 0.0;
        return false;
    }
    x = getxFromuvPrime(uPrime, vPrime);
    y = getyFromuvPrime(uPrime, vPrime);
    return true;
}

bool CCTUtils::getxyFromCCT(int cct, double &x, double &y)
{
    return getxyFromCCTAndTint(cct, 0, x, y);
}

bool CCTUtils::getCCTAndTintFromuvPrime(double uPrime, double vPrime, int &cct, int &tint)
{
    // Returns before any output is written, so cct and tint keep the caller's values.
    if (!uvPrimeAreValid(uPrime, vPrime))
        return false;

    int region = -1;
    QPointF crossing;
    // Rows are tried in table order and the first crossing wins, so where stretched row lines
    // overlap, the lower-CCT row is chosen.
    for (int r = 0; r < NumCCTRegions; ++r) {
        if (lineIntersectsRegion(getStandardLengthPivotLine(r, uPrime, vPrime), r, &crossing)) {
            region = r;
            break;
        }
    }
    if (region < 0) {
        // No segment crossed: extend the last row's lines.
        region = NumCCTRegions - 1;
        // Reset so that a parallel pair, which gets no crossing written, still leaves a defined
        // point.
        crossing = QPointF(0.0, 0.0);
        linesIntersect(getStandardLengthPivotLine(region, uPrime, vPrime),
                       getCCTRegionLine(region), &crossing);
    }

    // The CCT comes from the crossing on the row line, not from the point itself; the tint carries
    // the point's offset from that crossing.
    cct = getCCTFromuvAndCCTRegion(crossing.x(), crossing.y(), region);
    tint = getTintFromuvAndIntersectionPoint(uPrime, vPrime, region, crossing);
    return true;
}

bool CCTUtils::getCCTAndTintFromxy(double x, double y, int &cct, int &tint)
{
    if (!xyAreValid(x, y))
        return false;
    return getCCTAndTintFromuvPrime(getuPrimeFromxy(x, y), getvPrimeFromxy(x, y), cct, tint);
}
