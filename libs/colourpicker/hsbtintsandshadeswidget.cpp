/*
 * Paints a brightness-by-saturation selector for the current hue and turns mouse points and arrow
 * keys into saturation and brightness, leaving hue unchanged. The picture is the pure hue at the
 * top fading to transparent at the bottom, covered by a left-to-right layer running from opaque
 * black to clear. paintEvent passes painting to the base class's paintSelector, and this class
 * supplies the gradients, the indicator position and the disabled overlay.
 */
#include "hsbtintsandshadeswidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace VtColorPickerLib {

namespace {

// One arrow press moves brightness by a hundredth, for example from 0.40 to 0.41.
constexpr double KeyStep = 0.01;
// The mouse stops just short of full brightness; the Right key reaches it.
constexpr double MaxPointBrightness = 0.9999;
// About 39% black over the whole selector while disabled.
constexpr int DisabledOverlayAlpha = 100;

} // namespace

HsbTintsAndShadesWidget::HsbTintsAndShadesWidget(QWidget* parent)
    : GradientColorSelectorWidget(parent)
{
    setMouseTracking(true);
}

void HsbTintsAndShadesWidget::setColor(VtColor color)
{
    setSaturation(color.saturationF());
    setBrightness(color.valueF());
    // Clamping turns an achromatic hue of -1 into 0, so the gradient is drawn from a real hue.
    setHue(qBound(0.0, color.hueF(), 1.0));
    update();
}

void HsbTintsAndShadesWidget::moveLeft()
{
    // Only brightness steps; hue and saturation are passed back unchanged to setHsb.
    setHsb(getHue(), getSaturation(), getBrightness() - KeyStep);
}

void HsbTintsAndShadesWidget::moveRight()
{
    setHsb(getHue(), getSaturation(), getBrightness() + KeyStep);
}

void HsbTintsAndShadesWidget::getSaturationAndBrightnessFromPoint(QPoint point, double& saturation,
                                                                  double& brightness)
{
    // The horizontal fraction goes to brightness and is capped at MaxPointBrightness, and the
    // vertical one goes to saturation, in the opposite order to this method's own parameters.
    getFractionsFromPoint(point, MaxPointBrightness, brightness, saturation);
}

void HsbTintsAndShadesWidget::updateHsbFromPoint(QPoint point)
{
    double saturation = 0.0;
    double brightness = 0.0;
    getSaturationAndBrightnessFromPoint(point, saturation, brightness);
    setHsb(getHue(), saturation, brightness);
}

QPoint HsbTintsAndShadesWidget::getPointFromSaturationAndBrightness(double saturation, double brightness)
{
    const QRect border = getImageBorder();
    const int bw = border.width();
    const int bh = border.height();
    // Truncated, where the spectrum takes the nearest pixel.
    return QPoint(border.left() + truncateCoordinate(qMax(0.0, brightness * bw)),
                  border.top() + truncateCoordinate(qMax(0.0, bh * (1.0 - saturation))));
}

void HsbTintsAndShadesWidget::drawGradients(QPainter& painter, QRect rect)
{
    // Brightness goes second so that its black covers the hue at the left edge.
    drawSaturationGradient(painter, rect);
    drawBrightnessGradient(painter, rect);
}

void HsbTintsAndShadesWidget::drawSaturationGradient(QPainter& painter, QRect& rect)
{
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Full saturation and value at the top, so the top row is the pure hue.
    QColor top = QColor::fromHsvF(getHue(), 1.0, 1.0, 1.0);
    QColor bottom = top;
    bottom.setAlpha(0);
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.setBrush(gradient);
    painter.drawRect(rect);
}

void HsbTintsAndShadesWidget::drawBrightnessGradient(QPainter& painter, QRect& rect)
{
    QLinearGradient gradient(0.0, 0.0, 1.0, 0.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Opaque black at the left gives brightness 0, and clear at the right leaves the colours
    // underneath.
    gradient.setColorAt(0.0, QColor(0, 0, 0, 255));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(gradient);
    painter.drawRect(rect);
}

void HsbTintsAndShadesWidget::drawDisabledOverlay(QPainter& painter)
{
    QRect rect = painter.viewport();
    adjustBorderForOutline(rect);
    // fillRect paints the overlay without the painter's current pen or brush.
    painter.fillRect(rect, QColor(0, 0, 0, DisabledOverlayAlpha));
}

void HsbTintsAndShadesWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    paintSelector(painter);
}

QPoint HsbTintsAndShadesWidget::indicatorPoint()
{
    return getPointFromSaturationAndBrightness(getSaturation(), getBrightness());
}

void HsbTintsAndShadesWidget::drawAfterIndicator(QPainter& painter)
{
    // Drawn after the indicator, so it is dimmed along with the image.
    if (!isEnabled())
        drawDisabledOverlay(painter);
}

} // namespace VtColorPickerLib
