#ifndef CCTUTILS_H
#define CCTUTILS_H

#include <QLineF>
#include <QPointF>

// Correlated colour temperature (kelvin) and tint to CIE chromaticity and
// back. The black-body locus from 1900 K to 12500 K is approximated by 22
// straight segments in CIE 1976 u'v'; a tint moves a locus point along the
// line through its segment's pivot. Stateless: every member is a pure
// function of its arguments and the constant table.
class CCTUtils
{
public:
    CCTUtils() = delete;

    // One segment of the locus. All points are u'v' (x = u', y = v').
    struct CCTRegion
    {
        int lowerCCT;
        int upperCCT;
        int cctStep;
        QPointF lowerLocus;
        QPointF upperLocus;
        QPointF lowerTintEnd; // tint 32767 at the lower CCT
        QPointF upperTintEnd; // tint 32767 at the upper CCT
        QPointF pivot;
    };

    static constexpr int NumCCTRegions = 22;
    static const CCTRegion m_cctRegionTable[NumCCTRegions];

    static int getMinCCT();
    static int getMaxCCT();
    static int getMinTint();
    static int getMaxTint();
    static int getCCTStepSize();

    // Forward: false with x = y = 0 (or u' = v' = 0) outside 1900 to 11000 K.
    static bool getxyFromCCTAndTint(int cct, int tint, double &x, double &y);
    static bool getxyFromCCT(int cct, double &x, double &y);
    static bool getuvPrimeFromCCTAndTint(int cct, int tint, double &uPrime, double &vPrime);
    static bool getuvPrimeFromCCT(int cct, double &uPrime, double &vPrime);

    // Reverse: false with the outputs untouched for a point out of range.
    // The tint is not limited to the tint range.
    static bool getCCTAndTintFromxy(double x, double y, int &cct, int &tint);
    static bool getCCTAndTintFromuvPrime(double uPrime, double vPrime, int &cct, int &tint);

    static bool xyAreValid(double x, double y);
    static bool uvPrimeAreValid(double uPrime, double vPrime);
    static bool isValidCCT(int cct);
    static bool cctIsInRegion(int cct, int region);
    static bool isMaxCCTRegionIndex(int region);

    static double getuPrimeFromxy(double x, double y);
    static double getvPrimeFromxy(double x, double y);
    static double getxFromuvPrime(double uPrime, double vPrime);
    static double getyFromuvPrime(double uPrime, double vPrime);

    static double getDistanceBetweenPoints(const QPointF &p1, const QPointF &p2);
    static double getDuvPrimeFromuvPrime(double uPrime1, double vPrime1, double uPrime2, double vPrime2);
    static double getDuvFromuvPrime(double uPrime1, double vPrime1, double uPrime2, double vPrime2);
    static double getDuvFromxy(double x1, double y1, double x2, double y2);

    static QLineF getPivotLine(int region, double uPrime, double vPrime);
    static QLineF getStandardLengthPivotLine(int region, double uPrime, double vPrime);
    static QLineF getCCTRegionLine(int region);
    static bool lineIntersectsRegion(const QLineF &line, int region, QPointF *point);
    // True whenever the lines are not parallel; point is then the crossing.
    static bool linesIntersect(const QLineF &line1, const QLineF &line2, QPointF *point);

    static double getRegionPositionFromuvPrimeAndRegion(double uPrime, double vPrime, int region);
    static int getCCTFromCCTRegionAndRegionPosition(int region, double position);
    static int getCCTFromuvAndCCTRegion(double uPrime, double vPrime, int region);
    static int getTintFromuvAndIntersectionPoint(double uPrime, double vPrime, int region,
                                                 const QPointF &intersection);
    static int getTintEnd(double uPrime, double vPrime, int region, const QPointF &intersection);

    static int getNumCCTStepsFromCCT(int region, int cct);
    static void getuvPrimeFromCCTRegion(int region, int cct, double &uPrime, double &vPrime);
    static void getuvPrimeFromCCTRegionWithNumSteps(int region, int numSteps,
                                                    double &uPrime, double &vPrime);

    static double getIsoLineDuvPrime(int region, double uPrime, double vPrime);
    static double getIsoDuvPrimeFromCCTRegionAndRegionPosition(int region, double position);

private:
    static const CCTRegion &regionAt(int region);
    static int regionIndexFromCCT(int cct);
    static QPointF applyTint(int region, int tint, const QPointF &point);
};

#endif // CCTUTILS_H
