/*
 * Lays out and paints the zoom grid that the zoom selectors share. squaresAlong turns a side's
 * length into an odd count of squares, and the offset limits, the dark panel rectangle and the
 * zoom control's fixed height all follow from that count, so one resize recomputes them together.
 * The selected square is stored as column and row offsets from the centre square. Mouse points
 * become the same offsets by rounding their distance from the centre on the 14-pixel pitch.
 * Painting draws the background, then columns from the centre outward through the subclass's
 * drawColumn; the highlight adds a shadow, a filled square and an outline at the selected offset.
 */
#include "colorzoomwidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cstdlib>

namespace VtColorPickerLib {

namespace {

// Distance between the centres of neighbouring squares: a 13-pixel square plus a 1-pixel gap, the
// same values getSquareSize and getGridColorSize return.
constexpr int Pitch = 14;
// What a side keeps besides its squares: 11 pixels.
constexpr int SideMargin = 11;
// Side of the panel drawn when not even one square fits along a side.
constexpr int EmptyPanel = 15;
// Fixed height of the zoom control: 14 per row plus 5, e.g. 75 for 5 rows, or 19 when no row fits.
constexpr int EmptyControlHeight = 19;
constexpr int ControlExtraHeight = 5;
const QColor PanelColour(16, 16, 16);

} // namespace

ColorZoomWidget::ColorZoomWidget(QWidget* parent)
    : ColorSelectorWidget(parent)
{
    // With mouse tracking, Qt delivers move events even while no button is held.
    setMouseTracking(true);
}

int ColorZoomWidget::squaresAlong(int length)
{
    // Example: a side of 100 gives (100 - 11) / 14 = 6, made odd as 5; a side of 10 gives 0, which
    // becomes -1, so any count below 1 means an empty grid.
    int count = (length - SideMargin) / Pitch;
    if (count % 2 == 0)
        --count;
    return qMin(count, MaxSquares);
}

int ColorZoomWidget::zoomWidthInSquares() const
{
    const int count = squaresAlong(width());
    // Never below 1, even when no square fits.
    return count > 0 ? count : 1;
}

int ColorZoomWidget::zoomHeightInSquares() const
{
    const int count = squaresAlong(height());
    return count > 0 ? count : 1;
}

int ColorZoomWidget::maxGridXOffset() const
{
    const int count = squaresAlong(width());
    // Columns run from -offset to +offset: 5 columns give 2, and an empty grid gives 0, so only
    // the centre offset counts as visible.
    return count > 0 ? count / 2 : 0;
}

int ColorZoomWidget::maxGridYOffset() const
{
    const int count = squaresAlong(height());
    return count > 0 ? count / 2 : 0;
}

QPoint ColorZoomWidget::zoomCenter() const
{
    return QPoint(width() / 2, height() / 2);
}

QRect ColorZoomWidget::getBackgroundGridRect() const
{
    const int columns = squaresAlong(width());
    const int rows = squaresAlong(height());
    const int gw = columns > 0 ? Pitch * columns + 1 : EmptyPanel;
    const int gh = rows > 0 ? Pitch * rows + 1 : EmptyPanel;
    // One extra pixel closes the last gap: 5 columns on a 100-wide widget give a 71-wide panel
    // starting at x = 15, centred like the squares.
    return QRect(width() / 2 - gw / 2, height() / 2 - gh / 2, gw, gh);
}

void ColorZoomWidget::resetSelectedSquare()
{
    m_selectedX = 0;
    m_selectedY = 0;
}

bool ColorZoomWidget::selectedSquareIsVisible() const
{
    // The public setters take any offset, so after a shrink the selection can lie off the grid;
    // drawGridHighlight then draws nothing.
    return std::abs(m_selectedX) <= maxGridXOffset() && std::abs(m_selectedY) <= maxGridYOffset();
}

void ColorZoomWidget::calculateSelectedColorGridOffsets(QPoint point, int& x, int& y) const
{
    const QPoint c = zoomCenter();
    // Half a pitch is pushed away from the centre before division truncates toward zero: dx = 6
    // gives 0, dx = 7 gives 1 and dx = -7 gives -1, so the centre square owns dx -6..6, the same
    // 13 pixels squareRect covers.
    x = point.x() < c.x() ? (point.x() - c.x() - Pitch / 2) / Pitch : (point.x() - c.x() + Pitch / 2) / Pitch;
    y = point.y() < c.y() ? (point.y() - c.y() - Pitch / 2) / Pitch : (point.y() - c.y() + Pitch / 2) / Pitch;
}

bool ColorZoomWidget::isPointOnGrid(QPoint point) const
{
    int x = 0;
    int y = 0;
    calculateSelectedColorGridOffsets(point, x, y);
    return std::abs(x) <= maxGridXOffset() && std::abs(y) <= maxGridYOffset();
}

void ColorZoomWidget::setZoomControlWidget(QWidget* control)
{
    m_zoomControl = control;
}

void ColorZoomWidget::updateZoomControl()
{
    if (!m_zoomControl)
        return;
    const int rows = squaresAlong(height());
    // Minimum and maximum are set equal so the layout cannot stretch the control away from the
    // grid's height.
    const int h = rows > 0 ? Pitch * rows + ControlExtraHeight : EmptyControlHeight;
    m_zoomControl->setMinimumHeight(h);
    m_zoomControl->setMaximumHeight(h);
}

QRect ColorZoomWidget::squareRect(int x, int y) const
{
    const QPoint c = zoomCenter();
    // A square spans centre - 6 to centre + 6 on each axis, so squares x and x + 1 are separated
    // by one panel pixel.
    return QRect(c.x() + Pitch * x - 6, c.y() + Pitch * y - 6, getGridColorSize(), getGridColorSize());
}

void ColorZoomWidget::drawSelectedHighlightBorder(QPainter& painter, QRect r)
{
    // With the highlight off, no rings are drawn.
    if (!getHighlightEnabled())
        return;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    // Each ring lies one pixel further out: two white, then dark grey, then black, with
    // antialiasing off so each ring stays one sharp pixel wide.
    painter.drawRect(QRect(QPoint(x1 - 1, y1 - 1), QPoint(x2, y2)));
    painter.drawRect(QRect(QPoint(x1 - 2, y1 - 2), QPoint(x2 + 1, y2 + 1)));
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(QRect(QPoint(x1 - 3, y1 - 3), QPoint(x2 + 2, y2 + 2)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(QPoint(x1 - 4, y1 - 4), QPoint(x2 + 3, y2 + 3)));
    painter.restore();
}

void ColorZoomWidget::drawGrid(QPainter& painter)
{
    drawGridBackground(painter);
    // The centre column is drawn first, then each pair of columns further out, up to
    // maxGridXOffset.
    drawColumn(painter, 0);
    for (int offset = 1; offset <= maxGridXOffset(); ++offset) {
        drawColumn(painter, -offset);
        drawColumn(painter, offset);
    }
}

void ColorZoomWidget::drawGridBackground(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelColour);
    painter.drawRect(getBackgroundGridRect());
    painter.restore();
}

void ColorZoomWidget::drawGridHighlight(QPainter& painter)
{
    if (!selectedSquareIsVisible())
        return;
    const QPoint c = zoomCenter();
    const QPoint centre(c.x() + Pitch * m_selectedX, c.y() + Pitch * m_selectedY);
    // Each layer is painted over the one before, which leaves the white outline on top.
    drawGridHighlightShadow(painter, centre);
    drawGridHighlightSquare(painter, centre);
    drawGridHighlightOutline(painter, centre);
}

void ColorZoomWidget::drawGridHighlightShadow(QPainter& painter, QPoint centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor shadow(0, 0, 0, 40);
    painter.setPen(QPen(shadow, 3));
    painter.setBrush(shadow);
    painter.drawRoundedRect(QRect(centre.x() - 8, centre.y() - 8, 17, 17), 2, 2);
    painter.restore();
}

void ColorZoomWidget::drawGridHighlightSquare(QPainter& painter, QPoint centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    // The selected square is filled with the subclass's colour for its offset and drawn at 15
    // pixels, so it stands out over its 13-pixel neighbours.
    painter.setBrush(getColorInGrid(m_selectedX, m_selectedY).getQColor(true));
    painter.drawRect(QRect(centre.x() - 7, centre.y() - 7, 15, 15));
    painter.restore();
}

void ColorZoomWidget::drawGridHighlightOutline(QPainter& painter, QPoint centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(centre.x() - 7, centre.y() - 7), QPoint(centre.x() + 6, centre.y() + 6)));
    painter.restore();
}

void ColorZoomWidget::drawDisabledOverlay(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 100));
    painter.drawRect(getBackgroundGridRect());
    painter.restore();
}

void ColorZoomWidget::resizeEvent(QResizeEvent* event)
{
    // Repaints, fits the control to the new row count and announces the new zoom area before the
    // base class handles the event.
    update();
    updateZoomControl();
    emit zoomAreaChanged(getZoomArea());
    ColorSelectorWidget::resizeEvent(event);
}

} // namespace VtColorPickerLib
