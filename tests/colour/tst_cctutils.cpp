/*
 * Checks CCTUtils, which converts between correlated colour temperature (CCT) with a tint and CIE
 * xy or u′v′ chromaticity, using a table of 22 regions between knot CCTs. Each row holds its lower
 * and upper CCT, locus and tint-end points at both ends, a 10 K step and a pivot. A tint moves a
 * locus point towards or away from the row's pivot. Forward tests go from CCT and tint to
 * chromaticity; reverse tests go back through region lines and pivot lines; table tests pin the
 * rows themselves. Valid CCTs run from 1900 to 11000 and tints from −32767 to 32767, though the
 * last row reaches 12500.
 */
#include <QtTest>

#include "cctutils.h"

#include <cmath>
#include <limits>

namespace {

const double Nan = std::numeric_limits<double>::quiet_NaN();

// Returns the zero-tint locus point in u′v′. The success flag is dropped, so callers pass only
// in-range CCTs.
QPointF locusPoint(int cct)
{
    double u = 0.0;
    double v = 0.0;
    CCTUtils::getuvPrimeFromCCT(cct, u, v);
    return QPointF(u, v);
}

// Returns the first region whose bounds hold the CCT, or −1 when none does. Rows include their
// lower CCT and exclude their upper one, so a knot CCT belongs to the row it starts.
int regionOf(int cct)
{
    for (int r = 0; r < CCTUtils::NumCCTRegions; ++r) {
        if (CCTUtils::cctIsInRegion(cct, r))
            return r;
    }
    return -1;
}

} // namespace

class TestCCTUtils : public QObject
{
    Q_OBJECT

private slots:
    void reportsLimits();
    void classifiesCCTsAndRegions_data();
    void classifiesCCTsAndRegions();
    void measuresDistances();

    void convertsCCTToxy_data();
    void convertsCCTToxy();
    void takesCCTDownToStepBelow_data();
    void takesCCTDownToStepBelow();
    void mapsEveryStepToItsOwnPointExceptSixteen();
    void rejectsCCTOutOfRange_data();
    void rejectsCCTOutOfRange();
    void placesMaxCCTInLastRow();
    void movesPointByTintRelativeToPivot_data();
    void movesPointByTintRelativeToPivot();
    void appliesTintBeyondRangeAsGiven();

    void convertsKnotsBackWithoutTint();
    void truncatesTintTowardZero();
    void convertsD65WhitePoint();
    void rejectsChromaticityOutOfRange_data();
    void rejectsChromaticityOutOfRange();
    void roundTripsStayClose();

    void tableKnotsLieOnePointTwoHundredthsFromLocus();
    void tableRowsShareKnotsAndStep();
    void tableRowsCarryTheirPivots();

    void derivesRegionAndPivotLines();
    void intersectsLinesWheneverNotParallel();
    void handlesPointOnPivotVertical();
    void handlesPointOnPivot();
    void limitsRegionIndexToTable();
};

void TestCCTUtils::reportsLimits()
{
    // The CCT runs from 1900 to 11000 in 10 K steps, and the tint is symmetric at ±32767.
    QCOMPARE(CCTUtils::getMinCCT(), 1900);
    QCOMPARE(CCTUtils::getMaxCCT(), 11000);
    QCOMPARE(CCTUtils::getMinTint(), -32767);
    QCOMPARE(CCTUtils::getMaxTint(), 32767);
    QCOMPARE(CCTUtils::getCCTStepSize(), 10);
}

void TestCCTUtils::classifiesCCTsAndRegions_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("region");

    QTest::newRow("below") << 1899 << false << -1;
    QTest::newRow("min") << 1900 << true << 0;
    QTest::newRow("knot 2000 is row above") << 2000 << true << 1;
    QTest::newRow("just below knot") << 1999 << true << 0;
    QTest::newRow("knot 10000") << 10000 << true << 21;
    QTest::newRow("max") << 11000 << true << 21;
    // Validity and region membership differ. 11001 is invalid yet still lies inside row 21, which
    // runs to 12500, while 12500 itself is past the table.
    QTest::newRow("above") << 11001 << false << 21;
    QTest::newRow("past table") << 12500 << false << -1;
}

void TestCCTUtils::classifiesCCTsAndRegions()
{
    QFETCH(int, cct);
    QFETCH(bool, valid);
    QFETCH(int, region);

    QCOMPARE(CCTUtils::isValidCCT(cct), valid);
    QCOMPARE(regionOf(cct), region);
    // Out-of-table indices are refused for every CCT, and only index 21 counts as the max-CCT row.
    QVERIFY(!CCTUtils::cctIsInRegion(cct, -1));
    QVERIFY(!CCTUtils::cctIsInRegion(cct, CCTUtils::NumCCTRegions));
    QVERIFY(CCTUtils::isMaxCCTRegionIndex(21));
    QVERIFY(!CCTUtils::isMaxCCTRegionIndex(20));
}

void TestCCTUtils::measuresDistances()
{
    QCOMPARE(CCTUtils::getDuvFromxy(0.3127, 0.329, 0.3127, 0.329), 0.0);
    // CIE 1960 v is v' / 1.5.
    QCOMPARE(CCTUtils::getDuvFromuvPrime(0.2, 0.3, 0.2, 0.6), 0.2);
    // The u′v′ distance keeps the full v′ difference: 0.3 here, against 0.2 in the CIE 1960 form.
    QCOMPARE(CCTUtils::getDuvPrimeFromuvPrime(0.2, 0.3, 0.2, 0.6), 0.3);
    QCOMPARE(CCTUtils::getDistanceBetweenPoints(QPointF(0, 0), QPointF(3, 4)), 5.0);
    // The xy distance goes through u'v'.
    const double x1 = 0.3, y1 = 0.3, x2 = 0.4, y2 = 0.35;
    QCOMPARE(CCTUtils::getDuvFromxy(x1, y1, x2, y2),
             CCTUtils::getDuvFromuvPrime(CCTUtils::getuPrimeFromxy(x1, y1),
                                         CCTUtils::getvPrimeFromxy(x1, y1),
                                         CCTUtils::getuPrimeFromxy(x2, y2),
                                         CCTUtils::getvPrimeFromxy(x2, y2)));
    const double u = CCTUtils::getuPrimeFromxy(x2, y2);
    const double v = CCTUtils::getvPrimeFromxy(x2, y2);
    // The xy to u′v′ conversion and its inverse round-trip to 1e-15 at (0.4, 0.35).
    QVERIFY(qAbs(CCTUtils::getxFromuvPrime(u, v) - x2) < 1e-15);
    QVERIFY(qAbs(CCTUtils::getyFromuvPrime(u, v) - y2) < 1e-15);
}

void TestCCTUtils::convertsCCTToxy_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // Expected locus xy at each knot, compared after rounding to six decimals.
    QTest::newRow("2000") << 2000 << 0.526681 << 0.413296;
    QTest::newRow("2700") << 2700 << 0.459863 << 0.410600;
    QTest::newRow("4000") << 4000 << 0.380442 << 0.376749;
    QTest::newRow("6500") << 6500 << 0.313528 << 0.323630;
    QTest::newRow("10000") << 10000 << 0.280634 << 0.288289;
}

void TestCCTUtils::convertsCCTToxy()
{
    QFETCH(int, cct);
    QFETCH(double, x);
    QFETCH(double, y);

    double gotX = -1.0;
    double gotY = -1.0;
    QVERIFY(CCTUtils::getxyFromCCT(cct, gotX, gotY));
    QCOMPARE(std::round(gotX * 1e6) / 1e6, x);
    QCOMPARE(std::round(gotY * 1e6) / 1e6, y);

    double tintX = -1.0;
    double tintY = -1.0;
    // Zero tint must give exactly the untinted locus point, not merely a close one.
    QVERIFY(CCTUtils::getxyFromCCTAndTint(cct, 0, tintX, tintY));
    QCOMPARE(tintX, gotX);
    QCOMPARE(tintY, gotY);
}

void TestCCTUtils::takesCCTDownToStepBelow_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("sameAs");

    // A CCT between steps is taken down to the 10 K step below, so 2005 and 2009 both give 2000's
    // point.
    QTest::newRow("2005") << 2005 << 2000;
    QTest::newRow("2009") << 2009 << 2000;
    // 4290 sits on a step, yet its step count is worked in double and comes out as 4280's.
    QTest::newRow("4290 in double") << 4290 << 4280;
}

void TestCCTUtils::takesCCTDownToStepBelow()
{
    QFETCH(int, cct);
    QFETCH(int, sameAs);

    double x = 0, y = 0, expectedX = 1, expectedY = 1;
    QVERIFY(CCTUtils::getxyFromCCT(cct, x, y));
    QVERIFY(CCTUtils::getxyFromCCT(sameAs, expectedX, expectedY));
    QCOMPARE(x, expectedX);
    QCOMPARE(y, expectedY);
}

void TestCCTUtils::mapsEveryStepToItsOwnPointExceptSixteen()
{
    // The sixteen step CCTs whose step count comes out one below (cct − lowerCCT) / cctStep. For
    // example, 4290 in the 4000 to 4500 row gives 28, not 29.
    const QList<int> stepBelow = {4290, 4790, 5290, 6290, 7050, 7290, 7470, 7600,
                                  7730, 8290, 8570, 8580, 9130, 9140, 9150, 9160};
    // Walks every step from 1900 to 11000. regionOf never returns −1 in this range, so the table
    // index stays valid.
    for (int cct = 1900; cct <= 11000; cct += 10) {
        const int region = regionOf(cct);
        const CCTUtils::CCTRegion &row = CCTUtils::m_cctRegionTable[region];
        const int ownStep = (cct - row.lowerCCT) / row.cctStep;
        const int expected = stepBelow.contains(cct) ? ownStep - 1 : ownStep;
        QVERIFY2(CCTUtils::getNumCCTStepsFromCCT(region, cct) == expected,
                 qPrintable(QString::number(cct)));

        double u = 0, v = 0, stepU = 1, stepV = 1;
        CCTUtils::getuvPrimeFromCCT(cct, u, v);
        // A CCT's u′v′ must equal the point for its row and step count, so the two paths never
        // disagree.
        CCTUtils::getuvPrimeFromCCTRegionWithNumSteps(region, expected, stepU, stepV);
        QCOMPARE(u, stepU);
        QCOMPARE(v, stepV);
    }
}

void TestCCTUtils::rejectsCCTOutOfRange_data()
{
    QTest::addColumn<int>("cct");
    QTest::newRow("1899") << 1899;
    QTest::newRow("11001") << 11001;
    QTest::newRow("-1") << -1;
    QTest::newRow("0") << 0;
    QTest::newRow("2000000") << 2000000;
    QTest::newRow("int min") << std::numeric_limits<int>::min();
}

void TestCCTUtils::rejectsCCTOutOfRange()
{
    QFETCH(int, cct);

    double x = 0.5, y = 0.5;
    // A refused CCT returns false and zeroes the outputs, with or without tint, instead of leaving
    // the starting 0.5.
    QVERIFY(!CCTUtils::getxyFromCCTAndTint(cct, 1000, x, y));
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
    double u = 0.5, v = 0.5;
    QVERIFY(!CCTUtils::getuvPrimeFromCCT(cct, u, v));
    QCOMPARE(u, 0.0);
    QCOMPARE(v, 0.0);
}

void TestCCTUtils::placesMaxCCTInLastRow()
{
    // 11000 lies inside row 21 (10000 to 12500) rather than on a row's upper edge, so the max CCT
    // converts like any other and lands at an x between 0.2 and 0.3.
    QVERIFY(CCTUtils::cctIsInRegion(11000, 21));
    double x = 0, y = 0;
    QVERIFY(CCTUtils::getxyFromCCT(11000, x, y));
    QVERIFY(x > 0.2 && x < 0.3);
}

void TestCCTUtils::movesPointByTintRelativeToPivot_data()
{
    QTest::addColumn<int>("cct");
    // CCTs drawn from every pivot group, including both ends of the valid range.
    const QList<int> ccts = {1900, 2050, 2600, 3000, 4500, 5600, 6200, 7000, 9000, 11000};
    for (int cct : ccts)
        QTest::newRow(qPrintable(QString::number(cct))) << cct;
}

void TestCCTUtils::movesPointByTintRelativeToPivot()
{
    QFETCH(int, cct);

    const QPointF pivot = CCTUtils::m_cctRegionTable[regionOf(cct)].pivot;
    const QPointF locus = locusPoint(cct);
    double u = 0, v = 0;
    CCTUtils::getuvPrimeFromCCTAndTint(cct, 16000, u, v);
    const QPointF green(u, v);
    CCTUtils::getuvPrimeFromCCTAndTint(cct, -16000, u, v);
    const QPointF magenta(u, v);

    // Positive tint moves the point farther from the pivot than the locus and up in v′. Negative
    // tint moves it nearer and down.
    const double locusDistance = CCTUtils::getDistanceBetweenPoints(locus, pivot);
    QVERIFY(CCTUtils::getDistanceBetweenPoints(green, pivot) > locusDistance);
    QVERIFY(CCTUtils::getDistanceBetweenPoints(magenta, pivot) < locusDistance);
    // Green lies above the locus in v'.
    QVERIFY(green.y() > locus.y());
    QVERIFY(magenta.y() < locus.y());
}

void TestCCTUtils::appliesTintBeyondRangeAsGiven()
{
    const QPointF locus = locusPoint(5000);
    double u = 0, v = 0;
    // getuvPrimeFromCCTAndTint does not clamp. A tint of ±40000 moves the point 40000 / 32767 ≈
    // 1.22 times as far as the limit does, so the shift is linear in tint.
    QVERIFY(CCTUtils::getuvPrimeFromCCTAndTint(5000, 32767, u, v));
    const double full = CCTUtils::getDistanceBetweenPoints(locus, QPointF(u, v));
    for (int tint : {40000, -40000}) {
        QVERIFY(CCTUtils::getuvPrimeFromCCTAndTint(5000, tint, u, v));
        QVERIFY(std::isfinite(u) && std::isfinite(v));
        const double moved = CCTUtils::getDistanceBetweenPoints(locus, QPointF(u, v));
        QVERIFY(qAbs(moved / full - 40000.0 / 32767.0) < 1e-9);
    }
}

void TestCCTUtils::convertsKnotsBackWithoutTint()
{
    QList<int> ccts;
    // Every row's lower knot (22 of them, all at or below 10000) plus 11000 makes 23 CCTs. Each
    // must come back exactly, with zero tint.
    for (const CCTUtils::CCTRegion &row : CCTUtils::m_cctRegionTable) {
        if (row.lowerCCT <= 10000)
            ccts << row.lowerCCT;
    }
    ccts << 11000;
    QCOMPARE(ccts.size(), 23);

    for (int cct : ccts) {
        double x = 0, y = 0;
        QVERIFY(CCTUtils::getxyFromCCT(cct, x, y));
        int gotCCT = -1, gotTint = -1;
        QVERIFY(CCTUtils::getCCTAndTintFromxy(x, y, gotCCT, gotTint));
        QCOMPARE(gotCCT, cct);
        QCOMPARE(gotTint, 0);
    }
}

void TestCCTUtils::truncatesTintTowardZero()
{
    double x = 0, y = 0;
    // A forward tint of 16384 comes back as 16383, so the recovered tint is truncated toward zero
    // rather than rounded to the nearest.
    QVERIFY(CCTUtils::getxyFromCCTAndTint(3000, 16384, x, y));
    int cct = -1, tint = -1;
    QVERIFY(CCTUtils::getCCTAndTintFromxy(x, y, cct, tint));
    QCOMPARE(cct, 3000);
    QCOMPARE(tint, 16383);
}

void TestCCTUtils::convertsD65WhitePoint()
{
    int cct = -1, tint = -1;
    // The D65 white point lies off the locus and reads as 6510 K with a positive tint of 5258.
    QVERIFY(CCTUtils::getCCTAndTintFromxy(0.3127, 0.3290, cct, tint));
    QCOMPARE(cct, 6510);
    QCOMPARE(tint, 5258);
}

void TestCCTUtils::rejectsChromaticityOutOfRange_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // The rows cover xy outside the diagram, a v′ above 0.6, NaN and infinity, all of which are
    // refused.
    QTest::newRow("x too large") << 0.9 << 0.5;
    QTest::newRow("y negative") << 0.3 << -0.1;
    QTest::newRow("y too large") << 0.3 << 0.95;
    QTest::newRow("v' above 0.6") << 0.8 << 0.9;
    QTest::newRow("x NaN") << Nan << 0.3;
    QTest::newRow("y NaN") << 0.3 << Nan;
    QTest::newRow("x infinite") << std::numeric_limits<double>::infinity() << 0.3;
}

void TestCCTUtils::rejectsChromaticityOutOfRange()
{
    QFETCH(double, x);
    QFETCH(double, y);

    int cct = 1234, tint = 5678;
    // A refused input returns false and leaves both outputs as they were, unlike the
    // CCT-to-chromaticity calls, which zero theirs.
    QVERIFY(!CCTUtils::getCCTAndTintFromxy(x, y, cct, tint));
    QCOMPARE(cct, 1234);
    QCOMPARE(tint, 5678);
    // The u′v′ entry point refuses a v′ of 0.61 and a NaN u′ in the same way.
    QVERIFY(!CCTUtils::getCCTAndTintFromuvPrime(0.2, 0.61, cct, tint));
    QVERIFY(!CCTUtils::getCCTAndTintFromuvPrime(Nan, 0.5, cct, tint));
    QCOMPARE(cct, 1234);
    QCOMPARE(tint, 5678);
}

void TestCCTUtils::roundTripsStayClose()
{
    // The tints cover both limits, a coarse sweep of 61 values 1090 apart across the range, and a
    // dense run every 7 units near the top.
    QList<int> tints = {-32767, -32766, 32766, 32767};
    for (int t = -32700; t <= 32700; t += 1090)
        tints << t;
    for (int t = 32600; t < 32767; t += 7)
        tints << t;

    int worstCCT = 0;
    int worstTint = 0;
    // Every step from 2000 to 10000 is paired with every tint. The worst round-trip error must
    // stay within 30 K and 320 tint units.
    for (int cct = 2000; cct <= 10000; cct += 10) {
        for (int tint : tints) {
            double x = 0, y = 0;
            QVERIFY(CCTUtils::getxyFromCCTAndTint(cct, tint, x, y));
            int gotCCT = 0, gotTint = 0;
            QVERIFY(CCTUtils::getCCTAndTintFromxy(x, y, gotCCT, gotTint));
            worstCCT = qMax(worstCCT, qAbs(gotCCT - cct));
            worstTint = qMax(worstTint, qAbs(gotTint - tint));
        }
    }
    QVERIFY2(worstCCT <= 30, qPrintable(QString::number(worstCCT)));
    QVERIFY2(worstTint <= 320, qPrintable(QString::number(worstTint)));
}

void TestCCTUtils::tableKnotsLieOnePointTwoHundredthsFromLocus()
{
    // One knot per row from its lower end, plus the last row's upper end, gives all 23 knots. Each
    // tint end must lie 0.02 Duv from its locus point, within 1e-6.
    QList<QPair<QPointF, QPointF>> knots;
    for (const CCTUtils::CCTRegion &row : CCTUtils::m_cctRegionTable)
        knots << qMakePair(row.lowerLocus, row.lowerTintEnd);
    const CCTUtils::CCTRegion &last = CCTUtils::m_cctRegionTable[CCTUtils::NumCCTRegions - 1];
    knots << qMakePair(last.upperLocus, last.upperTintEnd);
    QCOMPARE(knots.size(), 23);

    for (int i = 0; i < knots.size(); ++i) {
        const QPointF locus = knots.at(i).first;
        const QPointF tintEnd = knots.at(i).second;
        const double duv =
            CCTUtils::getDuvFromuvPrime(locus.x(), locus.y(), tintEnd.x(), tintEnd.y());
        QVERIFY2(qAbs(duv - 0.02) < 1e-6, qPrintable(QStringLiteral("knot %1").arg(i)));
    }
}

void TestCCTUtils::tableRowsShareKnotsAndStep()
{
    // The knot CCTs in order: row i spans entries i and i + 1.
    const QList<int> knotCCTs = {1900, 2000, 2100, 2200, 2300, 2400, 2500, 2700,
                                 2850, 3000, 3250, 3500, 3750, 4000, 4500, 5000,
                                 5500, 5700, 6000, 6500, 8000, 10000, 12500};
    for (int i = 0; i < CCTUtils::NumCCTRegions; ++i) {
        const CCTUtils::CCTRegion &row = CCTUtils::m_cctRegionTable[i];
        QCOMPARE(row.cctStep, 10);
        QCOMPARE(row.lowerCCT, knotCCTs.at(i));
        QCOMPARE(row.upperCCT, knotCCTs.at(i + 1));
        if (i + 1 < CCTUtils::NumCCTRegions) {
            const CCTUtils::CCTRegion &next = CCTUtils::m_cctRegionTable[i + 1];
            // Neighbouring rows share their boundary CCT and the exact same locus and tint-end
            // points. These are compared with ==, so the chromaticity stays continuous across a
            // knot.
            QCOMPARE(row.upperCCT, next.lowerCCT);
            QVERIFY(row.upperLocus.x() == next.lowerLocus.x());
            QVERIFY(row.upperLocus.y() == next.lowerLocus.y());
            QVERIFY(row.upperTintEnd.x() == next.lowerTintEnd.x());
            QVERIFY(row.upperTintEnd.y() == next.lowerTintEnd.y());
        }
    }
}

void TestCCTUtils::tableRowsCarryTheirPivots()
{
    // Runs of consecutive rows share one pivot. Each group gives its first and last row and the
    // pivot's u′ and v′.
    struct PivotGroup { int first; int last; double u; double v; };
    const PivotGroup groups[] = {
        {0, 1, 0.331266037, 0.093346279},   {2, 6, 0.297918651, 0.352913017},
        {7, 7, 0.295405357, 0.352913017},   {8, 10, 0.293405357, 0.352913017},
        {11, 12, 0.292905357, 0.352913017}, {13, 14, 0.283317852, 0.374871514},
        {15, 18, 0.281822301, 0.377155595}, {19, 19, 0.283985539, 0.374565172},
        {20, 20, 0.293569827, 0.3657},      {21, 21, 0.299183841, 0.361697993},
    };
    int covered = 0;
    for (const PivotGroup &group : groups) {
        for (int r = group.first; r <= group.last; ++r, ++covered) {
            QVERIFY(CCTUtils::m_cctRegionTable[r].pivot.x() == group.u);
            QVERIFY(CCTUtils::m_cctRegionTable[r].pivot.y() == group.v);
        }
    }
    // The count checks that the groups cover each of the 22 rows once, with no gap.
    QCOMPARE(covered, CCTUtils::NumCCTRegions);
}

void TestCCTUtils::derivesRegionAndPivotLines()
{
    const CCTUtils::CCTRegion &row = CCTUtils::m_cctRegionTable[5];
    // The region line starts at the upper locus point and runs through the lower one to half a
    // segment past it, 1.5 segment lengths in all.
    const QLineF regionLine = CCTUtils::getCCTRegionLine(5);
    QCOMPARE(regionLine.p1(), row.upperLocus);
    const double segment = CCTUtils::getDistanceBetweenPoints(row.lowerLocus, row.upperLocus);
    QVERIFY(qAbs(regionLine.length() - 1.5 * segment) < 1e-15);
    // Runs past the lower knot by half a segment, along the segment.
    const QPointF pastLower = row.lowerLocus + (row.lowerLocus - row.upperLocus) * 0.5;
    QVERIFY(CCTUtils::getDistanceBetweenPoints(regionLine.p2(), pastLower) < 1e-15);

    // The pivot line runs from the pivot to the given point. The standard-length line keeps that
    // direction but is 0.7 long.
    const QLineF pivotLine = CCTUtils::getPivotLine(5, 0.25, 0.5);
    QCOMPARE(pivotLine, QLineF(row.pivot, QPointF(0.25, 0.5)));
    const QLineF standard = CCTUtils::getStandardLengthPivotLine(5, 0.25, 0.5);
    QCOMPARE(standard.p1(), row.pivot);
    QVERIFY(qAbs(standard.length() - 0.7) < 1e-15);
    QVERIFY(qAbs(standard.angle() - pivotLine.angle()) < 1e-9);

    // A point on the pivot (within a relative 1e-12) keeps its short line.
    const QPointF nearPivot(row.pivot.x() * (1 + 1e-14), row.pivot.y());
    const QLineF degenerate = CCTUtils::getStandardLengthPivotLine(5, nearPivot.x(), nearPivot.y());
    QCOMPARE(degenerate.p2().x(), nearPivot.x());
    QCOMPARE(degenerate.p2().y(), nearPivot.y());

    // At standard length, the line toward (0.27, 0.6) crosses row 5's region line, and the line
    // toward (0.2, 0.6) misses it.
    QPointF crossing;
    QVERIFY(CCTUtils::lineIntersectsRegion(CCTUtils::getStandardLengthPivotLine(5, 0.27, 0.6),
                                           5, &crossing));
    QVERIFY(!CCTUtils::lineIntersectsRegion(CCTUtils::getStandardLengthPivotLine(5, 0.2, 0.6),
                                            5, &crossing));
}

void TestCCTUtils::intersectsLinesWheneverNotParallel()
{
    QPointF crossing(9, 9);
    // Unlike CCTImageUtils::linesIntersect, this one accepts a crossing beyond the segment ends:
    // (2, 0) for a segment ending at x = 1. Parallel lines return false and leave the out point
    // alone.
    QVERIFY(CCTUtils::linesIntersect(QLineF(0, 0, 1, 0), QLineF(2, -1, 2, 1), &crossing));
    QCOMPARE(crossing, QPointF(2, 0));
    crossing = QPointF(9, 9);
    QVERIFY(!CCTUtils::linesIntersect(QLineF(0, 0, 1, 0), QLineF(0, 1, 1, 1), &crossing));
    QCOMPARE(crossing, QPointF(9, 9));
}

void TestCCTUtils::handlesPointOnPivotVertical()
{
    // Row 2's pivot u': the slope is infinite and the tint moves straight in v'.
    const QPointF onVertical(0.297918651, 0.53);
    // The iso line's full length through the point, in Duv′, sets the scale: a tint is 32767 times
    // the distance from the intersection point over this length.
    const double full = CCTUtils::getIsoLineDuvPrime(2, onVertical.x(), onVertical.y());
    QVERIFY(std::isfinite(full) && full > 0);

    // 0.02 above the intersection point in v′ gives +32767 × 0.02 / full, within 1, and the tint
    // end there is +32767.
    const int above = CCTUtils::getTintFromuvAndIntersectionPoint(0.297918651, 0.55, 2, onVertical);
    QCOMPARE(CCTUtils::getTintEnd(0.297918651, 0.55, 2, onVertical), 32767);
    QVERIFY(qAbs(above - 32767 * 0.02 / full) <= 1.0);

    // 0.03 below gives the negative of 32767 × 0.03 / full, and the tint end is −32767.
    const int below = CCTUtils::getTintFromuvAndIntersectionPoint(0.297918651, 0.50, 2, onVertical);
    QCOMPARE(CCTUtils::getTintEnd(0.297918651, 0.50, 2, onVertical), -32767);
    QVERIFY(qAbs(below + 32767 * 0.03 / full) <= 1.0);
}

void TestCCTUtils::handlesPointOnPivot()
{
    const QPointF pivot = CCTUtils::m_cctRegionTable[2].pivot;
    // No tint direction exists on the pivot: the tint is 0, not a division by zero.
    QCOMPARE(CCTUtils::getTintFromuvAndIntersectionPoint(0.3, 0.4, 2, pivot), 0);
    QCOMPARE(CCTUtils::getTintFromuvAndIntersectionPoint(pivot.x(), pivot.y(), 2, pivot), 0);

    int cct = 0, tint = 0;
    // At the pivot itself the reverse conversion still succeeds, giving a CCT inside the table's
    // 1900 to 12500.
    QVERIFY(CCTUtils::getCCTAndTintFromuvPrime(pivot.x(), pivot.y(), cct, tint));
    QVERIFY(cct >= 1900 && cct <= 12500);
}

void TestCCTUtils::limitsRegionIndexToTable()
{
    // Region indices are clamped to 0 to 21. With index 99, the step count for 11000 is worked in
    // row 21: (11000 − 10000) / 10 = 100.
    QCOMPARE(CCTUtils::getCCTRegionLine(-5), CCTUtils::getCCTRegionLine(0));
    QCOMPARE(CCTUtils::getCCTRegionLine(99), CCTUtils::getCCTRegionLine(21));
    QCOMPARE(CCTUtils::getNumCCTStepsFromCCT(99, 11000), 100);
}

QTEST_GUILESS_MAIN(TestCCTUtils)
#include "tst_cctutils.moc"
