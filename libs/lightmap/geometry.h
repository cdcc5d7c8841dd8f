#pragma once

#include <QRect>
#include <QtGlobal>

#include <cmath>
#include <limits>

// Where a light sits on the layout and how it is turned: a position and a
// quaternion. A new value is at the origin, unturned (q3 = 1).
struct Geometry
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double q0 = 0.0;
    double q1 = 0.0;
    double q2 = 0.0;
    double q3 = 1.0;
};

// Layout positions come from files and dialogs; a plain cast of a value
// outside int (or of NaN) is undefined, so truncation toward zero saturates
// at the int range and maps NaN to 0.
inline int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// The rectangle the x and y positions of some lights span, each figure
// truncated; lights is any range of pointers to objects with geometry().
// The running minimum starts at 1,000,000 and the maximum at -1,000,000.
template <typename Lights>
QRect positionBounds(const Lights& lights)
{
    double minX = 1000000.0;
    double minY = 1000000.0;
    double maxX = -1000000.0;
    double maxY = -1000000.0;
    for (const auto* light : lights) {
        const Geometry g = light->geometry();
        minX = qMin(minX, g.x);
        minY = qMin(minY, g.y);
        maxX = qMax(maxX, g.x);
        maxY = qMax(maxY, g.y);
    }
    return QRect(truncateToInt(minX), truncateToInt(minY), truncateToInt(maxX - minX), truncateToInt(maxY - minY));
}
