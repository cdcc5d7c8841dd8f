/*
 * Paints small pixmaps of light layouts. picture draws a 4×4 grid of black dots over an orange
 * line that follows one numbering order, with a square around the first cell; turned rotates such
 * a pixmap by quarter turns; and layoutIcon draws a 24-pixel icon for a layout type number, whose
 * values 0 to 3 match the first four values of CreateStringDialog::LayoutType.
 */
#include "stringlayoutpictures.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>

namespace StringLayoutPictures {

namespace {

constexpr int PictureSide = 51;
constexpr int IconSide = 24;
const QColor Orange(255, 140, 0);

// Centre of dot i (0..3) along one side of the picture.
int dotCentre(int i)
{
    // Gives 6, 19, 32 and 45 on a side of 51 pixels.
    return 6 + 13 * i;
}

QPoint dot(int column, int row)
{
    return QPoint(dotCentre(column), dotCentre(row));
}

// The cells in numbering order, before any turn.
QPolygon numberingPath(Picture which)
{
    const bool columnsFirst = which == ColumnsSerpentine || which == ColumnsRaster;
    QPolygon path;
    for (int line = 0; line < 4; ++line) {
        for (int step = 0; step < 4; ++step) {
            const int along = (which == RowsSerpentine || which == ColumnsSerpentine) && line % 2
                                  ? 3 - step
                                  : step;
            path << (columnsFirst ? dot(line, along) : dot(along, line));
        }
    }
    return path;
}

} // namespace

QPixmap picture(Picture which)
{
    QPixmap pixmap(PictureSide, PictureSide);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Orange, 2));
    const QPolygon path = numberingPath(which);
    if (which == RowsSerpentine || which == ColumnsSerpentine) {
        // The polyline joins the end of each line to the start of the next. Raster orders instead
        // draw the first-to-last cell of each line, points line*4 and line*4+3, without
        // connectors.
        painter.drawPolyline(path);
    } else {
        // Raster: each line on its own.
        for (int line = 0; line < 4; ++line)
            painter.drawLine(path.point(line * 4), path.point(line * 4 + 3));
    }
    painter.setPen(QPen(Orange, 1));
    painter.setBrush(Qt::NoBrush);
    const QPoint start = dot(0, 0);
    // The first cell's dot is at (6, 6), so the square spans 2 to 10.
    painter.drawRect(start.x() - 4, start.y() - 4, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The dots are painted last so that they sit on top of the path.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QPoint centre = dot(column, row);
            painter.drawRect(centre.x() - 1, centre.y() - 1, 3, 3);
        }
    }
    return pixmap;
}

QPixmap turned(const QPixmap& pixmap, int quarterTurns)
{
    // Negative turns wrap round, so -1 becomes 3.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0)
        return pixmap;
    // QPixmap::transformed moves the result onto its bounding rectangle, so turning about the
    // origin still gives a 51-pixel square.
    return pixmap.transformed(QTransform().rotate(90.0 * turns));
}

QPixmap layoutIcon(int layoutType)
{
    QPixmap pixmap(IconSide, IconSide);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Dots at 3, 8, 13 and 18; a single line sits in the middle (10).
    auto at = [](int i) { return 3 + 5 * i; };
    auto dot = [&painter](int x, int y) { painter.drawRect(x, y, 3, 3); };
    for (int i = 0; i < 4; ++i) {
        switch (layoutType) {
        case 0:
            dot(at(i), 10);
            break;
        case 1:
            dot(10, at(i));
            break;
        case 2:
            dot(at(i), at(i));
            break;
        case 3:
            dot(at(3 - i), at(i));
            break;
        // Type 4 and any other value draw the full 4×4 tile.
        default:
            for (int j = 0; j < 4; ++j)
                dot(at(i), at(j));
            break;
        }
    }
    return pixmap;
}

} // namespace StringLayoutPictures
