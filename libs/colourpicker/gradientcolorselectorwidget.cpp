/*
 * Holds the HSB state and the image geometry shared by the gradient selectors. Any change of size,
 * step size or border size runs reloadImages, which first fixes the image rectangle and then
 * derives the transform from it. paintSelector draws in widget coordinates under that transform,
 * so the subclass's gradients, outline and indicator land on the image; it resets the transform
 * for the focus highlight. Presses and drags turn points into colour through the subclass's
 * updateHsbFromPoint, and setHsb clamps, repaints and emits colorChanged.
 */
#include "gradientcolorselectorwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <climits>
#include <cmath>

namespace VtColorPickerLib {

namespace {

constexpr int DefaultStepSize = 1;
constexpr int DefaultHighlightBorderSize = 6;
// The border of a selector without the selection highlight.
constexpr int PlainBorderSize = 2;
// Step of one arrow press on the 0..1 saturation scale, so 100 presses cross the whole range.
constexpr double KeyStep = 0.01;

double clampUnit(double value)
{
    if (std::isnan(value))
        return 0.0;
    return qMax(0.0, qMin(value, 1.0));
}

int toIntGuarded(double value)
{
    if (std::isnan(value))
        return 0;
    // Casting a double outside the int range to int is undefined behaviour, so such values
    // saturate first.
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

} // namespace

GradientColorSelectorWidget::GradientColorSelectorWidget(QWidget* parent)
    : ColorSelectorWidget(parent)
{
}

void GradientColorSelectorWidget::setHsb(double hue, double saturation, double brightness)
{
    m_hue = clampUnit(hue);
    m_saturation = clampUnit(saturation);
    m_brightness = clampUnit(brightness);
    update();
    emit colorChanged(VtColor::fromHsvF(m_hue, m_saturation, m_brightness, 1.0, ColorUtils::ProfileGenericRgb));
}

void GradientColorSelectorWidget::setStepSize(int stepSize)
{
    if (stepSize == m_stepSize)
        return;
    m_stepSize = stepSize;
    reloadImages();
}

void GradientColorSelectorWidget::setHighlightBorderSize(int size)
{
    if (size == m_highlightBorderSize)
        return;
    m_highlightBorderSize = size;
    reloadImages();
}

int GradientColorSelectorWidget::getHighlightBorderSize() const
{
    return getHighlightEnabled() ? m_highlightBorderSize : PlainBorderSize;
}

void GradientColorSelectorWidget::reloadImages()
{
    // Updates stay off while the border and transform change, then one repaint follows; the
    // transform is built from the border just computed, so the two calls must stay in this order.
    setUpdatesEnabled(false);
    calculateImageBorder();
    updateImageTransform();
    setUpdatesEnabled(true);
    update();
}

bool GradientColorSelectorWidget::hasImage() const
{
    const int b = getHighlightBorderSize();
    const int step = qMax(DefaultStepSize, m_stepSize);
    // Example: a 100 by 100 widget with border 6 and step 1 leaves 88 rows, which is enough; a
    // height of 12 leaves 0 rows and no image.
    return width() > 0 && height() > 0 && height() - 2 * b >= step && width() - 2 * b >= 1;
}

QRect GradientColorSelectorWidget::calculateImageBorder()
{
    const int W = width();
    const int H = height();
    const int b = getHighlightBorderSize();
    // A step size below 1 would divide by zero; it counts as 1.
    const int step = qMax(DefaultStepSize, m_stepSize);
    // Example: 100 by 100, border 6, step 1: 88 steps become 87, so h = 87 and w = 88; left = 6
    // and top = 50 - 44 = 6, which gives corners (6, 6) and (93, 93), an 88 by 88 rectangle
    // because the bottom corner is inclusive.
    int steps = (H - 2 * b) / step;
    // An odd number of steps, and at least one.
    if (steps % 2 == 0)
        --steps;
    // When no step fits, this still yields one step, so a rectangle is stored even where hasImage
    // is false.
    steps = qMax(1, steps);
    const int h = steps * step;
    const int w = W - 2 * b;
    const int left = W / 2 - w / 2;
    const int top = H / 2 - (h + 1) / 2;
    m_imageBorder = QRect(QPoint(left, top), QPoint(left + w - 1, top + h));
    return m_imageBorder;
}

void GradientColorSelectorWidget::updateImageTransform()
{
    m_imageTransform = QTransform();
    if (!hasImage())
        return;
    const QRect& border = m_imageBorder;
    m_imageTransform.translate(border.left(), border.top());
    // Maps the widget rectangle onto the border; in the example above, a shift of 6 and a scale of
    // 88 / 100 on each axis.
    m_imageTransform.scale(double(border.width()) / width(), double(border.height()) / height());
}

bool GradientColorSelectorWidget::isPointWithinImageBorder(const QPoint& point)
{
    QRect border = m_imageBorder;
    // A subclass may widen or narrow the hit area here; the default leaves it unchanged.
    adjustBorderForOutline(border);
    return border.contains(point);
}

void GradientColorSelectorWidget::moveUp()
{
    // Up and down change only the saturation, by 0.01, and setHsb clamps the result at 0 and 1.
    setHsb(m_hue, m_saturation + KeyStep, m_brightness);
}

void GradientColorSelectorWidget::moveDown()
{
    setHsb(m_hue, m_saturation - KeyStep, m_brightness);
}

void GradientColorSelectorWidget::drawOutline(QPainter& painter)
{
    // Under the image transform set in paintSelector, the painter's viewport rectangle is drawn
    // onto the image border, after the subclass's adjustment.
    QRect rect = painter.viewport();
    adjustBorderForOutline(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

void GradientColorSelectorWidget::adjustBorderForOutline(QRect& rect)
{
    Q_UNUSED(rect)
}

void GradientColorSelectorWidget::drawPositionIndicator(QPainter& painter, QPoint point)
{
    painter.save();
    // Without the transform, the point is in widget pixels and the 7-pixel dot keeps its size
    // whatever the image scale.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(48, 48, 48));
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(QRect(QPoint(point.x() - 3, point.y() - 3), QPoint(point.x() + 3, point.y() + 3)));
    painter.restore();
}

void GradientColorSelectorWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->localPos().toPoint();
    // Editing must also be enabled; a release inside the image turns it back on.
    if (hasImage() && isPointWithinImageBorder(point) && getEditingEnabled())
        updateHsbFromPoint(point);
    // Ignored, so the press also reaches the parent widget.
    event->ignore();
}

void GradientColorSelectorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->localPos().toPoint();
    if (hasImage() && isPointWithinImageBorder(point))
        setEditingEnabled(true);
    event->ignore();
}

void GradientColorSelectorWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Wherever the point is: the mapping clamps, so a drag past an edge
    // holds the edge's value.
    if (hasImage() && getEditingEnabled() && event->buttons() == Qt::LeftButton)
        updateHsbFromPoint(event->localPos().toPoint());
    event->ignore();
}

void GradientColorSelectorWidget::keyPressEvent(QKeyEvent* event)
{
    moveByArrowKey(event);
}

void GradientColorSelectorWidget::resizeEvent(QResizeEvent* event)
{
    reloadImages();
    ColorSelectorWidget::resizeEvent(event);
}

void GradientColorSelectorWidget::paintSelector(QPainter& painter)
{
    const QRect widgetRect(0, 0, width(), height());
    const bool image = hasImage();
    // Subclasses draw in widget coordinates, and this transform places their drawing on the image.
    painter.setTransform(m_imageTransform);
    // Everything up to the highlight border stays inside the image.
    painter.setClipRect(widgetRect);
    if (image) {
        painter.save();
        painter.setPen(Qt::NoPen);
        drawGradients(painter, widgetRect);
        painter.restore();
    }
    drawOutline(painter);
    // Without an image, only the outline is drawn.
    if (!image)
        return;
    drawBeforeIndicator(painter);
    drawPositionIndicator(painter, indicatorPoint());
    drawAfterIndicator(painter);
    if (isEnabled() && hasFocus()) {
        // The highlight is drawn in widget pixels around a freshly computed border, with the clip
        // widened to the whole widget so the rings outside the image show.
        painter.resetTransform();
        painter.setClipRect(widgetRect);
        drawSelectedHighlightBorder(painter, calculateImageBorder());
    }
}

void GradientColorSelectorWidget::drawBeforeIndicator(QPainter& painter)
{
    Q_UNUSED(painter)
}

void GradientColorSelectorWidget::drawAfterIndicator(QPainter& painter)
{
    Q_UNUSED(painter)
}

void GradientColorSelectorWidget::getFractionsFromPoint(QPoint point, double maxAcross, double& across,
                                                        double& up) const
{
    const int bw = m_imageBorder.width();
    const int bh = m_imageBorder.height();
    // An empty border would divide by zero below.
    if (bw <= 0 || bh <= 0) {
        across = 0.0;
        up = 0.0;
        return;
    }
    // Example: with border left 6 and width 88, x = 50 gives 44 / 88 = 0.5; points left of the
    // border give 0, and points past it give the smaller of 1 and maxAcross.
    across = qBound(0.0, double(qMin(point.x() - m_imageBorder.left(), bw)) / bw, maxAcross);
    // Flipped so the top edge gives 1 and a point bh rows below it gives 0.
    up = qBound(0.0, 1.0 - double(qMin(point.y() - m_imageBorder.top(), bh)) / bh, 1.0);
}

int GradientColorSelectorWidget::roundCoordinate(double value)
{
    // Halves round upward: 2.5 gives 3, and -2.5 gives -2.
    return toIntGuarded(std::floor(value + 0.5));
}

int GradientColorSelectorWidget::truncateCoordinate(double value)
{
    return toIntGuarded(std::trunc(value));
}

} // namespace VtColorPickerLib
