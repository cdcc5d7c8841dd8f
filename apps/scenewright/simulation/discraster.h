#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <QVector>

// Many small discs that never move, kept as a picture in device pixels over
// transparency, so that recolouring them costs a few pixel writes instead of
// drawing every disc again.
//
// The picture is made for one transform by QPainter itself, in two passes:
// the fills alone, each in a colour that names its disc, tell whose fill lies
// on top at each pixel; white fills on white under the real outline tell how
// much the outlines leave of each pixel (an outline thinner than a device
// pixel is drawn partly transparent, so it darkens what it crosses, and a
// later disc's fill covers an earlier outline). A disc's fill is then its
// own pixels, each darkened by its share. So the picture is the one QPainter
// draws without antialiasing, also where discs overlap and where a disc is
// only a pixel or two across, but for a step of rounding where outlines
// cross.
//
// Why: at the sizes a large map is shown, a disc is a few device pixels, and
// QPainter's ellipse (a path of curves, filled and stroked) costs about a
// microsecond for them. 15,000 discs redrawn 20 times a second took more than
// the frame itself. Only opaque fills under a black outline without
// antialiasing give the same picture this way; other cases are for the
// caller to draw disc by disc.
class DiscRaster
{
public:
    // Most discs one picture tells apart: the fill colours that name them are
    // 24 bits wide.
    static constexpr int MaxDiscs = 0xFFFFFF;

    // Whether the picture was made for this transform (scene to device
    // pixels), size and disc count.
    bool fits(const QTransform& toDevice, const QSize& size, int discCount) const;

    // Draws the discs (scene rectangles, in stacking order: later ones over
    // earlier ones) with the pen under the transform into a picture of the
    // size, every fill still black. Discs outside the picture cost little.
    // The picture carries the device pixel ratio, so it lies 1:1 on device
    // pixels when drawn at the origin without a transform. False, leaving
    // nothing, with more than MaxDiscs discs, an empty size, antialiasing or
    // an outline that is not plain opaque black.
    bool build(const QVector<QRectF>& discs, const QPen& pen, const QTransform& toDevice,
               const QSize& size, QPainter::RenderHints hints, qreal devicePixelRatio = 1.0);
    void clear();
    bool isNull() const { return m_picture.isNull(); }

    // Sets disc's fill (opaque, premultiplied ARGB) and writes its pixels
    // when it changed.
    void setFill(int disc, QRgb premultiplied);
    // Device pixels disc's fill covers in the picture.
    int fillPixelCount(int disc) const;

    const QImage& picture() const { return m_picture; }

private:
    QImage m_picture;
    QTransform m_toDevice;
    // Disc i's fill covers m_pixels[m_firstPixel[i]] up to, not including,
    // m_pixels[m_firstPixel[i + 1]]: indexes into the picture's pixels.
    QVector<int> m_firstPixel;
    QVector<int> m_pixels;
    // Of each of those pixels, what the outlines over it leave, out of 255.
    QVector<uchar> m_shares;
    QVector<QRgb> m_fills;
};
