/*
 * Holds one profile's per-channel XYZ table and derives from it a chromaticity triangle, which is
 * used to test colour points and to move them onto the gamut. calculatePolygon() reads the first
 * three channels of the same profile's gamut-0 table from TristimulusFactory, so that table must
 * already be in the factory. inside() and closestPtOnGamut() then work only on the stored
 * triangle.
 */
#include "tristimulus.h"

#include "tristimulusfactory.h"

#include <cmath>

Tristimulus::Tristimulus(ColorUtils::TintlockProfileID profileId)
    : m_profileId(profileId)
{
}

void Tristimulus::calculatePolygon()
{
    m_gamutVertices.clear();
    m_gamutPolygon.clear();

    // Both gamuts of a profile share the calibrated table's triangle.
    Tristimulus* calibrated = TristimulusFactory::getInstance()->getTristimulus(
        m_profileId, ColorUtils::ConfigRGB, 0);
    const QVector<double>& x = calibrated->m_x;
    const QVector<double>& y = calibrated->m_y;
    const QVector<double>& z = calibrated->m_z;
    if (x.size() < 3 || y.size() < 3 || z.size() < 3)
        return;

    QPolygonF vertices;
    for (int i = 0; i < 3; ++i) {
        // Example: X 0.4, Y 0.2, Z 0.4 give a sum of 1.0 and the vertex (0.4, 0.2). A sum that is
        // zero, negative, NaN or infinite leaves both polygons empty, since they were cleared
        // above.
        const double sum = x[i] + y[i] + z[i];
        if (!(sum > 0.0) || !std::isfinite(sum))
            return;
        vertices.append(QPointF(x[i] / sum, y[i] / sum));
    }
    m_gamutVertices = vertices;
    m_gamutPolygon = m_gamutVertices;
}

bool Tristimulus::inside(double x, double y) const
{
    return m_gamutPolygon.containsPoint(QPointF(x, y), Qt::OddEvenFill);
}

bool Tristimulus::closestPtOnGamut(double x, double y, double& outX, double& outY) const
{
    if (inside(x, y)) {
        outX = x;
        outY = y;
        return true;
    }

    const QPointF point(x, y);
    const int count = m_gamutVertices.size();
    double best = -1.0;
    for (int i = 0; i < count; ++i) {
        const QPointF p = m_gamutVertices.at(i);
        // The edge's far end: the first vertex after the last one, else the
        // vertex after the first one equal to p (QPointF compares fuzzily).
        QPointF q;
        if (p == m_gamutVertices.last()) {
            q = m_gamutVertices.first();
        } else {
            int first = 0;
            while (!(m_gamutVertices.at(first) == p))
                ++first;
            q = m_gamutVertices.at(first + 1);
        }

        const QPointF edge = q - p;
        const double lengthSquared = QPointF::dotProduct(edge, edge);
        QPointF nearest;
        if (lengthSquared == 0.0) {
            nearest = p;
        } else {
            // t is the point's projection along the edge, clamped to the segment: with p (0, 0), q
            // (1, 0) and the point (0.5, 0.3), t is 0.5, giving (0.5, 0) at distance 0.3. A point
            // at (-1, 0.2) gives t -1 and snaps to p.
            const double t = QPointF::dotProduct(edge, point - p) / lengthSquared;
            if (t < 0.0)
                nearest = p;
            else if (t > 1.0)
                nearest = q;
            else
                nearest = p + t * edge;
        }
        const QPointF offset = point - nearest;
        const double distance = std::sqrt(QPointF::dotProduct(offset, offset));
        // -1 marks that no edge has been measured yet; on a tie the earlier edge is kept.
        if (best == -1.0 || best > distance) {
            outX = nearest.x();
            outY = nearest.y();
            best = distance;
        }
    }
    return false;
}
