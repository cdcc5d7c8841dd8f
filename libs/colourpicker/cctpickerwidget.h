#pragma once

#include "colorselectorwidget.h"

#include <QColor>
#include <QLinearGradient>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace VtColorPickerLib {

// A horizontal slider for a correlated colour temperature over a black-body
// gradient: the maximum at the left, the minimum at the right, ten tick
// marks and the end values as "%1 K" labels. Values set by code emit
// nothing; every user step emits cctChanged, even at a limit.
class CCTPickerWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    explicit CCTPickerWidget(QWidget* parent = nullptr);

    void setGradient(QLinearGradient& gradient);
    const QLinearGradient& gradient() const { return m_gradient; }
    // Limited to the range; returns the stored value.
    int setCCT(int cct);
    int getCCT() const { return m_cct; }
    // Neither repaints nor limits the current value.
    void setRange(int minimum, int maximum);
    void setStep(int step);
    // Labels black from 0.5 up, white below.
    void setIntensity(double intensity);
    void setTextColor(double intensity);
    QColor textColor() const { return m_textColor; }
    void eventCCTChanged(int cct);
    void updateCCTFromPosition(QPoint point);

    int getXPositionFromCCT(int cct) const;
    QPoint getPointFromCCT(int cct) const;
    int getPositionIndicatorYPosition() const;

    void adjustBorderForOutline(QRect& rect);
    void drawSelectedHighlightBorder(QPainter& painter, QRect r) override;

    void drawBackground(QPainter& painter);
    void drawCCTText(QPainter& painter);
    void drawPositionIndicatorLine(QPainter& painter);
    void drawCCTLines(QPainter& painter);
    void drawCCTLine(QPainter& painter, int cct);
    void drawPositionIndicator(QPainter& painter, QPoint point);
    void drawOutline(QPainter& painter);
    void drawDisabledOverlay(QPainter& painter);

signals:
    void cctChanged(int cct);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The rectangle the rings, outline and overlay use: the widget less
    // one pixel at the right and bottom.
    QRect frameRect() const;
    void stepBy(int delta);

    QLinearGradient m_gradient;
    int m_cct = 0;
    int m_minimum = -10;
    int m_maximum = 10;
    int m_step = 10;
    QColor m_textColor;
};

} // namespace VtColorPickerLib
