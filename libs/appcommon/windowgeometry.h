#pragma once

#include <QPoint>
#include <QSize>

// Restoring a window from a settings store that users may edit by hand.
namespace WindowGeometry {

// The wanted size, no larger than the room of the screen at the position
// (or of the primary screen): a damaged store's huge size would break the
// first paint at every start.
QSize withinScreen(const QPoint& at, const QSize& wanted);

} // namespace WindowGeometry
