#pragma once

#include "colorselectorwidget.h"
#include "vtcolor.h"

#include <QRect>
#include <QTransform>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

namespace VtColorPickerLib {

// Base of the two HSB gradient selectors. Holds hue, saturation and
// brightness (0..1) and places the gradient image inside the widget: inset
// by the highlight border, its height an odd number of steps (so a middle
// row exists), with a transform that maps the widget's rectangle onto it.
// The subclasses paint in widget coordinates under that transform.
//
// A widget too small for one step keeps no image: it paints only its outline
// and ignores mouse edits.
class GradientColorSelectorWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    explicit GradientColorSelectorWidget(QWidget* parent = nullptr);

    // Clamps each value to 0..1 (NaN to 0), repaints and emits colorChanged,
    // even when nothing changed.
    void setHsb(double hue, double saturation, double brightness);
    void setHue(double hue) { m_hue = hue; }
    void setSaturation(double saturation) { m_saturation = saturation; }
    void setBrightness(double brightness) { m_brightness = brightness; }
    double getHue() const { return m_hue; }
    double getSaturation() const { return m_saturation; }
    double getBrightness() const { return m_brightness; }

    void setStepSize(int stepSize);
    void setHighlightBorderSize(int size);
    void resetStepSize() { setStepSize(1); }
    void resetHighlightBorderSize() { setHighlightBorderSize(6); }
    int getStepSize() const { return m_stepSize; }
    // The highlight border size with the highlight on, else 2.
    int getHighlightBorderSize() const;

    void reloadImages();
    QRect calculateImageBorder();
    void updateImageTransform();
    QRect getImageBorder() const { return m_imageBorder; }
    QTransform getImageTransform() const { return m_imageTransform; }
    // Whether the widget is large enough for an image of one step.
    bool hasImage() const;
    bool isPointWithinImageBorder(const QPoint& point);

    virtual void setColor(VtColor color) = 0;
    void moveUp() override;
    void moveDown() override;
    void moveLeft() override = 0;
    void moveRight() override = 0;
    virtual void updateHsbFromPoint(QPoint point) = 0;
    virtual void drawOutline(QPainter& painter);
    virtual void adjustBorderForOutline(QRect& rect);

    void drawPositionIndicator(QPainter& painter, QPoint point);

signals:
    void colorChanged(VtColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The painting shared by both selectors; the subclass supplies the
    // gradients, what goes between the outline and the indicator, and the
    // disabled overlay.
    void paintSelector(QPainter& painter);
    virtual void drawGradients(QPainter& painter, QRect rect) = 0;
    virtual void drawBeforeIndicator(QPainter& painter);
    virtual QPoint indicatorPoint() = 0;
    virtual void drawAfterIndicator(QPainter& painter);

    // floor(value + 0.5) as an int; 0 for NaN, limited to the int range.
    static int roundCoordinate(double value);
    // Like a cast to int (toward zero), with the same guards.
    static int truncateCoordinate(double value);
    // The point's place in the image: the fraction across (from the left,
    // at most maxAcross) and up (from the bottom), each from 0; both 0 for
    // an empty image.
    void getFractionsFromPoint(QPoint point, double maxAcross, double& across, double& up) const;

private:
    double m_hue = 0.0;
    double m_saturation = 1.0;
    double m_brightness = 1.0;
    int m_stepSize = 1;
    int m_highlightBorderSize = 6;
    QRect m_imageBorder;
    QTransform m_imageTransform;
};

} // namespace VtColorPickerLib
