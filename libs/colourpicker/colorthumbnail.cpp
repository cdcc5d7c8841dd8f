/*
 * Paints colour swatches onto pixmaps: a white and light-grey backdrop, a dark-grey outline, the
 * fill and optional corner markers chosen by flags. iconFromColor picks the flags from the
 * colour's spec and first converts the colour to its screen representation.
 * drawColorThumbnailOnPixmap draws the colour it is given as it stands. The N-channel marker's
 * colour comes from a chain of helpers that test luminance, then saturation, then hue, so the
 * marker lines stay visible against the fill.
 */
#include "colorthumbnail.h"

#include "colorscreenrepresentation.h"

#include <QPainter>
#include <QPolygon>

namespace VtColorPickerLib {

namespace {

// Below this luminance the channel marker is drawn white.
constexpr double LowIntensityLimit = 0.7;
// Above this saturation, hue decides the marker colour.
constexpr double HighSaturationLimit = 0.5;
// Saturated reds, purples and blues keep a white marker on light colours.
constexpr int RedHueLimit = 25;
constexpr int BlueHueLimit = 200;
// Side length of the white corner triangle in pixels.
constexpr int WhiteIndicatorSize = 6;
// Length of each N-channel marker line in pixels.
constexpr int NChannelLineLength = 4;

} // namespace

ColorThumbnail::~ColorThumbnail() = default;

QPixmap ColorThumbnail::iconFromColor(const VtColor& color)
{
    // Left unfilled, because both drawing paths paint the full background first.
    QPixmap pixmap(IconSize, IconSize);
    if (color.spec == VtColor::Invalid) {
        drawUnreadableThumbnailOnPixmap(pixmap, IconSize);
        return pixmap;
    }
    const VtColor screen(ColorScreenRepresentation::instance()->getScreenRepresentationColor(color));
    int flags = 0;
    const bool nChannel = color.spec == VtColor::NChannel;
    // The white corner marks Yxy colours and N-channel colours whose nChannelDisplay is 1.
    if (color.spec == VtColor::Yxy || (nChannel && color.ct.nch.nChannelDisplay == 1))
        flags |= WhiteIndicator;
    if (nChannel)
        flags |= NChannelIndicator;
    drawColorThumbnailOnPixmap(pixmap, screen, IconSize, flags);
    return pixmap;
}

void ColorThumbnail::drawColorThumbnailOnPixmap(QPixmap& pixmap, VtColor color, int size, int flags)
{
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawColorThumbnailBackground(painter, size);
    drawColorThumbnailOutline(painter, size);
    drawColorThumbnailFill(painter, color, size);
    if (flags & WhiteIndicator)
        drawColorThumbnailWhiteIndicator(painter, WhiteIndicatorSize, size, 0);
    if (flags & NChannelIndicator)
        drawColorThumbnailNChannelIndicator(painter, QSize(size, size), 0, QSize(1, NChannelLineLength), color);
}

// A colour whose value cannot be read: no fill, struck through in red, so
// that it cannot pass for black.
void ColorThumbnail::drawUnreadableThumbnailOnPixmap(QPixmap& pixmap, int size)
{
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawColorThumbnailBackground(painter, size);
    drawColorThumbnailOutline(painter, size);
    painter.setPen(QPen(QColor(Qt::red), 1));
    // A diagonal inside the outline. For size 16 it runs from (1,13) to (13,1).
    painter.drawLine(QPoint(1, size - 3), QPoint(size - 3, 1));
}

void ColorThumbnail::drawColorThumbnailBackground(QPainter& painter, int size)
{
    // The top-right and bottom-left quarters are grey. For size 15, half is 7, so each grey block
    // is 8 wide and 7 tall, or the reverse.
    const int half = size / 2;
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, 0, size, size), Qt::white);
    painter.fillRect(QRect(half, 0, size - half, half), Qt::lightGray);
    painter.fillRect(QRect(0, half, half, size - half), Qt::lightGray);
}

void ColorThumbnail::drawColorThumbnailOutline(QPainter& painter, int size)
{
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.setBrush(Qt::NoBrush);
    // An aliased one-pixel outline reaches one pixel past right and bottom, so it covers 0 to
    // size-1. The fill then covers the inside from 1 to size-2.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(size - 2, size - 2)));
}

void ColorThumbnail::drawColorThumbnailFill(QPainter& painter, VtColor color, int size)
{
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(QPoint(1, 1), QPoint(size - 2, size - 2)), color.getQColor(true));
}

void ColorThumbnail::drawColorThumbnailWhiteIndicator(QPainter& painter, int size, int width, int margin)
{
    const int right = width - margin - 1;
    QPolygon triangle;
    // The right angle sits at the top-right corner. For width 16, size 6 and margin 0, the corners
    // are (10,0), (15,0) and (15,5).
    triangle << QPoint(width - margin - size, margin) << QPoint(right, margin)
             << QPoint(right, size + margin - 1);
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(triangle);
}

void ColorThumbnail::drawColorThumbnailNChannelIndicator(QPainter& painter, QSize area, int margin, QSize lines,
                                                         VtColor color)
{
    // lines.width() is the number of lines in each group and lines.height() is their length.
    const int n = lines.width();
    if (n < 1)
        return;
    painter.setPen(QPen(getNChannelIndicatorColor(color), 1));
    // Two groups start three pixels in from the bottom-right, with a one-pixel gap between them.
    // For area 16 and one line per group, the lines sit at x 13 and 11 and run from y 13 up to 10.
    const int x0 = area.width() - margin - 3;
    const int y0 = area.height() - margin - 3;
    drawNChannelLine(painter, QPoint(x0, y0), lines);
    drawNChannelLine(painter, QPoint(x0 - n - 1, y0), lines);
}

void ColorThumbnail::drawNChannelLine(QPainter& painter, QPoint start, QSize lines)
{
    for (int i = 0; i < lines.width(); ++i) {
        // Lines are added leftwards from start, so the group grows towards the other group.
        const int x = start.x() - i;
        painter.drawLine(QPoint(x, start.y()), QPoint(x, start.y() - (lines.height() - 1)));
    }
}

QColor ColorThumbnail::getNChannelIndicatorColor(VtColor color)
{
    const double luminance = color.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1)
                                 .getY();
    // The Y of the colour's Yxy form is compared with 0.7. For example, Y 0.5 gives white; Y 0.9
    // with saturation 0.3 gives grey.
    if (luminance < LowIntensityLimit)
        return getNChannelIndicatorLowIntensityColor();
    return getNChannelIndicatorHighIntensityColor(color);
}

QColor ColorThumbnail::getNChannelIndicatorLowIntensityColor()
{
    return QColor(Qt::white);
}

QColor ColorThumbnail::getNChannelIndicatorHighIntensityColor(VtColor color)
{
    if (color.saturationF() > HighSaturationLimit)
        return getNChannelIndicatorHighSaturationColor(color);
    return getNChannelIndicatorLowSaturationColor();
}

QColor ColorThumbnail::getNChannelIndicatorHighSaturationColor(VtColor color)
{
    const int hue = color.hue8();
    // A hue of exactly 25 or 200 falls inside the range and gets grey. For example, with Y 0.9 and
    // saturation 0.8, hue 10 gives white and hue 120 gives grey.
    if (hue < RedHueLimit || hue > BlueHueLimit)
        return QColor(Qt::white);
    return getNChannelIndicatorLowSaturationColor();
}

QColor ColorThumbnail::getNChannelIndicatorLowSaturationColor()
{
    // A mid grey, used for light colours that are unsaturated or whose hue lies in the range 25 to
    // 200.
    return QColor(96, 96, 96);
}

} // namespace VtColorPickerLib
