/*
 * Paints a hue-by-saturation selector and turns mouse points and arrow keys into hue and
 * saturation, keeping the current brightness. The picture has three layers: a left-to-right hue
 * gradient, a white layer that grows opaque toward the bottom (low saturation), and a black
 * overlay whose alpha rises as brightness falls. paintEvent passes painting to the base class's
 * paintSelector, and this class supplies the layers, the zoom outline and the indicator position
 * through its overrides. setColor and setZoomArea only store values and repaint.
 */
#include "hsbspectrumwidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace VtColorPickerLib {

namespace {

// One arrow press moves hue by a hundredth of its range, for example from 0.50 to 0.49 or 0.51.
constexpr double KeyStep = 0.01;
// Below 1: a hue of 1 would be red again, at the far end.
constexpr double MaxPointHue = 0.9999;
// Fixed alpha of the darkening overlay while disabled, about 39% of 255, whatever the brightness.
constexpr int DisabledOverlayAlpha = 100;
// One stop per degree at i/360, so the last stop sits at 359/360 and the gradient pads that colour
// to the right edge.
constexpr int HueStops = 360;

} // namespace

HsbSpectrumWidget::HsbSpectrumWidget(QWidget* parent)
    : GradientColorSelectorWidget(parent)
{
    // Tracking makes Qt deliver mouse moves even with no button held.
    setMouseTracking(true);
}

void HsbSpectrumWidget::setColor(VtColor color)
{
    setHue(color.hueF());
    setSaturation(color.saturationF());
    setBrightness(color.valueF());
    update();
}

void HsbSpectrumWidget::setZoomArea(QRectF area)
{
    if (area == m_zoomArea) // QRectF's == compares fuzzily
        return;
    m_zoomArea = area;
    update();
}

void HsbSpectrumWidget::setZoomAreaIndicationEnabled(bool enabled)
{
    m_zoomAreaIndicationEnabled = enabled;
    update();
}

// Only hue changes; saturation and brightness are passed back unchanged to setHsb.
void HsbSpectrumWidget::moveLeft()
{
    setHsb(getHue() - KeyStep, getSaturation(), getBrightness());
}

void HsbSpectrumWidget::moveRight()
{
    setHsb(getHue() + KeyStep, getSaturation(), getBrightness());
}

void HsbSpectrumWidget::getHueAndSaturationFromPoint(QPoint point, double& hue, double& saturation)
{
    // The horizontal fraction comes out as hue and is capped at MaxPointHue, and the vertical one
    // comes out as saturation.
    getFractionsFromPoint(point, MaxPointHue, hue, saturation);
}

void HsbSpectrumWidget::updateHsbFromPoint(QPoint point)
{
    double hue = 0.0;
    double saturation = 0.0;
    getHueAndSaturationFromPoint(point, hue, saturation);
    setHsb(hue, saturation, getBrightness());
}

// Example: a 200×100 border at (10,5) with hue 0.5 and saturation 0.25 gives (110, 80). qMax keeps
// negative products at the border's edge, so hue -1 gives x = 10.
QPoint HsbSpectrumWidget::getPointFromHueAndSaturation(double hue, double saturation)
{
    const QRect border = getImageBorder();
    const int bw = border.width();
    const int bh = border.height();
    return QPoint(border.left() + qMax(0, roundCoordinate(hue * bw)),
                  border.top() + qMax(0, roundCoordinate(bh * (1.0 - saturation))));
}

// Brightness 1 gives 0 (no darkening) and brightness 0 gives 255 (solid black).
int HsbSpectrumWidget::getOverlayBrightness() const
{
    if (!isEnabled())
        return DisabledOverlayAlpha;
    return truncateCoordinate(255.0 - 255.0 * getBrightness());
}

// Public static entry to the base class's rounding, so positions computed outside match the
// indicator's.
int HsbSpectrumWidget::roundCoordinate(double value)
{
    return GradientColorSelectorWidget::roundCoordinate(value);
}

// Order matters: the white saturation layer must be composited over the hue layer.
void HsbSpectrumWidget::drawGradients(QPainter& painter, QRect rect)
{
    drawHueGradient(painter, rect);
    drawSaturationGradient(painter, rect);
}

void HsbSpectrumWidget::drawHueGradient(QPainter& painter, QRect& rect)
{
    QLinearGradient gradient(0.0, 0.0, 1.0, 0.0);
    // Bounding-box mode makes 0..1 span the rect's width, whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    QGradientStops stops;
    stops.reserve(HueStops);
    for (int i = 0; i < HueStops; ++i)
        stops.append({double(i) / HueStops, QColor::fromHsv(i, 255, 255, 255)});
    gradient.setStops(stops);
    painter.setBrush(gradient);
    painter.drawRect(rect);
}

void HsbSpectrumWidget::drawSaturationGradient(QPainter& painter, QRect& rect)
{
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Transparent at the top leaves full hue there; opaque white at the bottom gives saturation 0.
    gradient.setColorAt(0.0, QColor(255, 255, 255, 0));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 255));
    painter.setBrush(gradient);
    painter.drawRect(rect);
}

void HsbSpectrumWidget::drawBrightnessOverlay(QPainter& painter)
{
    QRect rect = painter.viewport();
    adjustBorderForOutline(rect);
    // save and restore keep the black brush from leaking into the indicator and outline painting.
    painter.save();
    painter.setBrush(QColor(0, 0, 0, getOverlayBrightness()));
    painter.drawRect(rect);
    painter.restore();
}

void HsbSpectrumWidget::drawZoomArea(QPainter& painter)
{
    if (!m_zoomAreaIndicationEnabled)
        return;
    const QRect border = getImageBorder();
    const int x1 = border.left();
    const int y1 = border.top();
    const int bw = border.width();
    const int bh = border.height();
    const double zx = m_zoomArea.x();
    const double zy = m_zoomArea.y();
    const double zw = m_zoomArea.width();
    const double zh = m_zoomArea.height();
    // Unit coordinates become pixels. Example: a 360×256 border at (0,0) with x 0.5 and width 0.1
    // puts the left edge at 179 and the right edge at 215.
    const QRect zoom(QPoint(x1 + roundCoordinate(zx * bw) - 1, y1 + roundCoordinate(zy * bh) - 1),
                     QPoint(x1 + roundCoordinate((zx + zw) * bw) - 1, y1 + roundCoordinate((zy + zh) * bh)));
    painter.save();
    // The outline is drawn in device coordinates, free of any transform set earlier in painting.
    painter.resetTransform();
    painter.setPen(QPen(QBrush(Qt::lightGray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRect(zoom);
    painter.restore();
}

void HsbSpectrumWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    paintSelector(painter);
}

void HsbSpectrumWidget::drawBeforeIndicator(QPainter& painter)
{
    // When enabled, the overlay goes under the indicator so the indicator keeps its own colour.
    // The zoom outline is drawn over the overlay in either state.
    if (isEnabled())
        drawBrightnessOverlay(painter);
    drawZoomArea(painter);
}

QPoint HsbSpectrumWidget::indicatorPoint()
{
    return getPointFromHueAndSaturation(getHue(), getSaturation());
}

void HsbSpectrumWidget::drawAfterIndicator(QPainter& painter)
{
    // Disabled: the overlay darkens the indicator too.
    if (!isEnabled())
        drawBrightnessOverlay(painter);
}

} // namespace VtColorPickerLib
