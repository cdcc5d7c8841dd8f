/*
 * Holds the behaviour shared by the picker's colour selectors: the editing flag, arrow-key
 * dispatch to the subclasses' move steps, and the selection rings. focusInEvent asks
 * editingShouldBeEnabled whether a selecting click gave the focus. focusOutEvent always clears the
 * flag, and getEditingEnabled combines the flag with the highlight switch.
 */
#include "colorselectorwidget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace VtColorPickerLib {

ColorSelectorWidget::ColorSelectorWidget(QWidget* parent)
    : QWidget(parent)
{
}

bool ColorSelectorWidget::getEditingEnabled() const
{
    return !m_highlightEnabled || m_editingEnabled;
}

bool ColorSelectorWidget::editingShouldBeEnabled(QFocusEvent* event)
{
    // Keyboard and other focus reasons always edit.
    if (event->reason() != Qt::MouseFocusReason)
        return true;
    // These are exact equality tests, not bit tests, so right plus left button, or Control plus
    // Shift, leaves editing on.
    if (QApplication::mouseButtons() == Qt::RightButton)
        return false;
    if (QApplication::keyboardModifiers() == Qt::ControlModifier)
        return false;
    return true;
}

void ColorSelectorWidget::moveByArrowKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft();
        break;
    case Qt::Key_Up:
        moveUp();
        break;
    case Qt::Key_Right:
        moveRight();
        break;
    case Qt::Key_Down:
        moveDown();
        break;
    default:
        // Ignored keys pass on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void ColorSelectorWidget::drawSelectedHighlightBorder(QPainter& painter, QRect r)
{
    if (!m_highlightEnabled)
        return;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline of a QRect lies on its left and top edges and one
    // pixel beyond its right and bottom ones.
    painter.setPen(QPen(Qt::white, 1));
    // For r from (10,10) to (20,20), the first outline covers 10 to 20, which is r's edge. The
    // second covers 9 to 21, then dark grey covers 8 to 22 and black covers 7 to 23.
    const QRect white[2] = {QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)),
                            QRect(QPoint(x1 - 1, y1 - 1), QPoint(x2, y2))};
    painter.drawRects(white, 2);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(QRect(QPoint(x1 - 2, y1 - 2), QPoint(x2 + 1, y2 + 1)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(QPoint(x1 - 3, y1 - 3), QPoint(x2 + 2, y2 + 2)));
    painter.restore();
}

void ColorSelectorWidget::focusInEvent(QFocusEvent* event)
{
    m_editingEnabled = editingShouldBeEnabled(event);
    QWidget::focusInEvent(event);
}

void ColorSelectorWidget::focusOutEvent(QFocusEvent* event)
{
    // A selector that loses focus needs a fresh focus or release before it edits again.
    m_editingEnabled = false;
    QWidget::focusOutEvent(event);
}

} // namespace VtColorPickerLib
