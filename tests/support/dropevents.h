#pragma once

// Drops for the colour widgets' tests. Header only: the tests that use it
// link the widgets.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace DropEvents {

// A drop as the window system delivers it: a drag enter first (which makes
// the widget the drag's target when it accepts), then the drop, both at
// point. Whether the drop was accepted; false when the enter was not.
inline bool dropOn(QWidget* widget, const QMimeData* data, QPoint point = QPoint(10, 10))
{
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

} // namespace DropEvents
