#pragma once

#include "colorutils.h"

#include <QPolygonF>
#include <QStringList>
#include <QVector>

// The CIE 1931 XYZ of each channel of one profile's fixture at full output,
// for one gamut, with the gamut triangle (the chromaticities of the first
// three channels of the profile's gamut-0 table). Owned by
// TristimulusFactory and changed only in place, so holders keep plain
// pointers.
class Tristimulus
{
public:
    explicit Tristimulus(ColorUtils::TintlockProfileID profileId);

    // The vectors themselves, so conversions read without copying.
    QVector<double>* getX() { return &m_x; }
    QVector<double>* getY() { return &m_y; }
    QVector<double>* getZ() { return &m_z; }
    void setX(QVector<double> x) { m_x = std::move(x); }
    void setY(QVector<double> y) { m_y = std::move(y); }
    void setZ(QVector<double> z) { m_z = std::move(z); }

    void setChannelNames(QStringList names) { m_channelNames = std::move(names); }
    QStringList getChannelNames() const { return m_channelNames; }
    // Counts the names, which may be fewer than the X, Y, Z entries.
    int numChannels() const { return m_channelNames.size(); }

    ColorUtils::TintlockProfileID profileId() const { return m_profileId; }
    const QPolygonF& gamutVertices() const { return m_gamutVertices; }

    // Recomputes the triangle from the profile's gamut-0 table. The triangle
    // stays empty when that table has fewer than three channels or one of
    // them has no chromaticity (X + Y + Z not above 0).
    void calculatePolygon();
    bool inside(double x, double y) const;
    // True and (x, y) itself when the point is in the gamut; otherwise false
    // and the nearest point of the triangle's edges. An empty triangle
    // writes nothing.
    bool closestPtOnGamut(double x, double y, double& outX, double& outY) const;

private:
    QVector<double> m_x;
    QVector<double> m_y;
    QVector<double> m_z;
    QPolygonF m_gamutVertices;
    QPolygonF m_gamutPolygon;
    ColorUtils::TintlockProfileID m_profileId;
    QStringList m_channelNames;
};
