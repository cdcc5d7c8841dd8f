#pragma once

#include "gradientcolorselectorwidget.h"

namespace VtColorPickerLib {

// Brightness across and saturation up (full at the top) for the current hue.
class HsbTintsAndShadesWidget : public GradientColorSelectorWidget
{
    Q_OBJECT

public:
    explicit HsbTintsAndShadesWidget(QWidget* parent = nullptr);

    // Shows the colour (an achromatic one with hue 0); emits nothing.
    void setColor(VtColor color) override;
    void moveLeft() override;
    void moveRight() override;
    void updateHsbFromPoint(QPoint point) override;

    QPoint getPointFromSaturationAndBrightness(double saturation, double brightness);
    void getSaturationAndBrightnessFromPoint(QPoint point, double& saturation, double& brightness);

    void drawGradients(QPainter& painter, QRect rect) override;
    void drawSaturationGradient(QPainter& painter, QRect& rect);
    void drawBrightnessGradient(QPainter& painter, QRect& rect);
    void drawDisabledOverlay(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    QPoint indicatorPoint() override;
    void drawAfterIndicator(QPainter& painter) override;
};

} // namespace VtColorPickerLib
