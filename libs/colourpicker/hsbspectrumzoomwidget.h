#pragma once

#include "colorzoomwidget.h"

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace VtColorPickerLib {

// The zoom grid of the RGB and HSB page: squares around a centre colour,
// one hue step per column (hue grows to the right) and one saturation step
// per row (saturation grows upwards), at the centre's brightness. Squares
// past a hue or saturation limit are dark grey and cannot be chosen; the
// arrow keys walk the selection and scroll the centre at the grid's edge.
// Colours set by code emit nothing.
class HsbSpectrumZoomWidget : public ColorZoomWidget
{
    Q_OBJECT

public:
    explicit HsbSpectrumZoomWidget(QWidget* parent = nullptr);

    // Both make the colour (opaque) the centre and the selection.
    void setColor(VtColor color);
    void setCenterColor(VtColor color);
    VtColor getCenterColor() const { return m_centerColor; }
    VtColor getSelectedColor() const { return m_selectedColor; }
    int getHueStep() const { return m_hueStep; }
    int getSaturationStep() const { return m_saturationStep; }

    // Takes the steps from the level table and moves the centre so that the
    // selected square keeps its colour where the limits allow; no signal.
    void setZoomLevel(int level) override;
    int getZoomLevel() override { return m_zoomLevel; }
    int minNumZoomLevel() override { return 1; }
    int maxNumZoomLevel() override { return 9; }

    VtColor getColorInGrid(int x, int y) override;
    // Black when the point is on no valid square.
    VtColor getColorAtPoint(QPoint point);
    bool isValidSquareAt(QPoint point) override;
    bool hueIsValid(int hue, int offset) const;
    bool saturationIsValid(int saturation, int offset) const;
    QRectF getZoomArea() override;
    void gridClicked(QPoint point) override;

    void moveUp() override;
    void moveDown() override;
    void moveLeft() override;
    void moveRight() override;
    void drawColumn(QPainter& painter, int column) override;

signals:
    void colorChanged(VtColor color);
    void centerColorChanged(double hue, double saturation, double brightness, double transparency);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isValidSquare(int x, int y) const;
    // The centre colour with another hue or saturation, profile 0.
    void moveCenter(int hue, int saturation);
    // The selection took a new square: recolour, repaint, report.
    void selectionMoved();

    int m_zoomLevel = 0;
    int m_hueStep = 0;
    int m_saturationStep = 0;
    VtColor m_centerColor;
    VtColor m_selectedColor;
    QPoint m_pressPoint;
};

} // namespace VtColorPickerLib
