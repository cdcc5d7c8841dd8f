/*
 * Caps a wanted window size, width and height separately, to the available area of the screen
 * under a point.
 */
#include "windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace WindowGeometry {

QSize withinScreen(const QPoint& at, const QSize& wanted)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the size passes unchanged.
    if (!screen)
        return wanted;
    return wanted.boundedTo(screen->availableSize());
}

} // namespace WindowGeometry
