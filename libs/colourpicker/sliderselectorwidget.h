#pragma once

#include "colorselectorwidget.h"

#include <QLinearGradient>

class QMouseEvent;

namespace VtColorPickerLib {

// What the colour temperature and tint sliders share: a gradient
// background, a range, the frame drawn over the content, and a press or a
// left-button drag that picks the value under the mouse.
class SliderSelectorWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    explicit SliderSelectorWidget(QWidget* parent = nullptr);

    void setGradient(QLinearGradient& gradient);
    const QLinearGradient& gradient() const { return m_gradient; }
    // Neither repaints nor limits the current value.
    void setRange(int minimum, int maximum);

    void adjustBorderForOutline(QRect& rect);
    void drawSelectedHighlightBorder(QPainter& painter, QRect r) override;

    void drawBackground(QPainter& painter);
    void drawOutline(QPainter& painter);
    void drawDisabledOverlay(QPainter& painter);

protected:
    // Sets the value at point, as a press or a drag does.
    virtual void pickAt(QPoint point) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // The rectangle the rings, outline and overlay use: the widget less
    // one pixel at the right and bottom.
    QRect frameRect() const;
    // Drawn last: the rings when focused, else the outline; the overlay
    // when disabled.
    void drawFrame(QPainter& painter);

    int m_minimum = -10;
    int m_maximum = 10;

private:
    QLinearGradient m_gradient;
};

} // namespace VtColorPickerLib
