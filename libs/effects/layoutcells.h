#pragma once

#include <QString>

// The layout kinds measure a group in cells of 12 layout units: one cell per
// image pixel at zoom 1 (Image Scroll), and the unit of the XY kinds' centre.
class LayoutCells
{
public:
    LayoutCells() = delete;

    static constexpr double CellSize = 12.0;

    // "<columns> x <rows>": each extent (maximum - minimum, truncated) in
    // whole cells plus one. Bounds of a group without lights (minimum above
    // maximum) give "0 x 0", the text of an effect not set up yet.
    static QString sizeText(double minX, double minY, double maxX, double maxY);
    static QString emptySizeText() { return QStringLiteral("0 x 0"); }
};
