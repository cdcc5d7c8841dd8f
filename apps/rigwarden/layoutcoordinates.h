#pragma once

#include <QPoint>
#include <QPointF>

#include <cmath>
#include <limits>

// Every step of the layout from a light's double position to whole scene
// units. Map files may hold "nan", "inf" or 1e12, which read as doubles;
// truncating such a value to int is undefined, so a non-finite value counts
// as 0 and a position is held to +-1e9 before it is truncated toward zero.
// The light's own geometry is never changed by showing it.
namespace LayoutCoordinates {

constexpr double PositionLimit = 1e9;

inline double finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

inline int toScene(double position)
{
    const double held = finite(position);
    if (held > PositionLimit)
        return int(PositionLimit);
    if (held < -PositionLimit)
        return -int(PositionLimit);
    return int(held);
}

inline QPoint toScene(const QPointF& point)
{
    return {toScene(point.x()), toScene(point.y())};
}

// The scene extent that makes room for a light at position: the integer
// part of 1.1 x position + grid, worked out in double and held to the int
// range.
inline int grownExtent(double position, int grid)
{
    const double extent = 1.1 * finite(position) + grid;
    if (extent >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (extent <= 0.0)
        return 0;
    return int(extent);
}

// Halves upward, as the view's pointer and wheel arithmetic needs.
inline int roundHalfUp(double value)
{
    return toScene(std::floor(finite(value) + 0.5));
}

} // namespace LayoutCoordinates
