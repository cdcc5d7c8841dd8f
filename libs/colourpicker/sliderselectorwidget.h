#pragma once

#include "colorselectorwidget.h"

#include <QLinearGradient>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace VtColorPickerLib {

// What the colour temperature and tint sliders share: a gradient
// background, a value limited to a range, the frame drawn over the content,
// a press or a left-button drag that picks the value under the mouse, and
// the arrow keys and the wheel that step it. Every user change announces the
// value, even at a limit; a value set by code announces nothing.
class SliderSelectorWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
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
    // The track runs along the orientation, the maximum at its start (left
    // or top). step is what one arrow key moves; a wheel notch moves five.
    SliderSelectorWidget(Qt::Orientation orientation, int step, QWidget* parent);

    // The slider's own change signal.
    virtual void announceValue(int value) = 0;

    int value() const { return m_value; }
    // Limited to the range; repaints; returns the stored value. No signal.
    int storeValue(int value);
    // As storeValue, then announced.
    void changeValue(int value);
    // The value under point along the track, announced; nothing when the
    // track is too short to tell.
    void changeValueFromPosition(QPoint point);
    // The pixel of a value along the track.
    int positionOfValue(int value) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The rectangle the rings, outline and overlay use: the widget less
    // one pixel at the right and bottom.
    QRect frameRect() const;
    // Drawn last: the rings when focused, else the outline; the overlay
    // when disabled.
    void drawFrame(QPainter& painter);

    int m_minimum = -10;
    int m_maximum = 10;
    int m_step;

private:
    int trackLength() const;

    const Qt::Orientation m_orientation;
    QLinearGradient m_gradient;
    int m_value = 0;
};

} // namespace VtColorPickerLib
