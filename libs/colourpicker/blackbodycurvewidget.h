#pragma once

#include "cctimagecreator.h"
#include "colorselectorwidget.h"
#include "vtcolor.h"

#include <QImage>
#include <QLineF>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

namespace VtColorPickerLib {

// The white page's large selector: the white picker's chromaticity picture
// (x 0.235..0.54, y 0.245..0.475) with the black-body locus and iso-CCT
// lines, scaled to the widget keeping its aspect ratio. The user picks a
// chromaticity with the mouse, moves it with the arrow keys or nudges it
// toward a primary; every point taken is brought into the valid white area
// and onto a pixel of the shown picture. Values set by code emit nothing.
class BlackBodyCurveWidget : public ColorSelectorWidget
{
    Q_OBJECT

public:
    explicit BlackBodyCurveWidget(QWidget* parent = nullptr);
    ~BlackBodyCurveWidget() override;

    // Takes the colour's chromaticity (not its Y). A point inside the valid
    // area keeps its exact x and y; one outside moves to the nearest valid
    // pixel; a non-finite one to the 4000 K white. inWhiteRange false shows
    // the out-of-range warning.
    void setColor(VtColor color, bool inWhiteRange);
    void setCCTAndTint(int cct, int tint);
    void setIntensity(double intensity);
    void setDefaultColor();
    double getx() const { return m_x; }
    double gety() const { return m_y; }
    bool inWhiteRange() const { return m_inWhiteRange; }
    double intensity() const { return m_intensity; }
    // A Yxy colour of Y 0 at the current chromaticity, profile 0, Tintlock on.
    VtColor currentColor() const;

    void moveLeft() override;
    void moveRight() override;
    void moveUp() override;
    void moveDown() override;
    void increaseRed();
    void decreaseRed();
    void increaseGreen();
    void decreaseGreen();
    void increaseBlue();
    void decreaseBlue();
    void tintRed(double step);
    void tintGreen(double step);
    void tintBlue(double step);
    // Moves by step toward the crossing of toward and border (away from it
    // for a negative step); false, with nothing changed, when they do not
    // cross.
    bool moveTowardPoint(QLineF toward, QLineF border, double step);

    QLineF getLeftxyBorder() const;
    QLineF getRightxyBorder() const;
    QLineF getTopxyBorder() const;
    QLineF getBottomxyBorder() const;

    QPoint getScreenPointFromxy(double x, double y) const;
    void getxyFromScreenPoint(QPoint point, double& x, double& y) const;
    QPoint getBasePointFromScreenPoint(QPoint point) const;
    QPoint getScreenPointFromBasePoint(QPoint point) const;
    int getScreenImageXPosition() const;
    int getScreenImageYPosition() const;
    bool isPointWithinImageBorder(QPoint point) const;
    bool isPointWithinValidxyBorder(QPoint point) const;
    void updateColorFromScreenPoint(QPoint point);
    void updateColorFromValidScreenPoint(QPoint point);
    void updateColorFromInvalidScreenPoint(QPoint point);
    void updateColorFromScreenPointWithNotification(QPoint point);
    void eventColorChanged();
    static bool negativeTintModifierPressed(QKeyEvent* event);

    void createImage();
    void createWarningImage();
    void createScaledScreenImage();
    void createWidgetImages();
    const QImage* pickerImage() const { return m_pickerImage; }
    const QImage& screenImage() const { return m_screenImage; }

    QRect getOutlineBorder(QImage* image) const;
    int getPositionIndicatorSize(QImage* image) const;
    void drawSelectedHighlightBorder(QPainter& painter, QRect r) override;
    void drawScreenImage();
    void drawOutline(QPainter& painter, QImage* image);
    void drawIntensityOverlay(QPainter& painter, QImage* image, double intensity);
    void drawOutofRangeWarning(QPainter& painter, QImage* image, bool inWhiteRange, const QImage* warning);
    void drawPositionIndicator(QPainter& painter, QImage* image, double x, double y);

signals:
    void colorChanged(VtColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs a key move with step 0.002 and, when the point did not move,
    // once more with 0.005.
    void moveToward(QPointF target, QLineF border);
    void editFromMouse(QPoint point);

    QImage m_screenImage;
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_pressedInside = false;
    CCTImageCreator m_imageCreator;
    QImage* m_pickerImage = nullptr;
    double m_intensity = 1.0;
    bool m_inWhiteRange = true;
    QImage* m_warningImage = nullptr;
};

} // namespace VtColorPickerLib
