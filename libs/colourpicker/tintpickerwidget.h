#pragma once

#include "colorselectorwidget.h"

#include <QLinearGradient>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace VtColorPickerLib {

// The vertical twin of the colour temperature slider, for the tint: the
// maximum at the top, a centre line and two marks at half height. Values
// set by code emit nothing; every user step emits tintChanged.
class TintPickerWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    explicit TintPickerWidget(QWidget* parent = nullptr);

    void setGradient(QLinearGradient& gradient);
    const QLinearGradient& gradient() const { return m_gradient; }
    // Limited to the range; returns the stored value.
    int setTint(int tint);
    int getTint() const { return m_tint; }
    void setRange(int minimum, int maximum);
    void eventTintChanged(int tint);
    void updateTintFromPosition(QPoint point);
    QPoint getPointFromTint(int tint) const;

    void adjustBorderForOutline(QRect& rect);
    void drawSelectedHighlightBorder(QPainter& painter, QRect r) override;

    void drawBackground(QPainter& painter);
    void drawCenterLine(QPainter& painter);
    void drawTickMarks(QPainter& painter);
    void drawPositionIndicator(QPainter& painter, QPoint point);
    void drawOutline(QPainter& painter);
    void drawDisabledOverlay(QPainter& painter);

signals:
    void tintChanged(int tint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect frameRect() const;
    void stepBy(int delta);

    QLinearGradient m_gradient;
    int m_tint = 0;
    int m_minimum = -10;
    int m_maximum = 10;
};

} // namespace VtColorPickerLib
