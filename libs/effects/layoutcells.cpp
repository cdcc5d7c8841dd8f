/*
 * Turns a group's bounds into its size in 12-unit cells, "columns x rows", or the empty-size text
 * for reversed bounds.
 */
#include "layoutcells.h"

#include "geometry.h"

QString LayoutCells::sizeText(double minX, double minY, double maxX, double maxY)
{
    if (!(maxX >= minX) || !(maxY >= minY))
        return emptySizeText();
    const int columns = truncateToInt(maxX - minX) / 12 + 1;
    const int rows = truncateToInt(maxY - minY) / 12 + 1;
    return QString::number(columns) + QStringLiteral(" x ") + QString::number(rows);
}
