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

// The grid point a whole coordinate snaps to, for a spacing of at least 1:
// the nearest multiple for v >= 0 (a tie goes up), the multiple toward zero
// for a negative v. Worked out in 64 bits: v + grid may leave the int range.
inline qint64 snapToGrid(qint64 v, int grid)
{
    if (grid < 1)
        return v;
    const qint64 r = v % grid; // the sign of v, as truncating division gives
    return r >= grid / 2 ? v - r + grid : v - r;
}

// A computed coordinate (a rotation) to a whole one: up from a fraction of a
// half or more, else down, so -2.3 gives -3 and -2.0 stays -2. Held to the
// scene range like any other position.
inline int roundComputed(double value)
{
    const double held = finite(value);
    return toScene(held - std::trunc(held) >= 0.5 ? std::ceil(held) : std::floor(held));
}

} // namespace LayoutCoordinates
