#pragma once

#include "sliderselectorwidget.h"

#include <QColor>

class QPaintEvent;

namespace VtColorPickerLib {

// A horizontal slider for a correlated colour temperature over a black-body
// gradient: the maximum at the left, the minimum at the right, ten tick
// marks and the end values as "%1 K" labels. Values set by code emit
// nothing; every user step emits cctChanged, even at a limit.
class CCTPickerWidget : public SliderSelectorWidget
{
    Q_OBJECT

public:
    explicit CCTPickerWidget(QWidget* parent = nullptr);

    // Limited to the range; returns the stored value.
    int setCCT(int cct);
    int getCCT() const { return value(); }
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

    void drawCCTText(QPainter& painter);
    void drawPositionIndicatorLine(QPainter& painter);
    void drawCCTLines(QPainter& painter);
    void drawCCTLine(QPainter& painter, int cct);
    void drawPositionIndicator(QPainter& painter, QPoint point);

signals:
    void cctChanged(int cct);

protected:
    void announceValue(int cct) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_textColor;
};

} // namespace VtColorPickerLib
