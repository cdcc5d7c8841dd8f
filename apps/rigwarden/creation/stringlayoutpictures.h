#pragma once

#include <QPixmap>

// The pictures of the string dialog, drawn when asked for: the layout
// picker's four numbering pictures and the five layout buttons' icons.
namespace StringLayoutPictures {

// The picker's pictures, 51 x 51: 4 x 4 black dots on white, an orange box
// round the top-left dot (the start) and orange lines along the numbering.
enum Picture {
    RowsSerpentine = 0,    // A
    ColumnsSerpentine = 1, // B
    RowsRaster = 2,        // C
    ColumnsRaster = 3      // D
};
QPixmap picture(Picture which);

// A picture turned clockwise by the given number of quarter turns.
QPixmap turned(const QPixmap& pixmap, int quarterTurns);

// The 24 x 24 icon of a layout type: 0 a row of four dots, 1 a column,
// 2 a diagonal falling to the right, 3 one rising to the right, 4 a 4 x 4 grid.
QPixmap layoutIcon(int layoutType);

} // namespace StringLayoutPictures
