/*
 * Shows a chromaticity picture with the black-body locus and lets the user pick an x,y point on it
 * by mouse, arrow keys or nudges toward the red, green and blue primaries. The widget keeps two
 * pictures: a full-size annotated copy of the shared model picture (the base picture), and a copy
 * scaled to the widget (the screen picture) and centred in it. Every edit goes from a screen pixel
 * to x,y and back, so the stored point always lies on a pixel of the screen picture and inside the
 * valid white area as the model judges it on the base picture. User edits set the in-range flag
 * and emit colorChanged; setters called from code only repaint. The base picture must exist before
 * the screen picture is scaled from it, which is why image creation runs in a fixed order.
 */
#include "blackbodycurvewidget.h"

#include "cctimageutils.h"
#include "cctutils.h"
#include "colorscreenrepresentation.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace VtColorPickerLib {

namespace {

// The ITU-R BT.709 primaries the nudges move toward.
const QPointF RedPrimary(0.64, 0.33);
const QPointF GreenPrimary(0.30, 0.60);
const QPointF BluePrimary(0.15, 0.06);

// The x,y distance one increase or decrease of a primary moves the point; decreases use it negated
// and so move away from the primary.
constexpr double NudgeStep = 0.002;
// The first x,y step tried for an arrow key.
constexpr double KeyStep = 0.002;
// A key move lost to the pixel grid or the snapping is tried once with this.
constexpr double KeyRetryStep = 0.005;
// Default white at tint 0, used at construction, by setDefaultColor and for non-finite input.
constexpr int DefaultCCT = 4000;
// The warning icon is scaled to fit in a square of this many pixels, keeping its aspect ratio.
constexpr int WarningImageSize = 20;
// Intensity used for the dimming overlay when the widget is disabled: about 0.392, which gives an
// overlay alpha of 1 - (0.3 + 0.7 * 0.392) ≈ 0.43.
constexpr double DisabledIntensity = 100.0 / 255.0;

const QString WarningImagePath = QStringLiteral(":/images/WarningIndication.png");

// Shortcut to the shared singleton that owns the picture, the xy window and the conversions used
// throughout.
ColorScreenRepresentation* model()
{
    return ColorScreenRepresentation::instance();
}

} // namespace

BlackBodyCurveWidget::BlackBodyCurveWidget(QWidget* parent)
    : ColorSelectorWidget(parent)
{
    // Repaints are held off while the three images are built; the base picture must come first
    // because the scaled copy dereferences it.
    setUpdatesEnabled(false);
    createImage();
    createScaledScreenImage();
    createWarningImage();
    setUpdatesEnabled(true);
    setMouseTracking(true);
    CCTUtils::getxyFromCCTAndTint(DefaultCCT, 0, m_x, m_y);
    // If the widget has no size yet, the screen picture is null; setColor then stores the default
    // x,y without snapping it to a pixel.
    setColor(VtColor(m_x, m_y), true);
}

BlackBodyCurveWidget::~BlackBodyCurveWidget()
{
    // The widget owns both heap pictures; either may be null, which delete accepts.
    delete m_pickerImage;
    delete m_warningImage;
}

VtColor BlackBodyCurveWidget::currentColor() const
{
    VtColor colour;
    colour.setx(m_x);
    colour.sety(m_y);
    return colour;
}

void BlackBodyCurveWidget::setColor(VtColor color, bool inWhiteRange)
{
    double x = color.getx();
    double y = color.gety();
    // The flag is stored before any early work so the warning state follows the caller even when
    // the point is moved.
    m_inWhiteRange = inWhiteRange;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        // No pixel stands for such a point: show the default white.
        CCTUtils::getxyFromCCTAndTint(DefaultCCT, 0, x, y);
    }
    // Chromaticities lie within 0..1; farther points would only overflow
    // the pixel arithmetic on their way to the nearest valid pixel.
    x = qBound(0.0, x, 1.0);
    y = qBound(0.0, y, 1.0);
    const QPoint point = getScreenPointFromxy(x, y);
    // Validity is tested on the pixel the point falls on, so a point whose pixel is valid keeps
    // its exact, unrounded x and y.
    if (isPointWithinValidxyBorder(point)) {
        m_x = x;
        m_y = y;
        update();
    } else {
        m_x = x;
        m_y = y;
        // x,y are stored first so they survive if snapping cannot run because there is no screen
        // picture.
        updateColorFromInvalidScreenPoint(point);
    }
}

void BlackBodyCurveWidget::setCCTAndTint(int cct, int tint)
{
    m_inWhiteRange = true;
    // Tint is capped only from above, at the model's largest valid tint for that CCT; e.g. a cap
    // of 10 turns a requested 25 into 10. The result is not snapped to a pixel and no signal is
    // sent.
    tint = qMin(tint, model()->getMaxValidTintForCCT(cct));
    m_imageCreator.getxyFromCCTAndTint(cct, tint, m_x, m_y);
    update();
}

void BlackBodyCurveWidget::setIntensity(double intensity)
{
    // Not clamped here; the overlay clamps the alpha it derives from this value.
    m_intensity = intensity;
    update();
}

void BlackBodyCurveWidget::setDefaultColor()
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(DefaultCCT, 0, x, y);
    setColor(VtColor(x, y), true);
}

// ---- Moves ------------------------------------------------------------------

bool BlackBodyCurveWidget::moveTowardPoint(QLineF toward, QLineF border, double step)
{
    // Crossing of the line from the current point to its target with one edge of the xy window;
    // the crossing only fixes the direction of the step.
    QPointF crossing;
    if (!CCTImageUtils::linesIntersect(toward, border, &crossing))
        return false;
    QPointF target = crossing;
    // When the point already sits on the crossing the target is the crossing itself; otherwise the
    // point moves by step along the unit direction. E.g. from (0.40, 0.40) toward a crossing at
    // (0.43, 0.44): length 0.05, step 0.002, target (0.4012, 0.4016).
    if (!(qFuzzyCompare(m_x, crossing.x()) && qFuzzyCompare(m_y, crossing.y()))) {
        const QPointF from(m_x, m_y);
        const QPointF direction = crossing - from;
        const double length = std::hypot(direction.x(), direction.y());
        // The length check keeps the division away from zero when the points differ by less than
        // qFuzzyCompare notices.
        target = length > 0.0 ? from + direction * (step / length) : from;
    }
    // The target goes through a screen pixel, so it is snapped to the pixel grid and into the
    // valid area; a step smaller than a pixel can round back to the starting point.
    updateColorFromScreenPoint(getScreenPointFromxy(target.x(), target.y()));
    m_inWhiteRange = true;
    // The signal is sent whenever a crossing exists, even if the snapped point did not change.
    emit colorChanged(currentColor());
    return true;
}

void BlackBodyCurveWidget::moveToward(QPointF target, QLineF border)
{
    const double x = m_x;
    const double y = m_y;
    const QLineF toward(QPointF(x, y), target);
    moveTowardPoint(toward, border, KeyStep);
    // Exact comparison detects a move lost to rounding; only then is the larger step tried, which
    // emits a second signal.
    if (m_x == x && m_y == y)
        moveTowardPoint(toward, border, KeyRetryStep);
}

void BlackBodyCurveWidget::moveLeft()
{
    // The target only sets a horizontal direction; the step is taken toward the crossing with the
    // left edge.
    moveToward(QPointF(0.0, m_y), getLeftxyBorder());
}

void BlackBodyCurveWidget::moveRight()
{
    // 0.8 lies right of the window, so the line from the point is horizontal and meets the right
    // edge.
    moveToward(QPointF(0.8, m_y), getRightxyBorder());
}

void BlackBodyCurveWidget::moveUp()
{
    // The target only sets a vertical direction; the move goes toward the crossing with the top
    // border line.
    moveToward(QPointF(m_x, 0.9), getTopxyBorder());
}

void BlackBodyCurveWidget::moveDown()
{
    moveToward(QPointF(m_x, 0.0), getBottomxyBorder());
}

void BlackBodyCurveWidget::increaseRed()
{
    tintRed(NudgeStep);
}

void BlackBodyCurveWidget::decreaseRed()
{
    tintRed(-NudgeStep);
}

void BlackBodyCurveWidget::increaseGreen()
{
    tintGreen(NudgeStep);
}

void BlackBodyCurveWidget::decreaseGreen()
{
    tintGreen(-NudgeStep);
}

void BlackBodyCurveWidget::increaseBlue()
{
    tintBlue(NudgeStep);
}

void BlackBodyCurveWidget::decreaseBlue()
{
    tintBlue(-NudgeStep);
}

void BlackBodyCurveWidget::tintRed(double step)
{
    // The step is taken along the line to red, measured toward where it crosses the right edge.
    moveTowardPoint(QLineF(QPointF(m_x, m_y), RedPrimary), getRightxyBorder(), step);
}

void BlackBodyCurveWidget::tintGreen(double step)
{
    // The step is taken along the line to green, measured toward where it crosses the top border
    // line.
    moveTowardPoint(QLineF(QPointF(m_x, m_y), GreenPrimary), getTopxyBorder(), step);
}

void BlackBodyCurveWidget::tintBlue(double step)
{
    const double x = m_x;
    const double y = m_y;
    const QLineF toward(QPointF(x, y), BluePrimary);
    // The line to blue leaves the window through its bottom edge, or, from
    // the far left, through its left edge.
    QLineF border = getBottomxyBorder();
    // The bottom edge is tried first; the left edge only when the line to blue does not cross the
    // bottom.
    if (!moveTowardPoint(toward, border, step)) {
        border = getLeftxyBorder();
        moveTowardPoint(toward, border, step);
    }
    // A move lost to rounding is retried once at twice the step, with whichever edge was used
    // last; if neither edge crossed, nothing changes.
    if (m_x == x && m_y == y)
        moveTowardPoint(toward, border, 2.0 * step);
}

QLineF BlackBodyCurveWidget::getLeftxyBorder() const
{
    const QRectF r = model()->getxyRect();
    // All four borders are built from the model's xy rectangle, spanning from top to top + height
    // and from left to left + width.
    return QLineF(r.left(), r.top(), r.left(), r.top() + r.height());
}

QLineF BlackBodyCurveWidget::getRightxyBorder() const
{
    const QRectF r = model()->getxyRect();
    return QLineF(r.left() + r.width(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QLineF BlackBodyCurveWidget::getTopxyBorder() const
{
    const QRectF r = model()->getxyRect();
    return QLineF(r.left(), r.top(), r.left() + r.width(), r.top());
}

QLineF BlackBodyCurveWidget::getBottomxyBorder() const
{
    const QRectF r = model()->getxyRect();
    return QLineF(r.left(), r.top() + r.height(), r.left() + r.width(), r.top() + r.height());
}

// ---- Points -----------------------------------------------------------------

int BlackBodyCurveWidget::getScreenImageXPosition() const
{
    // Centres the picture; e.g. a 300-pixel-wide widget and a 280-pixel picture give an offset of
    // 10. Integer division drops an odd leftover pixel.
    return (width() - m_screenImage.width()) / 2;
}

int BlackBodyCurveWidget::getScreenImageYPosition() const
{
    return (height() - m_screenImage.height()) / 2;
}

QPoint BlackBodyCurveWidget::getScreenPointFromxy(double x, double y) const
{
    // The model maps x,y to a pixel of the screen picture; the offset turns it into widget
    // coordinates.
    return m_imageCreator.getPointFromxy(x, y, &m_screenImage) +
           QPoint(getScreenImageXPosition(), getScreenImageYPosition());
}

void BlackBodyCurveWidget::getxyFromScreenPoint(QPoint point, double& x, double& y) const
{
    const QPoint offset(getScreenImageXPosition(), getScreenImageYPosition());
    // Inverse of getScreenPointFromxy: the offset is removed before the model maps the pixel back
    // to x,y.
    m_imageCreator.getxyFromPoint(point - offset, x, y, &m_screenImage);
}

QPoint BlackBodyCurveWidget::getBasePointFromScreenPoint(QPoint point) const
{
    double x = 0.0;
    double y = 0.0;
    getxyFromScreenPoint(point, x, y);
    // Maps a screen pixel to the matching pixel of the full-size base picture, where the
    // valid-area test and the nearest-valid search work.
    return m_imageCreator.getPointFromxy(x, y, m_pickerImage);
}

QPoint BlackBodyCurveWidget::getScreenPointFromBasePoint(QPoint point) const
{
    double x = 0.0;
    double y = 0.0;
    m_imageCreator.getxyFromPoint(point, x, y, m_pickerImage);
    return getScreenPointFromxy(x, y);
}

bool BlackBodyCurveWidget::isPointWithinImageBorder(QPoint point) const
{
    // QRect::contains counts the last column and row, left + width - 1 and top + height - 1, as
    // inside.
    return QRect(QPoint(getScreenImageXPosition(), getScreenImageYPosition()), m_screenImage.size())
        .contains(point);
}

bool BlackBodyCurveWidget::isPointWithinValidxyBorder(QPoint point) const
{
    if (!isPointWithinImageBorder(point))
        return false;
    // Pixels outside the shown picture are invalid without asking the model.
    return m_imageCreator.pointIsWithinValidxyScreenArea(getBasePointFromScreenPoint(point));
}

void BlackBodyCurveWidget::updateColorFromScreenPoint(QPoint point)
{
    if (isPointWithinValidxyBorder(point))
        updateColorFromValidScreenPoint(point);
    else
        updateColorFromInvalidScreenPoint(point);
}

void BlackBodyCurveWidget::updateColorFromValidScreenPoint(QPoint point)
{
    // Without a screen picture there is no pixel to read, so the point stays.
    if (m_screenImage.isNull())
        return;
    // Writes straight into the members; a valid pixel needs no further snapping.
    getxyFromScreenPoint(point, m_x, m_y);
    update();
}

void BlackBodyCurveWidget::updateColorFromInvalidScreenPoint(QPoint point)
{
    // Without a shown picture no pixel can be chosen; the point stays.
    if (m_screenImage.isNull())
        return;
    // The nearest valid base pixel is mapped to x,y, then to a screen pixel, then back to x,y, so
    // the stored point sits exactly on a shown pixel and passes the valid test again.
    const QPoint base = m_imageCreator.getClosestBasePointInValidxyScreenArea(getBasePointFromScreenPoint(point));
    double x = 0.0;
    double y = 0.0;
    m_imageCreator.getxyFromPoint(base, x, y, m_pickerImage);
    const QPoint pixel = m_imageCreator.getPointFromxy(x, y, &m_screenImage);
    m_imageCreator.getxyFromPoint(pixel, m_x, m_y, &m_screenImage);
    update();
}

void BlackBodyCurveWidget::updateColorFromScreenPointWithNotification(QPoint point)
{
    updateColorFromScreenPoint(point);
    // Same edit as a user change: the in-range flag is set and colorChanged is emitted.
    eventColorChanged();
}

void BlackBodyCurveWidget::eventColorChanged()
{
    m_inWhiteRange = true;
    emit colorChanged(currentColor());
}

bool BlackBodyCurveWidget::negativeTintModifierPressed(QKeyEvent* event)
{
    // Shift alone or with other modifiers counts.
    return event->modifiers() & Qt::ShiftModifier;
}

// ---- Images -----------------------------------------------------------------

void BlackBodyCurveWidget::createImage()
{
    // The base picture is built once; later calls keep it and do not redraw its annotations.
    if (m_pickerImage)
        return;
    // The model picture is copied so the lines drawn next stay off the shared picture. Drawing
    // order matters: the gamut border first, then the locus and iso lines on top.
    m_pickerImage = new QImage(*model()->getImage());
    m_imageCreator.drawGamutBorders(m_pickerImage);
    m_imageCreator.drawBlackBodyCurve(m_pickerImage);
    m_imageCreator.drawIsoLines(m_pickerImage);
}

void BlackBodyCurveWidget::createWarningImage()
{
    // The icon is reloaded on each call; if the resource cannot be read it stays null and the
    // warning shows text only.
    delete m_warningImage;
    m_warningImage = nullptr;
    const QImage warning(WarningImagePath);
    if (!warning.isNull())
        m_warningImage = new QImage(warning.scaled(WarningImageSize, WarningImageSize, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
}

void BlackBodyCurveWidget::createScaledScreenImage()
{
    // A widget with no area gets a null screen picture, which turns off painting and point picking
    // until the next resize.
    if (width() <= 0 || height() <= 0) {
        m_screenImage = QImage();
        return;
    }
    // KeepAspectRatio fits the picture inside the widget; the spare width or height is split by
    // the centring offsets.
    m_screenImage = m_pickerImage->scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void BlackBodyCurveWidget::createWidgetImages()
{
    // Same build order as the constructor, with repaints held off.
    setUpdatesEnabled(false);
    createImage();
    createScaledScreenImage();
    createWarningImage();
    setUpdatesEnabled(true);
}

// ---- Painting ---------------------------------------------------------------

QRect BlackBodyCurveWidget::getOutlineBorder(QImage* image) const
{
    const int ox = getScreenImageXPosition();
    const int oy = getScreenImageYPosition();
    // The inclusive corner at width - 2, height - 2 lets a 1-pixel aliased outline end on the
    // picture's last column and row.
    return QRect(QPoint(ox, oy), QPoint(ox + image->width() - 2, oy + image->height() - 2));
}

int BlackBodyCurveWidget::getPositionIndicatorSize(QImage* image) const
{
    const QPoint warm = m_imageCreator.getPointFromCCT(2700, image);
    const QPoint cooler = m_imageCreator.getPointFromCCT(2800, image);
    // The diameter is the sum of the x and y pixel distances between the 2700 K and 2800 K locus
    // points, so it scales with the picture; e.g. 6 and 4 pixels apart give 10.
    return qAbs(cooler.x() - warm.x()) + qAbs(cooler.y() - warm.y());
}

void BlackBodyCurveWidget::drawSelectedHighlightBorder(QPainter& painter, QRect r)
{
    // Nothing is drawn unless the inherited highlight setting is on.
    if (!getHighlightEnabled())
        return;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::darkGray, 1));
    // Four 1-pixel rings, each one pixel further out: dark gray, white, dark gray, then black
    // outermost.
    painter.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRect(QPoint(x1 - 1, y1 - 1), QPoint(x2, y2)));
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(QRect(QPoint(x1 - 2, y1 - 2), QPoint(x2 + 1, y2 + 1)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(QPoint(x1 - 3, y1 - 3), QPoint(x2 + 2, y2 + 2)));
    painter.restore();
}

void BlackBodyCurveWidget::drawOutline(QPainter& painter, QImage* image)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(getOutlineBorder(image));
    painter.restore();
}

void BlackBodyCurveWidget::drawIntensityOverlay(QPainter& painter, QImage* image, double intensity)
{
    painter.save();
    QColor black(Qt::black);
    // 0 at intensity 1, 0.7 at intensity 0: the picture never goes quite black.
    black.setAlphaF(qBound(0.0, 1.0 - (0.3 + 0.7 * intensity), 1.0));
    painter.setBrush(QBrush(black, Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(getOutlineBorder(image));
    painter.restore();
}

void BlackBodyCurveWidget::drawOutofRangeWarning(QPainter& painter, QImage* image, bool inWhiteRange,
                                                 const QImage* warning)
{
    // Drawn only when the current point is flagged outside the white range.
    if (inWhiteRange)
        return;
    painter.save();
    painter.setPen(QPen(Qt::yellow));
    painter.setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
    const QFont font(QStringLiteral("Arial"), 12, 25);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QString text = tr("Outside White Range");
    const QFontMetrics metrics(font);
    // The text ends near the picture's right edge with 15% of its width spare, one line height
    // above its bottom.
    const int x = getScreenImageXPosition() + image->width() - int(metrics.horizontalAdvance(text) * 1.15);
    const int y = getScreenImageYPosition() + image->height() - metrics.height();
    painter.drawText(QPoint(x, y), text);
    if (warning && !warning->isNull())
        painter.drawImage(QPoint(x - 24, y - 14), *warning);
    painter.restore();
}

void BlackBodyCurveWidget::drawPositionIndicator(QPainter& painter, QImage* image, double x, double y)
{
    painter.save();
    painter.setPen(QColor(48, 48, 48));
    painter.setBrush(QBrush(QColor(255, 255, 255, 220), Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int d = getPositionIndicatorSize(image);
    const QPoint c = getScreenPointFromxy(x, y);
    // A circle of the indicator size centred on the current point's screen pixel.
    painter.drawEllipse(QRect(c.x() - d / 2, c.y() - d / 2, d, d));
    painter.restore();
}

void BlackBodyCurveWidget::drawScreenImage()
{
    QPainter painter(this);
    QImage* image = &m_screenImage;
    const int ox = getScreenImageXPosition();
    const int oy = getScreenImageYPosition();
    painter.drawImage(QPoint(ox, oy), m_screenImage);
    // The highlight rect is inset 3 pixels so its outermost ring, drawn 3 pixels further out,
    // starts on the picture's first pixel.
    if (hasFocus())
        drawSelectedHighlightBorder(painter, QRect(QPoint(ox + 3, oy + 3),
                                                   QPoint(ox + image->width() - 4, oy + image->height() - 4)));
    else
        drawOutline(painter, image);
    // Enabled: the overlay dims only the picture and the indicator stays bright on top. Disabled:
    // the indicator is drawn first so the fixed overlay dims it too.
    if (isEnabled()) {
        drawIntensityOverlay(painter, image, m_intensity);
        drawOutofRangeWarning(painter, image, m_inWhiteRange, m_warningImage);
        drawPositionIndicator(painter, image, m_x, m_y);
    } else {
        drawPositionIndicator(painter, image, m_x, m_y);
        drawIntensityOverlay(painter, image, DisabledIntensity);
    }
}

void BlackBodyCurveWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_screenImage.isNull())
        return;
    drawScreenImage();
}

void BlackBodyCurveWidget::resizeEvent(QResizeEvent* event)
{
    // Only the screen picture is rebuilt; m_x and m_y are kept, so the indicator moves to their
    // new pixel.
    createScaledScreenImage();
    update();
    ColorSelectorWidget::resizeEvent(event);
}

// ---- Input ------------------------------------------------------------------

void BlackBodyCurveWidget::editFromMouse(QPoint point)
{
    // Snaps the pressed pixel to a valid shown pixel, then reports it as a user change.
    updateColorFromScreenPoint(point);
    m_inWhiteRange = true;
    emit colorChanged(currentColor());
}

void BlackBodyCurveWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->localPos().toPoint();
    // Remembered so a drag only edits when the press began on the picture.
    m_pressedInside = isPointWithinImageBorder(point);
    if (getEditingEnabled() && m_pressedInside)
        editFromMouse(point);
    // Ignored even when handled, so the event also goes on to the parent.
    event->ignore();
}

void BlackBodyCurveWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Only a drag with the left button alone edits.
    if (getEditingEnabled() && event->buttons() == Qt::LeftButton && m_pressedInside)
        editFromMouse(event->localPos().toPoint());
    event->ignore();
}

void BlackBodyCurveWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (isPointWithinImageBorder(event->localPos().toPoint()) && m_pressedInside)
        setEditingEnabled(true);
    event->ignore();
}

void BlackBodyCurveWidget::keyPressEvent(QKeyEvent* event)
{
    // Unlike the mouse handlers, this handler does not call ignore on the event.
    moveByArrowKey(event);
}

} // namespace VtColorPickerLib
