#pragma once

#include "vtcolor.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

namespace VtColorPickerLib {

// Draws the small square pictures of colours: the 13 x 13 icon of a library
// colour and the 22 x 22 picture of a colour drag, with the marker of a white
// (a triangle in the top-right corner) and of a fixture-channel colour (two
// short bars near the bottom-right corner); a colour that cannot be read is
// drawn empty and struck through. Drawn without antialiasing, so every pixel
// is exact.
class ColorThumbnail
{
public:
    enum Flag {
        WhiteIndicator = 0x1,
        NChannelIndicator = 0x2,
    };

    virtual ~ColorThumbnail();

    // The library's thumbnail generator: the colour's screen colour, with the
    // markers its spec asks for.
    static QPixmap iconFromColor(const VtColor& color);
    static void drawColorThumbnailOnPixmap(QPixmap& pixmap, VtColor color, int size, int flags);
    static void drawUnreadableThumbnailOnPixmap(QPixmap& pixmap, int size);

    static void drawColorThumbnailBackground(QPainter& painter, int size);
    static void drawColorThumbnailOutline(QPainter& painter, int size);
    static void drawColorThumbnailFill(QPainter& painter, VtColor color, int size);
    static void drawColorThumbnailWhiteIndicator(QPainter& painter, int size, int width, int margin);
    static void drawColorThumbnailNChannelIndicator(QPainter& painter, QSize area, int margin, QSize lines,
                                                    VtColor color);
    static void drawNChannelLine(QPainter& painter, QPoint start, QSize lines);

    static QColor getNChannelIndicatorColor(VtColor color);
    static QColor getNChannelIndicatorLowIntensityColor();
    static QColor getNChannelIndicatorHighIntensityColor(VtColor color);
    static QColor getNChannelIndicatorHighSaturationColor(VtColor color);
    static QColor getNChannelIndicatorLowSaturationColor();

    static constexpr int IconSize = 13;
    static constexpr int DragSize = 22;
};

} // namespace VtColorPickerLib
