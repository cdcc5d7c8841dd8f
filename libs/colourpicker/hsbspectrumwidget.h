#pragma once

#include "gradientcolorselectorwidget.h"

#include <QRectF>

namespace VtColorPickerLib {

// Hue across and saturation up (full at the top), darkened to the current
// brightness, with an outline of the area the zoom grid shows.
class HsbSpectrumWidget : public GradientColorSelectorWidget
{
    Q_OBJECT

public:
    explicit HsbSpectrumWidget(QWidget* parent = nullptr);

    // Shows the colour (an achromatic one at hue -1, the left edge); emits
    // nothing.
    void setColor(VtColor color) override;
    void setZoomAreaIndicationEnabled(bool enabled);
    bool getZoomAreaIndicationEnabled() const { return m_zoomAreaIndicationEnabled; }
    QRectF getZoomArea() const { return m_zoomArea; }
    void moveLeft() override;
    void moveRight() override;
    void updateHsbFromPoint(QPoint point) override;

    QPoint getPointFromHueAndSaturation(double hue, double saturation);
    void getHueAndSaturationFromPoint(QPoint point, double& hue, double& saturation);
    // The alpha of the black that darkens the image: 100 when disabled.
    int getOverlayBrightness() const;
    static int roundCoordinate(double value);

    void drawGradients(QPainter& painter, QRect rect) override;
    void drawHueGradient(QPainter& painter, QRect& rect);
    void drawSaturationGradient(QPainter& painter, QRect& rect);
    void drawBrightnessOverlay(QPainter& painter);
    void drawZoomArea(QPainter& painter);

public slots:
    // Zoom area in unit coordinates of the image (x along hue, y along
    // 1 - saturation); repaints only when it differs.
    void setZoomArea(QRectF area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawBeforeIndicator(QPainter& painter) override;
    QPoint indicatorPoint() override;
    void drawAfterIndicator(QPainter& painter) override;

private:
    QRectF m_zoomArea;
    bool m_zoomAreaIndicationEnabled = false;
};

} // namespace VtColorPickerLib
