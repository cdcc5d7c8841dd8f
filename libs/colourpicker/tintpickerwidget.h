#pragma once

#include "sliderselectorwidget.h"

class QKeyEvent;
class QPaintEvent;
class QWheelEvent;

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
    int getTint() const { return m_tint; }
    void eventTintChanged(int tint);
    void updateTintFromPosition(QPoint point);
    QPoint getPointFromTint(int tint) const;

    void drawCenterLine(QPainter& painter);
    void drawTickMarks(QPainter& painter);
    void drawPositionIndicator(QPainter& painter, QPoint point);

signals:
    void tintChanged(int tint);

protected:
    void pickAt(QPoint point) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stepBy(int delta);

    int m_tint = 0;
};

} // namespace VtColorPickerLib
