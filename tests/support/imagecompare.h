#pragma once

#include <QImage>
#include <QString>

// Comparing pictures that went through a premultiplied pixmap, a scaled
// draw or a colour conversion. Qt picks its SIMD routines by CPU, and their
// rounding differs: a semi-transparent pixel may come back one step off in a
// channel. Such pictures are compared with that allowance, never exactly.
namespace ImageCompare {

// The image as a pixmap holds it and gives it back (premultiplied on the
// way in, unpremultiplied on the way out), in ARGB32.
QImage throughPixmap(const QImage& image);

// Whether every channel of the two pixels differs by at most tolerance.
bool closeTo(QRgb actual, QRgb expected, int tolerance = 1);

// A failure message for two pixels that are not closeTo each other.
QString pixelText(QRgb actual, QRgb expected);

// Empty when both have the same size and every channel of every pixel (in
// ARGB32) differs by at most tolerance; otherwise what differs first, for a
// test's failure message.
QString difference(const QImage& actual, const QImage& expected, int tolerance = 1);

} // namespace ImageCompare
