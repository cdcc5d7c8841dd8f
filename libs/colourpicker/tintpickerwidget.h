#pragma once

#include "sliderselectorwidget.h"

class QPaintEvent;

namespace VtColorPickerLib {

// The vertical twin of the colour temperature slider, for the tint: the
// maximum at the top, a centre line and two marks at half height. Values
// set by code emit nothing; every user step emits tintChanged.
class TintPickerWidget : public SliderSelectorWidget
{
    Q_OBJECT

public:
    explicit TintPickerWidget(QWidget* parent = nullptr);

    // Limited to the range; returns the stored value.
    int setTint(int tint);
    int getTint() const { return value(); }
    void eventTintChanged(int tint);
    void updateTintFromPosition(QPoint point);
    QPoint getPointFromTint(int tint) const;

    void drawCenterLine(QPainter& painter);
    void drawTickMarks(QPainter& painter);
    void drawPositionIndicator(QPainter& painter, QPoint point);

signals:
    void tintChanged(int tint);

protected:
    void announceValue(int tint) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace VtColorPickerLib
