/*
 * Shows a grid of colour squares around a centre colour and lets mouse, keys and drags pick one.
 * Each square's colour is the centre's hue plus column times the hue step and its saturation minus
 * row times the saturation step, clamped to 0..359 and 0..255, at the centre's brightness. The
 * zoom level chooses both steps from a table. The centre, the selection offsets held by the base
 * class, and m_selectedColor are shared state: clicks and arrow keys move the offsets or scroll
 * the centre, recompute the selection, and emit colorChanged. A press followed by a release on
 * valid squares counts as a click, and a press followed by a long enough move starts a colour
 * drag.
 */
#include "hsbspectrumzoomwidget.h"

#include "colordrag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace VtColorPickerLib {

namespace {

// Highest 8-bit hue; hues run 0..359.
constexpr int MaxHue = 359;
constexpr int MaxSaturation = 255;

// Hue step (degrees) and saturation step (of 255) of zoom levels 1 to 9.
constexpr int LevelSteps[9][2] = {{13, 9}, {11, 8}, {9, 7}, {8, 6}, {7, 5}, {6, 4}, {5, 3}, {3, 2}, {2, 1}};

// Takes the alpha field's bits from 24 upward as an 8-bit alpha.
int alpha8(const VtColor& colour)
{
    return int(colour.alpha >> 24);
}

} // namespace

HsbSpectrumZoomWidget::HsbSpectrumZoomWidget(QWidget* parent)
    : ColorZoomWidget(parent)
    , m_centerColor(VtColor::fromHsv8(0, 255, 255, 255, ColorUtils::ProfileGenericRgb))
    , m_selectedColor(m_centerColor)
{
    // Drops are taken by the page; the grid only lets them through.
    setAcceptDrops(true);
    setMouseTracking(true);
    // Level 0 takes the level-1 steps (13° and 9) but is stored as 0.
    setZoomLevel(0);
}

void HsbSpectrumZoomWidget::setColor(VtColor color)
{
    setCenterColor(color);
}

void HsbSpectrumZoomWidget::setCenterColor(VtColor color)
{
    // Alpha is forced to 255, so centre and selection are always opaque.
    color.setAlpha8(255);
    m_centerColor = color;
    m_selectedColor = color;
    resetSelectedSquare();
    update();
}

void HsbSpectrumZoomWidget::setZoomLevel(int level)
{
    m_zoomLevel = level;
    // The level is clamped to a table row: 0 and 1 use row 0, 5 uses row 4 ({7,5}), and 9 or above
    // uses row 8.
    const int row = level <= 1 ? 0 : (level >= 9 ? 8 : level - 1);
    m_hueStep = LevelSteps[row][0];
    m_saturationStep = LevelSteps[row][1];
    // The centre moves back from the selection by its offset. Example: selected hue 100 at column
    // 2 with step 7 gives centre 86, and 86 + 2×7 = 100. Clamping can break this near the limits.
    const int hue = qBound(0, m_selectedColor.hue8() - getSelectedSquareXOffset() * m_hueStep, MaxHue);
    // Rows grow downward as saturation falls, so the offset is added. Example: selected 128 at row
    // 1 with step 5 gives centre 133, and the square shows 133 − 5 = 128.
    const int saturation = qBound(0, m_selectedColor.saturation8() + getSelectedSquareYOffset() * m_saturationStep,
                                  MaxSaturation);
    m_centerColor.setHsv8(hue, saturation, m_centerColor.value8(), alpha8(m_centerColor),
                          ColorUtils::ProfileGenericRgb);
    update();
}

VtColor HsbSpectrumZoomWidget::getColorInGrid(int x, int y)
{
    // Example: centre hue 350, step 13 and column 1 give 363, which is clamped to 359.
    const int hue = qBound(0, m_centerColor.hue8() + x * m_hueStep, MaxHue);
    const int saturation = qBound(0, m_centerColor.saturation8() - y * m_saturationStep, MaxSaturation);
    return VtColor::fromHsv8(hue, saturation, m_centerColor.value8(), alpha8(m_centerColor),
                             ColorUtils::ProfileGenericRgb);
}

VtColor HsbSpectrumZoomWidget::getColorAtPoint(QPoint point)
{
    // Invalid squares return black rather than a clamped colour.
    if (!isValidSquareAt(point))
        return VtColor(Qt::black);
    int x = 0;
    int y = 0;
    calculateSelectedColorGridOffsets(point, x, y);
    return getColorInGrid(x, y);
}

bool HsbSpectrumZoomWidget::hueIsValid(int hue, int offset) const
{
    const int c = hue + offset;
    const int h = qBound(0, c, MaxHue);
    // A value past a limit stays valid only while it overshoots by less than one step, so the
    // first clamped square at an edge shows the limit colour and the rest are grey. Example: step
    // 13 and hue 350 with offset 13 gives 363, and 363 − 13 = 350 < 359, so it is valid; offset 26
    // gives 376, which is not.
    return (h >= 1 && h <= MaxHue - 1) || (h == MaxHue && c - m_hueStep < MaxHue) || (h == 0 && c + m_hueStep > 0);
}

bool HsbSpectrumZoomWidget::saturationIsValid(int saturation, int offset) const
{
    const int a = saturation + offset;
    const int s = qBound(0, a, MaxSaturation);
    return (s >= 1 && s <= MaxSaturation - 1) || (s == MaxSaturation && a - m_saturationStep < MaxSaturation) ||
           (s == 0 && a + m_saturationStep > 0);
}

bool HsbSpectrumZoomWidget::isValidSquare(int x, int y) const
{
    // Offsets beyond the grid's half-width or half-height are rejected before the colour tests.
    if (std::abs(x) > maxGridXOffset() || std::abs(y) > maxGridYOffset())
        return false;
    return hueIsValid(m_centerColor.hue8(), x * m_hueStep) &&
           saturationIsValid(m_centerColor.saturation8(), -y * m_saturationStep);
}

bool HsbSpectrumZoomWidget::isValidSquareAt(QPoint point)
{
    int x = 0;
    int y = 0;
    calculateSelectedColorGridOffsets(point, x, y);
    return isValidSquare(x, y);
}

QRectF HsbSpectrumZoomWidget::getZoomArea()
{
    const int h = m_centerColor.hue8();
    const int s = m_centerColor.saturation8();
    const int mx = maxGridXOffset();
    const int my = maxGridYOffset();
    // Hue is scaled by 359 and saturation by 255. The vertical axis is 1 − saturation, matching
    // the spectrum widget. Example: s = 200, half-height 3 and step 9 give top = 28/255. The
    // values are not clamped, so the area can extend past 0..1 near the limits.
    const double left = double(h - mx * m_hueStep) / MaxHue;
    const double top = double(MaxSaturation - s - my * m_saturationStep) / MaxSaturation;
    const double right = double(h + mx * m_hueStep) / MaxHue;
    const double bottom = double(MaxSaturation - s + my * m_saturationStep) / MaxSaturation;
    return QRectF(left, top, right - left, bottom - top);
}

void HsbSpectrumZoomWidget::gridClicked(QPoint point)
{
    if (!isEnabled() || !isValidSquareAt(point))
        return;
    if (!getEditingEnabled()) {
        // The click only selected the grid.
        setEditingEnabled(true);
        return;
    }
    int x = 0;
    int y = 0;
    calculateSelectedColorGridOffsets(point, x, y);
    setSelectedSquareXOffset(x);
    setSelectedSquareYOffset(y);
    // The colour is taken at the release point's square, not the press point's square.
    m_selectedColor = getColorInGrid(x, y);
    emit colorChanged(m_selectedColor);
    update();
}

void HsbSpectrumZoomWidget::moveCenter(int hue, int saturation)
{
    m_centerColor = VtColor::fromHsv8(hue, saturation, m_centerColor.value8(), alpha8(m_centerColor),
                                      ColorUtils::ProfileGenericRgb);
}

void HsbSpectrumZoomWidget::selectionMoved()
{
    m_selectedColor = getColorInGrid(getSelectedSquareXOffset(), getSelectedSquareYOffset());
    update();
    emit colorChanged(m_selectedColor);
}

void HsbSpectrumZoomWidget::moveUp()
{
    // Up raises saturation, so this does nothing once the selection is already at 255.
    if (!isEnabled() || m_selectedColor.saturation8() > 254)
        return;
    // Inside the grid the selection moves up one row; on the top row the centre scrolls up one
    // step instead, so the grid moves under a fixed selection.
    if (getSelectedSquareYOffset() > -maxGridYOffset())
        setSelectedSquareYOffset(getSelectedSquareYOffset() - 1);
    else
        moveCenter(m_centerColor.hue8(), qMin(MaxSaturation, m_centerColor.saturation8() + m_saturationStep));
    selectionMoved();
}

void HsbSpectrumZoomWidget::moveDown()
{
    // Down lowers saturation, so this does nothing once the selection is already at 0.
    if (!isEnabled() || m_selectedColor.saturation8() < 1)
        return;
    if (getSelectedSquareYOffset() < maxGridYOffset())
        setSelectedSquareYOffset(getSelectedSquareYOffset() + 1);
    else
        moveCenter(m_centerColor.hue8(), qMax(0, m_centerColor.saturation8() - m_saturationStep));
    selectionMoved();
}

void HsbSpectrumZoomWidget::moveLeft()
{
    // Left lowers hue, so this does nothing at hue 0. At the left column the centre hue scrolls
    // down one step, clamped at 0.
    if (!isEnabled() || m_selectedColor.hue8() < 1)
        return;
    if (getSelectedSquareXOffset() > -maxGridXOffset())
        setSelectedSquareXOffset(getSelectedSquareXOffset() - 1);
    else
        moveCenter(qBound(0, m_centerColor.hue8() - m_hueStep, MaxHue), m_centerColor.saturation8());
    selectionMoved();
}

void HsbSpectrumZoomWidget::moveRight()
{
    // Right stops at 359. At the right column the centre hue scrolls up one step, clamped at 359.
    if (!isEnabled() || m_selectedColor.hue8() > 358)
        return;
    if (getSelectedSquareXOffset() < maxGridXOffset())
        setSelectedSquareXOffset(getSelectedSquareXOffset() + 1);
    else
        moveCenter(qBound(0, m_centerColor.hue8() + m_hueStep, MaxHue), m_centerColor.saturation8());
    selectionMoved();
}

void HsbSpectrumZoomWidget::drawColumn(QPainter& painter, int column)
{
    const int centreHue = qBound(0, m_centerColor.hue8(), MaxHue);
    const int s = m_centerColor.saturation8();
    const int v = m_centerColor.value8();
    const int hue = qBound(0, centreHue + column * m_hueStep, MaxHue);
    // Hue validity is the same for the whole column, so it is computed once; each row then adds
    // its own saturation test.
    const bool hueValid = hueIsValid(centreHue, column * m_hueStep);
    const int rows = maxGridYOffset();
    for (int row = -rows; row <= rows; ++row) {
        const bool valid = hueValid && saturationIsValid(s, -row * m_saturationStep);
        // Squares are painted fully opaque whatever the centre's alpha. Invalid ones are dark
        // grey.
        const QColor colour = valid ? QColor::fromHsv(hue, qBound(0, s - row * m_saturationStep, MaxSaturation), v, 255)
                                    : QColor(Qt::darkGray);
        painter.fillRect(squareRect(column, row), colour);
    }
}

void HsbSpectrumZoomWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The focus border goes first so that the grid is painted over its inner part.
    if (isEnabled() && hasFocus())
        drawSelectedHighlightBorder(painter, getBackgroundGridRect());
    drawGrid(painter);
    drawGridHighlight(painter);
    // The disabled overlay is drawn last so that it dims grid and highlight alike.
    if (!isEnabled())
        drawDisabledOverlay(painter);
}

void HsbSpectrumZoomWidget::keyPressEvent(QKeyEvent* event)
{
    // Arrow handling lives in the base class, which ends in the move methods here.
    moveByArrowKey(event);
}

void HsbSpectrumZoomWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->localPos().toPoint();
}

void HsbSpectrumZoomWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A drag needs the left button held and a press on a valid square.
    if (!(event->buttons() & Qt::LeftButton) || !isValidSquareAt(m_pressPoint))
        return;
    const QPoint point = event->localPos().toPoint();
    // Moves shorter than the platform's drag distance (Manhattan length) are treated as part of a
    // click.
    if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The pressed square's colour is dragged, not the colour under the current point.
    ColorDrag::startColorDrag(this, getColorAtPoint(m_pressPoint).aName());
}

void HsbSpectrumZoomWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->localPos().toPoint();
    // Press and release must both fall on valid grid squares, though not necessarily the same one;
    // the release square is the one selected.
    if (isPointOnGrid(point) && isPointOnGrid(m_pressPoint) && isValidSquareAt(point) &&
        isValidSquareAt(m_pressPoint))
        gridClicked(point);
}

} // namespace VtColorPickerLib
